#!/usr/bin/env python3
"""Runs qmllint over every QML file under src/ and refuses any warning.

qmllint needs the built module's type information, so it runs against a build folder
(default: build/debug/src, where the module Ravovod and its qmltypes are generated).

A `// qmllint disable <category>` comment silences a warning on its own line only where the
linter of Qt 6.4 is plainly wrong; DIRECTIVES lists each allowed case (the category and what
the line must contain) with its reason, and any other directive is refused.

Exit code 1 with one line for each complaint; the warnings of a refused file are printed."""
import argparse, collections, json, pathlib, re, subprocess, sys, tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
QMLLINT = '/usr/lib/qt6/bin/qmllint'

# (category, text the line must hold, why the linter of Qt 6.4 is wrong there)
DIRECTIVES = [
    ('type', 'Qt.callLater(', 'its builtins declare Qt.callLater as a QJSValue property, not a method'),
    ('type', 'Qt.inputMethod.', 'it types Qt.inputMethod as QObject, so none of its members is known'),
    ('deferred-property-id', 'contentItem:',
     'a popup\'s own content item with ids inside is made with the popup, as Qt Quick Controls do anyway'),
]
DIRECTIVE = re.compile(r'//\s*qmllint\s+(disable|enable)\b(.*)$')


def warnings_of(files, build):
    """{file: [message lines]} of the warnings (not the infos) qmllint gives each file."""
    with tempfile.NamedTemporaryFile(suffix='.json') as out:
        subprocess.run([QMLLINT, '-I', str(build), '--json', out.name, *files],
                       cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        report = json.load(open(out.name, encoding='utf-8'))
    found = collections.defaultdict(list)
    for entry in report.get('files', []):
        name = str(pathlib.Path(entry['filename']).resolve().relative_to(ROOT))
        for warning in entry.get('warnings', []):
            if warning.get('type') != 'warning':
                continue
            where = f"{name}:{warning.get('line', 0)}:{warning.get('column', 0)}"
            found[name].append(f"{where}: {warning['message'].splitlines()[0]}")
    return found


def directive_problems(name, text):
    """The complaints about the qmllint directives of one file's text."""
    problems = []
    for number, line in enumerate(text.splitlines(), 1):
        match = DIRECTIVE.search(line)
        if not match:
            continue
        code = line[:match.start()]
        categories = match.group(2).split()
        allowed = match.group(1) == 'disable' and code.strip() and categories and all(
            any(category == c and needle in code for c, needle, _ in DIRECTIVES) for category in categories)
        if not allowed:
            problems.append(f'{name}:{number}: qmllint directive not allowed (scripts/check_qmllint.py '
                            f'DIRECTIVES lists the allowed ones): {line.strip()}')
    return problems


def compare(found):
    """The complaints, one a line: each file with a warning, then its warnings."""
    problems = []
    for name in sorted(found):
        if found[name]:
            problems.append(f'{name}: {len(found[name])} qmllint warnings, none allowed')
            problems.extend('  ' + line for line in found[name])
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', default=str(ROOT / 'build/debug/src'))
    args = parser.parse_args()

    files = sorted(str(p.relative_to(ROOT)) for p in (ROOT / 'src').rglob('*.qml'))
    problems = compare(warnings_of(files, args.build))
    for name in files:
        problems.extend(directive_problems(name, (ROOT / name).read_text(encoding='utf-8')))
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
