#!/usr/bin/python3
"""Measures which product lines the sanitizer configuration's tests run, and prints, for a set of
candidate tests, the lines that only the candidates run: what moving them out of the sanitizer
configuration would leave unchecked by the sanitizers.

    scripts/test-coverage.py [--build build/coverage] [--configure] [--jobs N]
                             [--split suite|case|test] [--cases SUITE_REGEX] [--rerun] [--show N]
                             [--json FILE] CANDIDATE_REGEX...

--configure sets up and builds the coverage folder: the sanitizer configuration's CMake arguments
(test.sh) without the sanitizers, unoptimised, with clang's source-based coverage in the libraries
and programs (VUDUDA_COVERAGE, which registers the sanitizer configuration's tests). Every CTest
test of the folder then runs once, a few at once, each process writing its own raw profile
(LLVM_PROFILE_FILE with %p: the tests launch the game program and other children); a test whose
name matches a CANDIDATE_REGEX runs once per GoogleTest suite (--split suite) or case (--split
case, and per case for the suites --cases names) of its filter instead, each unit in a process of
its own. A unit's raw profiles are merged (llvm-profdata merge) and its covered lines exported
(llvm-cov export -format=lcov) with the programs that wrote them (named by their build IDs); only
the product's sources count (not tests/, fuzz/, bench/, the build folder's generated files or the
system's headers). Each unit's lines are kept in BUILD/coverage-units/ and reused by a later run
unless --rerun is given or a program was linked since, so that candidate sets can be compared
without running the tests again.

Printed for each candidate unit (MOVES or STAYS, with its seconds in the coverage build): its
covered product lines, those that no non-candidate test covers (listed by file and line, up to
--show N files), how many of those no other candidate covers either, and for a unit that may move
the fewest tests that stay (non-candidates, or candidates that stay) that between them cover all
of its lines (greedy), which keep its code under the sanitizers. Which candidates stay: the lines
that only candidates cover must each stay in one of them, picked greedily, the most such lines for
their time first; every other candidate may move, and moving only some of them keeps the rest
safe. The last line lists the units that may move. Run it with the test command's environment
(ALSOFT_DRIVERS=null, LP_NUM_THREADS=0) and the system's interpreter (as scripts/test-cpu.py), e.g.

    ALSOFT_DRIVERS=null LP_NUM_THREADS=0 scripts/test-coverage.py --configure --jobs 12 \
        --json build/coverage.json '^shell\.shard' '^screens\.shard' '^host\.screenshot_'
"""
import argparse
import collections
import concurrent.futures
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from ctest_registry import registered_tests

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CMAKE_ARGS = ['-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Debug', '-DCMAKE_CXX_FLAGS_DEBUG=-O0', '-DCMAKE_C_FLAGS_DEBUG=-O0',
              '-DVUDUDA_SYSTEM_HEAP=ON', '-DVUDUDA_COVERAGE=ON', '-DVUDUDA_DEVELOPER_CHEATS=ON',
              '-DCMAKE_C_COMPILER=clang', '-DCMAKE_CXX_COMPILER=clang++']
# Sources that are not the product's: the tests and their doubles, the fuzz and benchmark
# programs, generated files in the build folder and anything outside the checkout.
NOT_PRODUCT = re.compile(r'^(tests|fuzz|bench|build)/')


def configure(build, jobs):
    launcher = []
    if shutil.which('ccache'):
        launcher = ['-DCMAKE_C_COMPILER_LAUNCHER=ccache', '-DCMAKE_CXX_COMPILER_LAUNCHER=ccache']
        os.environ.setdefault('CCACHE_BASEDIR', ROOT)
        os.environ.setdefault('CCACHE_NOHASHDIR', '1')
        os.environ.setdefault('CCACHE_SLOPPINESS', 'pch_defines,time_macros,include_file_mtime,include_file_ctime')
    subprocess.check_call(['cmake', '-S', ROOT, '-B', build] + launcher + CMAKE_ARGS)
    subprocess.check_call(['cmake', '--build', build, '-j', str(jobs)])


def gtest_filter(test):
    for arg in test['command']:
        if arg.startswith('--gtest_filter='):
            return arg.split('=', 1)[1]
    return test['env'].get('GTEST_FILTER', '*')


def split_units(test, split, cases=None):
    """The test's GoogleTest cases under its own filter, grouped by suite or one by one, as units
    that each run the test's command with a filter of their exact names (no sharding)."""
    env = {k: v for k, v in test['env'].items() if k not in ('GTEST_TOTAL_SHARDS', 'GTEST_SHARD_INDEX', 'GTEST_OUTPUT')}
    command = [a for a in test['command'] if not a.startswith('--gtest_filter=')]
    listing = subprocess.run(command + ['--gtest_filter=' + gtest_filter(test), '--gtest_list_tests'], cwd=test['cwd'],
                             env=dict(env, LLVM_PROFILE_FILE='/dev/null'), stdout=subprocess.PIPE, check=True,
                             text=True).stdout
    groups = {}
    suite = None
    for line in listing.splitlines():
        if not line.strip() or line.startswith('Running main'):
            continue
        if not line.startswith(' '):
            suite = line.split('#')[0].strip()
            continue
        case = suite + line.split('#')[0].strip()
        key = case if split == 'case' or (cases and re.search(cases, suite.rstrip('.'))) else suite.rstrip('.')
        groups.setdefault(key, []).append(case)
    units = []
    for key, cases in groups.items():
        # A sharded program's units are named after the program, once for all its shards.
        units.append(dict(test, name=re.sub(r'\.shard[0-9]+$', '', test['name']) + ':' + key, of=test['name'], env=env,
                          command=command + ['--gtest_filter=' + ':'.join(cases)], cost=test['cost'] / max(len(groups), 1)))
    return units


def build_ids(build):
    """The build folder's programs by their build IDs."""
    ids = {}
    for path in glob.glob(os.path.join(build, '**', '*'), recursive=True):
        if not os.path.isfile(path) or not os.access(path, os.X_OK) or path.endswith(('.sh', '.py')):
            continue
        try:
            notes = subprocess.run(['readelf', '-n', path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        except OSError:
            continue
        m = re.search(r'Build ID: ([0-9a-f]+)', notes)
        if m:
            ids[m.group(1)] = path
    return ids


def checkout_path(name, build):
    """A source's path relative to the checkout, from the name llvm-cov gives it."""
    if os.path.isabs(name):
        return os.path.relpath(name, ROOT)
    # The objects name their sources relative to the checkout (-ffile-prefix-map), and their
    # compilation folder too, which llvm-cov puts before each name: the build folder once more.
    name = os.path.normpath(name)
    folder = os.path.relpath(build, ROOT)
    within = name.startswith(folder + os.sep)
    if within:
        name = name[len(folder) + 1:]
    # A header read through the build folder's include links (include/<library>/...) is the
    # product's own, and is named by its place in the checkout: the tests' own sources read the
    # same header by that path, and one line under two names would count as two.
    place = os.path.join(build if within else ROOT, name)
    if NOT_PRODUCT.match(name) or (within and not os.path.exists(os.path.join(ROOT, name))):
        real = os.path.realpath(place)
        if os.path.exists(real):
            name = os.path.relpath(real, ROOT)
    return name


def product_lines(lcov, build):
    lines = {}
    source = None
    for line in lcov.splitlines():
        if line.startswith('SF:'):
            source = checkout_path(line[3:], build)
            if source.startswith('..') or NOT_PRODUCT.match(source):
                source = None
        elif line.startswith('DA:') and source:
            number, count = line[3:].split(',')[:2]
            if int(count) > 0:
                lines.setdefault(source, set()).add(int(number))
    return lines


def measure(unit, out, ids, rerun):
    safe = re.sub(r'[^A-Za-z0-9_.-]', '_', unit['name'])
    result = os.path.join(out, safe + '.json')
    # Lines measured before the last link of any program are measured again.
    newest = max((os.path.getmtime(p) for p in ids.values()), default=0)
    if os.path.exists(result) and not rerun and os.path.getmtime(result) > newest:
        try:
            with open(result) as f:
                return json.load(f)
        except ValueError:
            pass  # cut short (a full disk): measured again
    raw = tempfile.mkdtemp(prefix='vududa-coverage-')
    home = tempfile.mkdtemp(prefix='vududa-coverage-home-')
    try:
        env = dict(unit['env'], VUDUDA_HOME=home, LLVM_PROFILE_FILE=os.path.join(raw, '%p.profraw'))
        start = time.monotonic()
        try:
            run = subprocess.run(unit['command'], cwd=unit['cwd'], env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=unit['timeout'])
            code = run.returncode
            output = run.stdout.decode(errors='replace')[-3000:]
        except subprocess.TimeoutExpired:
            code, output = 'timeout', ''
        seconds = time.monotonic() - start
        profiles = glob.glob(os.path.join(raw, '*.profraw'))
        lines = {}
        if profiles:
            programs = set()
            readable = []
            for profile in profiles:
                shown = subprocess.run(['llvm-profdata', 'show', '--binary-ids', profile], stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
                # A process killed while it wrote its profile (a peer or child a test ends) leaves
                # a truncated file, on which the merge aborts: such a profile is left out, here or
                # when it does not merge on its own.
                if shown.returncode != 0:
                    sys.stderr.write(f"== {unit['name']}: a profile left out, unreadable\n")
                    continue
                readable.append(profile)
                for m in re.finditer(r'^([0-9a-f]{16,})$', shown.stdout, re.M):
                    if m.group(1) in ids:
                        programs.add(ids[m.group(1)])
            profiles = readable
        if profiles:
            merged = os.path.join(raw, 'merged.profdata')
            merge = lambda files: subprocess.run(['llvm-profdata', 'merge', '-sparse', '-o', merged] + files,
                                                 stderr=subprocess.DEVNULL).returncode == 0
            if not merge(profiles):
                kept = [p for p in profiles if merge([p])]
                sys.stderr.write(f"== {unit['name']}: {len(profiles) - len(kept)} of its profiles left out, unreadable\n")
                profiles = kept
                if not merge(profiles):
                    raise RuntimeError(f"{unit['name']}: its profiles do not merge")
            programs = sorted(programs)
            if programs:
                objects = [programs[0]] + [a for p in programs[1:] for a in ('-object', p)]
                lcov = subprocess.run(['llvm-cov', 'export', '-format=lcov', '-skip-functions', '-instr-profile', merged] + objects,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
                lines = product_lines(lcov, os.path.dirname(out))
        data = dict(name=unit['name'], code=code, seconds=seconds, output=output if code != 0 else '',
                    lines={k: sorted(v) for k, v in lines.items()})
        with open(result + '.tmp', 'w') as f:
            json.dump(data, f)
        os.replace(result + '.tmp', result)
        return data
    finally:
        shutil.rmtree(raw, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)


def as_set(data):
    return {(source, n) for source, numbers in data['lines'].items() for n in numbers}


def cover(lines, others):
    """The fewest of others (name -> lines) that together cover lines, picked greedily."""
    left, chosen = set(lines), []
    others = {name: s & left for name, s in others.items()}
    others = {name: s for name, s in others.items() if s}
    while left:
        name, best = max(((n, len(left & s)) for n, s in others.items()), key=lambda x: x[1], default=(None, 0))
        if not best:
            break
        chosen.append(name)
        left -= others[name]
    return chosen


def describe(lines, show):
    by_file = {}
    for source, n in sorted(lines):
        by_file.setdefault(source, []).append(n)
    parts = []
    for source, numbers in by_file.items():
        ranges, start = [], None
        for i, n in enumerate(numbers):
            if start is None:
                start = n
            if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
                ranges.append(str(start) if start == n else f'{start}-{n}')
                start = None
        parts.append(f'{source}:{",".join(ranges)}')
    return '; '.join(parts[:show]) + (f'; ... ({len(parts) - show} more files)' if len(parts) > show else '')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('candidates', nargs='+', help='regular expressions of the candidate CTest tests')
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'coverage'))
    parser.add_argument('--configure', action='store_true', help='set up and build the coverage folder first')
    parser.add_argument('--jobs', type=int, default=4)
    parser.add_argument('--split', choices=('suite', 'case', 'test'), default='suite',
                        help='run the candidates per GoogleTest suite, per case, or whole')
    parser.add_argument('--cases', help='suites (a regular expression) run per case even with --split suite')
    parser.add_argument('--rerun', action='store_true', help='run every unit again rather than reuse its lines')
    parser.add_argument('--show', type=int, default=6, help='files of unique lines listed per unit')
    parser.add_argument('--json', help='write the per-unit verdicts to this file')
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if args.configure:
        configure(build, args.jobs)
    out = os.path.join(build, 'coverage-units')
    os.makedirs(out, exist_ok=True)
    pattern = re.compile('|'.join(f'(?:{c})' for c in args.candidates))
    tests = registered_tests(build)
    units, candidates = [], []
    for test in tests:
        if pattern.search(test['name']):
            parts = [dict(test, of=test['name'])] if args.split == 'test' else split_units(test, args.split, args.cases)
            parts = [u for u in parts if u['name'] not in candidates]
            candidates += [u['name'] for u in parts]
            units += parts
        else:
            units.append(dict(test, of=test['name']))
    units.sort(key=lambda u: -u['cost'])
    ids = build_ids(build)
    results = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for data in pool.map(lambda u: measure(u, out, ids, args.rerun), units):
            results[data['name']] = data
            if data['code'] != 0:
                sys.stderr.write(f"== {data['name']} failed ({data['code']}):\n{data['output']}\n")
    lines = {name: as_set(data) for name, data in results.items()}
    stay = {name: s for name, s in lines.items() if name not in candidates}
    stay_all = set().union(*stay.values()) if stay else set()
    product = set().union(*lines.values())
    failed = sorted(n for n in stay if results[n]['code'] != 0)
    if failed:
        print(f'not measured (failed; their lines may be missing from those that stay): {" ".join(failed)}')
    print(f'{len(product)} product lines covered by {len(lines)} units; {len(stay_all)} by the {len(stay)} non-candidate tests')
    # The lines only candidates cover must each stay under the sanitizers in one candidate: the
    # candidates that stay are picked greedily, the most such lines for their time first.
    need = set().union(*(lines[c] - stay_all for c in candidates)) if candidates else set()
    # A unit that failed wrote no profile for the process that crashed: it is not measured, and stays.
    keep = {c for c in candidates if results[c]['code'] != 0}
    for c in keep:
        need -= lines[c]
    while need:
        best = max((c for c in candidates if c not in keep),
                   key=lambda c: len(lines[c] & need) / max(results[c].get('seconds', 1), 0.1))
        keep.add(best)
        need -= lines[best]
    kept = dict(stay, **{k: lines[k] for k in keep})
    by_candidates = collections.Counter(line for c in candidates for line in lines[c] - stay_all)
    verdicts = []
    for c in candidates:
        unique = lines[c] - stay_all
        alone = {line for line in unique if by_candidates[line] == 1}
        entry = dict(unit=c, lines=len(lines[c]), unique=len(unique), alone=len(alone), moves=c not in keep,
                     seconds=results[c].get('seconds'), failed=results[c]['code'] != 0)
        head = 'MOVES' if c not in keep else 'STAYS' if not entry['failed'] else 'FAILED (stays)'
        text = f"{head} {c} ({entry['seconds']:.1f} s): {len(lines[c])} lines, {len(unique)} no other test covers"
        if unique:
            text += f" ({len(alone)} no other candidate either): {describe(unique, args.show)}"
            entry['unique_lines'] = describe(unique, 1000)
        if c not in keep:
            keepers = cover(lines[c], kept)
            text += f"; covered under the sanitizers by {', '.join(keepers)}"
            entry['covered_by'] = keepers
        print(text)
        verdicts.append(entry)
    movable = [c for c in candidates if c not in keep]
    print(f'safe to move ({len(movable)} of {len(candidates)}): ' + ' '.join(movable))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(verdicts, f, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main())
