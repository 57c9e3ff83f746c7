#!/usr/bin/env python3
"""scripts/check_test_classes.py: where a test class may and may not hold a condition."""
import pathlib, sys, unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'scripts'))
import check_test_classes  # noqa: E402

# (file text, lines refused)
CASES = [
    ('class T : public QObject {\n  Q_OBJECT\nprivate slots:\n  void a();\n};\n', []),
    ('class T : public QObject {\n  Q_OBJECT\nprivate slots:\n#ifdef Q_OS_LINUX\n  void a();\n#endif\n};\n',
     [4, 6]),
    ('class T : public QObject {\n  Q_OBJECT\n  #  if QT_VERSION >= 0x060500\n  void a();\n  # else\n  void b();\n  #endif\n};\n',
     [3, 5, 7]),
    # inside a slot's body defined in the class, or outside any class: allowed
    ('#ifdef Q_OS_LINUX\nint x;\n#endif\nclass T : public QObject {\n  Q_OBJECT\nprivate slots:\n  void a() {\n'
     '#ifdef Q_OS_LINUX\n    if (x) { QSKIP("no"); }\n#endif\n  }\n  void b() { QCOMPARE(x, 0); }\n};\n'
     '#ifdef Q_OS_UNIX\nint y;\n#endif\n', []),
    # braces in strings and comments do not count
    ('class T : public QObject {\n  Q_OBJECT\n  void a() { qDebug() << "}"; } // }\n#if 0\n#endif\n};\n', [4, 5]),
    # a commented Q_OBJECT opens nothing
    ('// Q_OBJECT\n#if 1\n#endif\n', []),
    # two classes: each body is checked
    ('class A : public QObject {\n  Q_OBJECT\n};\nclass B : public QObject {\n  Q_OBJECT\n#if 0\n#endif\n};\n', [6, 7]),
]


class CheckTestClasses(unittest.TestCase):
    def test_cases(self):
        for text, lines in CASES:
            with self.subTest(text=text):
                found = check_test_classes.findings('f.cpp', text)
                self.assertEqual([int(f.split(':')[1]) for f in found], lines)


if __name__ == '__main__':
    unittest.main()
