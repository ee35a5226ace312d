#!/usr/bin/env bash
# Installs the npm packages that tests need (the DAP test-support client), from their lock files.
set -euo pipefail
if ! command -v npm >/dev/null; then
  echo "npm not found: the DAP client test will be skipped"
  exit 0
fi
here=$(cd "$(dirname "$0")/.." && pwd)
for dir in tests/dap/client; do
  if [ ! -d "$here/$dir/node_modules" ] || [ "$here/$dir/package-lock.json" -nt "$here/$dir/node_modules" ]; then
    (cd "$here/$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
