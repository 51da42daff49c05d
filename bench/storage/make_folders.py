#!/usr/bin/env python3
"""Builds a tree of about FOLDERS folders for the Storage page's benchmark: three levels of
equal fan-out (a million folders: 100 x 100 x 100), one small file of a random size in every
folder of the last level, so that every folder has a size line. The same tree on every run.

usage: make_folders.py ROOT [FOLDERS]
"""
import os
import random
import sys


def main():
    root = sys.argv[1]
    wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    fan = max(2, round(wanted ** (1 / 3)))
    rng = random.Random(20270104)
    chunk = b"q" * (16 * 1024)
    os.makedirs(root, exist_ok=True)
    made = 0
    for a in range(fan):
        top = os.path.join(root, f"project-{a:03d}")
        os.makedirs(top, exist_ok=True)
        for b in range(fan):
            middle = os.path.join(top, f"module-{b:03d}")
            os.makedirs(middle, exist_ok=True)
            for c in range(fan):
                leaf = os.path.join(middle, f"part-{c:03d}")
                os.makedirs(leaf, exist_ok=True)
                fd = os.open(os.path.join(leaf, "data.bin"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
                os.write(fd, chunk[: rng.randint(1, len(chunk))])
                os.close(fd)
                made += 1
    print(f"{root}: {fan ** 3 + fan ** 2 + fan + 1} folders, {made} files")


if __name__ == "__main__":
    main()
