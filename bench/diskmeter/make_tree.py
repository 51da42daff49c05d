#!/usr/bin/env python3
"""Builds a benchmark tree: FILES files over directories of mixed depth and
fan-out, mostly small files with some larger ones, and a share of hard links.

usage: make_tree.py ROOT [FILES]
"""
import os
import random
import sys


def main():
    root = sys.argv[1]
    wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 200_000
    rng = random.Random(20261218)   # the same tree on every run
    chunk = b"q" * (64 * 1024)
    directories = [root]
    made = 0
    linked = 0
    frontier = [(root, 0)]
    while made < wanted:
        parent, depth = frontier.pop(rng.randrange(len(frontier))) if frontier else (root, 0)
        for d in range(rng.randint(1, 6) if depth < 9 else 0):
            child = os.path.join(parent, f"dir{depth}-{d}-{rng.randrange(10**6)}")
            os.makedirs(child, exist_ok=True)
            directories.append(child)
            frontier.append((child, depth + 1))
        for f in range(rng.randint(0, 25)):
            path = os.path.join(parent, f"file{f}-{rng.randrange(10**6)}.dat")
            roll = rng.random()
            size = rng.randint(0, 4096) if roll < 0.9 else rng.randint(4096, 64 * 1024)
            with open(path, "wb") as out:
                out.write(chunk[:size])
            made += 1
            if rng.random() < 0.02:
                target_dir = directories[rng.randrange(len(directories))]
                os.link(path, os.path.join(target_dir, f"link{linked}.dat"))
                linked += 1
            if made >= wanted:
                break
        if not frontier:
            frontier.append((directories[rng.randrange(len(directories))], 1))
    print(f"tree: {made} files, {linked} extra hard links, {len(directories)} directories", file=sys.stderr)


if __name__ == "__main__":
    main()
