#!/bin/sh
# The Storage page against diskmeter alone on a generated million-folder tree, in one run.
#   bench/storage/run.sh            BUILD_DIR=build, TREE=/tmp/qv-storage-bench-tree, FOLDERS=1000000, ROUNDS=5
# Needs a display server: it starts one with xvfb-run when DISPLAY is unset.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-build}
tree=${TREE:-/tmp/qv-storage-bench-tree}
folders=${FOLDERS:-1000000}
rounds=${ROUNDS:-5}
cmake --build "$build" --target qv-storage-bench diskmeter >/dev/null
[ -d "$tree" ] || python3 "$here/make_folders.py" "$tree" "$folders"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/qv-storage-bench" "$tree" "$rounds"
fi
exec "$build/bin/qv-storage-bench" "$tree" "$rounds"
