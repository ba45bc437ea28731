#!/usr/bin/env python3
"""Prints the table of the hot paths from one run: each row ours beside its peer or its goal.

usage: scripts/bench-table.py [--build DIR] [--against DIR] [--runs N] [--cpus LIST]

DIR is a build folder with the game program and the benchmarks (default build/bench, made by
./bench.sh with the configuration ./run.sh builds, the one players run; the table's first row
says which configuration the folder holds). Whole-process rows run the game program N times
(default 3) and take medians; the CPU seconds and peak memory of a run are the kernel's
accounting of that process and the threads it ran (its software renderer's among them).

Every figure is a ratio against a peer from the same run: with --against, a second build folder
(the commit before, built alike), whose program and benchmarks run in the same series, each run
of one beside the same run of the other in turn; without it, the peer the row names. The
window's rows are measured in the player's case (a window on an X display, the one DISPLAY names
when it answers, else an Xvfb the script starts and stops; LP_NUM_THREADS unset: the software
renderer with its threads, as ./run.sh starts the game) and, in the same series, with
LP_NUM_THREADS=0 (the renderer on the window's thread alone), and both again on SDL's offscreen
surface; the goals hold for the player's case. --cpus pins every run, and the script's own Xvfb,
to those processors (taskset's list, e.g. 12-13).

- The drawn game: a recorded game (played headless with a fixed seed) watched in the window,
  once for SHORT and once for LONG frames, in turn; the CPU a frame is
  the difference of the two runs' CPU over the difference of their frames, so that the launch
  and the loading screen drop out. A run that never presented the board fails the row. Its
  memory by owner is the map's sample with the most resident memory.
- The front screens: the same from a fresh home, where the window shows its front screens.
- The frame benchmark (DrawnFrameBench), the calm and the busiest board each in a run of its own,
  at one-touch (a new player's control) and at swipe: fragments drawn per window pixel, with its
  CPU a frame and its memory by owner.
- The launch: from the spawn to the first presented frame and to the first frame with the
  board, read from the watched game's launch steps (VUDUDA_LAUNCH_TIMES) on the same clock, and
  what the window waits on after its first frame: each later step, timed from the step before.
- The headless game on one processor (the benchmark, pinned), and the headless program's
  eight games, their game time over the CPU seconds of the whole process.
- The JSON documents read and written beside RapidJSON, the heap's churn beside mimalloc's, and
  the Arabic line's shaping beside HarfBuzz's, from the benchmarks that run both in the same
  process, their repetitions interleaved at random (the single-thread ones pinned to the
  processor that was idlest just before, or the first of --cpus): medians.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SHORT, LONG = 300, 900


def resident_by_owner(pid, program=None):
    """The process's resident MiB by owner, from its memory map: the GL driver's code (Mesa and
    the LLVM it compiles shaders with), the program's own file (its code, read-only data and the
    relocations its loader reads), the game's data files it has mapped (under the assets folder
    beside the program: fonts, pictures being decoded), the other files (the libraries), the C
    library's heap (the driver's textures and buffers, FreeType, the audio library) and the other
    private anonymous memory (the game's heap, large C library blocks, stacks). The system maps a
    file's cached pages in runs as large as the cache holds them (up to 2 MB), so a file page
    counts once a read reaches its run."""
    owners = {"driver code": 0, "program": 0, "data files": 0, "other files": 0, "C library heap": 0, "anonymous": 0}
    own = os.path.realpath(program) if program else None
    data = os.path.join(os.path.realpath(os.path.join(os.path.dirname(program), "assets")), "") if program else None
    owner = None
    try:
        with open(f"/proc/{pid}/smaps") as maps:
            for line in maps:
                head = line.split(None, 5)
                if len(head) >= 5 and "-" in head[0] and ":" not in head[0]:
                    name = head[5].strip() if len(head) == 6 else ""
                    if "libLLVM" in name or "/dri/" in name or "libgallium" in name:
                        owner = "driver code"
                    elif name == "[heap]":
                        owner = "C library heap"
                    elif own and name == own:
                        owner = "program"
                    elif data and name.startswith(data):
                        owner = "data files"
                    elif name.startswith("/"):
                        owner = "other files"
                    else:
                        owner = "anonymous"
                elif line.startswith("Rss:") and owner:
                    owners[owner] += int(line.split()[1])
    except OSError:
        return None
    return {k: v / 1024.0 for k, v in owners.items()}


def parse_cpus(text):
    """taskset's list form (0,2,4-7) as a set of processor numbers."""
    cpus = set()
    for part in text.split(","):
        if "-" in part:
            first, last = part.split("-")
            cpus.update(range(int(first), int(last) + 1))
        elif part:
            cpus.add(int(part))
    return cpus


def run_measured(argv, env, stdout=subprocess.DEVNULL, sample_after=None, cpus=None):
    """Runs argv (pinned to the processors cpus when given); answers (cpu seconds, peak resident
    MiB, wall seconds, spawn time, stderr text, the resident memory by owner of the map's sample,
    read every sample_after seconds while it ran, with the most resident memory)."""
    err = tempfile.TemporaryFile()
    spawned = time.monotonic()
    pin = (lambda: os.sched_setaffinity(0, cpus)) if cpus else None
    proc = subprocess.Popen(argv, env=env, stdout=stdout, stderr=err, stdin=subprocess.DEVNULL, preexec_fn=pin)
    owners = None
    if sample_after:
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            sample = resident_by_owner(proc.pid, argv[0])
            if sample and (owners is None or sum(sample.values()) > sum(owners.values())):
                owners = sample
            time.sleep(sample_after)
    else:
        _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    wall = time.monotonic() - spawned
    err.seek(0)
    text = err.read().decode(errors="replace")
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} exited with {proc.returncode}: {text[-400:]}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, wall, spawned, text, owners


def launch_steps(text):
    """The launch steps a run wrote: name -> time on the monotonic clock, in seconds."""
    steps = {}
    for line in text.splitlines():
        if line.startswith("launch: "):
            fields = line.split(None, 3)
            if len(fields) == 4:
                steps[fields[3]] = float(fields[1]) / 1000.0
    return steps


median = lambda values: statistics.median(values) if values else float("nan")

# The settings the window is measured in: where it shows, a window on an X display as a player
# has it or SDL's offscreen surface, and the software renderer's threads, as ./run.sh starts the
# game (the variable unset) or on the window's thread alone. The player's case is the first.
ON_DISPLAY, OFFSCREEN = "X display", "offscreen"
ONE_THREAD = "LP_NUM_THREADS=0"
PLAYER = "player's case (X display)"
SETTINGS = {PLAYER: (ON_DISPLAY, None), f"{ON_DISPLAY}, {ONE_THREAD}": (ON_DISPLAY, "0"),
            OFFSCREEN: (OFFSCREEN, None), f"{OFFSCREEN}, {ONE_THREAD}": (OFFSCREEN, "0")}


def display_answers(display):
    """Whether an X server takes connections at DISPLAY (its socket for a local display)."""
    if not display:
        return False
    if shutil.which("xdpyinfo"):
        return subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    number = display.split(":")[-1].split(".")[0]
    return display.startswith(":") and os.path.exists(f"/tmp/.X11-unix/X{number}")


class Display:
    """The X display the window rows run on: the one DISPLAY names when it answers, else an Xvfb
    of the script's own (as large as a portrait window of the game, 24-bit colour), pinned to the
    measured processors like the game, and stopped at the end."""

    def __init__(self, cpus):
        self.server = None
        self.name = os.environ.get("DISPLAY")
        if display_answers(self.name):
            return
        if not shutil.which("Xvfb"):
            raise RuntimeError("no X display answers and Xvfb is not installed")
        read, write = os.pipe()
        pin = (lambda: os.sched_setaffinity(0, cpus)) if cpus else None
        # -displayfd: the server picks a free display and writes its number once it takes connections.
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "720x1280x24", "-nolisten", "tcp"],
                                       pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, preexec_fn=pin)
        os.close(write)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"

    def close(self):
        if self.server:
            self.server.terminate()
            self.server.wait()
            self.server = None


class Window:
    """The window's runs of one build in one setting; measure() runs several in one series."""

    def __init__(self, program, record, setting, cpus, display):
        self.program = program
        self.record = record
        self.where, self.threads = SETTINGS[setting]
        self.cpus = cpus
        self.display = display

    def env(self, home):
        env = dict(os.environ)
        env.update(VUDUDA_HOME=home, VUDUDA_LAUNCH_TIMES="1", ALSOFT_DRIVERS=env.get("ALSOFT_DRIVERS", "null"))
        env.pop("SDL_VIDEODRIVER", None)
        if self.where == OFFSCREEN:
            env["SDL_VIDEODRIVER"] = "offscreen"
        else:
            env["DISPLAY"] = self.display
        env.pop("LP_NUM_THREADS", None)
        if self.threads is not None:
            env["LP_NUM_THREADS"] = self.threads
        return env

    def run(self, frames, watch):
        home = tempfile.mkdtemp(prefix="vududa-table-")
        try:
            argv = [self.program, "--window", "--frames", str(frames)]
            if watch:
                argv += ["--watch", self.record]
            cpu, peak, _, spawned, err, owners = run_measured(argv, self.env(home), sample_after=0.25, cpus=self.cpus)
        finally:
            shutil.rmtree(home, ignore_errors=True)
        return cpu, peak, spawned, launch_steps(err), owners


def measure(windows, runs, watch):
    """Runs each window's short and long run in turn, runs times over, in one series; answers for
    each: medians of the CPU ms a frame, the peak MiB of the long runs, the watched launch's
    first frame and first board (ms from the spawn), each launch step after the first frame
    (time since the step before), and the long runs' memory by owner at their largest sample."""
    raw = {key: {"frames": [], "peaks": [], "first": [], "board": [], "waits": {}, "owners": []} for key in windows}
    for _ in range(runs):
        for key, window in windows.items():
            into = raw[key]
            short = window.run(SHORT, watch)
            long = window.run(LONG, watch)
            for cpu, peak, spawned, steps, _ in (short, long):
                if watch and "first board frame presented" not in steps:
                    raise RuntimeError("the watched game never presented the board")
                if "first frame presented" in steps:
                    into["first"].append((steps["first frame presented"] - spawned) * 1000.0)
                if "first board frame presented" in steps:
                    into["board"].append((steps["first board frame presented"] - spawned) * 1000.0)
                if watch and "first frame presented" in steps:
                    order = sorted(steps.items(), key=lambda step: step[1])
                    after = [name for name, at in order if at >= steps["first frame presented"]]
                    for before, name in zip(after, after[1:]):
                        into["waits"].setdefault(name, []).append((steps[name] - steps[before]) * 1000.0)
            into["frames"].append((long[0] - short[0]) * 1000.0 / (LONG - SHORT))
            into["peaks"].append(long[1])
            if long[4]:
                into["owners"].append(long[4])
    results = {}
    for key, into in raw.items():
        owners = None
        if into["owners"]:
            # Each owner's median over the runs' largest samples.
            owners = {name: median([o[name] for o in into["owners"]]) for name in into["owners"][0]}
        results[key] = {"frame": median(into["frames"]), "peak": median(into["peaks"]), "first": median(into["first"]),
                        "board": median(into["board"]), "owners": owners,
                        "waits": {name: median(ms) for name, ms in into["waits"].items()}}
    return results


def benchmark_json(program, pattern, cpus=None, extra=()):
    argv = [program, f"--benchmark_filter={pattern}", "--benchmark_format=json", *extra]
    if cpus and shutil.which("taskset"):
        argv = ["taskset", "-c", cpus, *argv]
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    # A program without the benchmark prints nothing on its standard output.
    return {b["name"]: b for b in json.loads(out)["benchmarks"]} if out.strip() else {}


def idlest_processor(allowed=None):
    """The processor of this process's set (or of allowed) that was idlest over a short look (the
    machine may be shared): the single-thread rows are pinned there."""
    def idle_times():
        times = {}
        with open("/proc/stat") as stat:
            for line in stat:
                fields = line.split()
                if fields[0].startswith("cpu") and fields[0] != "cpu":
                    times[int(fields[0][3:])] = int(fields[4]) + int(fields[5])
        return times
    allowed = sorted(allowed or os.sched_getaffinity(0))
    try:
        before = idle_times()
        time.sleep(0.5)
        after = idle_times()
        return str(max(allowed, key=lambda cpu: after.get(cpu, 0) - before.get(cpu, 0)))
    except (OSError, ValueError, IndexError):
        return str(allowed[len(allowed) // 2])


def build_configuration(build):
    """The configuration a build folder holds, from its cache, and whether it is the one
    ./run.sh builds (what players run): Release, the in-house heap, no sanitizers, the
    libraries' standard headers precompiled and their sources in unity batches of the default
    size."""
    cache = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as file:
            for line in file:
                if ":" in line and "=" in line and not line.startswith(("//", "#")):
                    key, value = line.rstrip("\n").split("=", 1)
                    cache[key.split(":")[0]] = value
    except OSError:
        return "no CMakeCache.txt", False
    player = {"CMAKE_BUILD_TYPE": "Release", "VUDUDA_SYSTEM_HEAP": "OFF", "VUDUDA_SANITIZE": "OFF",
              "VUDUDA_SANITIZE_THREAD": "OFF", "VUDUDA_LIBRARY_PCH": "ON", "VUDUDA_UNITY": "16"}
    shown = ", ".join(f"{key}={cache.get(key, '?')}" for key in player)
    return shown, all(cache.get(key) == value for key, value in player.items())


def fmt_ratio(ours, peer):
    return f"{ours / peer:.2f}" if peer and peer == peer and ours == ours else ""


class Table:
    def __init__(self):
        self.rows = []

    def add(self, path, ours, peer, ratio, goal, met):
        self.rows.append((path, ours, peer, ratio, goal, "" if met is None else "yes" if met else "no"))

    def fail(self, path, reason):
        self.rows.append((path, f"failed: {reason}", "", "", "", "no"))

    def print(self):
        head = ("Path", "Ours", "Peer / anchor", "Ours/peer", "Goal", "Met")
        print("| " + " | ".join(head) + " |")
        print("|" + "|".join("---" for _ in head) + "|")
        for row in self.rows:
            print("| " + " | ".join(row) + " |")


# The sound library's voices: 256 whatever the context asks (OpenAL Soft 1.19), measured with
# heaptrack at the front screens' peak; with the GL driver's code they are what the game cannot
# change of its memory, so the game's own part is the peak without them.
SOUND_VOICES_MIB = 7.8


def owners_text(owners):
    return ", ".join(f"{name} {mib:.1f} MiB" for name, mib in owners.items())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--against", help="a second build folder measured in the same series (the commit before)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cpus", help="pin every run to these processors (taskset's list, e.g. 12-13)")
    args = parser.parse_args()
    builds = {"ours": os.path.abspath(args.build)}
    if args.against:
        builds["before"] = os.path.abspath(args.against)
    cpus = parse_cpus(args.cpus) if args.cpus else None
    one_cpu = lambda: idlest_processor(cpus)
    program = lambda build: os.path.join(builds[build], "shell", "vududa")
    bench = lambda build, name: os.path.join(builds[build], "bench", name)
    against = "before" in builds
    table = Table()
    for build, folder in builds.items():
        shown, player = build_configuration(folder)
        table.add(f"Build measured ({build}: {folder})", shown, "./run.sh's configuration", "", "the player's",
                  player)
    scratch = tempfile.mkdtemp(prefix="vududa-table-")
    record = os.path.join(scratch, "watched.rec")
    headless_env = dict(os.environ, VUDUDA_HOME=scratch)
    headless_env.pop("LP_NUM_THREADS", None)
    display = None

    def peer_of(results, build, setting, field, unit, fmt="{:.1f}"):
        """The peer of a setting's figure: the build before in the same setting, else ours on the
        offscreen surface with the same threads."""
        if against:
            value = results[("before", setting)][field]
            return value, f"{fmt.format(value)} {unit} before"
        where, threads = SETTINGS[setting]
        if where == ON_DISPLAY:
            offscreen = next(name for name, kind in SETTINGS.items() if kind == (OFFSCREEN, threads))
            value = results[("ours", offscreen)][field]
            return value, f"{fmt.format(value)} {unit} {offscreen}"
        return None, ""

    def window_rows(results, watch, what):
        for setting in SETTINGS:
            ours = results[("ours", setting)]
            label = f"{what}, {setting}"
            peer, peer_text = peer_of(results, "ours", setting, "frame", "ms")
            # The drawn game's frame within its bound; the front screens' at most what they cost
            # before (the build before, when there is one in the series).
            if watch:
                frame_goal, frame_met = "<= 14 ms", ours["frame"] <= 14.0
            else:
                frame_goal = "<= before" if against else "keep"
                frame_met = ours["frame"] <= results[("before", setting)]["frame"] if against else None
            if setting != PLAYER:
                frame_goal, frame_met = "", None
            table.add(f"{label}: CPU a frame ({LONG} - {SHORT} frames)", f"{ours['frame']:.1f} ms", peer_text,
                      fmt_ratio(ours["frame"], peer), frame_goal, frame_met)
            peer, peer_text = peer_of(results, "ours", setting, "peak", "MiB", "{:.0f}")
            limit = 150.0 if watch else 120.0
            table.add(f"{label}: peak RSS", f"{ours['peak']:.0f} MiB ({ours['peak'] * 1.048576:.0f} MB)", peer_text,
                      fmt_ratio(ours["peak"], peer), f"< {limit:.0f} MB" if setting == PLAYER else "",
                      ours["peak"] * 1.048576 < limit if setting == PLAYER else None)
            owners = ours["owners"]
            if owners:
                table.add(f"{label}: resident by owner at the largest sample", owners_text(owners), "", "", "", None)
                if watch and setting == PLAYER:
                    own = sum(owners.values()) - owners["driver code"] - SOUND_VOICES_MIB
                    peer_own = ""
                    ratio = ""
                    if against and results[("before", setting)]["owners"]:
                        before = results[("before", setting)]["owners"]
                        value = sum(before.values()) - before["driver code"] - SOUND_VOICES_MIB
                        peer_own, ratio = f"{value:.1f} MiB before", fmt_ratio(own, value)
                    table.add(f"{label}: the game's own part (all but the driver's code and the sound library's "
                              f"{SOUND_VOICES_MIB} MiB of voices)", f"{own:.1f} MiB ({own * 1.048576:.0f} MB)",
                              peer_own, ratio, "<= 75 MB", own * 1.048576 <= 75.0)
            if watch:
                peer, peer_text = peer_of(results, "ours", setting, "first", "ms", "{:.0f}")
                table.add(f"{label}: spawn to first frame", f"{ours['first']:.0f} ms", peer_text,
                          fmt_ratio(ours["first"], peer), "<= 250 ms" if setting == PLAYER else "",
                          ours["first"] <= 250.0 if setting == PLAYER else None)
                peer, peer_text = peer_of(results, "ours", setting, "board", "ms", "{:.0f}")
                table.add(f"{label}: spawn to first board", f"{ours['board']:.0f} ms", peer_text,
                          fmt_ratio(ours["board"], peer), "<= 700 ms" if setting == PLAYER else "",
                          ours["board"] <= 700.0 if setting == PLAYER else None)
                if ours["waits"]:
                    table.add(f"{label}: each step after the first frame (time since the step before)",
                              ", ".join(f"{name} {ms:.0f} ms" for name, ms in ours["waits"].items()), "", "", "", None)

    try:
        run_measured([program("ours"), "--headless", "--seed", "3", "--record", record], headless_env)

        for watch, what in ((True, "Window with the board drawn (--watch)"),
                            (False, "Front screens only (fresh home)")):
            try:
                if display is None:
                    display = Display(cpus)
                windows = {(build, setting): Window(program(build), record, setting, cpus, display.name)
                           for build in builds for setting in SETTINGS}
                window_rows(measure(windows, args.runs, watch), watch, what)
            except Exception as error:  # one failed row leaves the others standing
                table.fail(what, error)

        try:
            # Each board in a process of its own: the peak is the whole process's so far. Each at
            # the control a new player plays, one-touch, and at swipe, the picture the benchmark
            # drew before one-touch became a new player's control: the bounds are the fragments a
            # pixel of that picture then, to the two places they were given in. One-touch draws
            # more, and must: the placements it offers are drawn as numbered ghosts with their
            # glows, and its cycle button stands below the hold box. A build without the swipe
            # cases (the commit before) has no peer there.
            one_touch = "one-touch's ghosts, their glows and its cycle button: more than swipe"
            for case, label, bound in (("Calm", "calm", 1.31), ("Busiest", "busiest", 2.00),
                                       ("CalmSwipe", "calm, at swipe", 1.31), ("BusiestSwipe", "busiest, at swipe", 2.00)):
                swipe = case.endswith("Swipe")
                frames = {}
                for _ in range(args.runs if against else 1):
                    for build in builds:
                        results = benchmark_json(bench(build, "shell_bench"), f"BM_DrawnFrame{case}/", args.cpus)
                        if not results and build != "ours":
                            continue
                        frame = next(iter(results.values()))
                        if frame.get("error_occurred"):
                            raise RuntimeError(frame.get("error_message", "failed"))
                        frames.setdefault(build, []).append(frame)
                pick = lambda build, key: median([f[key] for f in frames[build]])
                peered = against and "before" in frames
                fragments = pick("ours", "fragments_per_pixel")
                peer = pick("before", "fragments_per_pixel") if peered else None
                table.add(f"DrawnFrameBench, {label} board{'' if swipe else ' (one-touch)'}: fragments per window pixel",
                          f"{fragments:.2f}", f"{peer:.2f} before" if peer else "", fmt_ratio(fragments, peer),
                          f"<= {bound:.2f}" if swipe else one_touch, round(fragments, 2) <= bound if swipe else None)
                cpu = pick("ours", "cpu_time")
                peer = pick("before", "cpu_time") if peered else None
                table.add("Same, process CPU a frame; peak; by owner",
                          f"{cpu:.1f} ms; {pick('ours', 'peak_mb'):.0f} MiB; heap {pick('ours', 'heap_mb'):.0f}, "
                          f"C library {pick('ours', 'libc_mb'):.0f} (+{pick('ours', 'libc_free_mb'):.0f} free), "
                          f"driver code {pick('ours', 'driver_code_mb'):.0f}, files {pick('ours', 'file_mb'):.0f}, "
                          f"anonymous {pick('ours', 'anon_mb'):.0f} MiB", f"{peer:.1f} ms before" if peer else "",
                          fmt_ratio(cpu, peer), "", None)
        except Exception as error:
            table.fail("DrawnFrameBench", error)

        try:
            cpu_id = one_cpu()
            speeds = {}
            for _ in range(args.runs if against else 1):
                for build in builds:
                    results = benchmark_json(bench(build, "game_play_bench"), "BM_HeadlessGame", cpu_id)
                    speeds.setdefault(build, []).append(next(iter(results.values()))["x_realtime"])
            speed = median(speeds["ours"])
            peer = median(speeds["before"]) if against else None
            table.add(f"Headless game, HeadlessGameBench, one processor (#{cpu_id})", f"{speed:.0f}x real time",
                      f"{peer:.0f}x before" if peer else "", fmt_ratio(speed, peer), ">= 1,000x", speed >= 1000.0)
        except Exception as error:
            table.fail("Headless game, HeadlessGameBench", error)

        try:
            speeds = {}
            for _ in range(args.runs):
                for build in builds:
                    out = tempfile.TemporaryFile()
                    cpu, _, wall, _, _, _ = run_measured([program(build), "--headless", "--games", "8"], headless_env,
                                                         stdout=out, cpus=cpus)
                    out.seek(0)
                    game_seconds = 0.0
                    for line in out.read().decode(errors="replace").splitlines():
                        fields = line.split()
                        if len(fields) >= 3 and fields[-2:] == ["game", "over"] and fields[0].endswith("s"):
                            game_seconds += float(fields[0][:-1])
                    speeds.setdefault(build, []).append((game_seconds / cpu, game_seconds / wall))
            per_cpu = median([s[0] for s in speeds["ours"]])
            per_wall = median([s[1] for s in speeds["ours"]])
            peer = median([s[0] for s in speeds["before"]]) if against else None
            table.add("--headless --games 8, whole process, game time a CPU second",
                      f"{per_cpu:.0f}x ({per_wall:.0f}x a wall second)", f"{peer:.0f}x before" if peer else "",
                      fmt_ratio(per_cpu, peer), ">= 2,000x a CPU second", per_cpu >= 2000.0)
        except Exception as error:
            table.fail("--headless --games 8", error)

        try:
            cpu_id = one_cpu()
            reads, writes = {}, {}
            for _ in range(args.runs if against else 1):
                for build in builds:
                    results = benchmark_json(bench(build, "data_bench"),
                                             "BM_ReadJsonDom$|BM_RapidJsonDocument$|BM_WriteJsonDom$", cpu_id,
                                             ["--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                              "--benchmark_report_aggregates_only=true"])
                    time_of = lambda name: results[f"{name}_median"]["cpu_time"]
                    reads.setdefault(build, []).append((time_of("BM_ReadJsonDom"), time_of("BM_RapidJsonDocument")))
                    written = results["BM_WriteJsonDom_median"]
                    writes.setdefault(build, []).append((written["ms_ours"], written["ms_peer"]))
            for what, runs in (("read into a document", reads), ("written from a document", writes)):
                ours = median([o for o, _ in runs["ours"]])
                rapid = median([p for _, p in runs["ours"]])
                ratio = median([o / p for o, p in runs["ours"]])
                before = f"; {median([o / p for o, p in runs['before']]):.2f} before" if against else ""
                table.add(f"JSON, 5 MiB {what} (one processor, #{cpu_id})", f"{ours:.1f} ms",
                          f"{rapid:.1f} ms RapidJSON{before}", f"{ratio:.2f}", "<= 0.75", ratio <= 0.75)
        except Exception as error:
            table.fail("JSON", error)

        try:
            times = {}
            for _ in range(args.runs if against else 1):
                for build in builds:
                    results = benchmark_json(bench(build, "runtime_bench"), "Churn/(Heap|Mimalloc|GlibcMalloc)/",
                                             args.cpus, ["--benchmark_repetitions=5", "--benchmark_min_time=0.2",
                                                         "--benchmark_enable_random_interleaving=true",
                                                         "--benchmark_report_aggregates_only=true"])
                    for threads in (1, 8):
                        time_of = lambda kind: results[f"Churn/{kind}/real_time/threads:{threads}_median"]["real_time"]
                        times.setdefault((build, threads), []).append(
                            (time_of("Heap"), time_of("Mimalloc"), time_of("GlibcMalloc")))
            for threads in (1, 8):
                runs = times[("ours", threads)]
                ours, mimalloc, glibc = (median([r[i] for r in runs]) for i in range(3))
                ratio = median([r[0] / r[1] for r in runs])
                before = f"; {median([r[0] / r[1] for r in times[('before', threads)]]):.2f}x before" if against else ""
                table.add(f"Heap churn, {threads} thread{'s' if threads > 1 else ''}", f"{ours:.2f} ns",
                          f"{mimalloc:.2f} ns mimalloc ({ours / glibc:.2f}x glibc's time){before}", f"{ratio:.2f}x",
                          "<= 1.0x", ratio <= 1.0)
        except Exception as error:
            table.fail("Heap churn", error)

        try:
            cpu_id = one_cpu()
            times = {}
            for _ in range(args.runs if against else 1):
                for build in builds:
                    results = benchmark_json(bench(build, "text_bench"),
                                             "BM_Shape_ArabicOneLine|BM_HarfBuzzShape_Arabic|BM_LayoutAndMesh_ArabicOneLine",
                                             cpu_id, ["--benchmark_repetitions=7", "--benchmark_min_time=0.2",
                                                      "--benchmark_enable_random_interleaving=true",
                                                      "--benchmark_report_aggregates_only=true"])
                    time_of = lambda name: results[f"{name}_median"]["cpu_time"] / 1000.0
                    times.setdefault(build, []).append((time_of("BM_Shape_ArabicOneLine"),
                                                        time_of("BM_HarfBuzzShape_Arabic"),
                                                        time_of("BM_LayoutAndMesh_ArabicOneLine")))
            runs = times["ours"]
            ours, harfbuzz, whole = (median([r[i] for r in runs]) for i in range(3))
            before = f"; {median([r[0] / r[1] for r in times['before']]):.2f}x before" if against else ""
            table.add("Text line, Arabic, shaping alone (200 characters)", f"{ours:.1f} us",
                      f"{harfbuzz:.1f} us HarfBuzz{before}", f"{median([r[0] / r[1] for r in runs]):.2f}x", "<= 1.0x",
                      ours <= harfbuzz)
            table.add("Same, with layout and mesh", f"{whole:.1f} us", f"{harfbuzz:.1f} us HarfBuzz",
                      f"{median([r[2] / r[1] for r in runs]):.2f}x", "", None)
        except Exception as error:
            table.fail("Text line, Arabic", error)
    finally:
        if display:
            display.close()
        shutil.rmtree(scratch, ignore_errors=True)
    table.print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
