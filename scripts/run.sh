#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the suite's main program on the
# embedded database in the data folder. On a first start with an empty data folder the
# common database is created and the program asks for the first herd.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${BUILD_DIR:-$top/build}
if [ -x "$build/src/dravell/dravell" ]; then
  exec "$build/src/dravell/dravell" "$@"
fi
echo "Huvudprogrammet Dravell saknas efter bygget: $build/src/dravell/dravell" >&2
exit 1
