#!/usr/bin/env python3
"""Prints one table per tree: each tool's median wall time (hyperfine), median
CPU time and peak memory (/usr/bin/time rounds), and the ratios to diskmeter.

usage: summarise.py HYPERFINE_JSON TIME_SAMPLES LABEL
TIME_SAMPLES lines: TOOL WALL_S USER_S SYSTEM_S MAXRSS_KB
"""
import json
import statistics
import sys


def main():
    hyperfine_json, samples_path, label = sys.argv[1:4]
    wall = {r["command"]: statistics.median(r["times"]) for r in json.load(open(hyperfine_json))["results"]}
    cpu, rss = {}, {}
    for line in open(samples_path):
        tool, _wall, user, system, maxrss = line.split()
        cpu.setdefault(tool, []).append(float(user) + float(system))
        rss.setdefault(tool, []).append(int(maxrss))
    base = "diskmeter"
    print(f"\n{label}")
    print(f"{'tool':<10} {'wall ms':>9} {'CPU ms':>9} {'peak MiB':>9} {'wall/dm':>8} {'CPU/dm':>8} {'mem-dm MiB':>11}")
    for tool in wall:
        w, c, m = wall[tool] * 1000, statistics.median(cpu[tool]) * 1000, statistics.median(rss[tool]) / 1024
        bw, bc, bm = wall[base] * 1000, statistics.median(cpu[base]) * 1000, statistics.median(rss[base]) / 1024
        ratio_cpu = c / bc if bc else float("nan")
        print(f"{tool:<10} {w:9.1f} {c:9.1f} {m:9.1f} {w / bw:8.2f} {ratio_cpu:8.2f} {m - bm:+11.1f}")


if __name__ == "__main__":
    main()
