#!/bin/sh
# Rebuilds blink.hex from blink.asm with the sdcc tool chain (sdas8051, sdld, packihx).
set -e
cd "$(dirname "$0")"
sdas8051 -plosgff blink.asm
sdld -i blink.ihx blink.rel >/dev/null
packihx blink.ihx >blink.hex 2>/dev/null
rm -f blink.ihx blink.rel blink.lst blink.sym blink.rst blink.map blink.mem blink.hlr
