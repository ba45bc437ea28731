#!/usr/bin/env python3
"""A scene's timelines bind to nodes by action tag across the node's whole tree, the nodes of the
files nested in it included, the deepest last: a timeline meant for a node of its own file that
shares its action tag with a node of a nested file moves (or fades) that nested node instead.
Checks that no such tag is shared; a timeline whose tag only a nested file's node carries is meant
for that node and is left alone.

Usage: check-scene-action-tags.py SOURCE_DIR"""
import os
import re
import sys

NODE = re.compile(r'Name="([^"]*)"[^>]*?\bActionTag="(-?\d+)"')
NESTED = re.compile(r'<FileData[^>]*\bPath="([^"]+)\.csd"')
TIMELINE = re.compile(r'<Timeline ActionTag="(-?\d+)"')


def read_scenes(root):
    scenes = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith('.xml'):
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8') as handle:
                    scenes[os.path.relpath(path, root)[:-4]] = handle.read()
    return scenes


def nested_nodes(scenes, key, seen):
    """(file, node name) of every node under the files nested in key, by action tag."""
    found = {}
    for path in NESTED.findall(scenes.get(key, '')):
        if path in seen or path not in scenes:
            continue
        for name, tag in NODE.findall(scenes[path]):
            found.setdefault(int(tag), []).append((path, name))
        for tag, nodes in nested_nodes(scenes, path, seen | {path}).items():
            found.setdefault(tag, []).extend(nodes)
    return found


def shared_tags(scenes):
    faults = []
    for key in sorted(scenes):
        text = scenes[key]
        timelines = {int(tag) for tag in TIMELINE.findall(text)}
        if not timelines:
            continue
        own = {int(tag): name for name, tag in NODE.findall(text)}
        nested = nested_nodes(scenes, key, {key})
        for tag in sorted(timelines):
            if tag in own and tag in nested:
                path, name = nested[tag][0]
                faults.append(f'{key}: the timelines of {own[tag]} (action tag {tag}) also bind {name} of {path}')
    return faults


def main():
    root = os.path.join(sys.argv[1] if len(sys.argv) > 1 else '.', 'tools', 'assetgen', 'scenes')
    faults = shared_tags(read_scenes(root))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
