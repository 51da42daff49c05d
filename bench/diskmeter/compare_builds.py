#!/usr/bin/env python3
"""Compares two diskmeter builds on one tree, alternating one run of each so
that a change in the machine's load falls on both alike, and prints the
medians of wall, user and system time (from wait4, in microseconds).

usage: compare_builds.py BEFORE_PROGRAM AFTER_PROGRAM ROOT [PAIRS]
"""
import os
import statistics
import sys
import tempfile
import time


def run(program, root, output, devnull):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execv(program, [program, root, output])
    _, _, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_utime, usage.ru_stime


def main():
    before, after, root = sys.argv[1:4]
    pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    builds = {"before": before, "after": after}
    samples = {name: [] for name in builds}
    devnull = os.open(os.devnull, os.O_WRONLY)
    with tempfile.TemporaryDirectory() as work:
        output = os.path.join(work, "scan.out")
        for pair in range(pairs):
            order = ["before", "after"] if pair % 2 == 0 else ["after", "before"]
            for name in order:
                samples[name].append(run(builds[name], root, output, devnull))
    for name, runs in samples.items():
        wall, user, system = (statistics.median(column) * 1000 for column in zip(*runs))
        both = statistics.median(u + s for _, u, s in runs) * 1000
        print(f"{root} {name}: wall {wall:.1f} ms, user {user:.1f} ms, system {system:.1f} ms, "
              f"user + system {both:.1f} ms ({pairs} runs)")


if __name__ == "__main__":
    main()
