#!/usr/bin/env bash
# Installs the Debian packages the suite needs (only those missing), then configures and
# builds everything. Used by test.sh and run.sh; safe to run again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build ccache lld pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-charts-dev libqt6sql6-sqlite libqt6opengl6-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core poppler-utils jq
  # The stand-ins for the report fonts (same metrics as Arial, Times New Roman and
  # Courier New) and Qt's own texts in Swedish (qt6-l10n-tools compiles the texts the
  # suite adds to them).
  fonts-liberation2 qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installerar paket: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build=${BUILD_DIR:-$top/build}
jobs=${JOBS:-$(nproc)}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} >/dev/null
start=$(date +%s)
cmake --build "$build" -j "$jobs"
# test.sh reports it beside the test run's time, so a slow build shows at once.
echo $(( $(date +%s) - start )) > "$build/.build-seconds"
