#!/usr/bin/env python3
"""Groups ThreadSanitizer reports by the pair of stacks they name.

    tools/tsan-groups.py LOG...

Each report is keyed by its kind and, for each access (or lock) it shows, the first frame that
is our own code (not Qt, the runtime or a system header); the groups are printed with their
count and the tests they came from, and with -v one full report of each.
"""
import collections
import re
import sys

verbose = '-v' in sys.argv
paths = [a for a in sys.argv[1:] if a != '-v']

report_start = re.compile(r'^WARNING: ThreadSanitizer: (.*?) \(pid=\d+\)')
frame = re.compile(r'^\s+#\d+ (.*?) (\S+?):(\d+)(?::\d+)? \((\S+)\+0x[0-9a-f]+\)$')
section = re.compile(r'^\s*(Write|Read|Previous|Atomic|Location|Mutex|Thread|Cycle)')


def ours(path, module):
    """A frame of our own sources, built into the program or test (not Qt, the runtime or a
    system header)."""
    return (not module.startswith(('lib', 'ld-')) and not path.startswith('/usr/')
            and '_autogen' not in path)


def name(func):
    return re.sub(r'\(.*', '', func).replace('(anonymous namespace)::', '')


def top_frames(lines):
    """The first own frame of each section (access, previous access, ...)."""
    keys = []
    what, own, other = None, None, None
    for line in lines + ['Thread end']:
        if section.match(line):
            if what is not None and not what.startswith(('Thread', 'Mutex')):
                keys.append((what, own or other or '?'))
            what, own, other = re.sub(r' (at|by|of|is) .*', '', line.strip())[:30], None, None
            continue
        m = frame.match(line)
        if not m or what is None or own:
            continue
        func, path, lineno, module = m.groups()
        if ours(path, module):
            own = f'{name(func)} {path.replace("../../", "")}:{lineno}'
        elif other is None and not module.startswith('libtsan'):
            other = f'[{module}] {name(func)}'
    return tuple(keys)


groups = collections.OrderedDict()
for path in paths:
    test = re.sub(r'.*/', '', path).split('.')[0]
    with open(path, errors='replace') as f:
        text = f.read().splitlines()
    i = 0
    while i < len(text):
        m = report_start.match(text[i])
        if not m:
            i += 1
            continue
        j = i + 1
        while j < len(text) and not text[j].startswith('SUMMARY: ThreadSanitizer'):
            j += 1
        body = text[i:j + 1]
        key = (m.group(1), top_frames(body))
        g = groups.setdefault(key, {'count': 0, 'tests': collections.Counter(), 'body': body})
        g['count'] += 1
        g['tests'][test] += 1
        i = j + 1

print(f'{sum(g["count"] for g in groups.values())} reports in {len(groups)} groups')
for n, (key, g) in enumerate(groups.items(), 1):
    kind, frames = key
    print(f'\n[{n}] {kind} x{g["count"]}  ({", ".join(f"{t} {c}" for t, c in g["tests"].items())})')
    for what, where in frames:
        print(f'    {what:40} {where}')
    if verbose:
        print('\n'.join('      | ' + l for l in g['body']))
