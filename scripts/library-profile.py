#!/usr/bin/python3
"""Puts each sample of a perf recording in the library its code came from and prints each
library's share (its own samples: the code that ran, not what it called), the costliest first.

    perf record -F 250 -o DATA -- taskset -c 5,6 scripts/test-cpu.py build/sanitize --jobs 2 REGEX
    scripts/library-profile.py build/sanitize DATA [--by-program] [--symbols LIBRARY]

A symbol's name does not tell which library a sample belongs to: a template's or an inline
function's code is compiled into every library that uses it, with that library's flags, and the
linker keeps one copy, the first it reads. So the program is linked again with the build's own
link command and a map of the link (which input file each piece of code came from), and each
sampled address is looked up in it; the relinked program is checked to be the same as the build's.
The maps are kept in BUILD/library-profile/ (rebuilt once the program is newer). Samples in shared
libraries and the kernel are counted by file. --by-program gives a table per process name, and
--symbols the costliest functions of one library (as in the table: `board`, `engine3d`,
`TESTS` for the test programs' own objects). With `-F 250` a sample is 4 ms of CPU time.
"""
import argparse
import bisect
import collections
import filecmp
import os
import re
import subprocess
import sys

SECTION = re.compile(r'^\s*([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+\d+ {9}(\S.*?):\((\.text[^)]*)\)')


def owner_of(path):
    found = re.search(r'lib([A-Za-z0-9_]+)\.a\(', path)
    if 'clang_rt' in path:
        return 'SANITIZER-runtime'
    if found:
        return found.group(1)
    if '/tests/' in path or path.startswith('tests/'):
        return 'TESTS'
    return 'other:' + os.path.basename(path)


def map_of(build, program):
    """Sorted (starts, ends, owners) of the program's code, from a map of its link."""
    rel = os.path.relpath(program, build)
    folder = os.path.join(build, 'library-profile')
    os.makedirs(folder, exist_ok=True)
    name = rel.replace('/', '_')
    path = os.path.join(folder, name + '.map')
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(program):
        link = subprocess.check_output(['ninja', '-C', build, '-t', 'commands', rel], text=True).splitlines()[-1]
        link = re.sub(r'^: && ', '', link)
        link = re.sub(r' && :$', '', link)
        relinked = os.path.join(folder, name + '.bin')
        full = os.path.join(folder, name + '.full')
        if f' -o {rel} ' not in link:
            sys.exit(f'no output {rel} in its link command')
        link = link.replace(f' -o {rel} ', f' -o {relinked} -Wl,-Map={full} ', 1)
        subprocess.check_call(['bash', '-c', link], cwd=build)
        same = filecmp.cmp(relinked, program, shallow=False)
        os.unlink(relinked)
        if not same:
            sys.exit(f'{rel} relinked differs from the build\'s: build it first')
        with open(full) as src, open(path, 'w') as out:
            out.writelines(line for line in src if ':(.text' in line)
        os.unlink(full)
    pieces = []
    for line in open(path):
        m = SECTION.match(line)
        if m and int(m.group(2), 16):
            start = int(m.group(1), 16)
            pieces.append((start, start + int(m.group(2), 16), owner_of(m.group(3))))
    pieces.sort()
    return [p[0] for p in pieces], [p[1] for p in pieces], [p[2] for p in pieces]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('build')
    parser.add_argument('data')
    parser.add_argument('--by-program', action='store_true')
    parser.add_argument('--symbols', metavar='LIBRARY')
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    maps = {}
    fields = 'comm,dso,ip,sym' if args.symbols else 'comm,dso,ip'
    script = subprocess.Popen(['perf', 'script', '-i', args.data, '-F', fields], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, errors='replace')
    line_form = re.compile(r'^\s*(.*?)\s+([0-9a-f]+)\s+(?:(.*)\s+)?\((\S+)\)\s*$')
    counts = collections.defaultdict(collections.Counter)
    for line in script.stdout:
        m = line_form.match(line)
        if not m:
            continue
        comm, ip, sym, dso = m.group(1), int(m.group(2), 16), m.group(3) or '?', m.group(4)
        key = comm if args.by_program else 'all'
        if dso not in maps:
            maps[dso] = map_of(build, dso) if dso.startswith(build + '/') and os.path.exists(dso) else None
        code = maps[dso]
        if code is None:
            owner = os.path.basename(dso)
        else:
            i = bisect.bisect_right(code[0], ip) - 1
            owner = code[2][i] if i >= 0 and ip < code[1][i] else 'unmapped:' + os.path.basename(dso)
        if args.symbols:
            if owner == args.symbols:
                counts[key][re.sub(r'\+0x[0-9a-f]+$', '', sym)] += 1
        else:
            counts[key][owner] += 1
    for key, found in sorted(counts.items(), key=lambda kv: -sum(kv[1].values())):
        total = sum(found.values())
        print(f'== {key}: {total} samples')
        for owner, n in found.most_common():
            print(f'  {100 * n / total:6.2f}%  {n:8d}  {owner}')


if __name__ == '__main__':
    main()
