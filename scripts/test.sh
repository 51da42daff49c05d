#!/usr/bin/env bash
# Sets everything up (packages, build), then runs every test through CTest.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
ctest --test-dir "${BUILD_DIR:-$here/build}" --output-on-failure --parallel "$(nproc)" "$@"
