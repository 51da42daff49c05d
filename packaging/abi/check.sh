#!/usr/bin/env bash
# The ABI of every shared library against its committed baseline (packaging/abi/lib*.abi.xz:
# abidw's description of what the library exports and of the types those interfaces reach,
# from a RelWithDebInfo build with the installed public headers, xz-compressed):
#
#   packaging/abi/check.sh BUILD_DIR            fails when a library changed its ABI incompatibly
#                                                (a symbol removed, a type or signature changed)
#                                                without a new SONAME; added symbols are fine
#   packaging/abi/check.sh --update BUILD_DIR   writes the baselines anew (after a SONAME bump,
#                                                or to take in added symbols)
#
# An incompatible change needs the project's major version raised in the top-level
# CMakeLists.txt (the SONAME follows it), then --update.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
update=0
if [ "${1:-}" = "--update" ]; then
  update=1
  shift
fi
build=${1:?usage: check.sh [--update] BUILD_DIR}
for tool in abidw abidiff readelf xz; do
  command -v "$tool" >/dev/null || { echo "abi: $tool is missing (Debian: abigail-tools, binutils, xz-utils)" >&2; exit 2; }
done
libraries=(QVCore QVFoundation QVUI QVWeb QVKit QVPreviewService QVHelp)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The public headers as installed: types defined there are the ABI, the rest is private.
cmake --install "$build" --prefix "$work/prefix" --component development >/dev/null

soname_of() { readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'; }

failed=0
for name in "${libraries[@]}"; do
  library=$build/lib/lib$name.so
  baseline=$here/lib$name.abi.xz
  if [ ! -e "$library" ]; then
    echo "abi: $library is not built; skipped"
    continue
  fi
  library=$(readlink -f "$library")
  abidw --no-corpus-path --no-comp-dir-path --no-show-locs --exported-interfaces-only --drop-undefined-syms \
    --drop-private-types --headers-dir "$work/prefix/include" --out-file "$work/lib$name.abi" "$library"
  if [ "$update" = 1 ]; then
    xz -9 -c "$work/lib$name.abi" >"$baseline"
    echo "abi: wrote $(basename "$baseline") ($(soname_of "$library"))"
    continue
  fi
  if [ ! -f "$baseline" ]; then
    echo "abi: no baseline for lib$name (packaging/abi/check.sh --update $build)" >&2
    failed=1
    continue
  fi
  xz -dc "$baseline" >"$work/baseline.abi"
  was=$(sed -n "s/.*<abi-corpus [^>]*soname='\([^']*\)'.*/\1/p" "$work/baseline.abi" | head -n 1)
  now=$(soname_of "$library")
  status=0
  abidiff --no-added-syms "$work/baseline.abi" "$work/lib$name.abi" >"$work/report" 2>&1 || status=$?
  if [ $((status & 3)) -ne 0 ]; then
    echo "abi: abidiff could not compare lib$name (status $status):" >&2
    cat "$work/report" >&2
    failed=1
  elif [ "$status" -ne 0 ] && [ "$was" = "$now" ]; then
    echo "abi: lib$name changed its ABI, but its SONAME is still $now:" >&2
    cat "$work/report" >&2
    echo "abi: keep the old interface, or raise the major version and run packaging/abi/check.sh --update" >&2
    failed=1
  elif [ "$status" -ne 0 ]; then
    echo "abi: lib$name changed its ABI with a new SONAME ($was -> $now); refresh the baseline with --update"
  else
    echo "abi: lib$name ($now) keeps its ABI"
  fi
done
exit "$failed"
