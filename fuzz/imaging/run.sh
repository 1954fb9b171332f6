#!/usr/bin/env bash
# Runs each picture-reader fuzz target briefly on its seed corpus (a scratch copy, so the
# seeds in the repository stay as they are). The targets must already be built in
# BUILD_DIR (CC=clang CXX=clang++ cmake -DCAMLYN_FUZZ=ON ...).
# Usage: fuzz/imaging/run.sh BUILD_DIR SECONDS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR SECONDS}
seconds=${2:-30}
status=0
for name in fuzz_bmp fuzz_jpeg fuzz_exif fuzz_png; do
    fuzzer="$build/fuzzers/$name"
    if [ ! -x "$fuzzer" ]; then
        echo "missing $fuzzer (build with -DCAMLYN_FUZZ=ON)"; status=1; continue
    fi
    work=$(mktemp -d)
    cp -r "$here/corpus/$name"/. "$work"/
    echo "fuzzing $name for ${seconds}s"
    if ! "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
            -artifact_prefix="$build/$name-" "$work" >"$build/$name.log" 2>&1; then
        echo "FAILED: $name"; tail -n 40 "$build/$name.log"; status=1
    else
        grep -E 'stat::number_of_executed_units|cov:' "$build/$name.log" | tail -n 2 || true
    fi
    rm -rf "$work"
done
exit $status
