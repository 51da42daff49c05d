#!/bin/sh
# The help viewer over real documentation: Debian's HTML manuals of a database server and of a
# programming language turned into help books of 1,000, 5,000 and 10,000 pages (pages repeated
# under other names where the manuals have fewer), then start-up (all cores and one core) against
# libxml2's HTML parser alone, peak memory against the visible text, later starts against mapping
# the kept file (in the process, and as a process against a bare one), and per-term search
# against grep -F -i -l -r.   Usage: bench/help/realdocs.sh BUILD_DIR [WORK_DIR]
set -eu
build=${1:?usage: realdocs.sh BUILD_DIR [WORK_DIR]}
work=${2:-$(mktemp -d)}
bench="$build/bin/qvhelp_bench"
packages="postgresql-doc-15 python3.11-doc"
sources="/usr/share/doc/postgresql-doc-15/html /usr/share/doc/python3.11/html"
missing=""
for package in $packages; do dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"; done
if [ -n "$missing" ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends $missing
fi
for pages in 1000 5000 10000; do
  "$bench" import "$work/real$pages" "$pages" $sources
  echo "== $pages real pages: start-up, all cores ($(nproc))"
  "$bench" startup "$work/real$pages" 5
  echo "== $pages real pages: start-up, one core (taskset -c 0)"
  taskset -c 0 "$bench" startup "$work/real$pages" 3
  echo "== $pages real pages: memory"
  "$bench" memory "$work/real$pages"
  "$bench" memory "$work/real$pages" later
  echo "== $pages real pages: later start alone, in this process and as a whole process"
  "$bench" later "$work/real$pages" 11
done
echo "== search, 10,000 real pages (grep in LC_ALL=C.UTF-8)"
LC_ALL=C.UTF-8 "$bench" search "$work/real10000" 11 postgres SELECT index tuple vacuum Größe résumé unicode \
  traceback asyncio deprecated 'write-ahead log' 'foreign key' 'for example' zzzz qx é ab
