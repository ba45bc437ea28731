#!/usr/bin/env python3
"""Fails when a GoogleTest filter of a registered CTest entry selects no case, or names a
pattern that matches no case of its program, or only cases that are disabled.

A filter names cases by their suites' names; a suite renamed leaves both the run that names it
and the shards' exclusion of it matching nothing, and GoogleTest runs zero cases green. So each
entry whose program gets a filter (its --gtest_filter argument, else GTEST_FILTER in its
environment) is checked against the cases its program lists: the filter as a whole selects at
least one case, each positive pattern matches one of the program's cases, and each negative
pattern matches one of the cases the positive ones select (an exclusion that excludes nothing
is stale).

Usage: check-test-filters.py BUILD [ctest selection arguments, e.g. -L label -R regex]
Only the entries that selection picks are checked, so a configuration that registers tests it
does not build is checked for those it runs.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ctest_registry import registered_tests  # noqa: E402


def pattern_regex(pattern):
    """GoogleTest's wildcards: '*' any text, '?' one character; nothing else is special."""
    return re.compile(''.join('.*' if c == '*' else '.' if c == '?' else re.escape(c) for c in pattern) + r'\Z')


def split_filter(text):
    positive, _, negative = text.partition('-')
    pos = [p for p in positive.split(':') if p] or ['*']
    neg = [p for p in negative.split(':') if p]
    return pos, neg


def parse_case_list(text):
    """The full names of the cases `--gtest_list_tests` prints: a suite line ends in '.', its
    cases follow indented; a parameter's comment follows two spaces and '#'."""
    cases, suite = [], None
    for line in text.splitlines():
        if not line.strip():
            continue
        if not line.startswith(' '):
            name = line.split('#', 1)[0].strip()
            suite = name if name.endswith('.') else None
        elif suite:
            cases.append(suite + line.strip().split('  #', 1)[0].split(' #', 1)[0].strip())
    return cases


# GoogleTest lists a disabled case but never runs it: a suite or a case whose name, or a part of
# it after a '/', begins so (its own rule, applied to the suite's and the case's names apart).
_DISABLED = [pattern_regex('DISABLED_*'), pattern_regex('*/DISABLED_*')]


def is_disabled(case):
    suite, _, name = case.partition('.')
    return any(p.match(part) for p in _DISABLED for part in (suite, name))


def filter_problems(filter_text, cases):
    """What is wrong with the filter against the program's cases: a list of sentences."""
    pos, neg = split_filter(filter_text)
    problems = []
    selected = set()
    for pattern in pos:
        matched = [c for c in cases if pattern_regex(pattern).match(c)]
        if not matched:
            problems.append(f'the pattern "{pattern}" matches no case')
        elif all(is_disabled(c) for c in matched):
            problems.append(f'the pattern "{pattern}" matches only disabled cases')
        selected.update(matched)
    for pattern in neg:
        if not any(pattern_regex(pattern).match(c) for c in selected):
            problems.append(f'the exclusion "-{pattern}" excludes no case it would run')
    remaining = [c for c in selected if not any(pattern_regex(p).match(c) for p in neg)]
    if not remaining:
        problems.append('the filter selects no case')
    elif all(is_disabled(c) for c in remaining):
        problems.append('the filter selects only disabled cases, which never run')
    return problems


def program_and_filter(test, build):
    command = test['command']
    flag = next((a for a in command if a.startswith('--gtest_filter=')), None)
    text = flag.split('=', 1)[1] if flag else test['env'].get('GTEST_FILTER')
    if text is None:
        return None, None
    # The program is the last path inside the build folder before the flag (a wrapper such as
    # xvfb-run comes first), else the command itself.
    end = command.index(flag) if flag else len(command)
    inside = [a for a in command[:end] if os.path.isabs(a) and a.startswith(os.path.abspath(build) + os.sep)]
    return (inside[-1] if inside else command[0]), text


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build, selection = sys.argv[1], sys.argv[2:]
    listed = {}
    failures = []
    checked = 0
    for test in registered_tests(build, selection):
        program, text = program_and_filter(test, build)
        if program is None:
            continue
        if program not in listed and not os.path.isfile(program):
            failures.append(f'{test["name"]}: its program {program} is not built')
            listed[program] = []
            continue
        if program not in listed:
            env = {k: v for k, v in test['env'].items() if not k.startswith('GTEST_')}
            run = subprocess.run([program, '--gtest_list_tests'], cwd=test['cwd'], env=env,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f'{test["name"]}: {os.path.basename(program)} --gtest_list_tests failed')
                listed[program] = []
                continue
            listed[program] = parse_case_list(run.stdout)
        checked += 1
        for problem in filter_problems(text, listed[program]):
            failures.append(f'{test["name"]}: {problem} ({os.path.basename(program)}, filter "{text}")')
    for failure in failures:
        print(failure)
    print(f'{checked} filtered test entries checked in {build}, {len(failures)} problems')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
