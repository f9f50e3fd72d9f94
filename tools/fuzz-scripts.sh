#!/usr/bin/env bash
# Fuzzes the page-script engine with libFuzzer (clang-14 with its runtime is needed:
# apt-get install clang-14 libclang-rt-14-dev).
#
#   tools/fuzz-scripts.sh [seconds] [jobs]      default 1800 seconds, 2 jobs
#   tools/fuzz-scripts.sh coverage              line coverage of the engine over the corpus
#
# Builds build/fuzz (clang, ASan, UBSan, coverage), runs the fuzzer over a working copy of the
# committed seed corpus with the keyword dictionary, and copies every crash it finds into
# tests/acquisition/fuzz/crashes/, which the normal test build replays under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = coverage ]; then
    # Replays the seeds and the corpus the fuzzer grew through an instrumented replay program.
    CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzzcov -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
        -DORVANEL_BUILD_BENCH=OFF >/dev/null
    cmake --build build/fuzzcov --target ScriptFuzzReplay -j 2
    rm -f build/fuzzcov/*.profraw
    LLVM_PROFILE_FILE="$(pwd)/build/fuzzcov/replay-%p.profraw" TMPDIR=${TMPDIR:-/tmp} \
        build/fuzzcov/tests/ScriptFuzzReplay tests/acquisition/fuzz/corpus \
        build/fuzz/work/corpus 2>/dev/null | tail -1
    llvm-profdata-14 merge -o build/fuzzcov/replay.profdata build/fuzzcov/replay-*.profraw
    llvm-cov-14 report build/fuzzcov/tests/ScriptFuzzReplay \
        -instr-profile=build/fuzzcov/replay.profdata acquisition/*.cpp
    exit 0
fi
seconds=${1:-1800}
jobs=${2:-2}
fuzzdir=tests/acquisition/fuzz
work=build/fuzz/work

CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANEL_FUZZ=ON -DORVANEL_BUILD_TESTS=OFF -DORVANEL_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz --target fuzz_scripts -j "$jobs"

root=$(pwd)
mkdir -p "$work/corpus" "$work/artifacts"
cp -n "$fuzzdir"/corpus/* "$work/corpus/" 2>/dev/null || true
fuzzer=$(find "$root/build/fuzz" -type f -name fuzz_scripts -perm -u+x | head -1)

# Fork mode: $jobs workers share one growing corpus and the run goes on after a finding.
# The engine's runaway status texts go to stderr too; they are kept out of the log.
cd "$work"
# Scratch files of every input go to memory when it can.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
# intercept_tls_get_addr=0 for the reason tests/CMakeLists.txt gives: the runtime's guess at a
# dynamic TLS block's bounds can crash its own leak check, which would pass for a finding.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$fuzzer" corpus -dict="$root/$fuzzdir/scripts.dict" -fork="$jobs" -ignore_crashes=1 \
    -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=artifacts/ 2>&1 \
    | grep --line-buffered -v "Orvanel: errore" | tee fuzz.log || status=$?
cd "$root"

found=0
for f in "$work"/artifacts/crash-* "$work"/artifacts/leak-* "$work"/artifacts/timeout-* \
         "$work"/artifacts/oom-*; do
    [ -e "$f" ] || continue
    cp "$f" "$fuzzdir/crashes/"
    found=$((found + 1))
done
echo "fuzzing done: $found finding(s) copied to $fuzzdir/crashes/"
exit "${status:-0}"
