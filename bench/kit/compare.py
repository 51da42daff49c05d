#!/usr/bin/env python3
"""Kit-side throughput of two qvkit_bench JSON reports, benchmark by benchmark.

Usage: bench/kit/compare.py before.json [before2.json ...] -- after.json [after2.json ...]
Several reports on one side are pooled: each benchmark's median over the reports' medians.
after/before is the kit's throughput after over before: below 1.00 means slower.
"""
import math
import sys

import ratios


def pooled(paths):
    return {name: rate for name, (_, _, rate) in ratios.pooled(paths).items()}


def main(arguments):
    split = arguments.index("--")
    before, after = pooled(arguments[:split]), pooled(arguments[split + 1:])
    ratios = []
    print(f"{'benchmark (kit side)':64} {'before/s':>12} {'after/s':>12} {'after/before':>13}")
    for name in sorted(set(before) & set(after)):
        if "/kit" not in name:
            continue
        ratio = after[name] / before[name]
        ratios.append(ratio)
        print(f"{name:64} {before[name]:12.4g} {after[name]:12.4g} {ratio:13.2f}")
    mean = math.exp(sum(map(math.log, ratios)) / len(ratios))
    print(f"\ngeometric mean after/before: {mean:.2f} over {len(ratios)} benchmarks "
          f"(from {min(ratios):.2f} to {max(ratios):.2f})")


if __name__ == "__main__":
    main(sys.argv[1:])
