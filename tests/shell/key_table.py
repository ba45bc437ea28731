#!/usr/bin/env python3
"""Checks that the player's guide's key table (docs/playing.md) names every keyboard key the game
answers: its key controller's, and those of the screens that take keys outside a game.

The keys are read from each source: SDL key names, and the character codes the controller gives
for keys of a keyboard (Return, Space, the digits, '*', '#'); the other codes of its table are a
handset's and no keyboard sends them.

With --effects PROGRAM, it then runs PROGRAM's KeyTableInWindowTest, which presses each key of
a game that the table names in a running game of the window and checks that it does what its row
says.

Usage: key_table.py GUIDE KEY_CONTROLLER_SOURCE [SCREEN_SOURCE...] [--effects PROGRAM]
"""
import re
import subprocess
import sys

SDL_NAMES = {"SDLK_z": "Z", "SDLK_x": "X", "SDLK_c": "C", "SDLK_p": "P", "SDLK_ESCAPE": "Escape",
             "SDLK_UP": "Up", "SDLK_DOWN": "Down", "SDLK_LEFT": "Left", "SDLK_RIGHT": "Right",
             "SDLK_RETURN": "Return"}
CODES = {13: "Return", 32: "Space", 35: "#", 42: "*"}


def effects_hold(program):
    """Runs the program's presses of the table's keys; a filter that selects no case is a fault."""
    result = subprocess.run([program, "--gtest_filter=KeyTableInWindowTest.*:KeyTableOneTouchInWindowTest.*:KeyTableRows.*"],
                            capture_output=True, text=True)
    ran = re.search(r"\[  PASSED  \] (\d+) tests?", result.stdout)
    if result.returncode != 0 or not ran or int(ran.group(1)) == 0:
        print("a key of the guide's table does not do what its row says:")
        print(result.stdout[-4000:] + result.stderr[-2000:])
        return False
    return True


def main():
    args = sys.argv[1:]
    program = None
    if "--effects" in args:
        index = args.index("--effects")
        program = args[index + 1]
        del args[index:index + 2]
    guide = open(args[0], encoding="utf-8").read()
    source = "\n".join(open(name, encoding="utf-8").read() for name in args[1:])
    rows = [line for line in guide.splitlines() if line.startswith("| ")]
    table = rows[rows.index(next(r for r in rows if r.startswith("| Key or mouse"))):]
    keys = set()
    for row in table:
        if not row.startswith("| "):
            break
        for cell_key in re.split(r",| or | to ", row.split("|")[1]):
            keys.add(cell_key.strip().split(" ")[0])
    wanted = []
    for name in sorted(set(re.findall(r"\bSDLK_\w+", source))):
        if name not in SDL_NAMES:
            print("the controller answers %s, which this check does not know: name it here and in the guide's key table" % name)
            return 1
        wanted.append(SDL_NAMES[name])
    codes = {int(value) for value in re.findall(r"\{(\d+), kMsgAction", source)}
    codes |= {int(value) for value in re.findall(r"constexpr int32_t kKey\w+ = (\d+);", source)}
    for code in sorted(codes):
        if code in CODES:
            wanted.append(CODES[code])
        elif 48 <= code <= 57:
            wanted.append(chr(code))
    if re.search(r"kKeyDigit1 && key <= kKeyDigit9", source):
        wanted += [str(digit) for digit in range(1, 10)]
    digits_row = any(re.match(r"\| 1 to 9, 0 \|", row) for row in table)
    wanted = list(dict.fromkeys(wanted))
    missing = [key for key in wanted if key not in keys and not (key.isdigit() and digits_row)]
    for key in missing:
        print("the guide's key table leaves out %s, which the game answers" % key)
    if missing:
        return 1
    return 0 if program is None or effects_hold(program) else 1


if __name__ == "__main__":
    sys.exit(main())
