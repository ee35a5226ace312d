#!/usr/bin/env bash
# Installs what is missing, builds, and starts the workbench (it needs a display; see README).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARX_GUI=ON -DTARX_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display: start the workbench under a virtual X server, for example" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' build/workbench/tarx" >&2
  echo "or run it without a screen with QT_QPA_PLATFORM=offscreen ./run.sh" >&2
  exit 2
fi
exec build/workbench/tarx "$@"
