"""scripts/desktop-stack started several times in the same instant (as the test command starts
its walks beside each other): each stack has a display of its own, and a window manager on it."""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STACK = os.path.join(ROOT, 'scripts', 'desktop-stack')
# What each stack's command reports: its display, and the window manager's selection window on
# it. Each waits (up to 30 s) until all four have their desktops before it reports and ends, so
# that the four hold theirs at the same time: a stack that started late may take the display of
# one that has ended already.
PROBE = (
    'touch "$STACKS_UP/$$"; n=0; '
    'while [ "$(ls "$STACKS_UP" | wc -l)" -lt 4 ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n + 1)); done; '
    'echo "$DISPLAY $(xprop -root _NET_SUPPORTING_WM_CHECK)"'
)


@unittest.skipUnless(all(shutil.which(p) for p in ('Xvfb', 'openbox', 'xprop', 'xdpyinfo', 'dbus-run-session')),
                     'needs Xvfb, openbox, x11-utils and D-Bus (scripts/setup installs them)')
class DesktopStackTest(unittest.TestCase):
    def test_stacks_started_at_once_each_have_a_display_and_a_window_manager(self):
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'DESKTOP_STACK_INNER', 'DESKTOP_STACK_LOG')}
        up = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, up, True)
        env['STACKS_UP'] = up
        stacks = [subprocess.Popen(['bash', STACK, '--no-tray', '--no-notifications', '--', 'sh', '-c', PROBE],
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
                  for _ in range(4)]
        reports = []
        for stack in stacks:
            out, _ = stack.communicate(timeout=60)
            self.assertEqual(stack.returncode, 0, out)
            reports.append(out.strip())
        displays = [r.split()[0] if r else '' for r in reports]
        self.assertEqual(len(set(displays)), len(displays), reports)
        for report in reports:
            self.assertIn('window id', report)


if __name__ == '__main__':
    unittest.main()
