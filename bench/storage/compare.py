#!/usr/bin/env python3
"""Medians of qv-storage-bench's figures over several runs of two builds, side by side.

compare.py before.1 before.2 ... after.1 after.2 ...: each file is one run's standard output,
named before.* or after.* (error outputs, *.err, are left out)."""
import os
import re
import statistics
import sys

# "measure   value unit  (goal ...)": the measure is what comes before the number.
LINE = re.compile(r"^(?P<measure>\s*\S.*?)\s{2,}(?P<value>-?[0-9.]+)\s*(?P<unit>ms|MiB)?\b")


def figures(path):
    found = {}
    with open(path) as stream:
        for line in stream:
            match = LINE.match(line.rstrip("\n"))
            if match and not line.startswith("measure"):
                found[match["measure"].rstrip()] = (float(match["value"]), match["unit"] or "")
    return found


def main(paths):
    sides = {"before": [], "after": []}
    for path in paths:
        name = os.path.basename(path)
        if name.endswith(".err"):
            continue
        side = name.split(".")[0]
        if side in sides:
            sides[side].append(figures(path))
    order = [measure for run in sides["after"] + sides["before"] for measure in run]
    measures = list(dict.fromkeys(order))
    print(f"medians of {len(sides['before'])} runs before and {len(sides['after'])} after")
    print(f"{'measure':46} {'before':>12} {'after':>12} {'after/before':>13}")
    for measure in measures:
        values = {side: [run[measure][0] for run in runs if measure in run] for side, runs in sides.items()}
        unit = next(run[measure][1] for run in sides["after"] + sides["before"] if measure in run)
        medians = {side: statistics.median(v) if v else None for side, v in values.items()}
        # A ratio (no unit) keeps three decimals.
        digits = 1 if unit else 3
        text = {side: f"{m:10.{digits}f} {unit:3}" if m is not None else f"{'-':>14}" for side, m in medians.items()}
        ratio = (f"{medians['after'] / medians['before']:13.2f}"
                 if medians["before"] and medians["after"] is not None else "")
        print(f"{measure:46} {text['before']} {text['after']} {ratio}")


if __name__ == "__main__":
    main(sys.argv[1:])
