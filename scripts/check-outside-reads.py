#!/usr/bin/env python3
"""Fails when the product's code reads a number from outside data by any way but the typed reads.

Every file, save, download and server answer the product reads is outside data, and its numbers
pass the one rule's typed reads (data/json/OutsideAmount.h and the data store's Read/Get forms):
a gain, a balance or record field, a factor, a moment, a count, a number written as text, each
read at full width and kept within its kind's range. Outside the data layer (data/, and the data
store that defines its own forms of the reads) the product may not call the raw reads beside them:

- the reads that keep an integer's low 32 bits (...Truncating);
- the JSON layer's and the store's raw integer and decimal reads (GetInt64, TryGetInt64,
  GetDouble, TryGetDouble, a JsonDomInteger's or JsonDomDouble's value taken by hand);
- the JSON library's asInt, asUInt, asInt64, asUInt64, asLargestInt, asDouble and asFloat;
- text-to-number calls (atoi, atol, atoll, atof, the strto... family, the sto... family, sscanf
  with a number form) and the project's own text-number parsers;
- a narrowing of an outside number: a 64-bit read (raw, or a typed moment) cast to or kept in a
  narrower integer on its line or on a later one, and a decimal read cast to an integer.

The readers of the game's own package (scene, font, layout and map files that ship with the
program and are never replaced by a server) are listed below, each with its reason; so are the
outside readers not yet moved onto the typed reads, each with the number of raw reads it holds
today, so that none can gain another (the list only shrinks). Tests, fuzz targets, benchmarks and
tools may call anything.

Usage: check-outside-reads.py [repository root]   (exit status 1 on any finding, each named by
file and line)
"""
import os
import re
import sys

# Folders that hold no product code.
NOT_PRODUCT = {"tests", "fuzz", "bench", "tools", "docs", "scripts", "assets", "cmake", "build", ".git", ".ci"}

# The data layer holds the typed reads and the raw reads they are made of.
DATA_LAYER = ("data" + os.sep,)
DEFINERS = {
    os.path.join("profile", "store", "JsonSettingsStore.h"),
    os.path.join("profile", "store", "JsonSettingsStore.cpp"),
}

# Readers of the program's own package only: what they read ships with the program, no server or
# download replaces it, so its numbers are the program's own. One line of reason each.
PACKAGE_READERS = {
    "palo/scene3d/TMXXMLParser.cpp": "tile maps of the package's scenes",
    "palo/scene3d/TMXLayer.cpp": "tile map layers of the package's scenes",
    "palo/scene/SpriteFrameCache.cpp": "sprite sheet lists of the package",
    "palo/scene/ParticleSystem.cpp": "particle definitions of the package",
    "palo/scene/GeometryFromText.cpp": "rectangles and points in the package's property lists",
    "palo/runtime/PropertyList.cpp": "property lists of the package",
    "palo/runtime/Value.cpp": "values of the package's property lists and scene files",
    "palo/runtime/Value.h": "values of the package's property lists and scene files",
    "palo/runtime/Utils.cpp": "the engine's number-from-text helper for package files",
    "palo/runtime/Utils.h": "the engine's number-from-text helper for package files",
    "palo/runtime/FileUtils.cpp": "the package's file lookup lists",
    "palo/runtime/DisplayLinkDirector.cpp": "the package's engine configuration",
    "palo/renderer/FontCharMap.cpp": "character map fonts of the package",
    "palo/renderer/FontFNT.cpp": "bitmap font descriptions of the package",
    "palo/loader/SceneFileText.h": "the package's scene files",
    "palo/loader/WidgetReader.cpp": "the package's scene files",
    "palo/readers/SpriteReader.cpp": "the package's scene files",
    "palo/readers/SceneXmlConverter.cpp": "the package's scene files",
    "palo/readers/ReaderFamily.cpp": "the package's scene files",
    "palo/legacy/WidgetPropertiesReader0300.cpp": "the package's layout files",
    "palo/legacy/ActionObject.cpp": "the package's layout animations",
    "palo/legacy/ActionNode.cpp": "the package's layout animations",
    "palo/legacy/GUIReader.cpp": "the package's layout files",
    "palo/legacy/ComponentRecord.cpp": "the package's layout files",
    "palo/legacy/ComAudio.cpp": "the package's layout files",
    "palo/armature/DataReaderBinary.cpp": "the package's armature files",
    "text/fonts/PolygonFont.cpp": "the package's polygon fonts",
    "text/fonts/BmpFont.cpp": "the package's bitmap fonts",
    "text/fonts/DescriptionText.cpp": "the package's font descriptions",
    "engine3d/scene/ExtensionReader.cpp": "the package's 3D scene files",
    "palo/scene/JsonValueHelper.cpp": "the package's scene and armature files",
    "palo/scene3d/Bundle3D.cpp": "the package's 3D model bundles",
    "sdk/core/VantaLog.cpp": "the platform SDK's log configuration, in the package's resource folder",
}

# Numbers that come from no file, answer or save: the parsers themselves (whose callers answer for
# what they parse) and what the person starting the program gives it. One line of reason each.
NOT_OUTSIDE = {
    "runtime/Scanf.cpp": "the formatted-input routine itself, which its callers answer for",
    "runtime/Scanf.h": "the formatted-input routine itself, which its callers answer for",
    "runtime/NumberText.cpp": "the text-number parsers themselves, which their callers answer for",
    "runtime/NumberText.h": "the text-number parsers themselves, which their callers answer for",
    "shell/main.cpp": "the command line's options, each checked against its range",
    "net/NetHub.cpp": "the options string the program itself passes to the network library",
    "server/BackendSettings.cpp": "the environment's download deadline, set by whoever starts the program",
    "platform/Properties.cpp": "the platform layer's own properties, which it writes itself at its start",
    "platform/System.cpp": "the platform layer's own properties, which it writes itself at its start",
    "app/AppUtilities.cpp": "the price-text parser itself, whose caller passes its result through the amount rule",
    "sdk/core/VantaNetworkImpl.cpp": "a request parameter the program writes as text, going out, not read in",
}

# Outside readers whose raw reads are still to move onto the typed reads: each may hold no more
# raw reads than it does today (the count), and comes off the list once it holds none.
NOT_YET_MOVED = {
    "sdk/core/VantaLegacyRecords.cpp": (2, "the platform SDK's stored records of the old form, whose integer fields drop their fraction and clamp"),
}

TRUNCATING_CALL = re.compile(r"\b(?:Get|TryGet)IntTruncating\s*\(")
RAW_JSON_READ = re.compile(
    r"(?:\bJsonUtil::(?:GetInt64|GetDouble)\s*\(|(?:->|\.)\s*(?:Try)?Get(?:Int64|Double)\s*\(|\bTryGet(?:Int64|Double)\s*\()")
# A node's value taken by hand (a value written into a node is no read).
RAW_NODE_VALUE = re.compile(r"JsonDom(?:Integer|Double)\s*\*\s*>\s*\([^;]*\)\s*->\s*mValue(?!\s*[&|^+\-*/]?=(?!=))")
JSONCPP_READ = re.compile(r"\.\s*as(?:Int|UInt|Int64|UInt64|LargestInt|LargestUInt|Double|Float)\s*\(\s*\)")
TEXT_PARSE = re.compile(
    r"(?<![\w.>:])(?:std::)?(?:atoi|atol|atoll|atof|strtol|strtoll|strtoul|strtoull|strtod|strtof|strtold|"
    r"stoi|stol|stoll|stoul|stoull|stod|stof|stold)\s*\(")
SSCANF_NUMBER = re.compile(r"\b(?:std::|StdC::)?[Vv]?[Ss]scanf(?:16)?\s*\([^;]*%[0-9*]*(?:hh|h|ll|l|j|z|t|L|I64)?[diouxXeEfgGaA]")
# The project's own text-number parsers (the runtime's strto... forms), answerable like strtol.
OWN_TEXT_PARSER = re.compile(r"\bStrto(?:I64|I32|U32|I64_16|U32_16)\s*\(")

NARROW_TYPE = r"(?:std::)?(?:u?int(?:8|16|32)_t|(?:unsigned\s+|signed\s+)?(?:int|short|char|long\s+int)|unsigned|signed|long)"
# A 64-bit read (raw, or a typed moment, whose range is wider than 32 bits) or a raw decimal read,
# as an expression on one line. A typed gain, field or factor is within its range already.
WIDE_READ = (r"(?:JsonDom(?:Integer|Double)|\bGet(?:Int64|Double)\s*\(|\bTryGet(?:Int64|Double)\s*\(|"
             r"\.\s*as(?:Int64|UInt64|LargestInt|Double|Float)\s*\(|\bReadTime\s*\()")
NARROWING_CAST = re.compile(r"static_cast<\s*" + NARROW_TYPE + r"\s*>\s*\([^;]*" + WIDE_READ)
NARROWING_INIT = re.compile(r"(?<![\w:])" + NARROW_TYPE + r"\s+\w+\s*=\s*[^;]*" + WIDE_READ)
# A variable a 64-bit or decimal read fills: "int64_t x = ...read..." or "read(..., x)".
WIDE_VARIABLE_INIT = re.compile(r"\b(?:int64_t|long\s+long|double|float|auto)\s+(\w+)\s*=\s*[^;]*" + WIDE_READ)
WIDE_VARIABLE_CALL = re.compile(r"\b(?:GetInt64|GetDouble|TryGetInt64|TryGetDouble|ReadTime|Time|SecondsToMs)\s*\(([^;]*)")
WIDE_VARIABLE_ARGUMENT = re.compile(r"(?:^|,)\s*(\w+)\s*(?=,|\))")

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".inl")


def strip_comment(line):
    at = line.find("//")
    return line if at < 0 else line[:at]


def strip_strings(line):
    return re.sub(r'"(?:[^"\\]|\\.)*"', '""', line)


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


def narrowing_later(code, wide_names):
    """A narrowing of a variable that a 64-bit or decimal read filled on an earlier line."""
    for name in wide_names:
        word = r"\b" + re.escape(name) + r"\b"
        if re.search(r"static_cast<\s*" + NARROW_TYPE + r"\s*>\s*\([^;]*" + word, code):
            return True
        if re.search(r"(?<![\w:])" + NARROW_TYPE + r"\s+\w+\s*(?:=|\{)[^;=]*" + word, code):
            return True
    return False


def raw_reads(code, with_raw, allow_text):
    """The kinds of raw read on a line of code (comments and strings removed)."""
    found = []
    if TRUNCATING_CALL.search(code):
        found.append("a truncating read")
    if with_raw:
        if RAW_JSON_READ.search(code) or RAW_NODE_VALUE.search(code):
            found.append("a raw numeric read")
        if JSONCPP_READ.search(code):
            found.append("a raw JSON library read")
    if not allow_text and (TEXT_PARSE.search(code) or OWN_TEXT_PARSER.search(code)):
        found.append("a text-to-number parse")
    return found


def check_file(relative, path):
    """(findings, count of raw reads) of one product file."""
    posix = relative.replace(os.sep, "/")
    data_layer = relative.startswith(DATA_LAYER) or relative in DEFINERS
    package = posix in PACKAGE_READERS
    if posix in NOT_OUTSIDE:
        return [], 0
    findings = []
    raw = 0
    wide_names = set()
    with open(path, encoding="utf-8", errors="replace") as handle:
        lines = handle.readlines()
    for number, line in enumerate(lines, 1):
        code = strip_comment(line)
        quoted = code
        code = strip_strings(code)
        if re.match(r"[A-Za-z_].*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?\{\s*$", code):
            # A new function at the file's top level: the variables of the last one are gone.
            wide_names.clear()
        kinds = []
        if not data_layer:
            kinds = raw_reads(code, not package, package)
            if not package and SSCANF_NUMBER.search(quoted):
                kinds.append("a text-to-number parse")
        for kind in kinds:
            if kind != "a truncating read":
                raw += 1
            findings.append((number, kind))
        if not data_layer and not package:
            narrowed = NARROWING_CAST.search(code) or NARROWING_INIT.search(code) or narrowing_later(code, wide_names)
            if narrowed:
                raw += 1
                findings.append((number, "a narrowing of a 64-bit or decimal read"))
        for match in WIDE_VARIABLE_INIT.finditer(code):
            wide_names.add(match.group(1))
        # The out argument of such a read (every plain name among its arguments: the others are
        # a node, a key or a kind, which no code narrows).
        for call in WIDE_VARIABLE_CALL.finditer(code):
            for match in WIDE_VARIABLE_ARGUMENT.finditer(call.group(1)):
                if not match.group(1).isdigit():
                    wide_names.add(match.group(1))
    return findings, raw


def check(root):
    findings = []
    for relative, path in product_files(root):
        found, raw = check_file(relative, path)
        posix = relative.replace(os.sep, "/")
        pending = NOT_YET_MOVED.get(posix)
        for number, kind in found:
            if pending and kind != "a truncating read" and raw <= pending[0]:
                continue
            findings.append(f"{posix}:{number}: {kind} of outside data; read its numbers through the rule's typed "
                            "reads (data/json/OutsideAmount.h, the data store's Read forms)")
        if pending and raw < pending[0]:
            findings.append(f"{posix}:1: holds {raw} raw read(s), fewer than the {pending[0]} listed: lower its count "
                            "in scripts/check-outside-reads.py (or take it off the list at 0)")
    return findings


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    findings = check(root)
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} raw or narrow read(s) of outside numbers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
