#!/usr/bin/env bash
# Set-up, build and run for a fresh Debian 12 machine.
#   tools/dev.sh run    install what is missing, build, start Orvanel from the staged folder
#   tools/dev.sh test   install what is missing, build with sanitizers, run every test
#   tools/dev.sh bench  install what is missing, build optimised, run the benchmarks and end with
#                       a table of their figures and targets
#   tools/dev.sh screenshot [file.png]  build, start Orvanel on a virtual screen, save a picture,
#                                       and one of the day card (file-scheda.png)
#   tools/dev.sh tsan [test regex]  build with ThreadSanitizer and run the download's tests (or
#                                   the tests the regex names)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
          libqt6svg6 qt6-qpa-plugins qt6-translations-l10n libsqlite3-dev zlib1g-dev libbenchmark-dev
          fonts-dejavu-core xdg-utils xvfb xauth adwaita-icon-theme tinyproxy-bin trayer xdotool
          x11-utils openbox)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=${ORVANEL_JOBS:-$(nproc)}
build_release() {
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANEL_BUILD_TESTS=OFF \
          -DORVANEL_BUILD_BENCH=OFF
    cmake --build build/release -j "$jobs"
}

case "$mode" in
run)
    build_release
    # Without a server of your own, the sample server on this machine serves generated listings.
    if [ -z "${ORVANEL_SERVER:-}" ]; then
        build/release/tools/orvanel-sampleserver --port 8417 &
        server=$!
        trap 'kill "$server" 2>/dev/null' EXIT
        export ORVANEL_SERVER=http://127.0.0.1:8417
    fi
    build/release/Orvanel/Orvanel "${@:2}"
    ;;
screenshot)
    build_release
    out=${2:-orvanel-screen.png}
    tools/screenshot.sh build/release "$out"
    # The day card of a sample channel, drawn offscreen from a copy of the program folder.
    QT_QPA_PLATFORM=offscreen ORVANEL_NONINTERACTIVE=1 build/release/tools/orvanel-cardshot \
        build/release/Orvanel "${out%.png}-scheda.png"
    ;;
test)
    cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
          -DORVANEL_SANITIZE=ON
    cmake --build build/ci -j "$jobs"
    QT_QPA_PLATFORM=offscreen ctest --test-dir build/ci --output-on-failure -j "$jobs"
    ;;
tsan)
    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
          -DORVANEL_TSAN=ON -DORVANEL_BUILD_BENCH=OFF
    # The tests of the download's road and of what meets it across threads, unless named.
    road="TestDatabase|TestDownloadCycle|TestUrlFetch|TestFileListSync|TestPostImport"
    road+="|TestFrmDownload|TestScriptDays|TestUnattendedDownload|TestOpenViews|TestListingsChanges"
    road+="|TestSplashWindows|TestTsanCatchesRaces"
    if [ -n "${2:-}" ]; then
        cmake --build build/tsan -j "$jobs"
    else
        cmake --build build/tsan -j "$jobs" --target ${road//|/ } Orvanel
    fi
    # Every report fails its test (ThreadSanitizer's exit code); CTest gives each test the
    # TSAN_OPTIONS of tests/CMakeLists.txt, and tests/tsan.supp says what is left out and why.
    # TestTsanCatchesRaces is the other way round: it races on purpose and fails when nothing is
    # reported, that is when a line of tests/tsan.supp hides a race between event loops.
    QT_QPA_PLATFORM=offscreen ctest --test-dir build/tsan --output-on-failure -j "$jobs" \
        -R "^(${2:-$road})\$"
    ;;
bench)
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANEL_BUILD_TESTS=OFF
    cmake --build build/bench -j "$jobs"
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    failed=()
    for b in build/bench/bench/*; do
        [ -f "$b" ] && [ -x "$b" ] || continue
        echo "== ${b##*/}"
        QT_QPA_PLATFORM=offscreen "$b" | tee -a "$output" || failed+=("${b##*/}")
    done
    # Every figure a benchmark printed as "figure | what | value | target", in one table.
    echo
    grep '^figure |' "$output" | awk -F' [|] ' '
        { what[NR] = $2; value[NR] = $3; target[NR] = $4
          if (length($2) > w) w = length($2); if (length($3) > v) v = length($3) }
        END { printf "%-*s  %-*s  %s\n", w, "benchmark", v, "figure", "target"
              for (i = 1; i <= NR; i++) printf "%-*s  %-*s  %s\n", w, what[i], v, value[i], target[i] }'
    if ((${#failed[@]})); then
        echo "failed: ${failed[*]}" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: tools/dev.sh run|test|bench|screenshot|tsan" >&2
    exit 2
    ;;
esac
