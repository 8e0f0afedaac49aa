#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from debian/ the way Debian builds it and checks it
# as a distribution would. First the licences: debian/copyright names one for
# every file of the tree, and each source file its own on an SPDX line. The tree
# (what git tracks or would track; without .git, what .gitignore leaves) is
# copied out twice and built with dpkg-buildpackage, once with the tests and once
# without (nocheck), in two other folders: the two must give byte-identical
# .deb files. Then lintian on the .changes (source and binaries), the hardening
# of the program, its dependencies, the desktop entry, the AppStream data, the
# screenshots, the icons and the manual page; every text of the windows fitting
# with each choice of the fonts it depends on alone; then it installs the package
# with dpkg into a temporary root (no network needed), runs the installed game
# there under Xvfb as a user and as root (a whole game with a best score
# recorded), shows that nothing appeared under the root's /usr, and removes and
# purges the package, showing that nothing of it is left there.
# It needs the normal build (build/): its text test, and its wm_tour --layout for
# where the level menu's buttons stand.
#   scripts/ci-package.sh [out-dir]      (default: build-package; the packages are left there)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out=$(realpath -m "${1:-build-package}")
scripts/setup.sh --test

source scripts/lib.sh
source scripts/tree-files.sh # tree_files: what git tracks or would track, or without .git what .gitignore leaves
context=ci-package

begin_check "" # nothing of it kept: the packages go to out
work=$tmp
chmod 755 "$work"

echo "-- licences"
# In a clone, the files a tree without .git would give are git's: a source package or a tarball
# is checked as this tree is.
if git rev-parse --git-dir >/dev/null 2>&1; then
    differ=$(diff <(tree_files | tr '\0' '\n' | sort) <(HAKORON_NO_GIT=1 tree_files | tr '\0' '\n' | sort) || true)
    [ -z "$differ" ] || fail "without .git the tree's files would differ from git's: $differ"
fi
# debian/copyright names a licence for every file of the tree.
uncovered=$(tree_files | tr '\0' '\n' | while read -r f; do
    awk -v f="$f" '
        /^Files:/ { files = substr($0, 7); next }
        /^License:/ && files != "" {
            n = split(files, globs, " ")
            for (i = 1; i <= n; i++) { g = globs[i]; gsub(/[.+^$()|{}]/, "\\\\&", g); gsub(/\*/, ".*", g); gsub(/\?/, ".", g)
                if (f ~ ("^" g "$")) last = $2 }
            files = "" }
        END { if (last == "") print f }' debian/copyright
done)
[ -z "$uncovered" ] || fail "debian/copyright names no licence for: $uncovered"
# Each source file names its licence on an SPDX line of its own, the one debian/copyright gives it.
# HAKORON_LICENCE_LINES=0 skips it.
if [ "${HAKORON_LICENCE_LINES:-1}" = 1 ]; then
    tree_files | tr '\0' '\n' |
        grep -Ev '\.(png|wav)$|^fuzz/corpus/|^packaging/hakoron\.ini$|^debian/(changelog|control|copyright|source/format)$|^(LICENSE|README\.md|\.gitignore)$' \
        >"$work/licensed"
    # One licensecheck for all: "FILE: LICENCE" a line.
    tr '\n' '\0' <"$work/licensed" | xargs -0 licensecheck --check '.*' --shortname-scheme=spdx --lines 5 -- >"$work/licences"
    unlined=$(while read -r f; do
        want=MIT
        [ "$f" = packaging/hakoron.metainfo.xml.in ] && want=CC0-1.0
        awk -v f="$f: " -v want="$want" 'index($0, f) == 1 && $NF == want { ok = 1 } END { exit !ok }' \
            "$work/licences" || echo "$f"
    done <"$work/licensed")
    [ -z "$unlined" ] || fail "no SPDX licence line in: $unlined"
    echo "licensecheck: every source file names its licence"
fi

echo "-- build twice"
# tree DIR: the files of a commit of the tree as it is now.
tree() {
    mkdir -p "$1"
    tree_files | tar -c --null -T - | tar -x -C "$1"
}
tree "$work/a/hakoron"
tree "$work/b/tree"
start=$(date +%s)
(cd "$work/a/hakoron" && dpkg-buildpackage -us -uc) >"$work/build-a.log" 2>&1 ||
    { tail -n 40 "$work/build-a.log"; fail "dpkg-buildpackage failed"; }
(cd "$work/b/tree" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b -Pnocheck) >"$work/build-b.log" 2>&1 ||
    { tail -n 40 "$work/build-b.log"; fail "dpkg-buildpackage (nocheck) failed"; }
echo "two builds in $(($(date +%s) - start)) s"
grep -q '100% tests passed' "$work/build-a.log" || fail "the build with tests ran no tests"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
changes=$work/a/hakoron_${version}_$arch.changes
[ -f "$changes" ] || fail "no $changes"
rm -rf "$out"
mkdir -p "$out"
for deb in hakoron hakoron-dbgsym; do
    file=${deb}_${version}_$arch.deb
    [ -f "$work/a/$file" ] || fail "the build made no $file"
    cmp -s "$work/a/$file" "$work/b/$file" || {
        diff <(dpkg-deb -c "$work/a/$file") <(dpkg-deb -c "$work/b/$file") || true
        fail "$file differs between the two builds"
    }
    cp "$work/a/$file" "$out/"
done
echo "reproducible: the two builds gave the same $(cd "$work/a" && sha256sum ./*.deb | sed 's| \./| |' | tr '\n' ';')"
deb=$out/hakoron_${version}_$arch.deb

echo "-- lintian"
# lintian warns when it runs as root, so it runs as nobody where it can.
as_nobody=()
# Its temporary files (it leaves some, mldbm-elf-*) go with the check's own folder.
mkdir -m 1777 "$work/lintian-tmp"
[ "$(id -u)" -ne 0 ] || as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work")
as_nobody+=(env TMPDIR="$work/lintian-tmp")
report=$(cd "$work/a" && "${as_nobody[@]}" lintian --pedantic -I --display-experimental "$(basename "$changes")" 2>&1) ||
    { echo "$report"; fail "lintian failed"; }
[ -n "$report" ] && echo "$report"
! grep -Eq '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
# Every other tag must be answered here by its name, with the reason; none is today.
answered=()
unanswered=$( (grep -E '^[IPXO]: ' <<<"$report" || true) | while read -r _ _ tag _; do
    [[ " ${answered[*]} " == *" $tag "* ]] || echo "$tag"
done)
[ -z "$unanswered" ] || fail "lintian tags not answered in ci-package.sh: $unanswered"
echo "lintian --pedantic -I: no error, no warning${report:+, each other tag answered}"

echo "-- the package"
root=$work/root
dpkg-deb -x "$deb" "$work/contents"
binary=$work/contents/usr/games/hakoron
# Not control-flow protection: bookworm's C library starts every program with objects that carry no
# IBT or shadow-stack mark, so the linker marks none (ls, Xvfb and weston fail that test alike).
hardening-check --nocfprotection "$binary" || fail "hardening-check"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
for need in libqt6widgets6 libqt6gui6 libqt6core6 libasound2 fonts-ipafont-gothic "fonts-ipafont-mincho | fonts-noto-cjk"; do
    grep -Fq "$need" <<<"$depends" || fail "Depends lacks $need"
done
# Any Qt 6 from the one it was built with: no pin to one release of Qt.
! grep -Eq "qt6-base-abi|libqt6[a-z]*6 \(= " <<<"$depends" || fail "Depends pins one Qt release"
! grep -Eq "multimedia|gstreamer|libav|libsdl|qt6-translations" <<<"$depends" || fail "Depends brings what the game does not need"
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, xdg-utils" ] || fail "the package does not recommend qt6-wayland and xdg-utils"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in section games"

# One release everywhere: the package, the changelog, the AppStream data, --version.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not $version"
entry=$(echo "$work"/contents/usr/share/applications/*.desktop)
id=$(basename "$entry" .desktop)
metainfo=$work/contents/usr/share/metainfo/$id.metainfo.xml
released=$(date -u -d "$(dpkg-parsechangelog -l debian/changelog -S Date)" +%F)
grep -q "<release version=\"$version\" date=\"$released\">" "$metainfo" ||
    fail "the AppStream data has no release $version of $released"
# The home page is debian/control's, wherever it is named.
homepage=$(dpkg-deb -f "$deb" Homepage)
grep -q "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "the AppStream home page is not $homepage"
zcat "$work/contents/usr/share/man/man6/hakoron.6.gz" | grep -Fq "$homepage" || fail "the manual page does not name $homepage"
desktop-file-validate "$entry"
appstreamcli validate --pedantic --no-net "$metainfo"
man --warnings -E UTF-8 -l "$work/contents/usr/share/man/man6/hakoron.6.gz" >/dev/null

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
icons=$work/contents/usr/share/icons/hicolor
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

echo "-- each choice of the fonts the package depends on, alone"
# One alternative of each font dependency, the only faces fontconfig sees besides DejaVu (which
# fontconfig itself brings): every text of the windows must fit and be drawn.
fits=$top/build/tests/windows/test_text_fits
[ -x "$fits" ] || fail "needs the normal build's $fits (scripts/build.sh build)"
mkdir -m 700 "$work/run-fits"
choices=("")
while read -r alternatives; do
    next=()
    for choice in "${choices[@]}"; do
        for font in ${alternatives//|/ }; do next+=("$choice $font"); done
    done
    choices=("${next[@]}")
done < <(tr ',' '\n' <<<"$depends" | grep -E '^ *fonts-' | sed 's/([^)]*)//g')
for choice in "${choices[@]}"; do
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
        # shellcheck disable=SC2086 # one package a word
        dpkg -L $choice fonts-dejavu-core | grep -E '\.(ttf|ttc|otf)$' | xargs -n 1 dirname | sort -u | sed 's|.*|<dir>&</dir>|'
        echo "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include><cachedir>$work/fc-cache</cachedir></fontconfig>"
    } >"$work/fonts.conf"
    FONTCONFIG_FILE=$work/fonts.conf QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run-fits "$fits" >"$work/fits.log" 2>&1 ||
        { grep -A1 FAIL "$work/fits.log"; fail "with${choice} alone a text is clipped or not drawn"; }
    echo "with${choice} alone: every text fits and is drawn"
done

echo "-- install into a temporary root with dpkg"
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
# The root holds none of the libraries the package depends on; the host's serve.
dpkg_root=(dpkg "--root=$root" "--log=$work/dpkg.log" --force-depends)
[ "$(id -u)" -eq 0 ] || dpkg_root+=(--force-not-root)
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg-install.log" 2>&1 || { cat "$work/dpkg-install.log"; fail "dpkg -i failed"; }
[ "$(dpkg-query "--admindir=$admin" -W -f='${Status}' hakoron)" = "install ok installed" ] || fail "not installed"
data=$root/usr/share/games/hakoron
seed=$root/etc/hakoron/hakoron.ini
for f in "$root/usr/games/hakoron" "$data/system-install" "$data/wav/1.wav" "$data/wav/2.wav" "$data/wav/3.wav" "$seed" \
         "$root/usr/share/applications/$id.desktop" "$root/usr/share/metainfo/$id.metainfo.xml" \
         "$root/usr/share/doc/hakoron/copyright" "$root/usr/share/doc/hakoron/changelog.gz" \
         "$root/usr/share/man/man6/hakoron.6.gz"; do
    [ -f "$f" ] || fail "missing ${f#"$root"}"
done
[ "$(ls -A "$root/usr/games")" = hakoron ] || fail "usr/games holds more than the program: $(ls -A "$root/usr/games")"
[ "$(cat "$admin/info/hakoron.conffiles")" = /etc/hakoron/hakoron.ini ] || fail "the seed file is not the one conffile"

echo "-- the installed program"
# Everything in the root's /usr, with its size and time, to show later that nothing came or changed.
usr_listing() { (cd "$root" && find usr -printf '%p %s %T@\n' | sort); }
[ "$(env -i PATH="$root/usr/games:/usr/bin:/bin" hakoron --version)" = "hakoron $version" ] ||
    fail "hakoron --version does not say $version"

mkdir -m 700 "$work/run-user" "$work/run-root"
mkdir -m 755 "$work/user" "$work/home-root" "$work/x"
private_xvfb "$work/x" || fail "no X server"
# Where the windows' controls stand: the normal build lays them out as the package does.
read_layout "$top/build"
# quit PID: the level menu's 終了 if it is open, then ｹﾞ-ﾑ(&G), 終了(&E) from the keyboard;
# the program must end with status 0.
Menu=$'^\xe3\x80\x80$' # U+3000, spelt in bytes: bash makes no \u under the C locale
quit() {
    local menu
    menu=$(window "$1" "$Menu")
    if [ -n "$menu" ]; then
        press "$menu" menu cmdEND
        wait_for 10 gone "$1" "$Menu" || fail "the level menu's 終了 did not close it"
    fi
    xdo windowfocus --sync "$(window "$1" '^ハコロン$')"
    game_menu "$1" || fail "Alt+G opened no game menu"
    menu_quit "$1" "$job"
}
# A sound device that takes anything, so the player opens it and reads its waves.
printf 'pcm.!default { type null }\n' >"$work/asound.conf"
# start_game WHO HOME RUNTIME [TRACE]: the desktop entry's command, the program found on the PATH;
# with TRACE, the files it opens are written there. Sets program (the game) and job (what to wait for).
exec_line=$(sed -n 's/^Exec=//p' "$entry")
start_game() {
    local who=$1 home=$2 runtime=$3 as=() trace=()
    [ "$who" = "$(id -un)" ] || as=(setpriv "--reuid=$who" --regid=nogroup --clear-groups)
    [ -z "${4:-}" ] || trace=(strace -f -qq -e trace=openat -o "$4")
    # shellcheck disable=SC2086 # the Exec line is split into words, as a launcher does
    # A bus address with no bus behind it: without one Qt starts a session bus that outlives the game.
    "${trace[@]}" "${as[@]}" env -i PATH="$root/usr/games:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb ALSA_CONFIG_PATH="$work/asound.conf" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" $exec_line >"$work/program-$who.log" 2>&1 &
    job=$!
    pids+=("$job")
    program=$job
    if [ -n "${4:-}" ]; then # strace's child, the game once it has run through setpriv and env
        wait_for 10 pgrep -P "$job" || fail "strace started nothing"
        program=$(pgrep -P "$job")
        pids+=("$program") # ended before strace, which a TERM of its own does not end while the game runs
    fi
    if ! wait_for 20 shown "$program" '^ハコロン$'; then
        cat "$work/program-$who.log" >&2
        fail "the installed program showed no window (as $who)"
    fi
}

# usr_unchanged WHO: the listing taken before the run is the listing now.
usr_unchanged() {
    [ "$(usr_listing)" = "$before" ] || { diff <(echo "$before") <(usr_listing) || true; fail "$1's game changed /usr"; }
}

# As a user: it starts from the desktop entry, the window's class is the entry's, it reads its
# waves from the data folder, and it quits.
if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    chown nobody "$work/user" "$work/run-user"
else
    user=$(id -un)
fi
before=$(usr_listing)
start_game "$user" "$work/user" "$work/run-user" "$work/trace"
class=$(xprop -id "$(window "$program" '^ハコロン$')" WM_CLASS)
echo "$class"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
grep -Fq "\"$wm_class\"" <<<"$class" || fail "the window's class is not the desktop entry's $wm_class"
import -window root "$out/installed-program.png"
echo "screenshot: $out/installed-program.png"
for n in 1 2 3; do
    # Read after the first paint, on the sound thread: slow under strace on a loaded machine.
    wait_for 30 grep -Eq "\"$data/wav/$n.wav\", O_RDONLY.* = [0-9]" "$work/trace" ||
        fail "the installed program did not read /usr/share/games/hakoron/wav/$n.wav"
done
quit "$program"
usr_unchanged "$user"

# As root, a whole beginner game to its end and a best score recorded, with records the
# administrator put into the seed file: its other levels must reach the player's own file.
if [ "$(id -u)" -eq 0 ]; then
    printf '[中級]\r\nスコア= 600\r\n名前=kanri\r\n日時=2005-06-15\r\n' | iconv -f UTF-8 -t WINDOWS-31J >"$seed"
    edited=$(md5sum <"$seed")
    before=$(usr_listing)
    start_game root "$work/home-root" "$work/run-root"
    wait_for 10 shown "$program" "$Menu" || fail "no level menu"
    press "$(window "$program" "$Menu")" menu cmdMod0 # ゲーム(初級)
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
    grep -qx '名前=kanri' <<<"$records" || fail "the seed file's other level did not reach root's file"
    [ "$(md5sum <"$seed")" = "$edited" ] || fail "the installed game wrote to the seed file"
    usr_unchanged root
    echo "as root: the record went to $own; nothing under /usr came or changed"
else
    echo "(not root: the run as root is left out)"
fi
# dpkg --verify names each changed file (and exits 0 all the same): only the seed file the administrator edited.
changed=$("${dpkg_root[@]}" --verify hakoron 2>&1 | grep -v ' c /etc/hakoron/hakoron.ini$' || true)
[ -z "$changed" ] || { echo "$changed"; fail "files of the package changed"; }

echo "-- remove and purge"
left() { (cd "$root" && find usr etc -mindepth 1 2>/dev/null); }
"${dpkg_root[@]}" -r hakoron >"$work/dpkg-remove.log" 2>&1 || { cat "$work/dpkg-remove.log"; fail "dpkg -r failed"; }
[ "$(left)" = "$(printf 'etc/hakoron\netc/hakoron/hakoron.ini')" ] ||
    { left; fail "after remove, not just the seed file is left"; }
"${dpkg_root[@]}" -P hakoron >"$work/dpkg-purge.log" 2>&1 || { cat "$work/dpkg-purge.log"; fail "dpkg -P failed"; }
[ -z "$(left)" ] || { left; fail "files left under /usr or /etc after purge"; }
dpkg-query "--admindir=$admin" -W hakoron >/dev/null 2>&1 && fail "dpkg still knows the package after purge"
echo "removed (the seed file stayed) and purged: nothing left under /usr or /etc"
echo "ci-package: ok"
