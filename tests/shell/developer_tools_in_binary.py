#!/usr/bin/env python3
"""The developer tools are in the program exactly when it is built with them: the product's
symbol table names none of their classes, and its bytes hold none of the scene readers' names
the object factory would register. A developer build names every one, so the check itself is
shown to find them.

usage: developer_tools_in_binary.py PROGRAM on|off
"""
import subprocess
import sys

# One class or function of each tool: the cheats, the replay, the menus, the overlay.
SYMBOLS = [
    "Zazi::RivoriApp::RegisterDebugCheats",
    "Zazi::RivoriApp::SlowDownQuadrelCheat",
    "Zazi::RivoriApp::SimulateNetworkConnectionLostCheat",
    "Zazi::RivoriApp::ReplayLastGame",
    "Zazi::RivoriApp::PaloSceneCheatMenu::",
    "Zazi::RivoriApp::PaloDebugMenu::",
    "Zazi::RivoriApp::PaloSceneBattleDebugMenu::",
    "Zazi::RivoriApp::CoDebugBaseView::",
    "Zazi::RivoriApp::CoDebugGameView::",
    "Zazi::RivoriApp::DeveloperSceneViewBuilder::",
    "Zazi::RivoriApp::RegisterDeveloperScreens",
]
# Names registered with the object factory by the developer screens.
READERS = ["PaloSceneCheatMenuReader", "PaloDebugMenuReader", "PaloSceneBattleDebugMenuReader"]


def main():
    program, expected = sys.argv[1], sys.argv[2] == "on"
    names = subprocess.run(["nm", "-C", program], check=True, capture_output=True, text=True).stdout
    with open(program, "rb") as f:
        data = f.read()
    faults = []
    for symbol in SYMBOLS:
        if (symbol in names) != expected:
            faults.append(("missing symbol " if expected else "symbol in the product: ") + symbol)
    for reader in READERS:
        if (reader.encode() in data) != expected:
            faults.append(("missing reader " if expected else "reader in the product: ") + reader)
    for fault in faults:
        print(fault)
    if not names.strip():
        print("the program has no symbol table")
        return 1
    print("%d names checked, developer tools %s" % (len(SYMBOLS) + len(READERS), "present" if expected else "absent"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
