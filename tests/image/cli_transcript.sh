#!/bin/sh
# tarx-cli over the real C module: modules with their resolved sources (publics and file statics
# counted), where/addr against the linker map, the failures that must not end the session, and
# save hex reloading identically.
# Usage: cli_transcript.sh TARX_CLI FIXTURES_DIR
cli=$1
[ -f "$2/keil-c-stopwatch/Objects/project" ] || { echo "real fixtures not found at $2: skipped"; exit 77; }
fixtures=$(cd "$2" && pwd)
omf=$fixtures/keil-c-stopwatch/Objects/project
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$cli" -x "info modules; where 0x000E; where 0x0427; addr main.c:49; addr MAIN.C:119; \
info procs 3; info lines 1; addr nosuch.c:1; addr main.c:2; info procs 9; bogus; \
save hex $out/copy.hex; save bin $out/copy.bin" "$omf" >"$out/stdout" 2>"$out/stderr"
status=$?

fail=0
expect() {  # FILE TEXT: TEXT must be a line of FILE
  if ! grep -qxF -- "$2" "$out/$1"; then
    echo "missing in $1: $2"
    fail=1
  fi
}
expect_part() {  # FILE TEXT: TEXT must occur in FILE
  if ! grep -qF -- "$2" "$out/$1"; then
    echo "missing in $1: $2"
    fail=1
  fi
}
src=$(cd "$fixtures/keil-c-stopwatch" && pwd)
expect stdout "0 MAIN.C $src/main.c 000B-040E lines=92 procs=20 symbols=100"
expect_part stdout "1 DELAY.C $src/Delay.c "
expect_part stdout "2 LCD1602.C $src/LCD1602.c "
expect_part stdout "3 TIMER0.C $src/Timer0.c "
expect_part stdout "main.c:49 in MAIN"
expect_part stdout "LCD1602.c:65 in _LCD_SETCURSOR"
expect stdout "0x000E"
expect stdout "0x00B5"
expect stdout "0 TIMER0INIT 0410-0426 symbols=0"
expect stdout "6 043D"
expect stderr "no module has the source file nosuch.c"
expect stderr "no code for main.c:2"
expect stderr "no module 9 (0..3)"
expect_part stderr "Unknown command: bogus"
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1 (some commands failed)"; fail=1; }

# What was saved loads back as the same program.
"$cli" --format hex -x "save bin $out/again.bin" "$out/copy.hex" 2>>"$out/stderr" || fail=1
cmp -s "$out/copy.bin" "$out/again.bin" || { echo "save hex/bin differ after reloading"; fail=1; }
[ "$(wc -c <"$out/copy.bin")" -eq 1161 ] || { echo "binary is not 1161 bytes"; fail=1; }

if [ "$fail" -ne 0 ]; then
  echo "--- stdout"; cat "$out/stdout"; echo "--- stderr"; cat "$out/stderr"
fi
exit "$fail"
