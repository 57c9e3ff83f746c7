#!/usr/bin/env python3
"""Collections of the QML engine per bench phase.

Reads a bench's stderr taken with QT_LOGGING_RULES=qt.qml.gc.allocatorStats=true (the bench
marks its phases with "bench phase: <name>" lines) and prints, per phase, how many
collections ran, their mark and sweep time and the bytes they freed.

  QT_LOGGING_RULES=qt.qml.gc.allocatorStats=true build/release/bench/bench_chat_workspace 2> gc.log
  python3 bench/gc_phases.py gc.log
"""
import re
import sys


def main(path):
    phases = [["start", 0, 0, 0, 0]]  # name, runs, mark us, sweep us, freed bytes
    for line in open(path, encoding="utf-8", errors="replace"):
        m = re.match(r"bench phase: (.*)", line)
        if m:
            phases.append([m.group(1).strip(), 0, 0, 0, 0])
            continue
        if "========== GC" in line:
            phases[-1][1] += 1
        elif m := re.search(r"Marked object in (\d+) us", line):
            phases[-1][2] += int(m.group(1))
        elif m := re.search(r"Sweeped object in (\d+) us", line):
            phases[-1][3] += int(m.group(1))
        elif m := re.search(r"Freed up bytes\s*: (\d+)", line):
            phases[-1][4] += int(m.group(1))
    for name, runs, mark, sweep, freed in phases:
        print(f"{name:28s} collections {runs:3d}  mark {mark / 1000:7.1f} ms  sweep {sweep / 1000:7.1f} ms  "
              f"freed {freed / 1e6:7.2f} MB")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdin")
