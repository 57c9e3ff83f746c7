#!/usr/bin/env python3
"""Refuses QML script shapes that the QML compiler (qmlcachegen's C++ for bindings, as the
release build makes it) handles otherwise than the engine running byte code.

1. A statement that only reads a value (`provider.revision;`, `void x;`,
   `a ? a.b : "";`) has no effect, so the compiled binding drops it, and with it the
   dependency the read was meant to register: the binding is no longer re-evaluated when
   that value changes. Pass the value to the function the binding calls instead
   (`ctl.stepState(index, ctl.barValue)`), or use it.
2. Given a build folder (--build), the generated C++ of the module: a property read or write
   through a "value lookup" on an object type (a QObject pointer held in a variant after an
   object was merged with null in `x ? x.y : null`). That reads the variant as if it were
   the object and crashes. Keep object and null apart: test first, then read.

Usage: check_qml_bindings.py [--build BUILD_DIR] SOURCE_DIR...
Prints one line per finding and exits 1 when there is any.
"""
import argparse
import pathlib
import re
import sys

KEYWORDS = {
    'return', 'var', 'let', 'const', 'if', 'else', 'for', 'while', 'do', 'switch', 'case',
    'default', 'break', 'continue', 'throw', 'try', 'catch', 'finally', 'function', 'import',
    'new', 'delete', 'typeof', 'yield', 'await', 'property', 'readonly', 'required', 'signal',
    'alias', 'id', 'pragma', 'component', 'enum', 'inline',
}
# A pure read: names, member accesses, indexes, literals and operators that have no effect,
# nothing that calls, assigns, increments or declares.
PURE = re.compile(r'^(void\s+)?[\w$.\[\]"\s?:!&|<>=+\-*/%,]*$')
NAME_COLON = re.compile(r'^[\w$.]+\s*:')
ASSIGNING = re.compile(r'(?<![=!<>])=(?!=)|\+\+|--|\+=|-=|\*=|/=')
CONTINUES = ('&&', '||', '?', ':', '+', '-', '*', '/', '%', ',', '(', '[', '=', '<', '>', '.', '!')


def strip_comments_and_strings(text):
    """The text with comments removed and every string literal's content emptied ("")."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            block = text[i:n if j < 0 else j + 2]
            out.append('\n' * block.count('\n'))
            i = n if j < 0 else j + 2
            continue
        if c in '"\'`':
            j = i + 1
            while j < n and text[j] != c:
                if text[j] == '\\':
                    j += 1
                j += 1
            lit = text[i:j + 1]
            out.append('""' + '\n' * lit.count('\n'))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def bare_reads(text):
    """(line number, statement) for each statement of `text` that only reads a value."""
    clean = strip_comments_and_strings(text)
    lines = clean.split('\n')
    found = []
    for number, line in enumerate(lines, 1):
        previous = lines[number - 2].rstrip() if number > 1 else ''
        following = lines[number].lstrip() if number < len(lines) else ''
        # Segments of the line between braces and semicolons: each is a statement, a
        # binding, a declaration or part of a longer expression.
        parts = re.split(r'[{};]', line)
        ends = [m.group() for m in re.finditer(r'[{};]', line)]
        depth = 0  # open parentheses before the segment: a for loop's head, a call's argument
        for index, part in enumerate(parts):
            seg = part.strip()
            inside = depth > 0
            depth += part.count('(') - part.count(')')
            if not seg or inside:
                continue
            first = seg.split()[0].rstrip(':')
            if first in KEYWORDS or NAME_COLON.match(seg):
                continue
            if not PURE.match(seg) or ASSIGNING.search(seg):
                continue
            # A read names something: a closing bracket of an expression begun above is none.
            if not re.search(r'[A-Za-z_$]', seg):
                continue
            if seg.startswith(CONTINUES) or seg.endswith(CONTINUES):
                continue
            # The first segment of a line may continue the line before it, the last one may
            # go on in the next line: only a segment closed by ";" on its own line, or a
            # whole line between lines that do not join it, counts.
            closed = index < len(ends) and ends[index] == ';'
            opened = index > 0 and ends[index - 1] in '{;}'
            whole_line = len(parts) == 1
            if whole_line:
                if previous.endswith(CONTINUES) or following.startswith(CONTINUES):
                    continue
                if not re.match(r'^[\w$.]+$', seg) or seg.isdigit():
                    continue
            elif not closed or not (opened or index == 0):
                continue
            if index == 0 and (previous.endswith(CONTINUES) or previous.endswith(('?', ':'))):
                continue
            # A QML object's type name on a line of its own before its brace
            # ("Rectangle\n{") reads like a name: QML types begin with a capital letter.
            if whole_line and seg[:1].isupper() and following.startswith('{'):
                continue
            found.append((number, seg))
    return found


VALUE_LOOKUP_ON_OBJECT = re.compile(
    r'init(?:Get|Set)ValueLookup\(\d+, \[\]\(\) \{ static const auto t = QMetaType::fromName\("([\w:]+\*)"\)')
ORIGIN = re.compile(r'^// (.*)$')


def compiled_findings(build_dir):
    """(file, line, type, QML statement) for each value lookup on an object type."""
    found = []
    for path in sorted(pathlib.Path(build_dir).rglob('.rcc/qmlcache/*/**/*_qml.cpp')):
        lines = path.read_text(encoding='utf-8', errors='replace').split('\n')
        statement = ''
        for number, line in enumerate(lines, 1):
            m = ORIGIN.match(line)
            if m and not m.group(1).startswith('generate_'):
                statement = m.group(1).strip()
            v = VALUE_LOOKUP_ON_OBJECT.search(line)
            if v:
                found.append((path, number, v.group(1), statement))
    return found


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', help='a build folder whose QML module was compiled to C++')
    parser.add_argument('sources', nargs='*', default=['src'])
    args = parser.parse_args(argv)
    problems = 0
    for root in args.sources:
        for path in sorted(pathlib.Path(root).rglob('*.qml')):
            for number, seg in bare_reads(path.read_text(encoding='utf-8')):
                print(f'{path}:{number}: "{seg}" only reads a value: compiled, the read and its dependency are dropped')
                problems += 1
    if args.build:
        generated = list(pathlib.Path(args.build).rglob('.rcc/qmlcache'))
        if not generated:
            print(f'{args.build}: no compiled QML (.rcc/qmlcache) in this build folder')
            problems += 1
        for path, number, type_name, statement in compiled_findings(args.build):
            print(f'{path}:{number}: a value lookup on {type_name} (from "{statement}"): '
                  'an object merged with null is read as a value type and crashes')
            problems += 1
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
