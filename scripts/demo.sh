#!/usr/bin/env bash
# Sets everything up, then runs the main job the way the application does:
#   1. a live storage scan of ROOT (default /usr) through diskmeter, with its largest directories;
#   2. HTML previews of the sample reports through the preview plug-in, light and dark.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
root=${1:-/usr}

"$here/scripts/setup.sh"

if [ -x "$build_dir/bin/scan-reader" ]; then
  echo
  echo "== Storage scan of $root =="
  "$build_dir/bin/scan-reader" "$root"
fi

if [ -x "$build_dir/bin/preview-host" ] && [ -d "$build_dir/bundles/Varnick4QL.qlgenerator" ]; then
  echo
  echo "== Report previews =="
  out_dir="$here/out/previews"
  mkdir -p "$out_dir"
  for report in "$here"/preview/samples/*.gz; do
    [ -e "$report" ] || continue
    name=$(basename "$report" .gz)
    name=${name%.xml}
    for appearance in Aqua DarkAqua; do
      html="$out_dir/$name-$appearance.html"
      "$build_dir/bin/preview-host" -o "$html" --appearance "$appearance" \
        "$build_dir/bundles/Varnick4QL.qlgenerator" "$report"
      echo "preview: $html"
    done
  done
fi
