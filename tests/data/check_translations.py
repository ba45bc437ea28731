#!/usr/bin/env python3
"""Checks every string table against the glossary beside them (strings/Glossary.txt): one
register, one word for each game concept, counts that read right for any number, and full-width
marks where the language writes them. Prints each text that breaks a rule, with the rule, and
fails if there is one.

Usage: check_translations.py STRINGS_FOLDER
"""
import functools
import os
import re
import sys

# Languages written without spaces between words: a word matches anywhere in a text.
UNSPACED = {"Japanese", "Korean", "Simplified Chinese"}
SPECIFIER = re.compile(r"%(?:\d+\$)?[-+ #0]*\d*(?:\.\d+)?(?:l|ll|h)?[dsuxf]")
MARKUP = re.compile(r"\[/?[A-Za-z]+\]")
ADDRESS = re.compile(r"https?://\S+")


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as stream:
        for line in stream:
            line = line.rstrip("\n")
            if not line.startswith("STRID_"):
                continue
            key, _, text = line.partition(" = ")
            table[key] = text
    return table


def read_glossary(path):
    sections, name = {}, None
    with open(path, encoding="utf-8") as stream:
        for line in stream:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                name = line[1:-1]
                sections[name] = [] if name == "counts" else {}
                continue
            if name == "counts":
                sections[name].append(line.strip())
                continue
            key, _, value = line.partition(" = ")
            words, _, patterns = value.partition(" | ")
            if key.strip() in sections[name]:
                sections.setdefault("twice", []).append("%s: %s is listed twice" % (name, key.strip()))
            sections[name][key.strip()] = ([w.strip() for w in words.split(",") if w.strip()],
                                           [p.strip() for p in patterns.split(", ") if p.strip()] if patterns else [])
    return sections


def shared_words(language, rules):
    """The words a language's section gives two concepts: one word names one thing, or a reader
    cannot tell which is meant."""
    owners = {}
    for concept, (words, _) in rules.items():
        if concept in ("register", "counts", "fullwidth"):
            continue
        for word in words:
            found = owners.setdefault(word.rstrip("~").lstrip("*").lower(), [])
            if concept not in found:
                found.append(concept)
    return ["%s: %r is listed for %s" % (language, word, " and ".join(concepts))
            for word, concepts in owners.items() if len(concepts) > 1]


@functools.lru_cache(maxsize=None)
def word_start(word):
    return re.compile(r"(?<!\w)" + re.escape(word), re.IGNORECASE)


def has_word(text, word, unspaced):
    # "*" before a form: it also stands inside a word (the last part of a compound).
    if word.startswith("*"):
        return word[1:].lower() in text.lower()
    if unspaced:
        return word.lower() in text.lower()
    return word_start(word).search(text) is not None


def prose(text):
    """The text without its format specifiers, markup tags and addresses."""
    text = SPECIFIER.sub("", text.replace("%%", ""))
    text = MARKUP.sub("", text)
    return ADDRESS.sub("", text)


def count_reads_for_every_number(text, units, which):
    """Every count of the text (or only its which-th conversion) stands where its form does not
    change with the number: after a label's colon, in brackets, or before a unit."""
    unit_pattern = "|".join(re.escape(u) for u in units)
    for number, match in enumerate(SPECIFIER.finditer(text), 1):
        if which and number != which:
            continue
        before, after = text[:match.start()], text[match.end():]
        if re.search(r"[:：][ \u00a0]?(?:x|\+|-)?$", before):
            continue
        if before.endswith("(") and after.startswith(")"):
            continue
        if unit_pattern and re.match(r"[ \u00a0](?:" + unit_pattern + r")(?!\w)", after):
            continue
        return False
    return True


def check(folder):
    glossary = read_glossary(os.path.join(folder, "Glossary.txt"))
    names = re.compile(glossary["concepts"].pop("names")[0][0])
    # The developer tools' texts are no player's: no concept rule reads them.
    tools = re.compile(glossary["concepts"].pop("tools")[0][0])
    concepts = {}
    for key, (words, patterns) in glossary["concepts"].items():
        skipped = [p[4:] for p in patterns if p.startswith("not ")]
        # Each rule's patterns are compiled once: the check reads every text of every table
        # against every rule of its language.
        concepts[key] = (re.compile(words[0], re.IGNORECASE), "only" in patterns, re.compile(skipped[0]) if skipped else None)
    english = read_table(os.path.join(folder, "StringDefines_ENG_US.txt"))
    faults = list(glossary.pop("twice", []))
    english_speaks = {}
    languages = [name for name in glossary if name not in ("concepts", "counts")]
    for language in languages:
        path = os.path.join(folder, "StringDefines_%s.txt" % language)
        if not os.path.exists(path):
            faults.append("%s: the glossary names a language without a string table" % language)
            continue
        table = read_table(path)
        rules = glossary[language]
        unspaced = language in UNSPACED
        faults.extend(shared_words(language, rules))
        # A language's rule may spare some ids ("not" and their pattern): the register rule, for
        # one, does not read what characters and the player say in their own voice.
        spared = {}
        for concept, (words, patterns) in rules.items():
            kept = [p for p in patterns if not p.startswith("not ")]
            spared[concept] = [re.compile(p[4:]) for p in patterns if p.startswith("not ")]
            flags = re.IGNORECASE if concept != "register" or unspaced else 0
            rules[concept] = (words, kept, [(p, re.compile(p, flags)) for p in kept]
                              if concept not in ("counts", "fullwidth") else [])
        for key, text in table.items():
            shown = prose(text)
            source = english.get(key, "")
            named = names.search(key) is not None
            unread = named or tools.search(key) is not None
            for concept, (words, _, replaced) in rules.items():
                if concept in ("counts", "fullwidth"):
                    continue
                # A name (a power-up's, a rival's) is what it is called: no concept's word reads it.
                if concept in concepts and unread:
                    continue
                if concept in concepts and concepts[concept][2] and concepts[concept][2].search(key):
                    continue
                if any(ids.search(key) for ids in spared[concept]):
                    continue
                for pattern, compiled in replaced:
                    if compiled.search(shown if concept != "credits" else text):
                        faults.append("%s %s: %r uses %r, which the glossary's %s replaces" % (language, key, text, pattern, concept))
                if concept not in concepts or not words or named:
                    continue
                english_pattern, only, _ = concepts[concept]
                if words[0].endswith("~"):
                    words, only = [words[0][:-1]] + words[1:], False
                # What the English text speaks of is the same for every language.
                speaks = english_speaks.get((concept, key))
                if speaks is None:
                    speaks = english_speaks[(concept, key)] = english_pattern.search(source) is not None
                holds = any(has_word(shown, word, unspaced) for word in words)
                if speaks and not holds:
                    faults.append("%s %s: %r says %s without %r (English: %r)" % (language, key, text, concept, words[0], source))
                if only and holds and not speaks:
                    faults.append("%s %s: %r says %r where the English speaks of no %s (English: %r)" % (language, key, text, words[0], concept, source))
        counts_rule = rules.get("counts", (["any"], [], []))
        if counts_rule[0] and counts_rule[0][0] == "label":
            for entry in glossary["counts"]:
                key, _, which = entry.partition(" ")
                text = table.get(key)
                if text is not None and not count_reads_for_every_number(text, counts_rule[1], int(which or 0)):
                    faults.append("%s %s: %r has a count whose words change with the number; write it as \"Label: %%d\"" % (language, key, text))
        marks = rules.get("fullwidth", ([], [], []))[0]
        for mark in "".join(marks):
            for key, text in table.items():
                if len(text) > 1 and mark in prose(text):
                    faults.append("%s %s: %r has a half-width %r" % (language, key, text, mark))
    for entry in glossary["counts"]:
        key = entry.partition(" ")[0]
        if key not in english:
            faults.append("the glossary counts %s, which the English table lacks" % key)
    return faults


def main():
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    print("%d fault%s" % (len(faults), "" if len(faults) == 1 else "s"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
