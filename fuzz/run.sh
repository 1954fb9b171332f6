#!/usr/bin/env bash
# Builds every fuzz target with clang, libFuzzer and ASan/UBSan, then runs each one briefly
# on its seed corpus. Usage: fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-fuzz}
SECONDS_EACH=${2:-20}
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCAMLYN_FUZZ=ON -DCAMLYN_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
status=0
for fuzzer in "$BUILD_DIR"/fuzzers/*; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    # Seeds: fuzz/<subsystem>/corpus/<name>/ when it exists, else fuzz/<subsystem>/corpus/.
    seeds=$(mktemp -d)
    source=$(ls fuzz/*/"$name".c* 2>/dev/null | head -n 1 || true)
    if [ -n "$source" ]; then
        sub=$(dirname "$source")
        if [ -d "$sub/corpus/$name" ]; then cp -r "$sub/corpus/$name"/. "$seeds"/
        elif [ -d "$sub/corpus" ]; then find "$sub/corpus" -maxdepth 1 -type f -exec cp {} "$seeds"/ \;
        fi
    fi
    echo "fuzzing $name for ${SECONDS_EACH}s"
    if ! "$fuzzer" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -print_final_stats=0 "$seeds" \
            >"$BUILD_DIR/$name.log" 2>&1; then
        echo "FAILED: $name"; tail -n 40 "$BUILD_DIR/$name.log"; status=1
    fi
    rm -rf "$seeds"
done
exit $status
