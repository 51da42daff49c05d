#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each for a bounded time on its seed corpus; exits non-zero on any finding.
#   fuzz/run.sh [SECONDS_PER_TARGET]      default 20
# Environment:
#   BUILD_DIR   build directory (default <repository>/build-fuzz)
#   CC, CXX     compilers (default clang-19, clang++-19: see fuzz/README.md for why not 14)
#   JOBS        targets run at once (default: the number of cores, at most 6)
#   TARGETS     the targets to run, separated by spaces (default: all that were built)
#   FUZZ_ARGS   more libFuzzer options for every target (for example -workers=2 -jobs=2)
# Working corpora go to BUILD_DIR/corpora/<target>/ (the committed seeds in fuzz/corpus/ are only
# read), findings to BUILD_DIR/findings/<target>/, logs to BUILD_DIR/logs/<target>.log.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${1:-20}
build_dir=$(realpath -m "${BUILD_DIR:-$root/build-fuzz}")
cores=$(nproc)
jobs=${JOBS:-$((cores < 6 ? cores : 6))}
export CC=${CC:-clang-19} CXX=${CXX:-clang++-19}

for compiler in "$CC" "$CXX"; do
  command -v "$compiler" >/dev/null || { echo "run.sh: no $compiler: install clang-19 and libclang-rt-19-dev" >&2; exit 2; }
done
case $seconds in '' | *[!0-9]*) echo "run.sh: SECONDS_PER_TARGET must be a whole number" >&2; exit 2 ;; esac

echo "== fuzz: building into $build_dir with $CXX"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_WITH_FUZZ=ON -DQV_SANITIZE=address,undefined \
  -DQV_WITH_UI=OFF -DQV_WITH_EXAMPLES=OFF -DQV_WITH_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" --target fuzzers --parallel "$cores"

read -r -a targets <<<"${TARGETS:-$(tr '\n' ' ' <"$build_dir/fuzzers.txt")}"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# Options of one target beyond the common ones.
target_options() {
  case $1 in
    report) echo "-max_len=65536" ;;        # the samples are a few KiB; reports grow by entities
    ungzip | unzip) echo "-max_len=16384" ;;
    *) echo "" ;;
  esac
}

run_target() {
  local name=$1 corpus="$build_dir/corpora/$1" findings="$build_dir/findings/$1" log="$build_dir/logs/$1.log"
  local seeds=()
  [ -d "$here/corpus/$name" ] && seeds=("$here/corpus/$name")
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # Paths are absolute: fuzz_report works inside a directory of its own.
  # shellcheck disable=SC2046,SC2086
  "$build_dir/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$findings/" \
    $(target_options "$name") ${FUZZ_ARGS:-} "$corpus" "${seeds[@]}" >"$log" 2>&1
}

echo "== fuzz: ${#targets[@]} targets, $seconds s each, $jobs at a time"
mkdir -p "$build_dir/logs"
declare -A pids=()
failed=()
wait_for_one() {
  local done_pid name
  wait -n -p done_pid "${!pids[@]}" && status=0 || status=$?
  name=${pids[$done_pid]}
  unset "pids[$done_pid]"
  local stats
  stats=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$build_dir/logs/$name.log" | tail -1 || true)
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$build_dir/findings/$name" 2>/dev/null)" ]; then
    failed+=("$name")
    echo "fuzz_$name: FINDING (exit $status): $build_dir/findings/$name/"
    grep -E 'ERROR: |SUMMARY: |check failed|fuzz_report: |Test unit written' "$build_dir/logs/$name.log" | head -8 || true
  else
    echo "fuzz_$name: ok  $stats"
  fi
}
for name in "${targets[@]}"; do
  [ -x "$build_dir/bin/fuzz_$name" ] || { echo "run.sh: no target fuzz_$name" >&2; exit 2; }
  rm -rf "$build_dir/findings/$name"
  while [ "${#pids[@]}" -ge "$jobs" ]; do wait_for_one; done
  run_target "$name" &
  pids[$!]=$name
done
while [ "${#pids[@]}" -gt 0 ]; do wait_for_one; done

passed=$((${#targets[@]} - ${#failed[@]}))
echo "fuzz: ${passed} passed, ${#failed[@]} failed"
[ "${#failed[@]}" -eq 0 ]
