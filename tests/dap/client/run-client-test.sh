#!/usr/bin/env bash
# Runs the DAP client test with Node's test runner; exit 77 (skipped) when the client's packages
# are not installed (scripts/install-npm-deps.sh installs them).
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$here/node_modules/@vscode/debugadapter-testsupport" ]; then
  echo "DAP test-support client not installed (run scripts/install-npm-deps.sh)"
  exit 77
fi
exec "$1" --test "$here/dap_client_test.js"
