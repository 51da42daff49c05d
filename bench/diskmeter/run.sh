#!/usr/bin/env bash
# Runs diskmeter and its peers side by side on generated trees (FILES files
# each, default 200000; mixed depths and sizes, some hard links) and on /usr: with
# warm caches and, where the page cache can be dropped, cold; each on 2, 4
# and all cores (taskset). diskmeter runs twice: as it starts by default
# (reading ahead with worker threads) and with QV_DISKMETER_THREADS=1
# (the sequential walk). For every tree, cache state and core count it
# prints each tool's median wall time (hyperfine), median CPU time and peak
# memory (/usr/bin/time rounds) and the ratios to diskmeter, then checks the
# goals. First of all it checks that both walks write the same bytes.
#   bench/diskmeter/run.sh [FILES...]       e.g. run.sh 200000 800000
#   RUNS       warm hyperfine runs and /usr/bin/time rounds per tool (default 10)
#   COLD_RUNS  the same with the page cache dropped before each (default 3; 0: none)
#   CORES      core counts to run on (default "2 4 all"; "none": only compare the walks)
#   BUILD_DIR  where diskmeter is built (default build/)
#   TREES_DIR  where the generated trees are kept between runs (tree-FILES
#              made there when missing, and left there); default: a
#              temporary directory, removed at the end
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=${BUILD_DIR:-$repo/build}
sizes=("${@:-200000}")
runs=${RUNS:-10}
cold_runs=${COLD_RUNS:-3}
core_counts=${CORES:-2 4 all}

for tool in hyperfine du ncdu gdu python3 taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
if [ ! -x "$build_dir/bin/diskmeter" ]; then
  cmake -S "$repo" -B "$build_dir" -G Ninja >/dev/null
  cmake --build "$build_dir" --target diskmeter >/dev/null
fi
diskmeter=$build_dir/bin/diskmeter
drop="$here/drop_caches.sh"
if [ "$cold_runs" -gt 0 ] && ! "$drop" 2>/dev/null; then
  echo "the page cache cannot be dropped here (needs root): warm caches only" >&2
  cold_runs=0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/diskmeter-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
trees_dir=${TREES_DIR:-$work}
mkdir -p "$trees_dir"
for files in "${sizes[@]}"; do
  if [ -d "$trees_dir/tree-$files" ]; then
    echo "reusing the tree of $files files in $trees_dir/tree-$files"
    continue
  fi
  echo "building a tree of $files files in $trees_dir/tree-$files ..."
  python3 "$here/make_tree.py" "$trees_dir/tree-$files.partial" "$files"
  mv "$trees_dir/tree-$files.partial" "$trees_dir/tree-$files"
done

# Both walks write the same bytes. The progress lines depend on the used
# space of "/", which other processes change all the time on a busy machine:
# the two walks start together (so that both measure the volume at almost the
# same moment), their outputs go to a memory file system where there is one,
# and a pair whose divisors (the last "remaining" line) differ is run again.
same_output() {
  local root=$1 out=$work
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then out=$(mktemp -d /dev/shm/diskmeter-bench-XXXXXX); fi
  local result=2
  for attempt in $(seq 1 20); do
    QV_DISKMETER_THREADS=1 "$diskmeter" "$root" "$out/sequential.out" >"$out/sequential.stdout" 2>"$out/sequential.stderr" &
    "$diskmeter" "$root" "$out/prefetching.out" >"$out/prefetching.stdout" 2>"$out/prefetching.stderr"
    wait
    if [ "$(grep remaining "$out/sequential.stdout")" = "$(grep remaining "$out/prefetching.stdout")" ]; then
      if cmp -s "$out/sequential.out" "$out/prefetching.out" && cmp -s "$out/sequential.stderr" "$out/prefetching.stderr"; then
        echo "$root: both walks wrote the same $(wc -c <"$out/sequential.out") bytes ($(wc -l <"$out/sequential.out") lines, $(grep -c '^^-' "$out/sequential.out") of them progress; attempt $attempt)"
        result=0
      else
        echo "$root: the two walks differ" >&2
        result=1
      fi
      break
    fi
  done
  [ "$result" = 2 ] && echo "$root: the used space of / kept changing; output not compared" >&2
  [ "$out" = "$work" ] || rm -rf "$out"
  [ "$result" != 1 ]
}

bench() {
  local root=$1 label=$2 cores=$3 cache=$4 count=$5
  local cpus
  if [ "$cores" = all ]; then cpus="0-$(($(nproc) - 1))"; else cpus="0-$((cores - 1))"; fi
  local pin="taskset -c $cpus"
  # The same command lines for hyperfine and for the memory rounds. Peers
  # that print send it to a file, as diskmeter writes its output file.
  local -A commands=(
    [diskmeter]="$pin $diskmeter $root $work/scan.out"
    [sequential]="$pin env QV_DISKMETER_THREADS=1 $diskmeter $root $work/scan.out"
    [du]="$pin du -x -B512 $root"
    [ncdu]="$pin ncdu -x -o /dev/null $root"
    [gdu]="$pin gdu -n -x $root"
  )
  local order=(diskmeter sequential du ncdu gdu)
  local args=()
  for tool in "${order[@]}"; do args+=(-n "$tool" "${commands[$tool]}"); done
  local prepare=()
  if [ "$cache" = cold ]; then prepare=(--prepare "$drop"); else prepare=(--warmup 3); fi
  hyperfine -N "${prepare[@]}" --runs "$count" --export-json "$work/hyperfine.json" "${args[@]}" >&2
  : >"$work/samples"
  for ((round = 0; round < count; round++)); do
    for tool in "${order[@]}"; do
      if [ "$cache" = cold ]; then "$drop"; fi
      # shellcheck disable=SC2086
      /usr/bin/time -f "$tool %e %U %S %M" -a -o "$work/samples" ${commands[$tool]} >"$work/stdout" 2>/dev/null || true
    done
  done
  python3 "$here/summarise.py" "$work/hyperfine.json" "$work/samples" "$label, $cache caches, $cores cores ($cpus)" "$cores"
}

echo "peers: $(du --version | head -1); ncdu $(ncdu -v | awk '{print $2}'); gdu $(gdu --version | awk '/Version/ {print $2}'); $(hyperfine --version)"
echo "machine: $(nproc) cores, $(uname -r), load average $(cut -d' ' -f1-3 /proc/loadavg)"
# /usr first, the largest tree last: a run stopped early still has the rest.
trees=(/usr)
for files in "${sizes[@]}"; do trees+=("$trees_dir/tree-$files"); done
for tree in "${trees[@]}"; do same_output "$tree"; done
for tree in "${trees[@]}"; do
  if [ "$tree" = /usr ]; then label=/usr; else label="generated tree (${tree##*-} files)"; fi
  [ "$core_counts" = none ] && continue
  for cores in $core_counts; do
    bench "$tree" "$label" "$cores" warm "$runs"
    if [ "$cold_runs" -gt 0 ]; then bench "$tree" "$label" "$cores" cold "$cold_runs"; fi
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
