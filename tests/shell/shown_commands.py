#!/usr/bin/env python3
"""Runs every command the README and the player's guide show, in their order (the README's
first), and checks that each does what they say of it.

The shown `./run.sh ...` commands run the built program in its place (run.sh passes its options
through); the window's get an end (`--frames`), and the recorded game's path becomes one in a
fresh folder, so that the watch command replays what the record command wrote. Every option of
the guide's options table must be one the program's help lists, `--size` must fit the window as the
table says, and a wrong option or an option of the other mode must be refused with a non-zero
exit code that names it.

Usage: shown_commands.py README GUIDE PROGRAM
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

WINDOW_FRAMES = "20"


def run(program, args, env):
    return subprocess.run([program] + args, env=env, capture_output=True, text=True)


def main():
    readme_path, guide_path, program = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(readme_path, encoding="utf-8") as stream:
        readme = stream.read()
    with open(guide_path, encoding="utf-8") as stream:
        guide = stream.read()
    failures = []
    folder = tempfile.mkdtemp(prefix="vududa-readme-")
    env = dict(os.environ)
    env["VUDUDA_HOME"] = folder
    env.setdefault("ALSOFT_DRIVERS", "null")
    env["SDL_VIDEODRIVER"] = "offscreen"
    # The window's default is chosen by a display; the shown commands name their mode.
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)

    def check(what, result, ok, expectation):
        if not ok:
            failures.append(f"{what}: {expectation} (exit {result.returncode})\n{result.stdout[-600:]}{result.stderr[-600:]}")

    # The shown commands, in order.
    shown = re.findall(r"`\./run\.sh([^`]*)`", readme + "\n" + guide)
    if not shown:
        failures.append("neither the README nor the guide shows a ./run.sh command")
    records = {}
    for line in shown:
        args = shlex.split(line)
        for index, word in enumerate(args):
            if index > 0 and args[index - 1] in ("--record", "--watch"):
                records.setdefault(word, os.path.join(folder, f"game{len(records)}.rec"))
                args[index] = records[word]
        if "--window" in args:
            args += ["--frames", WINDOW_FRAMES]
        result = run(program, args, env)
        what = "./run.sh" + line
        check(what, result, result.returncode == 0, "ends well")
        if "--window" not in args:
            games = int(args[args.index("--games") + 1]) if "--games" in args else 1
            check(what, result, result.stdout.count("final score") == games, f"prints {games} finished game(s)")
        if "--record" in args:
            path = args[args.index("--record") + 1]
            check(what, result, os.path.getsize(path) > 0 if os.path.exists(path) else False, "writes the recorded game")

    # The options' table: each option is the program's, and the help lists it.
    help_result = run(program, ["--help"], env)
    check("--help", help_result, help_result.returncode == 0, "ends well")
    version = run(program, ["--version"], env)
    check("--version", version, version.returncode == 0 and re.match(r"^vududa \d+(\.\d+){2,3}\n$", version.stdout), "prints the version")
    table = guide[guide.index("## Options"):]
    table = table[:table.index("\n\n", table.index("| Option"))]
    options = sorted(set(re.findall(r"`(--[a-z-]+)", table)))
    for option in options:
        if option not in help_result.stdout:
            failures.append(f"the guide's option {option} is not in the help")

    # The size the table promises, and the faults it says are refused.
    sized = run(program, ["--window", "--size", "320x568", "--frames", WINDOW_FRAMES], env)
    check("--window --size 320x568", sized, sized.returncode == 0, "opens a sized window")
    refused = [
        (["--no-such-option"], "--no-such-option"),
        (["--size", "320x568"], "--size"),
        (["--window", "--seed", "3", "--frames", "1"], "--seed"),
        (["--window", "--size", "10x10", "--frames", "1"], "--size"),
        (["--window", "--watch", os.path.join(folder, "missing.rec")], "missing.rec"),
    ]
    for args, named in refused:
        result = run(program, args, env)
        check(" ".join(args), result, result.returncode != 0 and named in result.stderr, f"is refused, naming {named}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
