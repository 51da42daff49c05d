#!/usr/bin/env bash
# Times the preview plug-in's pieces against the standard tools, side by side in one run:
#   end to end   preview-host on a ~100 MB report  vs  zcat report | xsltproc html.xsl -
#   ungzip       preview_codec_tool ungzip         vs  gzip -dc
#   gzip         preview_codec_tool gzip           vs  gzip -6
#   CRC-32       QVCRC32                           vs  zlib crc32 (Google Benchmark)
# Prints medians, ratios (ours / theirs: below 1 is faster) and peak memory.
#   BUILD_DIR   the build directory (default: build); needs the preview targets built
#   MEGABYTES   report size (default: 100)
#   RUNS        hyperfine runs per command (default: 5)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$here/build}
megabytes=${MEGABYTES:-100}
runs=${RUNS:-5}

host=$build/bin/preview-host
bundle=$build/bundles/Varnick4QL.qlgenerator
stylesheet=$bundle/Contents/Resources/html.xsl
codec=$build/bin/preview_codec_tool
generator=$build/bin/preview_report_generator
crcbench=$build/bin/preview_crc_benchmark
for needed in "$host" "$stylesheet" "$codec" "$generator" "$crcbench"; do
  [ -e "$needed" ] || { echo "run.sh: $needed is missing; build first (cmake --build $build)" >&2; exit 1; }
done
for tool in hyperfine xsltproc gzip zcat /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qv-preview-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
report=$work/report.xml
"$generator" --megabytes "$megabytes" "$report"
gzip -6 -n -c "$report" > "$report.gz"
echo "report: $(stat -c %s "$report") bytes of XML, $(stat -c %s "$report.gz") bytes gzip-compressed"

# The plug-in passes these three parameters; the peer gets the same ones.
xslt_peer="zcat '$report.gz' | xsltproc --nonet --stringparam language en --stringparam appearance Aqua --stringparam quicklook true '$stylesheet' - > /dev/null"
ours_e2e="'$host' -o /dev/null '$bundle' '$report.gz'"
ours_ungzip="'$codec' ungzip '$report.gz' /dev/null"
peer_ungzip="gzip -dc '$report.gz' > /dev/null"
ours_gzip="'$codec' gzip '$report' /dev/null"
peer_gzip="gzip -6 -c '$report' > /dev/null"

# Both sides must produce the same bytes, or the timing compares different work.
"$host" -o "$work/ours.html" "$bundle" "$report.gz"
sh -c "${xslt_peer%> /dev/null}> '$work/peer.html'"
cmp -s "$work/ours.html" "$work/peer.html" || echo "run.sh: warning: preview-host and xsltproc output differ" >&2
"$codec" ungzip "$report.gz" "$work/unpacked" && cmp -s "$work/unpacked" "$report" ||
  { echo "run.sh: ungzip output differs from the report" >&2; exit 1; }
rm -f "$work/ours.html" "$work/peer.html" "$work/unpacked"

# hyperfine's JSON lists the commands in order; pull out each median (seconds).
medians() { awk -F': ' '/"median"/ { gsub(/[ ,]/, "", $2); print $2 }' "$1"; }
peak_kb() { /usr/bin/time -v sh -c "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }

rows=()
compare() {  # label ours peer
  local json=$work/$1.json
  hyperfine --warmup 1 --runs "$runs" --export-json "$json" --command-name "ours" "$2" --command-name "peer" "$3" >&2
  mapfile -t m < <(medians "$json")
  rows+=("$(awk -v l="$1" -v a="${m[0]}" -v b="${m[1]}" -v ra="$(peak_kb "$2")" -v rb="$(peak_kb "$3")" \
    'BEGIN { printf "%-12s %10.3f s %10.3f s %8.3fx %10.1f MiB %10.1f MiB", l, a, b, a / b, ra / 1024, rb / 1024 }')")
}
compare "end-to-end" "$ours_e2e" "$xslt_peer"
compare "ungzip" "$ours_ungzip" "$peer_ungzip"
compare "gzip" "$ours_gzip" "$peer_gzip"

crc_json=$work/crc.json
"$crcbench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$crc_json" --benchmark_out_format=json >&2
crc_row=$(awk '
  /"name": "QVCRC32AddData_median"/ { which = "ours" }
  /"name": "ZlibCRC32_median"/ { which = "peer" }
  /"name"/ && !/_median"/ { which = "" }
  /"real_time"/ && which != "" { gsub(/[ ,]/, "", $2); t[which] = $2; which = "" }
  END { printf "%-12s %10.3f ms %9.3f ms %8.3fx   (64 MiB buffer)", "crc32", t["ours"], t["peer"], t["ours"] / t["peer"] }
' FS=': ' "$crc_json")

echo
printf "%-12s %12s %12s %9s %14s %14s\n" "comparison" "ours median" "peer median" "ratio" "ours peak" "peer peak"
printf "%s\n" "${rows[@]}" "$crc_row"
echo "(peers: zcat | xsltproc, gzip -dc, gzip -6, zlib crc32; $runs runs each, ratio = ours / peer)"
