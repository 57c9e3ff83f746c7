#!/usr/bin/env python3
"""scripts/check_qmllint.py's judgement of a run against its baseline."""
import pathlib, sys, unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'scripts'))
import check_qmllint  # noqa: E402

W = 'a.qml:3:5: Unqualified access'
# (warnings found per file, the baseline, the complaint lines' starts, the baseline allowed after)
CASES = [
    ({}, {}, [], {}),
    # a new file starts clean
    ({'new.qml': [W]}, {}, ['new.qml: 1 qmllint warnings, 0 allowed', '  ' + W], {}),
    # a listed file may keep its warnings, not gain one
    ({'a.qml': [W, W]}, {'a.qml': 2}, [], {'a.qml': 2}),
    ({'a.qml': [W, W, W]}, {'a.qml': 2}, ['a.qml: 3 qmllint warnings, 2 allowed'] + ['  ' + W] * 3, {'a.qml': 2}),
    # one that lost some must lower its line; gone entirely, it leaves the list
    ({'a.qml': [W]}, {'a.qml': 2}, ['a.qml: 1 qmllint warnings, the baseline still allows 2'], {'a.qml': 1}),
    ({}, {'a.qml': 2}, ['a.qml: 0 qmllint warnings, the baseline still allows 2'], {}),
]


class Compare(unittest.TestCase):
    def test_cases(self):
        for found, baseline, expected, allowed in CASES:
            with self.subTest(found=found, baseline=baseline):
                problems, after = check_qmllint.compare(found, baseline)
                self.assertEqual(len(problems), len(expected), problems)
                for line, start in zip(problems, expected):
                    self.assertTrue(line.startswith(start), (line, start))
                self.assertEqual(after, allowed)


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
