#!/bin/sh
# The help viewer benchmark as RESULTS.md quotes it: a 5,000-page book for start-up, a
# 10,000-page book for search. Usage: bench/help/run.sh BUILD_DIR [WORK_DIR]
set -eu
build=${1:?usage: run.sh BUILD_DIR [WORK_DIR]}
work=${2:-$(mktemp -d)}
bench="$build/bin/qvhelp_bench"
"$bench" generate "$work/book5k" 5000 >/dev/null
"$bench" generate "$work/book10k" 10000 >/dev/null
echo "== start-up, 5,000 pages"
"$bench" startup "$work/book5k" 5
echo "== search, 10,000 pages (grep in LC_ALL=C.UTF-8)"
LC_ALL=C.UTF-8 "$bench" search "$work/book10k" 21
