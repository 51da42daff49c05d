#!/usr/bin/env bash
# Times the preview plug-in against the standard tools, side by side in one run:
#   end to end   preview-host on generated reports (5, 50, 100 MB)  vs  zcat report | xsltproc html.xsl -
#                with the plug-in's three parameters; wall time (hyperfine medians) and peak memory
#                (medians of /usr/bin/time -f %M rounds), each as a ratio ours / peer
#   samples      preview-host end to end on preview/samples/*.xml.gz, process start included, vs
#                the same pipeline on the sample; the median beside its goal (under 20 ms)
#   thumbnailer  qv-report-thumbnailer on a sample without a display (summary card, under 50 ms)
#                and, when xvfb-run is there, with one (the page rendered by the web engine, under
#                300 ms), each with the number of shared objects the dynamic loader started for it
#                (LD_DEBUG=libs)
#   ungzip       preview_codec_tool ungzip   vs  gzip -dc
#   gzip         preview_codec_tool gzip     vs  gzip -6
#   CRC-32       QVCRC32                     vs  zlib crc32 (Google Benchmark)
# Prints medians, ratios (ours / theirs: below 1 is faster) and peak memory.
#   BUILD_DIR   the build directory (default: build); needs the preview targets built
#   MEGABYTES   report sizes (default: "5 50 100")
#   RUNS        hyperfine runs per command (default: 5); MEMORY_RUNS rounds of /usr/bin/time (3)
#   CORES       taskset core list for every command (default: all)
#   MEGABYTES=none skips the generated reports; TYPICAL_ONLY=1 times only the samples and the
#   thumbnailer (and skips the codec and CRC-32 rows)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$here/build}
sizes=${MEGABYTES:-5 50 100}
runs=${RUNS:-5}
memory_runs=${MEMORY_RUNS:-3}
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

host=$build/bin/preview-host
bundle=$build/bundles/Varnick4QL.qlgenerator
stylesheet=$bundle/Contents/Resources/html.xsl
codec=$build/bin/preview_codec_tool
generator=$build/bin/preview_report_generator
crcbench=$build/bin/preview_crc_benchmark
thumbnailer=$build/bin/qv-report-thumbnailer
samples=$here/preview/samples
for needed in "$host" "$stylesheet" "$codec" "$generator" "$crcbench"; do
  [ -e "$needed" ] || { echo "run.sh: $needed is missing; build first (cmake --build $build)" >&2; exit 1; }
done
for tool in hyperfine xsltproc gzip zcat /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qv-preview-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
pinned() { printf '%s ' "${pin[@]}"; }

# hyperfine's JSON lists the commands in order; pull out each median (seconds).
medians() { awk -F': ' '/"median"/ { gsub(/[ ,]/, "", $2); print $2 }' "$1"; }
# The median of MEMORY_RUNS peaks (KiB) of a shell command (the largest process of a pipeline).
peak_kib() {
  for _ in $(seq "$memory_runs"); do /usr/bin/time -f %M sh -c "$1" 2>&1 >/dev/null | tail -1; done |
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

rows=()
compare() {  # label ours peer
  local json=$work/compare.json
  hyperfine --warmup 1 --runs "$runs" --export-json "$json" --command-name "ours" "$2" --command-name "peer" "$3" >&2
  mapfile -t m < <(medians "$json")
  rows+=("$(awk -v l="$1" -v a="${m[0]}" -v b="${m[1]}" -v ra="$(peak_kib "$2")" -v rb="$(peak_kib "$3")" \
    'BEGIN { printf "%-18s %9.3f s %9.3f s %7.3fx %9.1f MiB %9.1f MiB %7.3fx", l, a, b, a / b, ra / 1024, rb / 1024, ra / rb }')")
}

# The plug-in passes these three parameters; the peer gets the same ones.
xslt() {
  echo "zcat '$1' | $(pinned)xsltproc --nonet --stringparam language en --stringparam appearance Aqua --stringparam quicklook true '$stylesheet' -"
}
[ "$sizes" = none ] && sizes=""
for megabytes in $sizes; do
  report=$work/report-$megabytes.xml
  "$generator" --megabytes "$megabytes" "$report"
  gzip -6 -n -c "$report" > "$report.gz"
  echo "report: $(stat -c %s "$report") bytes of XML, $(stat -c %s "$report.gz") bytes gzip-compressed" >&2
  rm -f "$report"
  # Both sides must produce the same bytes, or the timing compares different work.
  "$host" -o "$work/ours.html" "$bundle" "$report.gz"
  sh -c "$(xslt "$report.gz") > '$work/peer.html'"
  cmp -s "$work/ours.html" "$work/peer.html" || { echo "run.sh: preview-host and xsltproc differ on $megabytes MB" >&2; exit 1; }
  compare "end to end ${megabytes} MB" "$(pinned)'$host' -o /dev/null '$bundle' '$report.gz'" "$(xslt "$report.gz") > /dev/null"
done

# Typical reports, process start included: preview-host against the pipeline on the same sample,
# and the thumbnailer without and with a display, each beside its goal.
sample_rows=()
goal() {  # median-seconds goal-ms: "met" or "not met" and the median as a share of the goal
  awk -v a="$1" -v g="$2" 'BEGIN { printf "%5.2fx of %d ms: %s", a * 1000 / g, g, (a * 1000 < g ? "met" : "not met") }'
}
for sample in "$samples"/*.xml.gz; do
  json=$work/sample.json
  hyperfine -N --warmup 3 --runs $((runs * 4)) --export-json "$json" \
    "$(pinned)$host -o /dev/null $bundle $sample" "sh -c \"$(xslt "$sample") > /dev/null\"" >&2
  mapfile -t m < <(medians "$json")
  sample_rows+=("$(awk -v l="$(basename "$sample")" -v a="${m[0]}" -v b="${m[1]}" -v g="$(goal "${m[0]}" 20)" \
    'BEGIN { printf "%-18s %9.1f ms %9.1f ms %7.3fx   %s", l, a * 1000, b * 1000, a / b, g }')")
done
if [ -x "$thumbnailer" ]; then
  sample=$samples/laptop.xml.gz
  json=$work/thumb.json
  hyperfine -N --warmup 2 --runs $((runs * 4)) --export-json "$json" \
    "env -u DISPLAY -u WAYLAND_DISPLAY $(pinned)$thumbnailer --bundle $bundle -s 256 $sample $work/card.png" >&2
  # Shared objects the loader started for one run (the card needs no toolkit or web engine).
  objects() { "$@" 2>&1 >/dev/null | grep -c "calling init:" || true; }
  card_objects=$(objects env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=libs "$thumbnailer" --bundle "$bundle" -s 256 "$sample" "$work/card.png")
  median=$(medians "$json")
  sample_rows+=("$(awk -v a="$median" -v n="$card_objects" -v g="$(goal "$median" 50)" \
    'BEGIN { printf "%-18s %9.1f ms %12s %8s   %s (%d shared objects)", "thumbnail, card", a * 1000, "", "", g, n }')")
  if command -v xvfb-run >/dev/null; then
    sandbox=""
    [ "$(id -u)" = 0 ] && sandbox="WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1"
    xvfb-run -a -s "-screen 0 1280x1024x24" hyperfine -N --warmup 2 --runs $((runs * 2)) --export-json "$json" \
      "env $sandbox $(pinned)$thumbnailer --bundle $bundle -s 256 $sample $work/page.png" >&2
    page_objects=$(objects xvfb-run -a -s "-screen 0 1280x1024x24" env $sandbox LD_DEBUG=libs "$thumbnailer" --bundle "$bundle" -s 256 "$sample" "$work/page.png")
    median=$(medians "$json")
    sample_rows+=("$(awk -v a="$median" -v n="$page_objects" -v g="$(goal "$median" 300)" \
      'BEGIN { printf "%-18s %9.1f ms %12s %8s   %s (%d shared objects, all processes)", "thumbnail, page", a * 1000, "", "", g, n }')")
  fi
fi
if [ "${TYPICAL_ONLY:-0}" = 1 ]; then
  echo
  printf "%-18s %12s %12s %8s   %s\n" "typical report" "ours" "pipeline" "ratio" "goal (median)"
  printf "%s\n" "${sample_rows[@]}"
  exit 0
fi

report=$work/report-codec.xml
"$generator" --megabytes 100 "$report"
gzip -6 -n -c "$report" > "$report.gz"
"$codec" ungzip "$report.gz" "$work/unpacked" && cmp -s "$work/unpacked" "$report" ||
  { echo "run.sh: ungzip output differs from the report" >&2; exit 1; }
rm -f "$work/unpacked"
compare "ungzip 100 MB" "'$codec' ungzip '$report.gz' /dev/null" "gzip -dc '$report.gz' > /dev/null"
compare "gzip 100 MB" "'$codec' gzip '$report' /dev/null" "gzip -6 -c '$report' > /dev/null"

crc_json=$work/crc.json
"$crcbench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$crc_json" --benchmark_out_format=json >&2
crc_row=$(awk '
  /"name": "QVCRC32AddData_median"/ { which = "ours" }
  /"name": "ZlibCRC32_median"/ { which = "peer" }
  /"name"/ && !/_median"/ { which = "" }
  /"real_time"/ && which != "" { gsub(/[ ,]/, "", $2); t[which] = $2; which = "" }
  END { printf "%-18s %9.3f ms %8.3f ms %7.3fx   (64 MiB buffer)", "crc32", t["ours"], t["peer"], t["ours"] / t["peer"] }
' FS=': ' "$crc_json")

echo
printf "%-18s %11s %11s %8s %13s %13s %8s\n" "comparison" "ours" "peer" "wall" "ours peak" "peer peak" "memory"
printf "%s\n" "${rows[@]}" "$crc_row"
echo "(peers: zcat | xsltproc with the plug-in's parameters, gzip -dc, gzip -6, zlib crc32; $runs runs each;"
echo " ratios ours / peer on hyperfine medians and on medians of $memory_runs peaks by /usr/bin/time -f %M)"
echo
printf "%-18s %12s %12s %8s   %s\n" "typical report" "ours" "pipeline" "ratio" "goal (median)"
printf "%s\n" "${sample_rows[@]}"
