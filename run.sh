#!/usr/bin/env bash
# Installs what is missing, builds, and runs the headless front end on the bundled example.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARX_GUI=ON -DTARX_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
exec build/tools/cli/tarx-cli --until 0100 --max 1000000 examples/blink/blink.hex "$@"
