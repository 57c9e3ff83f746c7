#!/usr/bin/env python3
"""Refuses a preprocessor condition inside a test class's body.

The test programs' moc runs without the include paths (tests/CMakeLists.txt): it sees no
macro of any header, so a condition on one (`#ifdef Q_OS_LINUX`, `#if QT_VERSION >= …`)
would be taken wrongly there, and the slots under it would silently not run. A condition
inside a member function's body is fine (moc skips the body either way); among the class's
members (what follows its `Q_OBJECT` at brace depth one, up to the brace that closes the
class) it is refused. Exit code 1 with one line per finding."""
import pathlib, re, sys

CONDITION = re.compile(r'^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b')
LITERALS = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|//.*$')


def findings(path, text):
    found, depth = [], 0  # depth: 0 outside a test class, 1 among its members
    for number, line in enumerate(text.splitlines(), 1):
        code = LITERALS.sub('', line)
        if depth == 0:
            if 'Q_OBJECT' in code:
                depth = 1
            continue
        if depth == 1 and CONDITION.match(line):
            found.append(f'{path}:{number}: a preprocessor condition in a test class body '
                         '(moc of the tests sees no header macro): move it into the slot')
        depth += code.count('{') - code.count('}')
    return found


def main(roots):
    found = []
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('tst_*.cpp')):
            found += findings(path, path.read_text(encoding='utf-8'))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:] or ['tests']))
