#!/usr/bin/env python3
"""Medians and kit/peer ratios from a qvkit_bench JSON report.

Usage: qvkit_bench --benchmark_repetitions=5 --benchmark_format=json --benchmark_out=out.json
       bench/kit/ratios.py out.json [out2.json ...]
Several reports are pooled: each benchmark's median over the reports' medians.
Pairs are benchmarks whose names differ only in the side: kit against icu, gio, libplist or pango.
Throughput is items (or bytes) per second summed over all threads; the ratio is
peer throughput / kit throughput, so 1.00 means no overhead and 1.20 means the kit is 20% slower.
Then, for the benchmarks run at 1 and 8 threads, how they scale: the kit's throughput at 8
threads over its own at 1 (one shared formatter), and the kit's at 8 threads over the peer's at
8 (a formatter per thread on the peer's side).
"""
import json
import math
import re
import statistics
import sys
from collections import defaultdict

PEERS = ("icu", "gio", "libplist", "pango")


def medians(report):
    result = {}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        name = entry["run_name"]
        rate = entry.get("items_per_second") or entry.get("bytes_per_second")
        if rate is None:  # fall back to iterations per second of real time
            scale = {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1.0}[entry["time_unit"]]
            threads = int(re.search(r"threads:(\d+)", name).group(1)) if "threads:" in name else 1
            rate = threads * scale / entry["real_time"]
        result[name] = (entry["real_time"], entry["time_unit"], rate)
    return result


def pooled(paths):
    """Each benchmark's median over the reports' medians (time, unit, rate), for the benchmarks
    every report holds."""
    tables = []
    for path in paths:
        with open(path) as file:
            tables.append(medians(json.load(file)))
    names = set.intersection(*(set(table) for table in tables))
    return {name: (statistics.median(table[name][0] for table in tables), tables[0][name][1],
                   statistics.median(table[name][2] for table in tables)) for name in names}


def geometric_mean(values):
    return math.exp(sum(map(math.log, values)) / len(values))


def print_scaling(table):
    rows = []
    for name in sorted(table):
        if "/kit" not in name or "threads:8" not in name:
            continue
        one = name.replace("threads:8", "threads:1")
        if one not in table:
            continue
        peer = next((name.replace("/kit", "/" + p) for p in PEERS if name.replace("/kit", "/" + p) in table), None)
        kit8, kit1 = table[name][2], table[one][2]
        peer_ratio = kit8 / table[peer][2] if peer else None
        peer_one = peer.replace("threads:8", "threads:1") if peer else None
        peer_scale = table[peer][2] / table[peer_one][2] if peer_one in table else None
        rows.append((name.replace("/real_time/threads:8", ""), kit8 / kit1, peer_ratio, peer_scale))
    if not rows:
        return
    print(f"\n{'scaling (kit side)':64} {'kit 8/1':>9} {'kit/peer 8':>11} {'peer 8/1':>9}")
    groups = defaultdict(list)
    for name, scale, peer_ratio, peer_scale in rows:
        shown = [f"{value:{width}.2f}" if value is not None else f"{'-':>{width}}"
                 for value, width in ((peer_ratio, 11), (peer_scale, 9))]
        print(f"{name:64} {scale:9.2f} {shown[0]} {shown[1]}")
        groups[name.split("/")[0]].append((scale, peer_ratio))
    for area, values in sorted(groups.items()):
        scales = [scale for scale, _ in values]
        peers = [ratio for _, ratio in values if ratio is not None]
        line = f"{area:>8}: kit 8/1 {geometric_mean(scales):5.2f} (from {min(scales):.2f} to {max(scales):.2f})"
        if peers:
            line += f", kit/peer at 8 {geometric_mean(peers):5.2f} (from {min(peers):.2f} to {max(peers):.2f})"
        print(line + f" over {len(values)}")


def main(paths):
    table = pooled(paths)
    paired = set()
    groups = defaultdict(list)
    print(f"{'benchmark (kit side)':64} {'kit/s':>12} {'peer/s':>12} {'peer/kit':>9}")
    for name in sorted(table):
        if "/kit" not in name:
            continue
        kit_rate = table[name][2]
        for peer in PEERS:
            peer_name = name.replace("/kit", "/" + peer)
            if peer_name in table:
                paired.update((name, peer_name))
                peer_rate = table[peer_name][2]
                print(f"{name:64} {kit_rate:12.4g} {peer_rate:12.4g} {peer_rate / kit_rate:9.2f}")
                threads = re.search(r"threads:(\d+)", name)
                groups[(name.split("/")[0], threads.group(1) if threads else "1")].append(peer_rate / kit_rate)
    print("\ngeometric mean of peer/kit:")
    for (area, threads), ratios in sorted(groups.items()):
        mean = geometric_mean(ratios)
        print(f"{area:>8}, {threads} thread(s): {mean:5.2f} over {len(ratios)} pairs "
              f"(from {min(ratios):.2f} to {max(ratios):.2f})")
    print_scaling(table)
    print("\nmedians without a pair:")
    for name in sorted(set(table) - paired):
        time, unit, rate = table[name]
        print(f"{name:64} {time:10.4g} {unit}  {rate:12.4g}/s")


if __name__ == "__main__":
    main(sys.argv[1:])
