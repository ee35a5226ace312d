#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (all tests), the core
# under ASan+UBSan, run control under TSan, and the fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/install-npm-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build (all)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARX_GUI=ON -DTARX_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests (all)"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== core under ASan+UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARX_GUI=OFF -DTARX_BENCH=OFF \
  -DTARX_SANITIZE=address >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs" -L core -LE slow --timeout 900)

echo "== run control under TSan"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARX_GUI=OFF -DTARX_BENCH=OFF \
  -DTARX_SANITIZE=thread >/dev/null
# Only the suites that share the machine with a worker thread carry the label.
cmake --build build-tsan -j"$jobs" --target runcontrol_tests pod_tests
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j"$jobs" -L threads --timeout 900)

if [ -f scripts/run-fuzzers.sh ]; then
  echo "== fuzzers"
  ./scripts/run-fuzzers.sh
fi
echo "== all tests passed"
