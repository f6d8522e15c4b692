#!/usr/bin/env bash
# A developer's check, not part of CI: builds the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own and runs every test under the
# offscreen platform. Any finding fails the test that met it. Leak detection is on for
# the tests of the widget-free core (label "core", or "common" before the re-layout);
# the other test programs run with it off, because Qt's platform, font and style layers
# keep caches until the process ends, which the leak checker would report as leaks.
#
# Needs the packages of scripts/setup.sh. Long: a full build (-j3 by default) and the
# whole suite, several times slower than a release run.
#   scripts/sanitize.sh            build and run everything
#   scripts/sanitize.sh -R Regex   run only the tests matching the regex (after the build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$top/build-sanitize}
jobs=${JOBS:-3}
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

start=$(date +%s)
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$jobs"
built=$(date +%s)

export QT_QPA_PLATFORM=offscreen
common_asan="abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$top/scripts/sanitize-ubsan.supp"
export LSAN_OPTIONS="suppressions=$top/scripts/sanitize-lsan.supp:print_suppressions=0"
status=0
cd "$build"
# Full stacks for the leak reports (Qt is built without frame pointers), so that the
# suppressions can name the function that keeps the memory.
ASAN_OPTIONS="$common_asan:detect_leaks=1:fast_unwind_on_malloc=0" \
  ctest -j "$jobs" --timeout 900 --output-on-failure -L '^(core|common)$' "$@" || status=1
ASAN_OPTIONS="$common_asan:detect_leaks=0" \
  ctest -j "$jobs" --timeout 900 --output-on-failure -LE '^(core|common)$' "$@" || status=1
done_at=$(date +%s)
echo "Sanitizer run: build $((built - start)) s, tests $((done_at - built)) s, in all $((done_at - start)) s."
exit $status
