#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and widget tests, the end-to-end runs of the
# real program, then a short fuzzing run of each reader under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# Tests that need a display get one from Xvfb; the rest use Qt's offscreen platform.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j2

if [ -f fuzz/run.sh ] && [ "${CAMLYN_SKIP_FUZZ:-0}" != 1 ]; then
    bash fuzz/run.sh build-fuzz "${CAMLYN_FUZZ_SECONDS:-20}"
fi
