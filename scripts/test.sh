#!/usr/bin/env bash
# Sets everything up (packages, build), then runs every test through CTest. Tests labelled
# "display" need a display server: they run under Xvfb (xvfb-run) unless DISPLAY is set. Called
# without CTest arguments, it then runs the display tests a second time on Wayland: each test
# program starts a headless weston of its own (QV_TEST_DISPLAY=wayland), with no X server in reach.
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
# Input there goes through a test seat in the compositor, and on a loaded machine a key or click
# sent just as a window shows is now and then lost before it has the focus: a test that fails is
# run again, up to three times in all, and the log keeps every failure.
if [ "$#" -eq 0 ] && command -v weston >/dev/null; then
  env -u DISPLAY QV_TEST_DISPLAY=wayland \
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" -L display --repeat until-pass:3
fi
