#!/usr/bin/env bash
# The tray program in a system tray (trayer) on a virtual screen: a picture with its menu open and
# one of its options window.
#   tools/tray-screenshot.sh [build dir] [picture.png]
# The build dir defaults to build/release (made by tools/dev.sh run), the picture to
# orvanel-tray.png; the options window goes to <picture>-opzioni.png. The program folder is copied
# to a temporary folder, and the run keeps its per-user settings there too.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
out=$(realpath -m "${2:-orvanel-tray.png}")
if [ -z "${ORVANEL_ON_XVFB:-}" ]; then
    exec env ORVANEL_ON_XVFB=1 xvfb-run -a -s "-screen 0 800x600x24" "$0" "$build" "$out"
fi
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
cp -a "$build/Orvanel" "$work/Orvanel"
mkdir -p "$work/settings/Orvanel"
printf '[Options]\nAutoDownload=False\n' > "$work/settings/Orvanel/OrvanelMonitor.ini"
# The X11 tray protocol, not a desktop's notifier service.
export XDG_CONFIG_HOME=$work/settings ASAN_OPTIONS=detect_leaks=0 NO_AT_BRIDGE=1 \
       DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

trayer --edge bottom --align right --widthtype pixel --width 160 --height 32 \
       --SetDockType false --transparent false >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$work/Orvanel/OrvanelMonitor" &
pids+=($!)

# The icon: the tray program's one visible window once it is embedded.
icon=
for _ in $(seq 1 100); do
    icon=$(xdotool search --onlyvisible --class OrvanelMonitor 2>/dev/null | head -n1 || true)
    [ -n "$icon" ] && break
    sleep 0.2
done
if [ -z "$icon" ]; then
    echo "tray-screenshot: the icon did not appear in the tray" >&2
    exit 1
fi
geometry=$(xwininfo -id "$icon")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
w=$(sed -n 's/.*Width: *//p' <<<"$geometry")
h=$(sed -n 's/.*Height: *//p' <<<"$geometry")

status=0
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
"$build/tools/orvanel-grab" 1000 "$out" || status=$?
# "Opzioni", from the keyboard.
xdotool key Down Down Down Return
"$build/tools/orvanel-grab" 1500 "${out%.png}-opzioni.png" || status=$?
[ "$status" -eq 0 ] && echo "Saved $out and ${out%.png}-opzioni.png"
exit "$status"
