#!/usr/bin/env bash
# The Debian packages from a build, as CI checks them on its own machine (as root):
#
#   packaging/debian/build-and-test.sh BUILD_DIR [OUTPUT_DIR]
#
# makes qv-libs, qv-dev and qv-diagnostics with cpack, lints them (no lintian error allowed),
# installs them with apt-get, runs what they installed (diskmeter, preview-host, the
# thumbnailer, a pkg-config consumer; the report type, the ld.so cache and the AppStream entry
# as the triggers left them), purges them and checks that nothing of them is left.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: build-and-test.sh BUILD_DIR [OUTPUT_DIR]}" && pwd)
out=${2:-$build/debian-packages}
packages=(qv-libs qv-dev qv-diagnostics)
if [ "$(id -u)" -ne 0 ]; then
  echo "debian: installing the packages needs root" >&2
  exit 2
fi
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    echo "debian: $package is installed already; remove it first (apt-get purge $package)" >&2
    exit 2
  fi
done
step() { echo "debian: $* ($((SECONDS - start)) s)"; }
start=$SECONDS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -rf "$out" && mkdir -p "$out"
step "packing"
(cd "$build" && cpack -G DEB -B "$out" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
debs=("$out"/qv-*.deb)
for deb in "${debs[@]}"; do
  printf '%-40s %8s bytes, %6s KiB installed\n' "$(basename "$deb")" "$(stat -c %s "$deb")" \
    "$(dpkg-deb -f "$deb" Installed-Size)"
  printf '  Depends: %s\n' "$(dpkg-deb -f "$deb" Depends)"
done

step "lintian"
lintian --fail-on error --display-level '>=warning' --tag-display-limit 0 "${debs[@]}" | tee "$work/lintian.log"
step "lintian found no errors"

step "installing"
# A failure from here on takes the packages off the machine again.
trap 'apt-get purge -y "${packages[@]}" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
(cd "$out" && apt-get install -y --no-install-recommends ./qv-*.deb >"$work/apt.log") ||
  { cat "$work/apt.log" >&2; exit 1; }
installed=$(dpkg -L "${packages[@]}" | sort -u)

fail() { echo "debian: $*" >&2; exit 1; }
step "running what was installed"
# diskmeter on a folder the packages made.
diskmeter /usr/share/doc/qv-libs "$work/scan" >/dev/null
grep -qxF '^start$' "$work/scan" || fail "diskmeter wrote no start line"
grep -qE $'^\\^[0-9]+\t/usr/share/doc/qv-libs\\$$' "$work/scan" || fail "diskmeter gave no size of the folder"
# The preview host with the installed plug-in, and the thumbnailer (without a display: the
# summary card), on a sample report.
cp "$source_dir/preview/samples/laptop.xml.gz" "$work/laptop.qvreport"
env -u DISPLAY -u WAYLAND_DISPLAY preview-host -o "$work/laptop.html" /usr/lib/qv/Varnick4QL.qlgenerator "$work/laptop.qvreport"
grep -q 'Laptop check before travelling' "$work/laptop.html" || fail "preview-host wrote no preview"
env -u DISPLAY -u WAYLAND_DISPLAY qv-report-thumbnailer -s 128 "$work/laptop.qvreport" "$work/laptop.png"
[ "$(head -c 8 "$work/laptop.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the thumbnailer wrote no PNG"
# An application developer's program through pkg-config, on the installed libraries and bundle.
c++ -std=c++23 "$source_dir/packaging/tests/consumer/consumer.cpp" -o "$work/consumer" \
  $(pkg-config --cflags --libs qvkit)
"$work/consumer" >"$work/consumer.out"
grep -qx 'date: 1994-11-06 08:49:37.000 +0000' "$work/consumer.out" || fail "the consumer printed $(cat "$work/consumer.out")"
grep -qx 'colors: /usr/lib/QVKit.bundle/Contents/Resources/QVWebViewColorsMac.plist' "$work/consumer.out" ||
  fail "the consumer found no kit bundle: $(cat "$work/consumer.out")"
# What the triggers did: the report type in the MIME database, the libraries in ld.so's cache.
[ -f /usr/share/mime/application/x-qv-diagnostics-report.xml ] || fail "the report type is not in the MIME database"
[ "$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/laptop.qvreport")" = application/x-qv-diagnostics-report ] ||
  fail "xdg-mime does not name the report type"
ldconfig -p | grep -q 'libQVKit.so.1 ' || fail "libQVKit.so.1 is not in the ld.so cache"
appstreamcli validate --no-net /usr/share/metainfo/org.qvsystem.Diagnostics.metainfo.xml
step "the installed programs ran"

step "purging"
trap 'rm -rf "$work"' EXIT
apt-get purge -y "${packages[@]}" >"$work/purge.log" || { cat "$work/purge.log" >&2; exit 1; }
left=0
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -qv "not-installed"; then
    echo "debian: $package is still known to dpkg" >&2
    left=1
  fi
done
while IFS= read -r path; do
  # Folders that other packages share (/usr, /usr/lib, ...) stay; our files and our own folders go.
  if [ -e "$path" ] || [ -L "$path" ]; then
    if [ ! -d "$path" ] || [ -z "$(dpkg -S "$path" 2>/dev/null)" ]; then
      echo "debian: left after purge: $path" >&2
      left=1
    fi
  fi
done <<<"$installed"
[ ! -e /usr/share/mime/application/x-qv-diagnostics-report.xml ] || { echo "debian: the report type is still in the MIME database" >&2; left=1; }
! ldconfig -p | grep -q libQVKit || { echo "debian: libQVKit is still in the ld.so cache" >&2; left=1; }
[ "$left" = 0 ] || exit 1
step "purged; nothing of the packages is left"
