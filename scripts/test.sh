#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks too) and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${BUILD_DIR:-$top/build}
export QT_QPA_PLATFORM=offscreen
cd "$build"
start=$(date +%s)
status=0
ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300 || status=$?
echo "Bygget tog $(cat .build-seconds 2>/dev/null || echo '?') s, testerna $(( $(date +%s) - start )) s."
exit $status
