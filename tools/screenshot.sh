#!/usr/bin/env bash
# Starts Orvanel on a virtual screen with sample listings and saves a picture of it.
#   tools/screenshot.sh [build dir] [picture.png] [seconds]
# The build dir defaults to build/release (made by tools/dev.sh run), the picture to
# orvanel-screen.png. The program folder is copied to a temporary folder, filled by an unattended
# download from the sample server, and then started; the run keeps its per-user settings there too.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
out=$(realpath -m "${2:-orvanel-screen.png}")
seconds=${3:-4}
if [ -z "${ORVANEL_ON_XVFB:-}" ]; then
    exec env ORVANEL_ON_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$out" "$seconds"
fi
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
cp -a "$build/Orvanel" "$work/Orvanel"
mkdir -p "$work/settings/Orvanel"
printf '[Options]\nFirstTime=False\n' > "$work/settings/Orvanel/Orvanel.ini"
export XDG_CONFIG_HOME=$work/settings ORVANEL_NONINTERACTIVE=1 ASAN_OPTIONS=detect_leaks=0
port=$((20000 + RANDOM % 20000))
"$build/tools/orvanel-sampleserver" --port "$port" 2>/dev/null &
server=$!
sleep 0.5
ORVANEL_SERVER=http://127.0.0.1:$port "$work/Orvanel/Orvanel" Download >/dev/null 2>&1 || true
"$work/Orvanel/Orvanel" &
pid=$!
status=0
"$build/tools/orvanel-grab" "$((seconds * 1000))" "$out" || status=$?
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$status" -eq 0 ] && echo "Saved $out"
exit "$status"
