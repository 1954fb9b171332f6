#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and widget tests, the end-to-end runs of the
# real program, then a short fuzzing run of each reader under the sanitizers.
#   --sanitize  the same tests in their own build (build-asan) with clang, AddressSanitizer
#               (leak detection on) and UndefinedBehaviorSanitizer; no fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
for arg in "$@"; do
    case $arg in
        --sanitize) sanitize=1 ;;
        *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
    esac
done
bash scripts/setup.sh
if [ $sanitize = 1 ]; then
    # Benchmarks measure nothing under the sanitizers; leaving them out keeps this build short.
    BUILD_DIR=build-asan CC=clang CXX=clang++ bash scripts/build.sh -DCAMLYN_SANITIZE=ON -DCAMLYN_BENCH=OFF
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-asan --output-on-failure -j2
    exit 0
fi
bash scripts/build.sh
# Tests that need a display get one from Xvfb; the rest use Qt's offscreen platform.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j2

if [ -f fuzz/run.sh ] && [ "${CAMLYN_SKIP_FUZZ:-0}" != 1 ]; then
    bash fuzz/run.sh build-fuzz "${CAMLYN_FUZZ_SECONDS:-20}"
fi
