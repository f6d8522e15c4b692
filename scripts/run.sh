#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the suite's main program on the
# embedded database in the data folder. On a first start with an empty data folder the
# common database is created and the program asks for the first herd.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${BUILD_DIR:-$top/build}
# All four programs lie in one folder, so that Dravell's module menu starts the others.
program=$build/bin/dravell
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Huvudprogrammet Dravell saknas efter bygget: $program" >&2
exit 1
