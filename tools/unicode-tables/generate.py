#!/usr/bin/env python3
"""Writes text/layout/UnicodeTables.cpp from the Unicode Character Database.

The tables cover the Basic Multilingual Plane. Input: the folder of Debian's unicode-data
package (default /usr/share/unicode); the version it must hold is pinned below so that a
different data set is noticed instead of silently changing the committed tables.

Usage: generate.py [--check] [ucd folder] [output file]
  --check compares instead of writing and fails when the committed tables are stale.
"""
import os
import re
import sys

PINNED_VERSION = "15.0.0"

# Script codes the typesetter uses; every other script counts as common (0).
SCRIPTS = {
    "Inherited": 1, "Arabic": 2, "Cyrillic": 12, "Devanagari": 14, "Greek": 18, "Han": 21,
    "Hangul": 22, "Hebrew": 24, "Hiragana": 25, "Katakana": 27, "Latin": 30, "Thai": 50,
}
# Deliberate choices of our own over the data: the micro sign shapes with Greek text, and the
# Hebrew points and Arabic Quranic marks are inherited, so that a mark never starts a script
# segment of its own.
SCRIPT_OVERRIDES = {0x00B5: 18}
for _first, _last in ((0x0591, 0x05A1), (0x05A3, 0x05B9), (0x05BB, 0x05BD), (0x05BF, 0x05BF),
                      (0x05C1, 0x05C2), (0x05C4, 0x05C4), (0x06D6, 0x06E4), (0x06E7, 0x06E8),
                      (0x06EA, 0x06ED)):
    for _c in range(_first, _last + 1):
        SCRIPT_OVERRIDES[_c] = 1

BIDI = {
    "ON": 0, "L": 1, "R": 2, "AN": 3, "EN": 4, "AL": 5, "NSM": 6, "CS": 7, "ES": 8, "ET": 9,
    "BN": 10, "S": 11, "WS": 12, "B": 13, "RLO": 14, "RLE": 15, "LRO": 16, "LRE": 17, "PDF": 18,
    # The isolates are not implemented by the resolver; they behave as other neutrals.
    "LRI": 0, "RLI": 0, "FSI": 0, "PDI": 0,
}
BIDI_LONG = {
    "Left_To_Right": "L", "Right_To_Left": "R", "Arabic_Letter": "AL", "European_Number": "EN",
    "European_Separator": "ES", "European_Terminator": "ET", "Arabic_Number": "AN",
    "Common_Separator": "CS", "Nonspacing_Mark": "NSM", "Boundary_Neutral": "BN",
    "Paragraph_Separator": "B", "Segment_Separator": "S", "White_Space": "WS",
    "Other_Neutral": "ON",
}
# Curly single and double quotes are boundary neutrals here, so that quoted right-to-left
# words inside left-to-right text take no direction from their quotes.
BIDI_OVERRIDES = {c: "BN" for c in range(0x2018, 0x201E)}

LINE = {
    "OP": 0, "CL": 1, "QU": 2, "GL": 3, "NS": 4, "EX": 5, "SY": 6, "IS": 7, "PR": 8, "PO": 9,
    "NU": 10, "AL": 11, "ID": 12, "IN": 13, "HY": 14, "BA": 15, "BB": 16, "B2": 17, "ZW": 18,
    "CM": 19, "WJ": 20, "H2": 21, "H3": 22, "JL": 23, "JV": 24, "JT": 25, "SA": 26, "SP": 27,
    "PS": 28, "BK": 29, "CR": 30, "LF": 31, "NL": 32, "CB": 33, "SG": 34, "AI": 35, "XX": 36,
    # Classes newer than our pair table fold onto the nearest older class.
    "CP": 1, "HL": 11, "CJ": 4, "RI": 11, "EB": 12, "EM": 19, "ZWJ": 19,
}
LINE_LONG = {"Unknown": "XX", "Ideographic": "ID", "Prefix_Numeric": "PR"}

GC = ["Cn", "Cc", "Cf", "Co", "Cs", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd", "Nl",
      "No", "Zs", "Zl", "Zp", "Pd", "Ps", "Pe", "Pc", "Po", "Pi", "Pf", "Sm", "Sc", "Sk", "So"]

BMP = 0x10000
BLOCK = 128


def read_ranges(path):
    """Yields (first, last, value) of every data line and @missing line, in file order."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            missing = line.startswith("# @missing:")
            if missing:
                line = line[len("# @missing:"):]
            else:
                line = line.split("#", 1)[0]
            if not line.strip():
                continue
            cps, value = [p.strip() for p in line.split(";")[:2]]
            first, _, last = cps.partition("..")
            yield int(first, 16), int(last or first, 16), value, missing


def property_table(path, default, names=None):
    values = [default] * BMP
    explicit = []
    for first, last, value, missing in read_ranges(path):
        value = names.get(value, value) if names else value
        if missing:
            for c in range(first, min(last, BMP - 1) + 1):
                values[c] = value
        else:
            explicit.append((first, last, value))
    for first, last, value in explicit:
        for c in range(first, min(last, BMP - 1) + 1):
            values[c] = value
    return values


def check_version(ucd):
    with open(os.path.join(ucd, "ReadMe.txt"), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"Version (\d+\.\d+\.\d+) of the Unicode Standard", text) or \
        re.search(r"unicode\.org/Public/(\d+\.\d+\.\d+)/", text)
    if not m or m.group(1) != PINNED_VERSION:
        sys.exit("expected Unicode %s data in %s, found %s" %
                 (PINNED_VERSION, ucd, m.group(1) if m else "no version"))


def two_stage(name, values):
    """A block index and the distinct 128-entry blocks it points at."""
    blocks, index, seen = [], [], {}
    for b in range(0, BMP, BLOCK):
        chunk = tuple(values[b:b + BLOCK])
        if chunk not in seen:
            seen[chunk] = len(blocks)
            blocks.append(chunk)
        index.append(seen[chunk])
    assert len(blocks) <= 256, name
    out = ["const uint8_t k%sIndex[%d] = {" % (name, len(index))]
    for i in range(0, len(index), 24):
        out.append("    " + ",".join(str(v) for v in index[i:i + 24]) + ",")
    out.append("};")
    out.append("const uint8_t k%sBlocks[%d] = {" % (name, len(blocks) * BLOCK))
    for blk in blocks:
        for i in range(0, BLOCK, 32):
            out.append("    " + ",".join(str(v) for v in blk[i:i + 32]) + ",")
    out.append("};")
    return out


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    ucd = args[0] if len(args) > 0 else "/usr/share/unicode"
    here = os.path.dirname(os.path.abspath(__file__))
    dest = args[1] if len(args) > 1 else os.path.join(
        here, "..", "..", "text", "layout", "UnicodeTables.cpp")
    check_version(ucd)

    # Scripts: ranges of the scripts above, merged where they touch.
    script = [0] * BMP
    for first, last, value, missing in read_ranges(os.path.join(ucd, "Scripts.txt")):
        if not missing and value in SCRIPTS:
            for c in range(first, min(last, BMP - 1) + 1):
                script[c] = SCRIPTS[value]
    for c, s in SCRIPT_OVERRIDES.items():
        script[c] = s
    ranges = []
    c = 0
    while c < BMP:
        if script[c]:
            start = c
            while c + 1 < BMP and script[c + 1] == script[start]:
                c += 1
            ranges.append((start, c - start + 1, script[start]))
        c += 1
    below_ff = sum(1 for r in ranges if r[0] < 0xFF)

    bidi_names = property_table(os.path.join(ucd, "extracted", "DerivedBidiClass.txt"), "L",
                                BIDI_LONG)
    for c, v in BIDI_OVERRIDES.items():
        bidi_names[c] = v
    bidi = [BIDI[v] for v in bidi_names]

    line_names = property_table(os.path.join(ucd, "LineBreak.txt"), "XX", LINE_LONG)
    line = [LINE[v] for v in line_names]

    gc_names = property_table(os.path.join(ucd, "extracted", "DerivedGeneralCategory.txt"), "Cn")
    gc = [GC.index(v) for v in gc_names]

    mirrors = []
    for first, _, value, missing in read_ranges(os.path.join(ucd, "BidiMirroring.txt")):
        if not missing and first < BMP and int(value, 16) < BMP:
            mirrors.append((first, int(value, 16)))
    mirrors.sort()

    out = [
        "// Generated by tools/unicode-tables/generate.py from the Unicode %s character" % PINNED_VERSION,
        "// database (Debian's unicode-data package). Do not edit; run the script instead.",
        "#include \"text/layout/UnicodeTables.h\"",
        "",
        "namespace Zazi::Text::UnicodeTables {",
        "",
        "const char kUnicodeVersion[] = \"%s\";" % PINNED_VERSION,
        "",
        "const ScriptRange kScriptRanges[%d] = {" % len(ranges),
    ]
    for first, length, s in ranges:
        out.append("    {0x%04X, %d, %d}," % (first, length, s))
    out.append("};")
    out.append("const int kScriptRangeCount = %d;" % len(ranges))
    out.append("const int kScriptRangesBelowFF = %d;" % below_ff)
    out.append("")
    out.append("const MirrorPair kMirrors[%d] = {" % len(mirrors))
    for a, b in mirrors:
        out.append("    {0x%04X, 0x%04X}," % (a, b))
    out.append("};")
    out.append("const int kMirrorCount = %d;" % len(mirrors))
    out.append("")
    out += two_stage("Bidi", bidi)
    out.append("")
    out += two_stage("LineBreak", line)
    out.append("")
    out += two_stage("Category", gc)
    out.append("")
    out.append("}  // namespace Zazi::Text::UnicodeTables")
    text = "\n".join(out) + "\n"
    if check:
        with open(dest, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("%s is stale: run tools/unicode-tables/generate.py" % dest)
        return
    with open(dest, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
