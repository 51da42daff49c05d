#!/usr/bin/env python3
"""Medians and kit/peer ratios from a qvkit_bench JSON report.

Usage: qvkit_bench --benchmark_repetitions=5 --benchmark_format=json --benchmark_out=out.json
       bench/kit/ratios.py out.json
Pairs are benchmarks whose names differ only in the side: kit against icu, gio, libplist or pango.
Throughput is items (or bytes) per second summed over all threads; the ratio is
peer throughput / kit throughput, so 1.00 means no overhead and 1.20 means the kit is 20% slower.
"""
import json
import math
import re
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


def main(path):
    with open(path) as file:
        table = medians(json.load(file))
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
        mean = math.exp(sum(map(math.log, ratios)) / len(ratios))
        print(f"{area:>8}, {threads} thread(s): {mean:5.2f} over {len(ratios)} pairs "
              f"(from {min(ratios):.2f} to {max(ratios):.2f})")
    print("\nmedians without a pair:")
    for name in sorted(set(table) - paired):
        time, unit, rate = table[name]
        print(f"{name:64} {time:10.4g} {unit}  {rate:12.4g}/s")


if __name__ == "__main__":
    main(sys.argv[1])
