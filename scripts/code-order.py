#!/usr/bin/env python3
"""Writes the list of the game program's code that its launch, its front screens and a drawn game
run (shell/vududa-hot-code.ld), which the program's link lays out together at the start of its
code (shell/CMakeLists.txt).

usage: scripts/code-order.py --build build/bench CALLGRIND_FILE[+PART...]... [--out shell/vududa-hot-code.ld]

Each CALLGRIND_FILE is a run of that build's program under valgrind's callgrind tool (a Debian
package), with names left mangled, in a window on an X display as a player runs it (DISPLAY set;
an Xvfb where there is no other), for example the front screens from a fresh home and a recorded
game watched, as the bench table runs them:

    VUDUDA_HOME=HOME DISPLAY=:N ALSOFT_DRIVERS=null valgrind --tool=callgrind \\
        --demangle=no --dump-instr=no --callgrind-out-file=front.out build/bench/shell/vududa --window --frames 300
    ... --callgrind-out-file=watch.out build/bench/shell/vududa --window --frames 900 --watch game.rec

Why: the system maps a program's code in runs of 64 KiB around each page it runs, so the pages a
run holds are those runs, not the code it runs; where the system caches the file in larger runs
(up to 1 MiB of it on this machine), one function run there maps its whole run. The launch and the front screens ran 1.7 MB of
the program's 9.3 MB of code, spread over nearly every run of it. Functions are named by the
input section the link took them from (each function is in a section of its own; a system
library's archive member holds its functions in one, named with the member), read from the
link's map, which this script makes by linking the program once more with a map beside it.
Functions that ran in every file come first, then those of the first file, then the others'.
"""
import argparse
import bisect
import os
import re
import shlex
import subprocess
import sys
import tempfile


def ran_functions(path, program_name):
    """The names of the program's functions that ran, from a callgrind file."""
    names, objects = {}, {}
    current_object = function_object = current_function = None
    ran = set()

    def name_of(table, text):
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m:
            return text
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1))

    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                current_object = name_of(objects, line[3:].strip())
            elif line.startswith("fn="):
                current_function = name_of(names, line[3:].strip())
                function_object = current_object
                # Valgrind names no object for code outside the sections it takes for an
                # object's text: the program's own hot section, once the program has one. Its
                # functions still carry their names, which main() looks up in the program.
                if function_object and os.path.basename(function_object) in (program_name, "???"):
                    # A recursion's deeper levels carry a quote and their depth.
                    ran.add(current_function.split("'")[0])
            elif line.startswith("cob="):
                name_of(objects, line[4:].strip())
            elif line.startswith("cfn="):
                name_of(names, line[4:].strip())
    return ran


# Sections every object of code compiled without a section for each function has: such an
# object's functions (a system library's archive, whose members the program links) share them,
# so they are named with the object that holds them.
SHARED_SECTIONS = (".text", ".text.unlikely", ".text.hot", ".text.exit")


def pattern(section, rest):
    """The linker script's input section description of a section of the map, without the
    parentheses: the section's name alone where it is the function's own, else with its file
    ("archive.a:member.o" for an archive's member)."""
    if section not in SHARED_SECTIONS or not rest:
        return section
    m = re.match(r"(.*)\((.*)\)$", rest[0])
    where = f"*{os.path.basename(m.group(1))}:{m.group(2)}" if m else f"*{os.path.basename(rest[0])}"
    return f"{where}({section})"


def link_map(build, program):
    """The input code sections of the program's link, (start, end, name) sorted by start."""
    commands = subprocess.run(["ninja", "-C", build, "-t", "commands", os.path.relpath(program, build)],
                              capture_output=True, text=True, check=True).stdout.splitlines()
    target = " -o " + os.path.relpath(program, build) + " "
    link = commands[-1]
    if target not in link:
        sys.exit(f"code-order.py: no link of {program} in {build}")
    with tempfile.TemporaryDirectory() as scratch:
        map_path = os.path.join(scratch, "program.map")
        relinked = f" -o {shlex.quote(os.path.join(scratch, 'program'))} -Wl,-Map={shlex.quote(map_path)} "
        subprocess.run(["bash", "-c", link.replace(target, relinked)], cwd=build, check=True)
        sections = []
        pending = None
        with open(map_path, errors="replace") as f:
            for line in f:
                if line.startswith(" .text"):
                    parts = line.split()
                    if len(parts) >= 3 and parts[1].startswith("0x"):
                        sections.append((int(parts[1], 16), int(parts[2], 16), pattern(parts[0], parts[3:])))
                        pending = None
                    else:
                        pending = parts[0]
                elif pending:
                    parts = line.split()
                    if len(parts) >= 2 and parts[0].startswith("0x"):
                        sections.append((int(parts[0], 16), int(parts[1], 16), pattern(pending, parts[2:])))
                    pending = None
    # The discarded sections (duplicates, unreached code) are listed at address 0.
    sections = [(start, start + size, name) for start, size, name in sections if size > 0 and start > 0]
    sections.sort()
    return sections


def symbols(program):
    out = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "tTwW":
            found.setdefault(parts[2], []).append(int(parts[0], 16))
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "shell", "vududa-hot-code.ld"))
    ap.add_argument("runs", nargs="+")
    args = ap.parse_args()
    program = os.path.join(args.build, "shell", "vududa")
    sections = link_map(args.build, program)
    starts = [s[0] for s in sections]
    addresses = symbols(program)

    def sections_of(functions):
        named = []
        for function in sorted(functions):
            for address in addresses.get(function, []):
                i = bisect.bisect_right(starts, address) - 1
                if i >= 0 and sections[i][0] <= address < sections[i][1]:
                    named.append(sections[i][2])
        return named

    # A run dumped in parts (callgrind_control --dump) is named by its parts joined with '+'.
    runs = [set().union(*(ran_functions(part, "vududa") for part in run.split("+"))) for run in args.runs]
    every = set.intersection(*runs)
    order, seen = [], set()
    for group in [every] + [run - every for run in runs]:
        for name in sections_of(group):
            if name not in seen:
                seen.add(name)
                order.append(name)
    # Static constructors (.text.startup) all run at the launch; they are named by their pattern.
    order = [name for name in order if not name.startswith(".text.startup")]
    size = sum(end - start for start, end, name in sections if name in seen or name.startswith(".text.startup"))
    with open(args.out, "w") as out:
        out.write("/* The game program's code that its launch, its front screens and a drawn game run, laid out\n"
                  "   together before the rest (written by scripts/code-order.py; shell/CMakeLists.txt):\n"
                  f"   {len(order)} functions, {size / 1e6:.2f} MB of code. */\n")
        out.write("SECTIONS\n{\n  .text.hot :\n  {\n    *(.text.startup .text.startup.*)\n")
        for name in order:
            out.write(f"    {name}\n" if name.endswith(")") else f"    *({name})\n")
        out.write("  }\n}\nINSERT BEFORE .text;\n")
    print(f"{len(order)} sections, {size / 1e6:.2f} MB of code, from {len(args.runs)} runs", file=sys.stderr)


if __name__ == "__main__":
    main()
