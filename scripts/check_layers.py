#!/usr/bin/env python3
"""Refuses includes that point up the layers of src/ (docs/architecture.md).

Reads every `#include "…"` and `Q_MOC_INCLUDE("…")` (an include of the generated moc file)
of the C++ files under the root (default: src) and resolves it to a file there: next to the
including file, from the root, or, for a bare file name, the one file of that name in the
root. An include that resolves to no file there (Qt, generated files) or to several is not a
layer question. A header holding nothing but an include of another header counts as that
header.

The includes still let through are listed in the exceptions file (default:
scripts/layer_exceptions.txt next to this script), one a line: the including file and the
included file, both relative to the root, then why it is there. The list may only shrink:
an entry that no longer occurs is refused too, so a fixed include takes its line with it.

Exit code 1 when an include breaks a rule or the list is wrong, with one line for each:
file:line, what it includes, the rule; or the list's line and what is wrong with it."""
import functools, pathlib, re, sys

# Folders relative to the root. Each rule: files under a folder may not include files under
# the folders named; core/window/ falls under core/.
SCREENS = ('features/', 'widgets/', 'main/')
UPPER_CORE = ('core/services/', 'core/providers/', 'core/window/', 'core/theme/', 'core/navigation/',
              'core/qml_primitives/')
BOTTOM = ('core/json/', 'core/utils/', 'core/config/', 'core/l10n/')
RULES = [('core/', SCREENS)]
RULES += [(folder, ('core/models/',) + UPPER_CORE) for folder in BOTTOM]
RULES += [
    ('core/models/',   UPPER_CORE),
    ('core/services/', UPPER_CORE[1:]),
    ('widgets/',       ('features/', 'main/')),
    ('features/',      ('main/',)),
]

EXCEPTIONS = pathlib.Path(__file__).resolve().parent / 'layer_exceptions.txt'

INCLUDE = re.compile(r'^\s*(?:#\s*include\s*|Q_MOC_INCLUDE\s*\(\s*)"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp', '.cc')


def offence(source, target):
    for under, forbidden in RULES:
        above = next((f for f in forbidden if target.startswith(f)), None)
        if source.startswith(under) and above:
            return f'{under} may not include {above}'
    return None


def read_exceptions(path):
    """{(file, included): line number} and the complaints about the list's own lines."""
    allowed, problems = {}, []
    if path is None or not pathlib.Path(path).is_file():
        return allowed, problems
    for number, line in enumerate(pathlib.Path(path).read_text(encoding='utf-8').splitlines(), 1):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        fields = line.split(None, 2)
        where = f'{path}:{number}'
        if len(fields) < 3:
            problems.append(f'{where}: an entry is the including file, the included file and why')
        elif (fields[0], fields[1]) in allowed:
            problems.append(f'{where}: {fields[0]} -> {fields[1]} is listed twice')
        else:
            allowed[(fields[0], fields[1])] = number
    return allowed, problems


def check(root, exceptions=None):
    root = pathlib.Path(root)
    files = sorted(p for p in root.rglob('*') if p.suffix in SOURCES and p.is_file())
    by_name = {}
    for p in files:
        by_name.setdefault(p.name, []).append(p)

    def resolve(including, written):
        for candidate in (including.parent / written, root / written):
            if candidate.is_file():
                return candidate
        same_name = by_name.get(pathlib.PurePath(written).name, [])
        return same_name[0] if '/' not in written and len(same_name) == 1 else None

    def includes(path):
        lines = path.read_text(encoding='utf-8', errors='replace').splitlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            target = m and resolve(path, m.group(1))
            if target:
                yield number, m.group(1), target.resolve()

    # A header that holds nothing but an include (a moved header's old name) stands for the
    # header it forwards to: its includers are judged by that one, and it is not judged.
    @functools.cache
    def forwarded(path):
        text = path.read_text(encoding='utf-8', errors='replace')
        code = [l for l in text.splitlines() if l.strip() and not l.lstrip().startswith(('//', '#pragma once'))]
        found = list(includes(path))
        return found[0][2] if path.suffix == '.h' and len(code) == 1 and len(found) == 1 else None

    allowed, found = read_exceptions(exceptions)
    used = set()
    for path in files:
        source = path.relative_to(root).as_posix()
        if forwarded(path):
            continue
        for number, written, target in includes(path):
            seen = {target}
            while (ahead := forwarded(target)) and ahead not in seen:
                seen.add(target := ahead)
            included = target.relative_to(root.resolve()).as_posix()
            rule = offence(source, included)
            if rule and (source, included) in allowed:
                used.add((source, included))
            elif rule:
                found.append(f'{path}:{number}: includes "{written}" ({rule})')
    for (source, included), number in allowed.items():
        if (source, included) not in used:
            found.append(f'{exceptions}:{number}: {source} no longer includes {included} against the layers: '
                         'drop the line')
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else 'src'
    found = check(root, argv[2] if len(argv) > 2 else EXCEPTIONS)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
