"""The tests a build folder's CTest registers, as CTest would run them: name, command, folder,
environment (the caller's with the test's own set over it), cost and timeout. Disabled tests and
those without a command are left out."""
import json
import os
import subprocess


def registered_tests(build, selection=()):
    """SELECTION: CTest's own arguments that pick tests (-L, -R, -E, -LE), as a run gives them."""
    info = json.loads(subprocess.check_output(['ctest', '--test-dir', build, '--show-only=json-v1', *selection]))
    found = []
    for test in info['tests']:
        if 'command' not in test:
            continue
        props = {p['name']: p['value'] for p in test.get('properties', [])}
        if props.get('DISABLED'):
            continue
        env = dict(os.environ)
        for entry in props.get('ENVIRONMENT', []):
            key, value = entry.split('=', 1)
            env[key] = value
        found.append(dict(name=test['name'], command=test['command'], cwd=props.get('WORKING_DIRECTORY', build),
                          env=env, cost=float(props.get('COST', 0)), timeout=float(props.get('TIMEOUT', 1200))))
    return found
