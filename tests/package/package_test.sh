#!/usr/bin/env bash
# Builds the .deb from a finished build folder, unpacks it into a scratch root and checks that
# it holds the programs, libraries, tool-chain stand-ins, desktop entry, icon, MIME type and
# manual pages, and that the unpacked programs run: tarx-cli on the stopwatch fixture (a batch
# run of its object module) and on the example project (built with the installed stand-ins),
# and tarx --version. The programs run with a scratch HOME, so their writable files must land in
# $HOME/.local/share/tarx.
set -euo pipefail
build=$1 fixtures=$2 examples=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/home" "$scratch/work"
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$scratch"/out/tarx_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
for path in /usr/bin/tarx /usr/bin/tarx-cli /usr/bin/tarx-dap \
            /usr/lib/tarx/libFennix.so /usr/lib/tarx/libFennixc.so \
            /usr/lib/tarx/C51 /usr/lib/tarx/A51 /usr/lib/tarx/L51 \
            /usr/share/applications/tarx.desktop \
            /usr/share/icons/hicolor/scalable/apps/tarx.svg \
            /usr/share/mime/packages/tarx.xml \
            /usr/share/man/man1/tarx-cli.1.gz /usr/share/man/man1/tarx-dap.1.gz \
            /usr/share/man/man1/tarx.1.gz; do
  grep -qx "$path" "$scratch/contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for needed in sdcc fonts-wqy-microhei libqscintilla2-qt6; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
grep -q '^Exec=tarx %f$' <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/tarx.desktop) ||
  fail "desktop entry does not start tarx with a file"

dpkg -x "$deb" "$scratch/root"
root=$scratch/root
export HOME=$scratch/home
unset XDG_DATA_HOME
# The unpacked folders are made read-only like an installed system's.
chmod -R a-w "$root/usr"
trap 'chmod -R u+w "$root"' EXIT

"$root/usr/bin/tarx-cli" --version | grep -qx 'tarx-cli [0-9.]*' || fail "tarx-cli --version"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/tarx" --version | grep -qx 'tarx [0-9.]*' ||
  fail "tarx --version"
"$root/usr/bin/tarx-dap" --version >/dev/null || fail "tarx-dap --version"

# A batch run of the linker's object module ends by --max (status 3) with the registers.
set +e
out=$("$root/usr/bin/tarx-cli" --max 2000 "$fixtures/keil-c-stopwatch/Objects/project")
status=$?
set -e
[[ $status == 3 ]] || fail "batch run status $status: $out"
[[ $out == *PC* ]] || fail "batch run printed no registers: $out"

# The example project, built by the installed stand-ins through the default tool paths (no
# ice.ini yet), then loaded with its three modules.
cp "$examples"/counter/* "$scratch/work/"
w=$scratch/work
out=$("$root/usr/bin/tarx-cli" -x "project open $w/counter.prj; build; info modules" 2>&1) ||
  fail "project build from the package: $out"
[[ -f $w/counter.omf ]] || fail "the build wrote no counter.omf: $out"
[[ $out == *"Loaded 3 module(s)"* && $out == *led.asm* ]] || fail "the built program did not load: $out"
data=$HOME/.local/share/tarx
[[ -f $data/L51out.txt ]] || fail "the build's files are not in $data: $(ls -A "$data" 2>&1)"
echo "package ok: $(basename "$deb")"
