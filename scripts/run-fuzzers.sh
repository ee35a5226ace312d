#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan+UBSan) in build-fuzz and runs each for a bounded
# time over a corpus seeded from the real fixtures and the kept regression inputs. Fails on any
# crash; a crashing input is left in build-fuzz/crashes/ - keep it under tests/image/regressions/
# (the image tests read every file there).
# Environment: FUZZ_SECONDS (default 60 per fuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
fixtures=$(cmake -LA -N build 2>/dev/null | sed -n 's/^TARX_FIXTURES_DIR:PATH=//p' || true)
[ -n "$fixtures" ] || fixtures=$(pwd)/../shared/fixtures

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARX_FUZZ=ON -DTARX_GUI=OFF -DTARX_BENCH=OFF >/dev/null
cmake --build build-fuzz --target omf_fuzzer hex_fuzzer -j"$(nproc)"

work=build-fuzz/fuzz-run
rm -rf "$work"
mkdir -p "$work/omf" "$work/hex" build-fuzz/crashes
seed() {  # DIR FILE...: copy the files that exist
  local dir=$1
  shift
  for f in "$@"; do
    if [ -f "$f" ]; then cp "$f" "$dir/$(echo "$f" | tr '/' '_')"; fi
  done
}
seed "$work/omf" "$fixtures/keil-c-stopwatch/Objects/project" \
  "$fixtures/keil-a51-scheduler/Objects/project" tests/image/regressions/omf-*
seed "$work/hex" "$fixtures/keil-c-stopwatch/Objects/project.hex" examples/blink/blink.hex \
  tests/image/regressions/hex-*

status=0
for name in omf hex; do
  echo "-- ${name}_fuzzer for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "build-fuzz/tests/fuzz/${name}_fuzzer" "$work/$name" -max_total_time="$seconds" \
      -max_len=70000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crashes/${name}-" >"$work/$name.log" 2>&1; then
    echo "${name}_fuzzer found a crash:"
    tail -40 "$work/$name.log"
    ls build-fuzz/crashes/
    status=1
  else
    grep -E "stat::number_of_executed_runs|cov:" "$work/$name.log" | tail -2 || true
  fi
done
exit "$status"
