#!/usr/bin/env bash
# Builds the platform, kit, preview, diskmeter (with its client library), help and application tests with sanitizers and runs them:
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer
#   build-tsan/  ThreadSanitizer
# SANITIZERS="asan" or "tsan" picks one. Packages must be installed (scripts/setup.sh).
# Tests labelled "display" drive GTK and the web engine on a display server: they run in the
# plain build only (scripts/test.sh), since neither library is built with the sanitizers.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=-O1" -DQV_WITH_BENCH=OFF -DQV_WITH_EXAMPLES=OFF)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$here/scripts/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

run() {
  local name=$1 sanitizers=$2
  local dir="$here/build-$name"
  echo "== $name: building with -fsanitize=$sanitizers"
  cmake -S "$here" -B "$dir" "${common[@]}" -DQV_SANITIZE="$sanitizers" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  echo "== $name: testing"
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" -L 'platform|kit|preview|diskmeter|help|app' -LE display
}

for which in ${SANITIZERS:-asan tsan}; do
  case $which in
    asan) run asan address,undefined ;;
    tsan) run tsan thread ;;
    *) echo "sanitize.sh: unknown sanitizer set $which" >&2; exit 2 ;;
  esac
done
