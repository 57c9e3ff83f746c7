#!/usr/bin/env python3
"""scripts/custom-step-launcher: the QML compiler's steps reach the canonicalising launcher,
every other step runs as it is, with its arguments and its exit code."""
import os, pathlib, stat, subprocess, sys, tempfile, unittest

LAUNCHER = pathlib.Path(__file__).resolve().parents[2] / 'scripts' / 'custom-step-launcher'

# A stand-in for the QML compiler: writes its -o file with two locals in the order the real
# one may choose, and exits with the code in its environment.
FAKE_QMLCACHEGEN = '''#!/bin/sh
while [ $# -gt 0 ]; do [ "$1" = -o ] && out=$2; shift; done
printf 'void f() {\\n    QObject *r7_1;\\n    QObject *r2_1;\\n}\\n' >"$out"
exit ${FAKE_EXIT:-0}
'''


def run(args, env=None, python=sys.executable):
    return subprocess.run(['sh', str(LAUNCHER), python, *args], capture_output=True, text=True,
                          env=dict(os.environ, **(env or {})))


class CustomStepLauncher(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.tmp = pathlib.Path(self.dir.name)
        fake = self.tmp / 'qmlcachegen'
        fake.write_text(FAKE_QMLCACHEGEN)
        fake.chmod(fake.stat().st_mode | stat.S_IXUSR)
        self.fake = fake

    def tearDown(self):
        self.dir.cleanup()

    def test_other_steps_run_as_they_are(self):
        # (command, exit code, output)
        cases = [
            (['printf', '%s|', 'a b', '', '*'], 0, 'a b||*|'),
            (['sh', '-c', 'exit 3'], 3, ''),
            (['sh', '-c', 'echo "$0:$1"', 'x y', '$HOME'], 0, 'x y:$HOME\n'),
        ]
        for command, code, output in cases:
            with self.subTest(command=command):
                # No interpreter is started for them: one that cannot start changes nothing.
                result = run(command, python='/nonexistent/python3')
                self.assertEqual(result.returncode, code)
                self.assertEqual(result.stdout, output)

    def test_a_qml_compiler_step_is_made_canonical(self):
        out = self.tmp / 'page_qml.cpp'
        result = run([str(self.fake), '--resource-path', 'x', '-o', str(out), 'Page.qml'])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(out.read_text(), 'void f() {\n    QObject *r2_1;\n    QObject *r7_1;\n}\n')

    def test_a_failed_qml_compiler_step_keeps_its_exit_code(self):
        out = self.tmp / 'page_qml.cpp'
        result = run([str(self.fake), '-o', str(out), 'Page.qml'], env={'FAKE_EXIT': '2'})
        self.assertEqual(result.returncode, 2)


if __name__ == '__main__':
    unittest.main()
