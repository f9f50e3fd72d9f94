#!/usr/bin/env bash
# A picture of the day grid, started from the program folder under Xvfb with sample listings.
#   tools/grid-screenshot.sh [picture.png] [width x height]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/grid.png}")
size=${2:-1600x900}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANEL_BUILD_TESTS=OFF \
      -DORVANEL_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j4 --target orvanel-gridshot orvanel_data >/dev/null
mkdir -p "$(dirname "$out")"
ORVANEL_NONINTERACTIVE=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
    build/release/tools/orvanel-gridshot build/release/Orvanel "$out" "$size"
