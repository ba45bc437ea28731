#!/usr/bin/env python3
"""Fails when the product's code reads an outside number at less than its full width.

Every file, save, download and server answer the product reads is outside data, and its numbers
pass the one rule's typed reads (data/json/OutsideAmount.h and the data store's Read/Get forms):
a gain, a balance or record field, a factor, a moment, a count, each read at full width and kept
within its kind's range. The reads that keep an integer's low 32 bits say so in their names
(...Truncating) and are refused here wherever the product calls them, as is a JSON integer's
value (a node's, or GetInt64's) narrowed by hand, by a cast or by a narrower variable. Tests, fuzz targets, benchmarks and tools may call anything.

Usage: check-outside-reads.py [repository root]   (exit status 1 on any finding, each named by
file and line)
"""
import os
import re
import sys

# Folders that hold no product code.
NOT_PRODUCT = {"tests", "fuzz", "bench", "tools", "docs", "scripts", "assets", "cmake", "build", ".git", ".ci"}

# The truncating reads themselves, which their own files define.
DEFINERS = {
    os.path.join("data", "json", "JsonUtil.h"),
    os.path.join("data", "json", "JsonUtil.cpp"),
    os.path.join("profile", "store", "JsonSettingsStore.h"),
    os.path.join("profile", "store", "JsonSettingsStore.cpp"),
}

# The rule reads the node's full value and narrows it only after the range check.
NODE_READERS = {
    os.path.join("data", "json", "OutsideAmount.cpp"),
}

TRUNCATING_CALL = re.compile(r"\b(?:Get|TryGet)IntTruncating\s*\(")
# A JSON integer's value cast by hand to a type narrower than 64 bits.
NARROWING_CAST = re.compile(
    r"static_cast<\s*(?:std::)?(?:u?int(?:8|16|32)_t|int|unsigned|short|long\s+int|char)\s*>\s*\("
    r"[^;]*(?:JsonDomInteger|GetInt64\s*\()")
# The same narrowing done by the initialisation of a narrower variable.
NARROWING_INIT = re.compile(
    r"\b(?:std::)?(?:u?int(?:8|16|32)_t|int|unsigned|short|char)\s+\w+\s*=\s*[^;]*(?:JsonDomInteger|GetInt64\s*\()")

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".inl")


def strip_comment(line):
    at = line.find("//")
    return line if at < 0 else line[:at]


def product_files(root):
    for top in sorted(os.listdir(root)):
        if top in NOT_PRODUCT or top.startswith(".") or top.startswith("build"):
            continue
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root), path


def check(root):
    findings = []
    for relative, path in product_files(root):
        if relative in DEFINERS:
            continue
        with open(path, encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                code = strip_comment(line)
                if TRUNCATING_CALL.search(code):
                    findings.append(f"{relative}:{number}: a truncating read of outside data; read it through "
                                    "the rule's typed reads (data/json/OutsideAmount.h)")
                elif relative not in NODE_READERS and (NARROWING_CAST.search(code) or NARROWING_INIT.search(code)):
                    findings.append(f"{relative}:{number}: an outside integer narrowed by a cast; read it through "
                                    "the rule's typed reads (data/json/OutsideAmount.h)")
    return findings


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    findings = check(root)
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} narrow read(s) of outside numbers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
