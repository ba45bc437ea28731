#!/usr/bin/env python3
"""The outside-reads check names every raw or narrowing read of an outside number in the
product's code by file and line, in each of its forms, and leaves alone tests, comments, the data
layer, the readers of the program's own package and the outside readers still listed with their
counts (while they hold no more raw reads than listed).

Usage: check_outside_reads_test.py <path of scripts/check-outside-reads.py>
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

FILES = {
    # A server answer read at 32 bits, once through the JSON layer and once through the store.
    "server/Answer.cpp": "#include \"x.h\"\n\nvoid Read() {\n    JsonUtil::GetIntTruncating(node, value);\n}\n",
    "profile/player/Save.cpp": "int32_t a = store->TryGetIntTruncating(u\"k\", v);\nint32_t b = store->GetIntTruncating(\"k\");\n",
    # A node's value taken by hand, kept whole and narrowed by a cast and by a narrower variable.
    "services/store/Cast.cpp": "\n\nids.push_back(static_cast<int32_t>(static_cast<Json::JsonDomInteger*>(node)->mValue));\n"
                               "const int32_t id = static_cast<const Json::JsonDomInteger*>(node)->mValue;\n"
                               "const int64_t wide = static_cast<Json::JsonDomInteger*>(node)->mValue;\n"
                               "static_cast<Json::JsonDomInteger*>(node)->mValue = 5;\n",
    # The raw integer and decimal reads of the JSON layer, the store and the JSON library.
    "screens/Raw.cpp": "JsonUtil::GetInt64(JsonUtil::GetMember(n, \"id\"), id);\n"
                       "store->TryGetDouble(u\"k\", factor);\n"
                       "const int64_t at = Store()->GetInt64(u\"k\");\n"
                       "store.TryGetInt64(u\"k\", at, root);\n"
                       "const double rate = JsonUtil::GetDouble(node, rate);\n",
    "sdk/Library.cpp": "const int64_t code = answer[\"code\"].asInt64();\n"
                       "double when = stored.asDouble();\n"
                       "unsigned flags = value.asUInt();\n",
    # A narrowing on a later line, into each narrower integer, of a 64-bit moment read whole.
    "services/Later.cpp": "void Read() {\n"
                          "    int64_t moment = 0;\n"
                          "    store->ReadTime(u\"k\", Kind::kSeconds, moment);\n"
                          "    int a = moment;\n"
                          "    unsigned b = static_cast<unsigned>(moment);\n"
                          "    short c = moment / 1000;\n"
                          "    char d = moment;\n"
                          "    const int32_t e = static_cast<int32_t>(moment + 1);\n"
                          "    const int64_t f = moment;\n"
                          "}\n"
                          "void Other() {\n"
                          "    int moment = 3;\n"
                          "    int g = moment;\n"
                          "}\n",
    # A decimal read cast to an integer, on its line and on a later one.
    "game/Decimal.cpp": "void Pay() {\n"
                        "    int64_t wide = 0;\n"
                        "    const double factor = 2.5;\n"
                        "    Json::OutsideAmount::Time(seconds, kind, wide, \"t\");\n"
                        "    const int32_t coins = static_cast<int32_t>(wide * 10);\n"
                        "    long count = value[\"n\"].isNumeric() ? static_cast<long>(value[\"n\"].asDouble()) : 0;\n"
                        "    const int32_t fine = static_cast<int32_t>(factor);\n"
                        "}\n",
    # Text parses: the C library's, the standard library's, sscanf's number forms, our own.
    "app/Text.cpp": "int n = std::atoi(text.c_str());\n"
                    "const long v = strtol(text, &end, 10);\n"
                    "const int s = std::stoi(text);\n"
                    "std::sscanf(text.c_str(), \"%d-%d\", &a, &b);\n"
                    "StdC::Sscanf(value, \"%I64d\", &result);\n"
                    "const int32_t own = Zazi::StdC::StrtoI32(text, nullptr, 10);\n"
                    "const double d = std::stod(text);\n",
    # None of these is a finding.
    "game/core/Fine.cpp": "// GetIntTruncating(node, value) keeps low bits; atoi(text) too\nstore->ReadGain(u\"k\", kind, v);\n"
                          "const char* name = \"atoi(x) GetInt64(y)\";\nstd::sscanf(text, \"%15s\", word);\n"
                          "const std::string t = std::to_string(value);\nJsonOutsideAmount::TextGain(text, 1, kind, v, \"s\");\n"
                          "store->ReadFactor(u\"k\", 10.0, factor);\nconst int32_t ok = static_cast<int32_t>(factor);\n",
    "tests/server/AnswerTest.cpp": "JsonUtil::GetIntTruncating(node, value);\nint n = atoi(s);\n",
    "data/json/JsonUtil.cpp": "bool GetIntTruncating(const JsonDomNode* node, int32_t& out) {\n"
                              "    const int64_t v = static_cast<const JsonDomInteger*>(node)->mValue;\n",
    "data/json/OutsideAmount.cpp": "out = static_cast<int32_t>(static_cast<const Json::JsonDomInteger*>(node)->mValue);\n",
    "palo/renderer/FontFNT.cpp": "const int id = std::atoi(field);\n",
    "shell/main.cpp": "const unsigned long long value = std::strtoull(text, &end, 10);\n",
}

EXPECTED = sorted([
    ("profile/player/Save.cpp:1", "a truncating read"),
    ("profile/player/Save.cpp:2", "a truncating read"),
    ("server/Answer.cpp:4", "a truncating read"),
    ("services/store/Cast.cpp:3", "a raw numeric read"),
    ("services/store/Cast.cpp:3", "a narrowing of a 64-bit or decimal read"),
    ("services/store/Cast.cpp:4", "a raw numeric read"),
    ("services/store/Cast.cpp:4", "a narrowing of a 64-bit or decimal read"),
    ("services/store/Cast.cpp:5", "a raw numeric read"),
    ("screens/Raw.cpp:1", "a raw numeric read"),
    ("screens/Raw.cpp:2", "a raw numeric read"),
    ("screens/Raw.cpp:3", "a raw numeric read"),
    ("screens/Raw.cpp:4", "a raw numeric read"),
    ("screens/Raw.cpp:5", "a raw numeric read"),
    ("sdk/Library.cpp:1", "a raw JSON library read"),
    ("sdk/Library.cpp:2", "a raw JSON library read"),
    ("sdk/Library.cpp:3", "a raw JSON library read"),
    ("services/Later.cpp:4", "a narrowing of a 64-bit or decimal read"),
    ("services/Later.cpp:5", "a narrowing of a 64-bit or decimal read"),
    ("services/Later.cpp:6", "a narrowing of a 64-bit or decimal read"),
    ("services/Later.cpp:7", "a narrowing of a 64-bit or decimal read"),
    ("services/Later.cpp:8", "a narrowing of a 64-bit or decimal read"),
    ("game/Decimal.cpp:5", "a narrowing of a 64-bit or decimal read"),
    ("game/Decimal.cpp:6", "a raw JSON library read"),
    ("game/Decimal.cpp:6", "a narrowing of a 64-bit or decimal read"),
    ("app/Text.cpp:1", "a text-to-number parse"),
    ("app/Text.cpp:2", "a text-to-number parse"),
    ("app/Text.cpp:3", "a text-to-number parse"),
    ("app/Text.cpp:4", "a text-to-number parse"),
    ("app/Text.cpp:5", "a text-to-number parse"),
    ("app/Text.cpp:6", "a text-to-number parse"),
    ("app/Text.cpp:7", "a text-to-number parse"),
])

OFFENDERS = ("server/Answer.cpp", "profile/player/Save.cpp", "services/store/Cast.cpp", "screens/Raw.cpp",
             "sdk/Library.cpp", "services/Later.cpp", "game/Decimal.cpp", "app/Text.cpp")


def write(root, name, text):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def run(script, root):
    result = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    found = []
    for line in result.stdout.splitlines():
        where, _, rest = line.partition(": ")
        found.append((where.rsplit(":", 1)[0] + ":" + where.rsplit(":", 1)[1] if where.count(":") else where,
                      rest.split(" of outside data")[0]))
    return result, sorted(found)


def main():
    script = sys.argv[1]
    spec = importlib.util.spec_from_file_location("check_outside_reads", script)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for name, text in FILES.items():
            write(root, name, text)
        result, found = run(script, root)
        if result.returncode != 1 or found != EXPECTED:
            failures.append(f"exit {result.returncode}; found {found}\nexpected {EXPECTED}\n{result.stdout}{result.stderr}")
        # Mended, the same tree passes.
        for name in OFFENDERS:
            os.remove(os.path.join(root, name))
        result, found = run(script, root)
        if result.returncode != 0:
            failures.append("a tree without raw reads did not pass:\n" + result.stdout + result.stderr)
        # A listed reader may keep the raw reads it holds, never gain one, and must lower its count
        # once it holds fewer.
        if module.NOT_YET_MOVED:
            listed, (count, _) = sorted(module.NOT_YET_MOVED.items())[0]
            for held, expected in ((count, []), (count + 1, [f"{listed}:{i}" for i in range(1, count + 2)]), (count - 1, [f"{listed}:1"])):
                write(root, listed, "".join(f"JsonUtil::GetInt64(JsonUtil::GetMember(n, \"v{i}\"), v{i});\n" for i in range(held)))
                result, found = run(script, root)
                named = sorted(where for where, _ in found)
                if named != sorted(expected) or (result.returncode != 0) != bool(expected):
                    failures.append(f"{listed} holding {held} raw reads (listed {count}): exit {result.returncode}, "
                                    f"named {named}, expected {sorted(expected)}\n{result.stdout}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
