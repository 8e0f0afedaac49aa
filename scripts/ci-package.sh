#!/usr/bin/env bash
# Builds the .deb in its own folder and checks it as a distribution would:
# lintian, the desktop entry, the AppStream data and the icons; then installs
# it with dpkg into a temporary root (no network needed), runs the installed
# game there under Xvfb as a user and as root (a whole game with a best score
# recorded), shows that nothing appeared under the root's /usr, and removes
# and purges the package, showing that nothing of it is left there.
#   scripts/ci-package.sh [build-dir]      (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=$(realpath -m "${1:-build-package}")
id=org.example.hakoron
scripts/setup.sh

source scripts/private-x.sh
fail() { echo "ci-package: $*" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    end_started
    rm -rf "$work"
}
trap cleanup EXIT

echo "-- desktop entry"
desktop-file-validate "packaging/$id.desktop"

echo "-- build and package"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target hakoron hakoron_icons hakoron_docs
rm -f "$build"/hakoron_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/hakoron_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
deb=${debs[0]}
echo "$deb"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in libqt6widgets6 libasound2 qt6-base-abi libqt6gui6 fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n xdg-utils; do
    grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "the package does not recommend qt6-wayland"
! grep -Eq "multimedia|gstreamer|libav|libsdl" <<<"$depends" || fail "Depends brings a media framework"

# One release everywhere: the package, the changelog, the AppStream data, --version.
version=$(dpkg-deb -f "$deb" Version)
changelog=packaging/debian/changelog
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] || fail "the changelog's first entry is not $version"
released=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
grep -q "<release version=\"$version\" date=\"$released\">" "$build/$id.metainfo.xml" ||
    fail "the AppStream data has no release $version of $released"

echo "-- lintian"
# lintian warns when it runs as root, so it runs as nobody where it can.
as_nobody=()
[ "$(id -u)" -ne 0 ] || as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work")
cp "$deb" "$work/"
report=$(cd "$work" && "${as_nobody[@]}" lintian --pedantic --info --display-experimental "$(basename "$deb")" 2>&1) ||
    { echo "$report"; fail "lintian failed"; }
[ -n "$report" ] && echo "$report"
! grep -Eq '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
echo "lintian: no error, no warning${report:+ (the lines above are for information)}"

echo "-- install into a temporary root with dpkg"
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
# The root holds none of the libraries the package depends on; the host's serve.
dpkg_root=(dpkg "--root=$root" "--log=$work/dpkg.log" --force-depends)
[ "$(id -u)" -eq 0 ] || dpkg_root+=(--force-not-root)
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg-install.log" 2>&1 || { cat "$work/dpkg-install.log"; fail "dpkg -i failed"; }
[ "$(dpkg-query "--admindir=$admin" -W -f='${Status}' hakoron)" = "install ok installed" ] || fail "not installed"
app=$root/usr/lib/hakoron
for f in "$app/hakoron" "$app/system-install" "$app/wav/1.wav" "$app/wav/2.wav" "$app/wav/3.wav" \
         "$root/usr/share/applications/$id.desktop" "$root/usr/share/metainfo/$id.metainfo.xml" \
         "$root/usr/share/doc/hakoron/copyright" "$root/usr/share/doc/hakoron/changelog.gz" \
         "$root/usr/share/man/man6/hakoron.6.gz"; do
    [ -f "$f" ] || fail "missing ${f#"$root"}"
done
[ "$(readlink -f "$root/usr/games/hakoron")" = "$(readlink -f "$app/hakoron")" ] || fail "usr/games/hakoron does not lead to the program"
entry=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$entry"
appstreamcli validate --pedantic --no-net "$metainfo"
man --warnings -E UTF-8 -l "$root/usr/share/man/man6/hakoron.6.gz" >/dev/null

# The one id: desktop entry, its icon, the AppStream id and launchable, the icons.
grep -qx "Icon=$id" "$entry" || fail "the desktop entry's icon is not $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream data does not launch $id.desktop"

# The screenshots it names are the ones in packaging/screenshots, at the sizes it gives.
shots=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/]*\.png\)</image>|\3 \1x\2|p' "$metainfo")
[ -n "$shots" ] || fail "the AppStream data names no screenshots"
while read -r shot size; do
    [ "$(identify -format '%wx%h' "packaging/screenshots/$shot")" = "$size" ] || fail "no screenshot $shot of $size"
done <<<"$shots"

# 16, 24 and 32 are the drawn art; each larger size is 24 or 32 with each pixel a whole square block.
icons=$root/usr/share/icons/hicolor
for size in 16 24 32 48 64 128 256; do
    icon=$icons/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "missing icon ${size}x${size}"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon ${size}x${size} has the wrong size"
done
for art in 16:assets/hakoron-16.png 24:assets/hakoron-24.png 32:assets/hakoron.png; do
    cmp -s "$icons/${art%%:*}x${art%%:*}/apps/$id.png" "${art#*:}" || fail "icon ${art%%:*} is not ${art#*:}"
done
for pair in 24:48 32:64 32:128 32:256; do
    small=${pair%:*} size=${pair#*:}
    convert "$icons/${small}x${small}/apps/$id.png" -sample "${size}x${size}" "$work/sampled.png"
    diff=$(compare -metric AE "$icons/${size}x${size}/apps/$id.png" "$work/sampled.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || fail "icon ${size}x${size} is not the ${small} art enlarged ($diff pixels differ)"
done

echo "-- the installed program"
# Everything in the root's /usr, with its size and time, to show later that nothing came or changed.
usr_listing() { (cd "$root" && find usr -printf '%p %s %T@\n' | sort); }
[ "$(env -i PATH="$root/usr/games:/usr/bin:/bin" hakoron --version)" = "hakoron $version" ] ||
    fail "hakoron --version does not say $version"

mkdir -m 700 "$work/run-user" "$work/run-root"
mkdir -m 755 "$work/user" "$work/home-root"
private_xvfb "$work" || fail "no X server"
window() { xdo search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1 || true; }
shown() { [ -n "$(window "$1" "$2")" ]; }
gone() { ! shown "$1" "$2"; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# quit PID: the level menu's 終了 if it is open, then ｹﾞ-ﾑ(&G), 終了(&E) from the keyboard;
# the program must end with status 0.
Menu=$'^\xe3\x80\x80$' # U+3000, spelt in bytes: bash makes no \u under the C locale
# The menu draws its own frame: its client area starts 3 px in and 22 px down.
MenuLeft=3 MenuTop=22
quit() {
    local menu
    menu=$(window "$1" "$Menu")
    if [ -n "$menu" ]; then
        xdo mousemove --window "$menu" $((MenuLeft + 213 + 49)) $((MenuTop + 155 + 16)) click 1
        wait_for 10 gone "$1" "$Menu" || fail "the level menu's 終了 did not close it"
    fi
    xdo windowfocus --sync "$(window "$1" '^ハコロン$')"
    xdo key alt+g
    sleep 0.3
    xdo key e
    wait_for 15 ended "$1" || fail "終了(&E) did not end the installed program"
    local status=0
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "the installed program ended with status $status"
}
# start_game WHO HOME RUNTIME: the desktop entry's command, the launcher found on the PATH.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
start_game() {
    local who=$1 home=$2 runtime=$3 as=()
    [ "$who" = "$(id -un)" ] || as=(setpriv "--reuid=$who" --regid=nogroup --clear-groups)
    # shellcheck disable=SC2086 # the Exec line is split into words, as a launcher does
    "${as[@]}" env -i PATH="$root/usr/games:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb $exec_line >"$work/program-$who.log" 2>&1 &
    program=$!
    pids+=("$program")
    if ! wait_for 20 shown "$program" '^ハコロン$'; then
        cat "$work/program-$who.log" >&2
        fail "the installed program showed no window (as $who)"
    fi
    [ "$(readlink -f "/proc/$program/exe")" = "$(readlink -f "$app/hakoron")" ] || fail "the running program is not the installed one"
}

# usr_unchanged WHO: the listing taken before the run is the listing now.
usr_unchanged() {
    [ "$(usr_listing)" = "$before" ] || { diff <(echo "$before") <(usr_listing) || true; fail "$1's game changed /usr"; }
}

# As a user: it starts from the desktop entry, the window's class is the entry's, and it quits.
if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    chown nobody "$work/user" "$work/run-user"
else
    user=$(id -un)
fi
before=$(usr_listing)
start_game "$user" "$work/user" "$work/run-user"
class=$(xprop -id "$(window "$program" '^ハコロン$')" WM_CLASS)
echo "$class"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
grep -Fq "\"$wm_class\"" <<<"$class" || fail "the window's class is not the desktop entry's $wm_class"
import -window root "$build/installed-program.png"
echo "screenshot: $build/installed-program.png"
quit "$program"
usr_unchanged "$user"

# As root, a whole beginner game to its end and a best score recorded, with a file an
# administrator put beside the program: its other levels must reach the player's own file.
if [ "$(id -u)" -eq 0 ]; then
    printf '[中級]\r\nスコア= 600\r\n名前=kanri\r\n日時=2005-06-15\r\n' | iconv -f UTF-8 -t WINDOWS-31J >"$app/hakoron.ini"
    shipped=$(md5sum <"$app/hakoron.ini")
    before=$(usr_listing)
    start_game root "$work/home-root" "$work/run-root"
    wait_for 10 shown "$program" "$Menu" || fail "no level menu"
    xdo mousemove --window "$(window "$program" "$Menu")" $((MenuLeft + 36 + 76)) $((MenuTop + 57 + 16)) click 1
    echo "playing a beginner game to its end (half a minute or so)"
    wait_for 180 shown "$program" '^ゲーム終了$' || fail "the game did not end within three minutes"
    xdo windowfocus --sync "$(window "$program" '^ゲーム終了$')"
    xdo key Return # 終了
    wait_for 10 shown "$program" '^ハイスコア$' || fail "no name box for the first best score"
    xdo windowfocus --sync "$(window "$program" '^ハイスコア$')"
    xdo key ctrl+a
    xdo type root
    xdo key Return
    own=$work/home-root/.local/share/hakoron/hakoron.ini
    wait_for 10 test -f "$own" || fail "no record in root's data folder"
    quit "$program"
    records=$(iconv -f WINDOWS-31J -t UTF-8 "$own" | tr -d '\r')
    echo "$records"
    grep -qx '名前=root' <<<"$records" || fail "the best score's name is not in root's data folder"
    grep -qx '名前=kanri' <<<"$records" || fail "the shipped file's other level did not reach root's file"
    [ "$(md5sum <"$app/hakoron.ini")" = "$shipped" ] || fail "the installed game wrote to the shipped file"
    usr_unchanged root
    echo "as root: the record went to $own; nothing under /usr came or changed"
    rm "$app/hakoron.ini" # the administrator's, not the package's
else
    echo "(not root: the run as root is left out)"
fi
# dpkg --verify names each changed file (and exits 0 all the same).
changed=$("${dpkg_root[@]}" --verify hakoron 2>&1)
[ -z "$changed" ] || { echo "$changed"; fail "files of the package changed"; }

echo "-- remove and purge"
left() { (cd "$root" && find usr -mindepth 1 2>/dev/null); }
"${dpkg_root[@]}" -r hakoron >"$work/dpkg-remove.log" 2>&1 || { cat "$work/dpkg-remove.log"; fail "dpkg -r failed"; }
[ -z "$(left)" ] || { left; fail "files left under /usr after remove"; }
"${dpkg_root[@]}" -P hakoron >"$work/dpkg-purge.log" 2>&1 || { cat "$work/dpkg-purge.log"; fail "dpkg -P failed"; }
[ -z "$(left)" ] || { left; fail "files left under /usr after purge"; }
dpkg-query "--admindir=$admin" -W hakoron >/dev/null 2>&1 && fail "dpkg still knows the package after purge"
echo "removed and purged: nothing left under /usr"
echo "ci-package: ok"
