#!/usr/bin/env bash
# Starts Orvanel from a staged program folder on a virtual screen and saves a picture of it.
#   tools/screenshot.sh [build dir] [picture.png] [seconds]
# The build dir defaults to build/release (made by tools/dev.sh run), the picture to
# orvanel-screen.png. The run keeps its per-user settings in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-orvanel-screen.png}
seconds=${3:-4}
if [ -z "${ORVANEL_ON_XVFB:-}" ]; then
    exec env ORVANEL_ON_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$out" "$seconds"
fi
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
mkdir -p "$settings/Orvanel"
printf '[Options]\nFirstTime=False\n' > "$settings/Orvanel/Orvanel.ini"
XDG_CONFIG_HOME=$settings ORVANEL_NONINTERACTIVE=1 ASAN_OPTIONS=detect_leaks=0 "$build/Orvanel/Orvanel" &
pid=$!
status=0
ASAN_OPTIONS=detect_leaks=0 "$build/tools/orvanel-grab" "$((seconds * 1000))" "$out" || status=$?
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$status" -eq 0 ] && echo "Saved $out"
exit "$status"
