#!/usr/bin/env python3
"""The outside-reads check names every truncating read in the product's code by file and line,
and leaves tests, comments and the reads' own definitions alone.

Usage: check_outside_reads_test.py <path of scripts/check-outside-reads.py>
"""
import os
import subprocess
import sys
import tempfile

FILES = {
    # A server answer read at 32 bits, once through the JSON layer and once through the store.
    "server/Answer.cpp": "#include \"x.h\"\n\nvoid Read() {\n    JsonUtil::GetIntTruncating(node, value);\n}\n",
    "profile/player/Save.cpp": "int32_t a = store->TryGetIntTruncating(u\"k\", v);\nint32_t b = store->GetIntTruncating(\"k\");\n",
    # A hand cast of a node's value.
    "services/store/Cast.cpp": "\n\nids.push_back(static_cast<int32_t>(static_cast<Json::JsonDomInteger*>(node)->mValue));\n"
                               "const int32_t id = static_cast<const Json::JsonDomInteger*>(node)->mValue;\n",
    # None of these is a finding.
    "game/core/Fine.cpp": "// GetIntTruncating(node, value) keeps low bits\nstore->ReadGain(u\"k\", kind, v);\n"
                          "const int64_t wide = static_cast<Json::JsonDomInteger*>(node)->mValue;\n",
    "tests/server/AnswerTest.cpp": "JsonUtil::GetIntTruncating(node, value);\n",
    "data/json/JsonUtil.cpp": "bool GetIntTruncating(const JsonDomNode* node, int32_t& out) {\n",
}

EXPECTED = [
    "profile/player/Save.cpp:1:",
    "profile/player/Save.cpp:2:",
    "server/Answer.cpp:4:",
    "services/store/Cast.cpp:3:",
    "services/store/Cast.cpp:4:",
]


def main():
    script = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        for name, text in FILES.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(text)
        run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
        found = sorted(line.split(" ", 1)[0] for line in run.stdout.splitlines() if line)
        if run.returncode != 1 or found != EXPECTED:
            print(f"exit {run.returncode}; found {found}; expected {EXPECTED}")
            print(run.stdout + run.stderr)
            return 1
        # Mended, the same tree passes.
        for name in ("server/Answer.cpp", "profile/player/Save.cpp", "services/store/Cast.cpp"):
            os.remove(os.path.join(root, name))
        run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
        if run.returncode != 0:
            print("a tree without narrow reads did not pass:\n" + run.stdout + run.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
