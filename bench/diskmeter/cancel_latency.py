#!/usr/bin/env python3
"""Measures how quickly a walk stops: starts the program on ROOT with a
control file, writes "cancel" into it once the walk has written a chosen
number of lines (a different point each round), and times how long it takes
from that write until "^cancel$" is in the output file, and until the
process has exited. Prints the median and the largest of each.

usage: cancel_latency.py PROGRAM ROOT [ROUNDS]
The environment is passed on (QV_DISKMETER_THREADS picks the walk).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def lines_in(path):
    try:
        with open(path, "rb") as output:
            return output.read().count(b"\n")
    except FileNotFoundError:
        return 0


def one_round(program, root, work, after_lines):
    output = os.path.join(work, "scan.out")
    control = os.path.join(work, "control")
    open(control, "w").close()
    if os.path.exists(output):
        os.unlink(output)
    child = subprocess.Popen([program, root, output, control], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while lines_in(output) < after_lines and child.poll() is None:
        time.sleep(0.0005)
    if child.poll() is not None:
        return None  # finished before the chosen point
    with open(control, "a") as writer:
        start = time.perf_counter()
        writer.write("cancel\n")
    marker = None
    while marker is None:
        with open(output, "rb") as read_back:
            if read_back.read().endswith(b"^cancel$\n"):
                marker = time.perf_counter() - start
                break
        if child.poll() is not None:
            break
        time.sleep(0.0002)
    child.wait()
    exited = time.perf_counter() - start
    return marker, exited


def main():
    program, root = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    markers, exits = [], []
    with tempfile.TemporaryDirectory() as work:
        for i in range(rounds):
            result = one_round(program, root, work, after_lines=200 + i * 400)
            if result and result[0] is not None:
                markers.append(result[0] * 1000)
                exits.append(result[1] * 1000)
    if not markers:
        print("no round was cancelled in time")
        return
    threads = os.environ.get("QV_DISKMETER_THREADS", "cores")
    print(f"{program} threads={threads} {root}: cancel to ^cancel$ median {statistics.median(markers):.2f} ms, "
          f"max {max(markers):.2f} ms; to exit median {statistics.median(exits):.2f} ms, max {max(exits):.2f} ms "
          f"({len(markers)} rounds)")


if __name__ == "__main__":
    main()
