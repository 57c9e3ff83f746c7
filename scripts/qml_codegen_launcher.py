#!/usr/bin/env python3
"""Runs one of the build's generator steps, then makes the QML compiler's C++ the same on
every run.

    qml_codegen_launcher.py COMMAND [ARG ...]

The QML compiler (qmlcachegen) declares the locals of a compiled binding in the order of a
hash of pointers: the same QML compiled twice, or in two build trees, comes out with the same
code but its declarations in another order, and the compiler cache then takes nothing of
one tree for the other (the test command's release build with the tests, and the run
command's build after it, compile the same QML). After the command, each run of plain
declarations of such locals (`QObject *r2_1;`) in the file it wrote is sorted: the order of
declarations without initialisers means nothing to the code. Any other command runs as it is.
"""
import os
import re
import subprocess
import sys

DECLARATION = re.compile(r"^\s*[A-Za-z_][\w:<>,\s*&]*\s\**r\d+_\d+;\s*$")


def canonical(lines):
    out, run = [], []
    for line in lines:
        if DECLARATION.match(line):
            run.append(line)
            continue
        out.extend(sorted(run))
        run = []
        out.append(line)
    out.extend(sorted(run))
    return out


def written_file(args):
    if not args or os.path.basename(args[0]) != "qmlcachegen":
        return None
    for i, arg in enumerate(args[:-1]):
        if arg == "-o" and args[i + 1].endswith(".cpp"):
            return args[i + 1]
    return None


def main():
    args = sys.argv[1:]
    result = subprocess.run(args)
    if result.returncode != 0:
        return result.returncode
    path = written_file(args)
    if path and os.path.exists(path):
        with open(path, encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
        fixed = canonical(lines)
        if fixed != lines:
            with open(path + ".tmp", "w", encoding="utf-8", newline="") as f:
                f.write("\n".join(fixed))
            os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
