#!/usr/bin/env bash
# Sets everything up (packages, build), then runs every test through CTest. Tests labelled
# "display" need a display server: they run under Xvfb (xvfb-run) unless DISPLAY is set.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
"$here/scripts/setup.sh"
run_ctest() { ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"; }
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
else
  run_ctest "$@"
fi
