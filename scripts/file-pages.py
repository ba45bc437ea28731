#!/usr/bin/env python3
"""Prints the resident pages of the files the game maps, by file, and for the program and the
largest libraries by ELF section: which part of a file the running game holds in memory.

usage: scripts/file-pages.py PROGRAM [--cpus 7,8] [--at SECONDS] [--record FILE] [--frames N]
                             [--sections N] [--text-map OUT] [--display]

It runs the program's window on SDL's offscreen driver, or with --display in a window on the X
display DISPLAY names (the player's case), LP_NUM_THREADS unset, pinned to the given processors, and at the given second reads /proc/PID/smaps and, for
every page of every file mapping, whether it is present (/proc/PID/pagemap). A present page is
named by its file offset, so the program's and each library's pages go to the section that holds
that offset (read from `readelf -SW`). A page the loader wrote (relocations) is present and dirty:
the smaps' dirty count per file is printed beside it. With --record the window watches that
recorded game (the drawn game); without, it starts from a fresh home (the front screens).
--text-map writes the program's present code pages (file offsets, one a line) for a later look at
which functions they hold.
"""
import argparse
import collections
import os
import struct
import subprocess
import tempfile
import time

PAGE = 4096
MIB = 1024.0 * 1024.0


def sections_of(path):
    """(name, file offset, size) of each section that occupies the file, from readelf."""
    out = subprocess.run(["readelf", "-SW", path], capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        line = line.replace("[ ", "[")
        parts = line.split()
        if len(parts) < 7 or not parts[0].startswith("["):
            continue
        try:
            name, kind, off, size = parts[1], parts[2], int(parts[4], 16), int(parts[5], 16)
        except ValueError:
            continue
        if kind == "NOBITS" or size == 0 or name.startswith(".debug"):
            continue
        found.append((name, off, size))
    return found


def read_maps(pid):
    maps, name = [], None
    rss, dirty = collections.Counter(), collections.Counter()
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split(None, 5)
            if len(head) >= 5 and "-" in head[0] and ":" not in head[0]:
                name = head[5].strip() if len(head) == 6 else ""
                start, end = (int(x, 16) for x in head[0].split("-"))
                if name.startswith("/"):
                    maps.append((name, start, end, int(head[2], 16)))
            elif name and name.startswith("/"):
                if line.startswith("Rss:"):
                    rss[name] += int(line.split()[1]) * 1024
                elif line.startswith("Private_Dirty:"):
                    dirty[name] += int(line.split()[1]) * 1024
    return maps, rss, dirty


def present_file_pages(pid, maps):
    """For each file: the set of its page numbers (file offset / page) present in the process."""
    pages = collections.defaultdict(set)
    with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for name, start, end, offset in maps:
            pagemap.seek(start // PAGE * 8)
            data = pagemap.read((end - start) // PAGE * 8)
            for i in range(len(data) // 8):
                if struct.unpack_from("<Q", data, i * 8)[0] >> 63:
                    pages[name].add(offset // PAGE + i)
    return pages


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--cpus", default="7,8")
    ap.add_argument("--at", type=float, default=8.0)
    ap.add_argument("--record")
    ap.add_argument("--frames", default="900")
    ap.add_argument("--sections", type=int, default=6, help="how many libraries to split by section")
    ap.add_argument("--text-map")
    ap.add_argument("--display", action="store_true", help="a window on the X display DISPLAY names, not offscreen")
    args = ap.parse_args()

    argv = [args.program, "--window", "--frames", args.frames]
    if args.record:
        argv += ["--watch", args.record]
    env = dict(os.environ)
    env.update(VUDUDA_HOME=tempfile.mkdtemp(), SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    env.pop("LP_NUM_THREADS", None)
    if args.display:
        env.pop("SDL_VIDEODRIVER")
    cpus = {int(c) for c in args.cpus.split(",")}
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    time.sleep(args.at)
    maps, rss, dirty = read_maps(proc.pid)
    pages = present_file_pages(proc.pid, maps)
    proc.kill()
    proc.wait()

    total = sum(rss.values())
    print(f"file-backed resident {total / MIB:.1f} MiB in {len(rss)} files (dirty {sum(dirty.values()) / MIB:.1f})")
    for name, size in rss.most_common():
        if size >= 64 * 1024:
            print(f"{size / MIB:7.2f}  dirty {dirty[name] / MIB:5.2f}  {name}")
    program = os.path.realpath(args.program)
    # The program, then the largest libraries but the GL driver's code.
    libraries = [n for n, _ in rss.most_common()
                 if (n.endswith(".so") or ".so." in n) and "libLLVM" not in n and "_dri" not in n]
    split = [n for n in rss if os.path.realpath(n) == program] + libraries[: args.sections]
    for name in split:
        print(f"\n{name}: resident pages by section (MiB resident / MiB in the file)")
        secs = sections_of(name)
        have = pages[name]
        named = set()
        for sec, off, size in secs:
            first, last = off // PAGE, (off + size - 1) // PAGE
            mine = {p for p in have if first <= p <= last}
            named |= mine
            if size >= 16 * 1024 or mine:
                print(f"  {len(mine) * PAGE / MIB:7.2f} / {size / MIB:6.2f}  {sec}")
        rest = have - named
        if rest:
            print(f"  {len(rest) * PAGE / MIB:7.2f}           (between sections)")
    if args.text_map:
        with open(args.text_map, "w") as out:
            for p in sorted(pages[program]):
                out.write(f"{p * PAGE}\n")


if __name__ == "__main__":
    main()
