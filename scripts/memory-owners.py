#!/usr/bin/env python3
"""Prints what the game's memory holds at its peak, by owner: each file mapped (the program, the
libraries) and the anonymous memory by who mapped it (the in-house heap's core blocks and direct
blocks, the GL driver's large blocks, the UI engine's font pages, the C library's heap, thread
stacks, the loader).

usage: scripts/memory-owners.py [--program PATH] [--record FILE | --front] [--frames N]
                               [--display] [--cpus LIST]

It runs the program's window on SDL's offscreen driver, or with --display in a window on an X
display (the one DISPLAY names when it answers, else an Xvfb the script starts, as
scripts/bench-table.py does: the player's case), LP_NUM_THREADS unset, under strace (a Debian package), which records every mapping the process makes with the
stack that made it, and reads the process's memory map every 0.25 s; at the sample with the most
resident memory it reads which pages of each anonymous mapping are present (/proc/PID/pagemap)
and gives each present page to the mapping call that made it. With --record the window watches
that recorded game (the drawn game); with --front it starts from a fresh home (the front
screens); with neither it records a headless game with seed 3 first, as scripts/bench-table.py
does. strace slows the launch, not what is mapped.
"""
import argparse
import collections
import importlib.util
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# The bench table's X display and processor lists, so that both measure the same window.
_spec = importlib.util.spec_from_file_location("bench_table", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                         "bench-table.py"))
table = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(table)

MIB = 1024.0 * 1024.0


def present_pages(pid, smaps_text):
    """For each anonymous mapping (and the C library's heap): its start and one byte a page, 1
    where the page is present."""
    pages = {}
    with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for line in smaps_text.splitlines():
            head = line.split(None, 5)
            if len(head) < 5 or "-" not in head[0] or ":" in head[0]:
                continue
            name = head[5].strip() if len(head) == 6 else ""
            if name and name != "[heap]":
                continue
            start, end = (int(x, 16) for x in head[0].split("-"))
            pagemap.seek(start // 4096 * 8)
            data = pagemap.read((end - start) // 4096 * 8)
            pages[start] = bytes((struct.unpack_from("<Q", data, i * 8)[0] >> 63) & 1 for i in range(len(data) // 8))
    return pages


def files_by_name(smaps_text):
    resident = collections.Counter()
    name = None
    for line in smaps_text.splitlines():
        head = line.split(None, 5)
        if len(head) >= 5 and "-" in head[0] and ":" not in head[0]:
            name = head[5].strip() if len(head) == 6 else ""
        elif line.startswith("Rss:") and name and name.startswith("/"):
            resident[name] += int(line.split()[1]) * 1024
    return resident


def mappings_at(trace, moment):
    """The anonymous mappings alive at the moment: start -> (end, the stack that mapped it)."""
    live = {}

    def unmap(start, end):
        for s in list(live):
            e, stack = live[s]
            if s < end and e > start:
                del live[s]
                if s < start:
                    live[s] = (start, stack)
                if e > end:
                    live[end] = (e, stack)

    stack = None
    call = re.compile(r"\d+ +([\d.]+) (mmap|munmap|mremap)\((.*)\) += (\S+)")
    # A call another thread's line interrupts is printed in two halves, "... <unfinished ...>" and
    # "PID TIME <... mmap resumed>) = ANSWER" with its stack; joined, it reads as one line.
    unfinished = {}
    with open(trace) as lines:
        for line in lines:
            if line.startswith(" > "):
                if stack is not None:
                    stack.append(line[3:].strip())
                continue
            stack = None
            if line.rstrip().endswith("<unfinished ...>"):
                unfinished[line.split(None, 1)[0]] = line.rstrip()[: -len("<unfinished ...>")].rstrip()
                continue
            if "<... " in line and " resumed>" in line:
                first = unfinished.pop(line.split(None, 1)[0], None)
                if first is None:
                    continue
                line = first + line.split(" resumed>", 1)[1]
            m = call.match(line)
            if not m or float(m.group(1)) > moment:
                if m:
                    break
                continue
            name, args, answer = m.group(2), m.group(3).split(", "), m.group(4)
            if name == "mmap" and answer.startswith("0x"):
                start = int(answer, 16)
                unmap(start, start + int(args[1]))
                if "MAP_ANONYMOUS" in args[3]:
                    stack = [f"(flags {args[3]}+0x0) ["]
                    live[start] = (start + int(args[1]), stack)
            elif name == "munmap" and answer == "0":
                start = int(args[0], 16)
                unmap(start, start + int(args[1]))
            elif name == "mremap" and answer.startswith("0x"):
                old = int(args[0], 16)
                kept = next((v[1] for s, v in live.items() if s <= old < v[0]), [])
                unmap(old, old + int(args[1]))
                start = int(answer, 16)
                unmap(start, start + int(args[2]))
                live[start] = (start + int(args[2]), kept)
    return live


def frames(stack):
    out = []
    for frame in stack:
        symbol = re.search(r"\((.*)\+0x[0-9a-f]+\) \[", frame)
        out.append((frame.split("(")[0].rsplit("/", 1)[-1], (symbol.group(1) if symbol else "").split("(")[0]))
    return out


def owner(stack, program):
    named = frames(stack)
    text = " ".join(f"{lib}:{name}" for lib, name in named)
    game = lambda name: name and not name.startswith(("Zazi::Allocator", "operator new", "std::"))
    if "MAP_STACK" in text:
        return "thread stacks"
    if "HeapRegistry" in text:
        return "in-house heap: its page map"
    if "MapDirect" in text:
        first = next((name for lib, name in named if lib == program and game(name)), "")
        return "in-house heap: direct blocks" + (f" ({first})" if first else "")
    if "AddCoreLocked" in text:
        return "in-house heap: core blocks"
    if "FontAtlas" in text:
        return "UI engine: font pages (FontAtlas)"
    if "libopenal" in text:
        return "sound library (its mixer and voices)"
    if "libLLVM" in text:
        return "shader compiler's own mappings (its code)"
    if "swrast_dri" in text or "libgallium" in text:
        return "GL driver: its large blocks (textures, targets, scene bins)"
    if "_dl_" in text or "ld-linux" in text:
        return "loader (thread-local storage, link maps)"
    if "malloc" in text or "calloc" in text or "morecore" in text:
        first = next((f"{lib}:{name}" for lib, name in named if lib and not lib.startswith("libc.so") and name), "")
        return "C library's blocks and thread arenas" + (f" ({first})" if first else "")
    return "other"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build/bench/shell/vududa")
    parser.add_argument("--record")
    parser.add_argument("--front", action="store_true")
    parser.add_argument("--frames", type=int, default=900)
    parser.add_argument("--display", action="store_true", help="a window on an X display instead of offscreen")
    parser.add_argument("--cpus", help="pin the program (and the script's Xvfb) to these processors")
    args = parser.parse_args()
    if not shutil.which("strace"):
        sys.exit("memory-owners: strace is not installed (scripts/install-deps.sh installs it)")
    program = os.path.realpath(args.program)
    scratch = tempfile.mkdtemp(prefix="vududa-owners-")
    cpus = table.parse_cpus(args.cpus) if args.cpus else None
    display = None
    try:
        env = dict(os.environ, VUDUDA_HOME=os.path.join(scratch, "home"), SDL_VIDEODRIVER="offscreen",
                   ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null"))
        env.pop("LP_NUM_THREADS", None)
        if args.display:
            display = table.Display(cpus)
            env.pop("SDL_VIDEODRIVER")
            env["DISPLAY"] = display.name
        os.makedirs(env["VUDUDA_HOME"])
        argv = [program, "--window", "--frames", str(args.frames)]
        if not args.front:
            record = args.record
            if not record:
                record = os.path.join(scratch, "watched.rec")
                subprocess.run([program, "--headless", "--seed", "3", "--record", record], env=dict(env, VUDUDA_HOME=scratch),
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            argv += ["--watch", record]
        trace = os.path.join(scratch, "maps.trace")
        pin = (lambda: os.sched_setaffinity(0, cpus)) if cpus else None
        tracer = subprocess.Popen(["strace", "-f", "-ttt", "-k", "-e", "trace=mmap,munmap,mremap", "-o", trace, *argv],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                  preexec_fn=pin)
        pid, best = None, (0, None, 0.0, None)
        while tracer.poll() is None:
            try:
                if pid is None:
                    children = open(f"/proc/{tracer.pid}/task/{tracer.pid}/children").read().split()
                    pid = int(children[0]) if children else None
                    time.sleep(0.05)
                    continue
                text = open(f"/proc/{pid}/smaps").read()
                resident = sum(int(line.split()[1]) for line in text.splitlines() if line.startswith("Rss:"))
                if resident > best[0]:
                    best = (resident, text, time.time(), present_pages(pid, text))
            except (OSError, ValueError):
                if pid is not None:
                    break
            time.sleep(0.25)
        tracer.wait()
        resident, text, moment, pages = best
        if not text:
            sys.exit("memory-owners: the program never ran")
        live = mappings_at(trace, moment)
        program_name = os.path.basename(program)
        anonymous = collections.Counter()
        for start, present in pages.items():
            end = start + len(present) * 4096
            counted = bytearray(len(present))
            for s, (e, stack) in live.items():
                if s < end and e > start:
                    lo, hi = (max(s, start) - start) // 4096, (min(e, end) - start) // 4096
                    n = sum(present[lo:hi])
                    counted[lo:hi] = b"\x01" * (hi - lo)
                    if n:
                        anonymous[owner(stack, program_name)] += n * 4096
            rest = sum(1 for i, p in enumerate(present) if p and not counted[i]) * 4096
            if rest:
                heap = any(line.startswith(f"{start:x}-") and line.rstrip().endswith("[heap]") for line in text.splitlines())
                anonymous["C library's heap (its main arena)" if heap else "anonymous, grown without a mapping call (C library thread arenas)"] += rest
        print(f"peak sample: {resident / 1024.0:.1f} MiB resident")
        print(f"anonymous memory and the C library's heap: {sum(anonymous.values()) / MIB:.1f} MiB")
        for name, size in anonymous.most_common():
            print(f"  {size / MIB:6.2f}  {name}")
        files = files_by_name(text)
        print(f"files: {sum(files.values()) / MIB:.1f} MiB")
        for name, size in files.most_common():
            if size >= 0.05 * MIB:
                print(f"  {size / MIB:6.2f}  {name}")
    finally:
        if display:
            display.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
