#!/usr/bin/env bash
# Sets up, builds and starts Camlyn. Extra arguments go to the program (e.g. --test-camera).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/bin/Camlyn "$@"
