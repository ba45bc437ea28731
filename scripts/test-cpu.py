#!/usr/bin/python3
"""Runs the CTest tests of a build folder, each with the environment, folder and command CTest
gives it, a few at once, and prints each test's CPU seconds (user and system, of the test and
every process it waited for: its peers, the programs it starts) beside its wall seconds, the
costliest first, with the total. CTest itself times only wall seconds, which on a machine shared
with other work say little about what a test costs.

    scripts/test-cpu.py build/sanitize [--jobs N] [--json FILE] [REGEX]

REGEX picks the tests by name (as ctest -R does). It runs on the system's interpreter: a version
manager's launcher would put its own interpreter first on the PATH the tests inherit, and the
peers they start (Python's http.server) would then fail. Run it with the environment the test command
gives the tests (ALSOFT_DRIVERS=null, LP_NUM_THREADS=0: see test.sh); each run has a home folder
of its own. To compare two builds, run them at the same time (each with half the jobs), so that
both meet the same load. A test whose program plays games in one worker per core it may use
(the command line's long run) costs more on a machine with more cores: pin the run to CI's two
cores (taskset -c 0,1) to see CI's figure.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from ctest_registry import registered_tests


def tests_of(build, pattern):
    found = [(t['name'], t['command'], t['cwd'], t['env'], t['cost'], t['timeout'])
             for t in registered_tests(build) if re.search(pattern, t['name'])]
    # The costliest first, as CTest starts them.
    found.sort(key=lambda t: -t[4])
    return found


def run(test):
    name, command, folder, env, _, timeout = test
    home = tempfile.mkdtemp(prefix='vududa-test-cpu-')
    env = dict(env, VUDUDA_HOME=home)
    fd, times = tempfile.mkstemp(prefix='vududa-test-cpu-')
    os.close(fd)
    try:
        result = subprocess.run(["/usr/bin/time", "-f", "%U %S %e", "-o", times] + command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        user, system, wall = (float(x) for x in open(times).read().split()[-3:])
        return name, user + system, wall, result.returncode, result.stdout
    except subprocess.TimeoutExpired as expired:
        return name, float('nan'), timeout, 'timeout', expired.stdout or b''
    finally:
        os.unlink(times)
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('build')
    parser.add_argument('regex', nargs='?', default='.')
    parser.add_argument('--jobs', type=int, default=4)
    parser.add_argument('--json', help='also write [name, CPU s, wall s, exit] rows to this file')
    args = parser.parse_intermixed_args()
    tests = tests_of(args.build, args.regex)
    rows = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, cpu, wall, code, output in pool.map(run, tests):
            rows.append((name, cpu, wall, code))
            if code != 0:
                sys.stderr.write(f'== {name} failed ({code}):\n' + output.decode(errors='replace')[-4000:] + '\n')
    for name, cpu, wall, code in sorted(rows, key=lambda r: -r[1] if r[1] == r[1] else 0):
        print(f'{cpu:8.1f} CPU s {wall:8.1f} s  {name}' + ('' if code == 0 else f'  (failed: {code})'))
    print(f'{sum(r[1] for r in rows if r[1] == r[1]):8.1f} CPU s in {len(rows)} tests, {sum(1 for r in rows if r[3] != 0)} failed')
    if args.json:
        with open(args.json, 'w') as out:
            json.dump(rows, out)
    return 0 if all(r[3] == 0 for r in rows) else 1


if __name__ == '__main__':
    sys.exit(main())
