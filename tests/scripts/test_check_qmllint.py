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


if __name__ == '__main__':
    unittest.main()
