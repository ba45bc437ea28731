#!/usr/bin/env python3
"""Every template the code fills through FormatCheckedTemplate names a text of the English table,
and the English template the call falls back on is that very text. And no text the code shows
is glued in English: no " : " between a label and its value, no "<n>% " before a word, no number
through std::to_string or a "%d" print format, where each language's template and number form
belong. A call whose fallback says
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


# The calls that put a text on screen, and the helpers that fill a shown text's placeholder.
SHOWN = re.compile(r"\b(setString|SetRawText|SetPartText|SetPlain|SetChildText|LoadingText|SetTitle|SetContent|AddRule|"
                   r"setTitleText|SetPrizeText|SetYesButton|FillPattern|FillObjectiveText|WithSignInValue|ReplaceToken)\s*\(")
# A member that holds a shown text ("mRankText = ...").
SHOWN_MEMBER = re.compile(r"\b(m\w*Text)\s*=(?!=)\s*([^;]*);")
# A print into a buffer with a "%d" in its format.
PRINTED = re.compile(r'\b(?:std::)?s?n?printf\s*\(\s*(\w+)\s*,[^;]*?"((?:[^"\\]|\\.)*)"', re.S)
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
# A template the code writes itself (no string id) that puts a number in with "%d".
OWN_TEMPLATE = re.compile(r'FormatCheckedTemplate\(\s*nullptr\s*,\s*"((?:[^"\\]|\\.)*)"')


# The head of a function whose name says it makes a shown text: any of a screen's ("RewardText"),
# and a price anywhere ("GetPriceText"); elsewhere a text may be an id or a telemetry value.
TEXT_FUNCTION = re.compile(r"^\S[^\n;]*\b\w*Text\s*\([^)]*\)\s*(?:const\s*)?\{\s*$", re.M)
PRICE_FUNCTION = re.compile(r"^\S[^\n;]*\b\w*PriceText\s*\([^)]*\)\s*(?:const\s*)?\{\s*$", re.M)


def arguments(source, open_paren):
    """The text between a call's parentheses (literals and nested calls skipped over)."""
    depth, i, quoted = 0, open_paren, False
    while i < len(source):
        c = source[i]
        if quoted:
            if c == "\\":
                i += 2
                continue
            quoted = c != '"'
        elif c == '"':
            quoted = True
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return source[open_paren + 1:i]
        i += 1
    return source[open_paren + 1:]


def glue_in(expression):
    """What English glue the expression of a shown text holds: a list of its kinds."""
    found = []
    literals = LITERAL.findall(expression)
    if "std::to_string" in expression:
        found.append("a number through std::to_string")
    if any(" : " in text for text in literals):
        found.append('" : " between a label and its value')
    if any(re.match(r"%%? ", text) for text in literals):
        found.append('"<n>% " before a word')
    if any("%d" in text for text in OWN_TEMPLATE.findall(expression)):
        found.append('a "%d" of the code\'s own template')
    return found


def glue_faults_in(source, where):
    """The shown texts of one source file that are glued in English."""
    found = []

    def line_of(offset):
        return source.count("\n", 0, offset) + 1

    for call in SHOWN.finditer(source):
        for kind in glue_in(arguments(source, call.end() - 1)):
            found.append("%s:%d: %s shows %s" % (where, line_of(call.start()), call.group(1), kind))
    for member in SHOWN_MEMBER.finditer(source):
        for kind in glue_in(member.group(2)):
            found.append("%s:%d: %s holds %s" % (where, line_of(member.start()), member.group(1), kind))
    # Glue joined to a text anywhere: a label and " : " before its value, a number and "% " before
    # its word.
    for literal in LITERAL.finditer(source):
        text = literal.group(1)
        joined = re.search(r"\+\s*$", source[max(0, literal.start() - 8):literal.start()]) or re.match(r"\s*\+", source[literal.end():])
        if joined and (" : " in text or re.match(r"%%? ", text)):
            found.append('%s:%d: "%s" joins a text' % (where, line_of(literal.start()), text))
    # A buffer printed with "%d" and then shown, or handed back as a text ("GetPriceText"), within
    # the function that printed it.
    for printed in PRINTED.finditer(source):
        if "%d" not in printed.group(2):
            continue
        rest = source[printed.end():]
        end = rest.find("\n}")
        rest = rest[:end if end >= 0 else len(rest)]
        buffer = re.compile(r"\b%s\b" % re.escape(printed.group(1)))
        shown = any(buffer.search(arguments(rest, call.end() - 1)) for call in SHOWN.finditer(rest))
        # The function the print is in: the last head of one that starts a line before it.
        heads = list(re.finditer(r"^\S[^\n;]*\)\s*(?:const\s*)?\{\s*$", source[:printed.start()], re.M))
        maker = TEXT_FUNCTION if where.startswith(("screens" + os.sep, "planted")) else PRICE_FUNCTION
        returned = heads and maker.match(heads[-1].group(0)) and re.search(r"\breturn\b[^;]*\b%s\b" % re.escape(printed.group(1)), rest)
        if shown or returned:
            found.append('%s:%d: %s is printed with "%s" and %s' % (where, line_of(printed.start()), printed.group(1), printed.group(2),
                                                                     "shown" if shown else "handed back as a text"))
    return found


# The product code whose texts reach the screen.
SHOWN_FOLDERS = ("app", "board", "profile", "screens", "services", "shell", "tutorial")


def glue_faults(root):
    found = []
    for folder in SHOWN_FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(".cpp"):
                    path = os.path.join(directory, name)
                    with open(path, encoding="utf-8", errors="replace") as stream:
                        found.extend(glue_faults_in(stream.read(), os.path.relpath(path, root)))
    return found


# Each kind of glue, planted in a line of code, and the same texts written the language's way.
PLANTED_GLUE = [
    ('AddRule(model, GetLocalizedText("STRID_CORE_OBJECTIVE") + " : " + title);', '" : "'),
    ('return kelvstl::string(number) + "% " + GetLocalizedText(wordId);', "<n>%"),
    ('const kelvstl::string line = GetLocalizedText("STRID_CORE_OBJECTIVE") + " : " + title;', '" : "'),
    ('kelvstl::string RivoriProduct::GetPriceText() const {\n    char text[16];\n    std::snprintf(text, sizeof text, "%d", price);\n'
     '    return kelvstl::string(text);\n}', "a price printed with %d"),
    ("mRankText = std::to_string(mRequirementValue).c_str();", "std::to_string"),
    ("if (cost) cost->setString(std::to_string(energy).c_str(), true);", "std::to_string"),
    ('mCount->setString(FormatCheckedTemplate(nullptr, "%d/%d", {energy, most}), true);', '"%d"'),
    ('void F() {\n    char text[16];\n    std::snprintf(text, sizeof(text), "x%d", spins);\n    mSpins->setString(text, true);\n}', "printed"),
    ("return FillPattern(GoldRushText(id), kelvstl::string(std::to_string(minutes).c_str()), 'd');", "std::to_string"),
]
CLEAN = """
AddRule(model, FormatObjectiveLine(title));
SetRawText(badge, FormatSaleBadge(percent, look.mBadgeWord));
mRankText = TournamentNumber(mRequirementValue);
mCount->setString(FormatCheckedTemplate(nullptr, "%s/%s", {Grouped(energy), Grouped(most)}), true);
mLockText->setString(FormatCheckedTemplate("STRID_CORE_GENERIC_STATUS_LOCKED", "Unlocks at level %d", {level}), true);
const std::string name = "Image_PU" + std::to_string(i + 1);
kelvstl::string ShopItemData::GetProductIdText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%s", name);
    return kelvstl::string(text);
}
void G() {
    char name[32];
    std::snprintf(name, sizeof(name), "animation_Star%d", count);
    PlayAnimation(name);
}
"""


def glue_check_finds_each_kind():
    """The faults the glue check missed among the planted lines, or blamed in the clean ones."""
    missed = []
    for line, kind in PLANTED_GLUE:
        if not glue_faults_in(line, "planted"):
            missed.append("the glue check misses %s in: %s" % (kind, line))
    missed.extend("the glue check blames a clean line: " + fault for fault in glue_faults_in(CLEAN, "clean"))
    return missed


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found, checked = faults(sys.argv[1])
    # The glue check is tried on planted faults first: a pattern that finds none proves nothing.
    found += glue_check_finds_each_kind()
    found += glue_faults(sys.argv[1])
    for fault in found:
        print(fault)
    # The calls are found: a pattern that reads none proves nothing.
    if checked < 25:
        print("only %d calls read" % checked)
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
