#!/bin/sh
# The Storage page against diskmeter alone on a generated million-folder tree, in one run.
#   bench/storage/run.sh            BUILD_DIR=build, TREE=/tmp/qv-storage-bench-tree, FOLDERS=1000000, ROUNDS=5
#   BEFORE=DIR bench/storage/run.sh also runs the benchmark of another build (an earlier commit),
#                                   one round of each in turn, a fresh process each, and prints
#                                   the medians of both side by side
# Needs a display server: it starts one with xvfb-run when DISPLAY is unset.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-build}
tree=${TREE:-/tmp/qv-storage-bench-tree}
folders=${FOLDERS:-1000000}
rounds=${ROUNDS:-5}
if [ -z "${QV_STORAGE_BENCH_PREPARED:-}" ]; then
  cmake --build "$build" --target qv-storage-bench diskmeter >/dev/null
  [ -d "$tree" ] || python3 "$here/make_folders.py" "$tree" "$folders"
  export QV_STORAGE_BENCH_PREPARED=1
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ -z "${BEFORE:-}" ]; then
  exec "$build/bin/qv-storage-bench" "$tree" "$rounds"
fi
log=$(mktemp -d /tmp/qv-storage-compare-XXXXXX)
round=1
while [ "$round" -le "$rounds" ]; do
  # Which build goes first changes each round.
  if [ $((round % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
  for side in $order; do
    if [ "$side" = before ]; then dir=$BEFORE; else dir=$build; fi
    "$dir/bin/qv-storage-bench" "$tree" 1 >"$log/$side.$round" 2>"$log/$side.$round.err"
    grep '^round' "$log/$side.$round.err" | sed "s/^round 1/$side, round $round/" >&2
  done
  round=$((round + 1))
done
python3 "$here/compare.py" "$log"/before.* "$log"/after.*
rm -rf "$log"
