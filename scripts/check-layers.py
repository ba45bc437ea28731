#!/usr/bin/env python3
"""Fails when a library reaches up or sideways.

Each library directory has a level; a library may include headers only from libraries on a
lower level (and its own), and its CMake target may link only those. Libraries on the same
level are neighbours and must not see each other. The executables' entry points (the
composition roots), tests, benchmarks and tools may include anything.

Usage: check-layers.py [repository root]   (exit status 1 on any finding)
"""
import os
import re
import sys

# Bottom to top. A library's folder is the longest prefix in this table that matches a path; no
# library folder lies inside another's (each library's include folder is its own).
LEVELS = [
    ("runtime", 0),
    # Files, data formats and the save game; the network library.
    ("data", 1),
    ("net", 1),
    # The platform system and its modules, the GL ES driver, the data store and player record.
    ("platform", 2),
    ("graphics", 2),
    ("profile", 2),
    # The desktop host (window, frame loop and display, which make GL contexts), the 3D engine,
    # text and fonts, the platform SDK, and the generic game engine.
    ("host", 3),
    ("engine3d", 3),
    ("text", 3),
    ("sdk", 3),
    ("game/core", 3),
    # The UI engine, one library per subsystem, on the platform and the GL ES driver.
    # The rendering (commands, textures, programs and their states) sits below the scene graph:
    # drawing nodes issue its commands and hold its program states, while the rendering sees
    # nodes and cameras only by name.
    ("palo/runtime", 4),
    ("palo/renderer", 5),
    ("palo/scene", 6),
    ("palo/widgets", 7),
    ("palo/scene3d", 7),
    # The armature data (records, readers, manager) and later the armature runtime: the node
    # readers (level 9) create armatures and the render component (level 10) loads their files.
    ("palo/armature", 7),
    ("palo/loader", 8),
    ("palo/readers", 9),
    ("palo/timeline", 10),
    ("palo/legacy", 10),
    # The falling-block game: power-ups and finishers, the game's own engine, the statistics of a
    # finished game, and the game assembled and played (data, engine builder, controller, runs).
    ("game/powerups", 4),
    ("game/fervo", 5),
    ("game/stats", 6),
    ("game/play", 7),
    # Audio resolves sound files through the UI engine's runtime and reads the game's settings.
    ("audio", 5),
    # Server commands, downloads and the cloud save.
    ("server", 8),
    # Store, telemetry and social services as far as the application below the screens
    # needs them.
    ("services/store", 9),
    ("services/telemetry", 9),
    ("services/social", 9),
    # The application's utilities and input: atlases, fonts, localisation, touch and keys.
    ("app", 10),
    # The ads services decide over the telemetry and the application's clock; the screens ask
    # them for ads.
    ("services/ads", 10.5),
    # The board kit reads the application's feature set and atlases and receives its touches.
    # Beside it, the screen framework (scene manager, screen widgets, popups), which the board
    # animations' UI-engine effect scenes are made of.
    ("board", 11),
    ("screens/framework", 11),
    # The in-game HUD: the game-scene overlay and the UI-engine layers of the power-up effects,
    # which the board animations host.
    ("screens/hud", 12),
    # The board animations, then the game-play scene whose matrix view owns them and whose views
    # emit their particles. The animations only carry the scene's matrix view manager along.
    ("animations", 13),
    ("gameplay", 14),
    # The other screens, one library per screen subsystem; the tutorial and the developer tools
    # run over both the game-play scene and the screens.
    ("screens/menus", 15),
    ("screens/results", 15),
    ("screens/goals", 15),
    ("screens/bonus", 15),
    ("screens/battles", 15),
    ("screens/tournaments", 15),
    ("screens/store", 15),
    # The script runner and the tutorials' scripts drive the game-play scene and talk through the
    # menus' tutorial overlay: on the floor above those screens.
    ("tutorial", 15.2),
    # The developer tools show the battle screens' battles and the game-play scene's engine.
    ("devtools", 15.3),
    # The power-up selection stands between the menus and a game: its console holds the menus'
    # power-up slots.
    ("screens/powerups", 15.5),
    # The menus' tutorial flows and the tutorial manager's rules, over every screen they guide
    # the player through.
    ("screens/tutorial", 15.7),
    # The application module: it creates the managers of every subsystem and runs the frame.
    ("shell", 16),
]

# CMake target of each library folder: its path with "_" for "/".
TARGETS = {folder: folder.replace("/", "_") for folder, _level in LEVELS}

# Sources that belong to an executable, not to the library of their folder.
ENTRY_POINTS = {"shell/main.cpp"}

# Known links that still run against the layers, each with the reason it is not mended yet.
# Every entry here is debt: the check reports it as a warning and fails once it is gone,
# so that the table shrinks with the code.
ALLOWED = {}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_EXT = (".h", ".hpp", ".cpp", ".c", ".inl")


def library_of(path):
    best = None
    for folder, _level in LEVELS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def level_of(folder):
    return dict(LEVELS)[folder]


def may_use(user, used):
    return user == used or level_of(used) < level_of(user)


def check_includes(root, findings, seen_allowed):
    for folder, _level in LEVELS:
        base = os.path.join(root, folder)
        for dirpath, _dirs, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if rel in ENTRY_POINTS or library_of(rel) != folder:
                    continue
                with open(full, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE_RE.match(line)
                        if not match:
                            continue
                        used = library_of(match.group(1))
                        if used is None or may_use(folder, used):
                            continue
                        key = (folder, used)
                        if key in ALLOWED:
                            seen_allowed.add(key)
                            continue
                        findings.append(
                            f"{rel}:{number}: {folder} (level {level_of(folder)}) includes "
                            f"\"{match.group(1)}\" of {used} (level {level_of(used)})")


TARGET_CALL_RE = re.compile(r"vududa_library\(\s*(\w+)(.*?)\)", re.S)


def check_links(root, findings, seen_allowed):
    by_target = {target: folder for folder, target in TARGETS.items()}
    graph = {}
    for folder, target in TARGETS.items():
        cmake = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(cmake):
            continue
        with open(cmake, encoding="utf-8") as stream:
            text = re.sub(r"#[^\n]*", "", stream.read())
        for match in TARGET_CALL_RE.finditer(text):
            if match.group(1) != target:
                continue
            words = match.group(2).split()
            deps = [w for w in words if w in by_target]
            graph[target] = deps
            for dep in deps:
                used = by_target[dep]
                if may_use(folder, used):
                    continue
                key = (folder, used)
                if key in ALLOWED:
                    seen_allowed.add(key)
                    continue
                findings.append(f"{folder}/CMakeLists.txt: {target} (level {level_of(folder)}) links "
                                f"{dep} (level {level_of(used)})")
    # A cycle would need an upward or sideways edge, which is reported above; the walk makes
    # sure that an allowed edge does not close one unseen.
    state = {}

    def visit(node, path):
        state[node] = 1
        for dep in graph.get(node, []):
            if state.get(dep) == 1:
                cycle = path[path.index(dep):] + [dep] if dep in path else [node, dep]
                edges = {(by_target[a], by_target[b]) for a, b in zip(cycle, cycle[1:])}
                if not edges & set(ALLOWED):
                    findings.append("link cycle: " + " -> ".join(cycle))
            elif state.get(dep) is None:
                visit(dep, path + [dep])
        state[node] = 2

    for target in sorted(graph):
        if state.get(target) is None:
            visit(target, [target])


def check_known(root, findings):
    # A library folder missing from the table would escape every check above.
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and not (rel == "." and d == "build")]
        if "CMakeLists.txt" not in filenames:
            continue
        with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8") as stream:
            text = re.sub(r"#[^\n]*", "", stream.read())
        for match in TARGET_CALL_RE.finditer(text):
            if TARGETS.get(rel) != match.group(1):
                findings.append(f"{rel}/CMakeLists.txt: library {match.group(1)} has no level in the table")


def check_nesting(findings):
    # A library inside another's folder would be seen by everything that links the outer one.
    for folder, _level in LEVELS:
        for other, _other_level in LEVELS:
            if other != folder and other.startswith(folder + "/"):
                findings.append(f"{other} lies inside the library folder {folder}: give it a folder of its own")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    findings = []
    seen_allowed = set()
    check_includes(root, findings, seen_allowed)
    check_links(root, findings, seen_allowed)
    check_known(root, findings)
    check_nesting(findings)
    for key in sorted(set(ALLOWED) - seen_allowed):
        findings.append(f"{key[0]} no longer reaches {key[1]}: remove the entry from ALLOWED")
    for key in sorted(seen_allowed):
        print(f"warning: {key[0]} still reaches {key[1]} ({ALLOWED[key]})")
    for finding in findings:
        print(finding)
    if findings:
        print(f"layer check failed: {len(findings)} finding(s); a library may use only libraries on a lower level")
        return 1
    print("layer check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
