#!/bin/sh
# Writes dirty pages back and drops the page cache, dentries and inodes, so
# that the next walk reads from the disk. Needs root; fails otherwise.
sync && echo 3 >/proc/sys/vm/drop_caches
