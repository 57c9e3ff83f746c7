#!/usr/bin/env python3
"""scripts/check_qmllint.py's judgement of a run and of the qmllint directives."""
import pathlib, sys, unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'scripts'))
import check_qmllint  # noqa: E402

W = 'a.qml:3:5: Unqualified access'
V = 'b.qml:7:1: Unqualified access'
# (warnings found per file, the complaint lines)
CASES = [
    ({}, []),
    ({'a.qml': []}, []),
    # every file lints clean: one warning is refused, and each file's warnings are printed
    ({'a.qml': [W]}, ['a.qml: 1 qmllint warnings, none allowed', '  ' + W]),
    ({'b.qml': [V], 'a.qml': [W, W]},
     ['a.qml: 2 qmllint warnings, none allowed', '  ' + W, '  ' + W,
      'b.qml: 1 qmllint warnings, none allowed', '  ' + V]),
]


class Compare(unittest.TestCase):
    def test_cases(self):
        for found, expected in CASES:
            with self.subTest(found=found):
                self.assertEqual(check_qmllint.compare(found), expected)


# (a line of QML, whether its directive is refused)
DIRECTIVE_CASES = [
    ('    x: 1', False),
    ('    onMoved: Qt.callLater(list.check) // qmllint disable type', False),
    ('    onShown: Qt.inputMethod.hide() // qmllint disable type', False),
    ('    contentItem: Column { // qmllint disable deferred-property-id', False),
    # the category must be the one the line's case allows, the line must hold the case
    ('    onMoved: Qt.callLater(list.check) // qmllint disable unqualified', True),
    ('    width: card.item.width // qmllint disable type', True),
    ('    background: Rectangle { // qmllint disable deferred-property-id', True),
    ('    onMoved: Qt.callLater(list.check) // qmllint disable type unqualified', True),
    # no blanket or block directives
    ('    onMoved: Qt.callLater(list.check) // qmllint disable', True),
    ('    // qmllint disable type', True),
    ('    x: Qt.callLater(f) // qmllint enable type', True),
]


class Directives(unittest.TestCase):
    def test_cases(self):
        for line, refused in DIRECTIVE_CASES:
            with self.subTest(line=line):
                problems = check_qmllint.directive_problems('a.qml', 'import QtQuick\n' + line + '\n')
                self.assertEqual(len(problems), 1 if refused else 0, problems)
                if refused:
                    self.assertTrue(problems[0].startswith('a.qml:2: '), problems)


if __name__ == '__main__':
    unittest.main()
