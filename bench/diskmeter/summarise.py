#!/usr/bin/env python3
"""Prints one table (Markdown) for one tree, cache state and core count: each
tool's median wall time (hyperfine), median CPU time and peak memory
(/usr/bin/time rounds), and the ratios to diskmeter; then the goals of the
walk that reads ahead, as ratios from this one run.

usage: summarise.py HYPERFINE_JSON TIME_SAMPLES LABEL CORES
TIME_SAMPLES lines: TOOL WALL_S USER_S SYSTEM_S MAXRSS_KB
"""
import json
import statistics
import sys


def main():
    hyperfine_json, samples_path, label, cores = sys.argv[1:5]
    wall = {r["command"]: statistics.median(r["times"]) * 1000 for r in json.load(open(hyperfine_json))["results"]}
    cpu, rss = {}, {}
    for line in open(samples_path):
        fields = line.split()
        if len(fields) != 5:
            continue  # time's own note on a command that failed ("Command exited with non-zero status 1")
        tool, _wall, user, system, maxrss = fields
        cpu.setdefault(tool, []).append((float(user) + float(system)) * 1000)
        rss.setdefault(tool, []).append(int(maxrss) / 1024)
    cpu = {tool: statistics.median(values) for tool, values in cpu.items()}
    rss = {tool: statistics.median(values) for tool, values in rss.items()}
    base = "diskmeter"
    print(f"\n{label}\n")
    print("| tool | wall ms | CPU ms | peak MiB | wall / diskmeter | CPU / diskmeter | peak / diskmeter |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for tool in wall:
        ratio_cpu = cpu[tool] / cpu[base] if cpu[base] else float("nan")
        print(f"| {tool} | {wall[tool]:.1f} | {cpu[tool]:.0f} | {rss[tool]:.1f} | {wall[tool] / wall[base]:.2f} "
              f"| {ratio_cpu:.2f} | {rss[tool] / rss[base]:.2f} |")
    goals = []
    if cores == "all" or int(cores) >= 4:
        goals.append(("wall at most 0.5 x gdu's", wall[base] / wall["gdu"], 0.5))
    else:
        goals.append(("wall at most 0.6 x gdu's", wall[base] / wall["gdu"], 0.6))
    goals.append(("CPU at most 1.2 x du's", cpu[base] / cpu["du"], 1.2))
    print()
    for what, ratio, limit in goals:
        print(f"goal: {what}: {ratio:.2f} (limit {limit}) {'met' if ratio <= limit else 'MISSED'}")
    print(f"goal: peak memory at most 16 MiB: {rss[base]:.1f} MiB {'met' if rss[base] <= 16 else 'MISSED'}")


if __name__ == "__main__":
    main()
