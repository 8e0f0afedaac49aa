#!/usr/bin/env bash
# Builds the .deb in its own folder, checks the desktop entry and the
# AppStream metadata, unpacks the package into a temporary root and starts
# the installed program there under Xvfb until its window shows.
#   scripts/ci-package.sh [build-dir]      (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=$(realpath -m "${1:-build-package}")
id=org.example.hakoron
scripts/setup.sh

fail() { echo "ci-package: $*" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "-- desktop entry"
desktop-file-validate "packaging/$id.desktop"

echo "-- build and package"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target hakoron hakoron_icons
rm -f "$build"/hakoron_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/hakoron_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
deb=${debs[0]}
echo "$deb"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in libqt6widgets6 libasound2 libqt6gui6 fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n xdg-utils; do
    grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
! grep -Eq "multimedia|gstreamer|libav|libsdl" <<<"$depends" || fail "Depends brings a media framework"

echo "-- unpack into a temporary root"
root=$work/root
dpkg -x "$deb" "$root"
app=$root/usr/lib/hakoron
for f in "$app/hakoron" "$app/wav/1.wav" "$app/wav/2.wav" "$app/wav/3.wav" \
         "$root/usr/share/applications/$id.desktop" "$root/usr/share/metainfo/$id.metainfo.xml"; do
    [ -f "$f" ] || fail "missing ${f#"$root"}"
done
[ "$(readlink -f "$root/usr/games/hakoron")" = "$(readlink -f "$app/hakoron")" ] || fail "usr/games/hakoron does not lead to the program"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"

# Every icon size is the 32 x 32 art with each pixel a whole square block.
small=$root/usr/share/icons/hicolor/32x32/apps/$id.png
for size in 32 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "missing icon ${size}x${size}"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon ${size}x${size} has the wrong size"
    convert "$small" -sample "${size}x${size}" "$work/sampled.png"
    diff=$(compare -metric AE "$icon" "$work/sampled.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || fail "icon ${size}x${size} is not a whole-pixel enlargement ($diff pixels differ)"
done

echo "-- start the installed program under Xvfb"
mkdir -m 700 "$work/run" "$work/home"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

# Started as the desktop entry says, the launcher found on the PATH.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
env -u QT_QPA_PLATFORM HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LC_ALL=C.UTF-8 \
    PATH="$root/usr/games:$PATH" $exec_line >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

window=$(LC_ALL=C.UTF-8 timeout 20 xdotool search --sync --onlyvisible --name '^ハコロン$' | head -n 1) || true
if [ -z "$window" ]; then
    cat "$work/program.log" >&2
    fail "the installed program showed no window"
fi
kill -0 "$program" 2>/dev/null || fail "the installed program ended by itself"
xwininfo -id "$window" | grep -E 'Width|Height'
[ "$(readlink -f "/proc/$program/exe")" = "$(readlink -f "$app/hakoron")" ] || fail "the running program is not the installed one"
import -window root "$build/installed-program.png"
echo "screenshot: $build/installed-program.png"

kill "$program"
wait "$program" 2>/dev/null || true
echo "ci-package: ok"
