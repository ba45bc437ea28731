#!/usr/bin/env python3
"""Every template the code fills through FormatCheckedTemplate names a text of the English table,
and the English template the call falls back on is that very text. A call whose fallback says
something else is a text put to a job its table's words were not written for (a trophy count in
a power-up rule's "%s required"): each language's translation of the id then reads wrong there.

The id and the English template are read where the call gives them as literals or as constants
of its file or of the header beside it; a call that passes them on from its own caller is read
where that caller's constants are.

Usage: check_code_templates.py SOURCE_ROOT
"""
import os
import re
import sys

CODE_FOLDERS = ("app", "board", "devtools", "game", "profile", "screens", "server", "services", "shell", "text")
CALL = re.compile(r'FormatCheckedTemplate\(\s*(nullptr|[A-Za-z_][A-Za-z_0-9:]*|"(?:[^"\\]|\\.)*")\s*,\s*'
                  r'([A-Za-z_][A-Za-z_0-9:]*|"(?:[^"\\]|\\.)*")')


def english_table(root):
    texts = {}
    with open(os.path.join(root, "tools/assetgen/strings/StringDefines_ENG_US.txt"), encoding="utf-8") as stream:
        for line in stream:
            line = line.rstrip("\n")
            if line.startswith("STRID_") and " = " in line:
                key, text = line.split(" = ", 1)
                texts[key] = text
    return texts


def literal(text):
    """A C++ string literal's text (its escapes are only quotes and backslashes here)."""
    return re.sub(r'\\(["\\])', r"\1", text[1:-1])


def resolve(argument, source):
    """The argument's text: a literal, or a constant of the source given a literal; None else."""
    if argument.startswith('"'):
        return literal(argument)
    name = argument.split("::")[-1]
    found = re.search(r"\b" + re.escape(name) + r'\s*=\s*("(?:[^"\\]|\\.)*")', source)
    return literal(found.group(1)) if found else None


def faults(root):
    english = english_table(root)
    found = []
    checked = 0
    for folder in CODE_FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as stream:
                    source = stream.read()
                if "FormatCheckedTemplate(" not in source:
                    continue
                header = os.path.splitext(path)[0] + ".h"
                if path.endswith(".cpp") and os.path.exists(header):
                    with open(header, encoding="utf-8", errors="replace") as stream:
                        source += stream.read()
                where = os.path.relpath(path, root)
                for call in CALL.finditer(source):
                    if call.group(1) == "nullptr":
                        continue
                    key, fallback = resolve(call.group(1), source), resolve(call.group(2), source)
                    if key is None or fallback is None:
                        continue
                    checked += 1
                    if key not in english:
                        found.append("%s: %s is no id of the English table" % (where, key))
                    elif english[key] != fallback:
                        found.append('%s: %s falls back on "%s", where the English table says "%s"' % (where, key, fallback, english[key]))
    return found, checked


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found, checked = faults(sys.argv[1])
    for fault in found:
        print(fault)
    # The calls are found: a pattern that reads none proves nothing.
    if checked < 25:
        print("only %d calls read" % checked)
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
