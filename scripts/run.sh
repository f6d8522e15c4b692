#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the suite's main program on the
# embedded database in the data folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${BUILD_DIR:-$top/build}
if [ -x "$build/src/dravell/dravell" ]; then
  exec "$build/src/dravell/dravell" "$@"
fi
echo "Allt är byggt, men inget program kan startas ännu: huvudprogrammet Dravell finns inte i den här versionen."
