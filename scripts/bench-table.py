#!/usr/bin/env python3
"""Prints the table of the hot paths from one run: each row ours beside its peer or its goal.

usage: scripts/bench-table.py [--build DIR] [--runs N]

DIR is a build folder with the game program and the benchmarks (default build/bench, made by
./bench.sh). Whole-process rows run the game program N times (default 3) and take medians;
the CPU seconds and peak memory of a run are the kernel's accounting of that process and the
threads it ran (its software renderer's among them).

- The drawn game: a recorded game (played headless with a fixed seed) watched in the window on
  SDL's offscreen driver, once for SHORT and once for LONG frames, in turn; the CPU a frame is
  the difference of the two runs' CPU over the difference of their frames, so that the launch
  and the loading screen drop out. A run that never presented the board fails the row.
- The front screens: the same from a fresh home, where the window shows its front screens.
- The frame benchmark (DrawnFrameBench), the calm and the busiest board each in a run of its own:
  fragments drawn per window pixel, with its CPU a frame and its memory by owner.
- The launch: from the spawn to the first presented frame and to the first frame with the
  board, read from the watched game's launch steps (VUDUDA_LAUNCH_TIMES) on the same clock, and
  what the window waits on after its first frame: each later step, timed from the step before.
- The headless game on one processor (the benchmark, pinned), and the headless program's
  eight games, their game time over the CPU seconds of the whole process.
- The heap's churn beside mimalloc's, and the Arabic line's shaping beside HarfBuzz's, from the
  benchmarks that run both in the same process, their repetitions interleaved at random (the
  single-thread ones pinned to the processor that was idlest just before): medians.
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


def run_measured(argv, env, stdout=subprocess.DEVNULL, sample_after=None):
    """Runs argv; answers (cpu seconds, peak resident MiB, wall seconds, spawn time, stderr text,
    the resident memory by owner as last read, every sample_after seconds, while it ran)."""
    err = tempfile.TemporaryFile()
    spawned = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=stdout, stderr=err, stdin=subprocess.DEVNULL)
    owners = None
    if sample_after:
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            owners = resident_by_owner(proc.pid, argv[0]) or owners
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


class Window:
    def __init__(self, program, record):
        self.program = program
        self.record = record
        self.owners = None
        self.waits = {}

    def env(self, home):
        env = dict(os.environ)
        env.update(VUDUDA_HOME=home, SDL_VIDEODRIVER="offscreen", VUDUDA_LAUNCH_TIMES="1",
                   ALSOFT_DRIVERS=env.get("ALSOFT_DRIVERS", "null"), LP_NUM_THREADS=env.get("LP_NUM_THREADS", "0"))
        return env

    def run(self, frames, watch):
        home = tempfile.mkdtemp(prefix="vududa-table-")
        try:
            argv = [self.program, "--window", "--frames", str(frames)]
            if watch:
                argv += ["--watch", self.record]
            cpu, peak, _, spawned, err, owners = run_measured(argv, self.env(home), sample_after=2.0)
        finally:
            shutil.rmtree(home, ignore_errors=True)
        steps = launch_steps(err)
        self.owners = owners
        return cpu, peak, spawned, steps

    def per_frame(self, runs, watch):
        """Medians of: CPU ms a frame, peak MiB of the long runs, and the watched launch's steps."""
        frames, peaks, first, board = [], [], [], []
        # Each launch step after the first frame, as the time since the step before it.
        self.waits = {}
        for _ in range(runs):
            short = self.run(SHORT, watch)
            long = self.run(LONG, watch)
            for cpu, peak, spawned, steps in (short, long):
                if watch and "first board frame presented" not in steps:
                    raise RuntimeError("the watched game never presented the board")
                if "first frame presented" in steps:
                    first.append((steps["first frame presented"] - spawned) * 1000.0)
                if "first board frame presented" in steps:
                    board.append((steps["first board frame presented"] - spawned) * 1000.0)
                if watch and "first frame presented" in steps:
                    order = sorted(steps.items(), key=lambda step: step[1])
                    after = [name for name, at in order if at >= steps["first frame presented"]]
                    for before, name in zip(after, after[1:]):
                        self.waits.setdefault(name, []).append((steps[name] - steps[before]) * 1000.0)
            frames.append((long[0] - short[0]) * 1000.0 / (LONG - SHORT))
            peaks.append(long[1])
        median = lambda values: statistics.median(values) if values else float("nan")
        # The last long run's map, read shortly before it ended.
        return median(frames), median(peaks), median(first), median(board), self.owners


def benchmark_json(program, pattern, cpus=None, extra=()):
    argv = [program, f"--benchmark_filter={pattern}", "--benchmark_format=json", *extra]
    if cpus and shutil.which("taskset"):
        argv = ["taskset", "-c", cpus, *argv]
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def idlest_processor():
    """The processor of this process's set that was idlest over a short look (the machine may be
    shared): the single-thread rows are pinned there."""
    def idle_times():
        times = {}
        with open("/proc/stat") as stat:
            for line in stat:
                fields = line.split()
                if fields[0].startswith("cpu") and fields[0] != "cpu":
                    times[int(fields[0][3:])] = int(fields[4]) + int(fields[5])
        return times
    allowed = sorted(os.sched_getaffinity(0))
    try:
        before = idle_times()
        time.sleep(0.5)
        after = idle_times()
        return str(max(allowed, key=lambda cpu: after.get(cpu, 0) - before.get(cpu, 0)))
    except (OSError, ValueError, IndexError):
        return str(allowed[len(allowed) // 2])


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    program = os.path.join(build, "shell", "vududa")
    benches = os.path.join(build, "bench")
    table = Table()
    scratch = tempfile.mkdtemp(prefix="vududa-table-")
    record = os.path.join(scratch, "watched.rec")
    headless_env = dict(os.environ, VUDUDA_HOME=scratch)
    try:
        run_measured([program, "--headless", "--seed", "3", "--record", record], headless_env)
        window = Window(program, record)

        try:
            frame, peak, first, board, owners = window.per_frame(args.runs, watch=True)
            table.add(f"Window with the board drawn (--watch, offscreen), CPU a frame ({LONG} - {SHORT} frames)",
                      f"{frame:.1f} ms", "33.3 ms (30 fps)", f"{frame / 33.3:.2f}", "<= 16 ms", frame <= 16.0)
            table.add("Same, peak RSS", f"{peak:.0f} MiB", "", "", "< 150 MB", peak * 1.048576 < 150.0)
            if owners:
                table.add("Same, resident by owner near the end",
                          ", ".join(f"{name} {mib:.1f} MiB" for name, mib in owners.items()), "", "", "", None)
            table.add("Spawn to first frame (--watch)", f"{first:.0f} ms", "", "", "", None)
            table.add("Spawn to first board (--watch)", f"{board:.0f} ms", "", "", "<= 500 ms", board <= 500.0)
            if window.waits:
                table.add("Same, each step after the first frame (time since the step before)",
                          ", ".join(f"{name} {statistics.median(ms):.0f} ms" for name, ms in window.waits.items()),
                          "", "", "", None)
        except Exception as error:  # one failed row leaves the others standing
            table.fail("Window with the board drawn (--watch)", error)

        try:
            frame, peak, _, _, owners = window.per_frame(args.runs, watch=False)
            table.add("Front screens only (fresh home), CPU a frame", f"{frame:.1f} ms", "11.6 ms (before)",
                      f"{frame / 11.6:.2f}", "keep", frame <= 11.6 * 1.1)
            table.add("Same, peak RSS", f"{peak:.0f} MiB", "", "", "< 120 MB", peak * 1.048576 < 120.0)
            if owners:
                table.add("Same, resident by owner near the end",
                          ", ".join(f"{name} {mib:.1f} MiB" for name, mib in owners.items()), "", "", "", None)
        except Exception as error:
            table.fail("Front screens only", error)

        try:
            # Each board in a process of its own: the peak is the whole process's so far.
            for case, label in (("Calm", "calm"), ("Busiest", "busiest")):
                results = benchmark_json(os.path.join(benches, "shell_bench"), f"BM_DrawnFrame{case}/")
                frame = next(iter(results.values()))
                if frame.get("error_occurred"):
                    raise RuntimeError(frame.get("error_message", "failed"))
                table.add(f"DrawnFrameBench, {label} board: fragments per window pixel",
                          f"{frame['fragments_per_pixel']:.2f}", "", "", "<= 1.2" if case == "Busiest" else "",
                          frame["fragments_per_pixel"] <= 1.2 if case == "Busiest" else None)
                table.add("Same, process CPU a frame; peak; by owner",
                          f"{frame['cpu_time']:.1f} ms; {frame['peak_mb']:.0f} MiB; heap {frame['heap_mb']:.0f}, "
                          f"C library {frame['libc_mb']:.0f} (+{frame['libc_free_mb']:.0f} free), "
                          f"driver code {frame['driver_code_mb']:.0f}, files {frame['file_mb']:.0f}, "
                          f"anonymous {frame['anon_mb']:.0f} MiB", "", "", "", None)
        except Exception as error:
            table.fail("DrawnFrameBench", error)

        try:
            cpu_id = idlest_processor()
            results = benchmark_json(os.path.join(benches, "game_play_bench"), "BM_HeadlessGame", cpu_id)
            speed = next(iter(results.values()))["x_realtime"]
            table.add(f"Headless game, HeadlessGameBench, one processor (#{cpu_id})", f"{speed:.0f}x real time",
                      "", "", ">= 1,000x", speed >= 1000.0)
        except Exception as error:
            table.fail("Headless game, HeadlessGameBench", error)

        try:
            speeds = []
            for _ in range(args.runs):
                out = tempfile.TemporaryFile()
                cpu, _, wall, _, _, _ = run_measured([program, "--headless", "--games", "8"], headless_env, stdout=out)
                out.seek(0)
                game_seconds = 0.0
                for line in out.read().decode(errors="replace").splitlines():
                    fields = line.split()
                    if len(fields) >= 3 and fields[-2:] == ["game", "over"] and fields[0].endswith("s"):
                        game_seconds += float(fields[0][:-1])
                speeds.append((game_seconds / cpu, game_seconds / wall))
            per_cpu = statistics.median(s[0] for s in speeds)
            per_wall = statistics.median(s[1] for s in speeds)
            table.add("--headless --games 8, whole process, game time a CPU second", f"{per_cpu:.0f}x",
                      f"{per_wall:.0f}x a wall second", "", ">= 1,000x a CPU second", per_cpu >= 1000.0)
        except Exception as error:
            table.fail("--headless --games 8", error)

        try:
            results = benchmark_json(os.path.join(benches, "runtime_bench"), "Churn/(Heap|Mimalloc|GlibcMalloc)/",
                                     extra=["--benchmark_repetitions=5", "--benchmark_min_time=0.2",
                                            "--benchmark_enable_random_interleaving=true",
                                            "--benchmark_report_aggregates_only=true"])
            for threads in (1, 8):
                time_of = lambda kind: results[f"Churn/{kind}/real_time/threads:{threads}_median"]["real_time"]
                ours, mimalloc, glibc = time_of("Heap"), time_of("Mimalloc"), time_of("GlibcMalloc")
                table.add(f"Heap churn, {threads} thread{'s' if threads > 1 else ''}", f"{ours:.2f} ns",
                          f"{mimalloc:.2f} ns mimalloc ({ours / glibc:.2f}x glibc's time)", f"{ours / mimalloc:.2f}x",
                          "<= 1.0x", ours <= mimalloc)
        except Exception as error:
            table.fail("Heap churn", error)

        try:
            results = benchmark_json(os.path.join(benches, "text_bench"),
                                     "BM_Shape_ArabicOneLine|BM_HarfBuzzShape_Arabic|BM_LayoutAndMesh_ArabicOneLine",
                                     idlest_processor(),
                                     ["--benchmark_repetitions=7", "--benchmark_min_time=0.2",
                                      "--benchmark_enable_random_interleaving=true",
                                      "--benchmark_report_aggregates_only=true"])
            time_of = lambda name: results[f"{name}_median"]["cpu_time"] / 1000.0
            ours, harfbuzz = time_of("BM_Shape_ArabicOneLine"), time_of("BM_HarfBuzzShape_Arabic")
            whole = time_of("BM_LayoutAndMesh_ArabicOneLine")
            table.add("Text line, Arabic, shaping alone (200 characters)", f"{ours:.1f} us",
                      f"{harfbuzz:.1f} us HarfBuzz", f"{ours / harfbuzz:.2f}x", "<= 1.0x", ours <= harfbuzz)
            table.add("Same, with layout and mesh", f"{whole:.1f} us", f"{harfbuzz:.1f} us HarfBuzz",
                      f"{whole / harfbuzz:.2f}x", "", None)
        except Exception as error:
            table.fail("Text line, Arabic", error)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    table.print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
