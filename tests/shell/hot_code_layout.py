#!/usr/bin/env python3
"""The game program lays the code its launch, front screens and drawn game run together before
the rest of its code (shell/vududa-hot-code.ld, shell/CMakeLists.txt).

usage: hot_code_layout.py PROGRAM LIST

Fails when the program has no such section (the link left the list out), when it does not come
first in the program's code, when it misses the launch's own functions (the 3D engine's library's
factories too, where the program links that library's archive), or when it holds less
than half the code the list named when it was written: names the program no longer has (renamed
or folded code, another way of naming its sections) leave that code spread over the rest again.
scripts/code-order.py writes the list anew.
"""
import re
import subprocess
import sys


# Every launch makes the 3D engine's stock helpers through these.
LAUNCH_LIBRARY_FUNCTIONS = (
    "_ZN3irr2io16createFileSystemEv",
    "_ZN3irr5video16createNullDriverEPNS_2io11IFileSystemERKNS_4core11dimension2dIjEE",
)


def sections(program):
    out = subprocess.run(["readelf", "-SW", program], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        m = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", line)
        if m:
            found[m.group(1)] = (int(m.group(2), 16), int(m.group(3), 16))
    return found


def symbol(program, name):
    out = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == name:
            return int(parts[0], 16)
    return None


def main():
    program, listing = sys.argv[1], sys.argv[2]
    with open(listing) as f:
        text = f.read()
    m = re.search(r"([0-9.]+) MB of code", text)
    if not m:
        sys.exit(f"{listing}: no size of the code it names")
    named = float(m.group(1)) * 1e6
    found = sections(program)
    problems = []
    if ".text.hot" not in found:
        sys.exit(f"{program}: no .text.hot section: the link did not take {listing}")
    hot_start, hot_size = found[".text.hot"]
    if ".text" in found and found[".text"][0] < hot_start:
        problems.append(".text.hot does not come before the rest of the code")
    if hot_size < named / 2:
        problems.append(f".text.hot holds {hot_size / 1e6:.2f} MB of the {named / 1e6:.2f} MB the list named: "
                        "write it again with scripts/code-order.py")
    main_at = symbol(program, "main")
    if main_at is None or not hot_start <= main_at < hot_start + hot_size:
        problems.append("main is not in .text.hot")
    # An archive's member holds its functions in one section, which the list names with its file.
    for factory in LAUNCH_LIBRARY_FUNCTIONS:
        at = symbol(program, factory)
        if at is not None and not hot_start <= at < hot_start + hot_size:
            problems.append(f"{factory} (linked from the 3D engine's archive) is not in .text.hot")
    for problem in problems:
        print(f"{program}: {problem}")
    if problems:
        sys.exit(1)
    print(f"{program}: .text.hot {hot_size / 1e6:.2f} MB first, of {named / 1e6:.2f} MB named")


if __name__ == "__main__":
    main()
