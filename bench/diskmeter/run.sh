#!/usr/bin/env bash
# Runs diskmeter and its peers side by side, with warm caches, on a generated
# tree (FILES files, default 200000; mixed depths and sizes, some hard links)
# and on /usr, and prints each tool's median wall and CPU time, peak memory,
# and the ratios to diskmeter.
#   bench/diskmeter/run.sh [FILES]
#   RUNS   hyperfine runs and /usr/bin/time rounds per tool (default 10)
#   BUILD_DIR  where diskmeter is built (default build/)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=${BUILD_DIR:-$repo/build}
files=${1:-200000}
runs=${RUNS:-10}

for tool in hyperfine du ncdu gdu python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
if [ ! -x "$build_dir/bin/diskmeter" ]; then
  cmake -S "$repo" -B "$build_dir" -G Ninja >/dev/null
  cmake --build "$build_dir" --target diskmeter >/dev/null
fi
diskmeter=$build_dir/bin/diskmeter

work=$(mktemp -d "${TMPDIR:-/tmp}/diskmeter-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "building a tree of $files files in $work/tree ..."
python3 "$here/make_tree.py" "$work/tree" "$files"

bench() {
  local root=$1 label=$2
  # The same command lines for hyperfine and for the memory rounds. Peers
  # that print send it to a file, as diskmeter writes its output file.
  local -A commands=(
    [diskmeter]="$diskmeter $root $work/scan.out"
    [du]="du -x -B512 $root"
    [ncdu]="ncdu -x -o /dev/null $root"
    [gdu]="gdu -n -x $root"
  )
  local order=(diskmeter du ncdu gdu)
  local args=()
  for tool in "${order[@]}"; do args+=(-n "$tool" "${commands[$tool]}"); done
  hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/hyperfine.json" "${args[@]}" >&2
  : >"$work/samples"
  for ((round = 0; round < runs; round++)); do
    for tool in "${order[@]}"; do
      # shellcheck disable=SC2086
      /usr/bin/time -f "$tool %e %U %S %M" -a -o "$work/samples" ${commands[$tool]} >"$work/stdout" 2>/dev/null || true
    done
  done
  python3 "$here/summarise.py" "$work/hyperfine.json" "$work/samples" "$label"
}

echo "peers: $(du --version | head -1); ncdu $(ncdu -v | awk '{print $2}'); gdu $(gdu --version | awk '/Version/ {print $2}'); $(hyperfine --version)"
echo "machine: $(nproc) cores, $(uname -r)"
bench "$work/tree" "generated tree ($files files)"
bench /usr "/usr"
