#!/usr/bin/env python3
"""A whole working session with the release program, driven from outside as an operator
does it, on a real desktop (run inside scripts/desktop-stack: Xvfb, a window manager, a
tray and a notification service):

  the stand-in with its demo data, the runner as scripts/run builds it, the sign-in screen
  (name, password, the slide puzzle dragged into place), an account and a conversation, a
  sent text, every screen and panel of the home shell once, the floating player from a
  notice's video card (its corners, its comments, the next video while they are open, its ×),
  a DM's desktop alert clicked while the window is maximised (it stays maximised, the
  conversation opens), a further workspace opened from the tray, signed in, its settings
  sheet scrolled with the wheel, and closed with its ×, the primary's × under both close
  actions, the tray's "退出应用" with the window maximised, and a next start on the same home
  folder (maximised again, no "while away" alert of the first start again).

It fails on a crash, on a non-zero exit and on QML warnings printed on the way (binding
loops, TypeError, ReferenceError, "Cannot read property"). Every step leaves a picture in
the log folder; a failing run keeps the folder and says where it is.

  app_walk.py --build build/relcheck [--log DIR] [--keep]
"""
import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import Window, click_screen, http_json, key, screenshot, sh, type_text, wait_until  # noqa: E402

# The origin the run build is configured with. Its update server is left out: the banner an
# offered update shows would move the whole window down (the update has a walk of its own,
# scripts/app-walk-update), and a check that finds no server only writes a line to the log.
PORT = 8787
AGENT = ('agent01', 'demo-agent-2026')
TITLE = 'Ravovod'
WARNINGS = re.compile(r'Binding loop detected|TypeError|ReferenceError|Cannot read property|'
                      r'is not a function|Unable to assign|QQmlComponent: Component is not ready')


class WalkFailed(Exception):
    pass


class Walk:
    def __init__(self, build, log):
        self.build, self.log = build, log
        self.home = os.path.join(log, 'home')
        self.runtime = os.path.join(log, 'runtime')
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.app_log = os.path.join(log, 'workstation.log')
        self.app_logs = [self.app_log]
        self.backend = self.app = None
        self.shots = 0
        self.primary = None

    # --- processes ------------------------------------------------------------------------
    def start_backend(self):
        with socket.socket() as s:
            if s.connect_ex(('127.0.0.1', PORT)) == 0:
                raise WalkFailed(f'port {PORT} is taken: another stand-in or workstation runs')
        env = dict(os.environ, DEVBACKEND_AGENT_PASSWORD=AGENT[1], DEVBACKEND_SUPERVISOR_PASSWORD='demo-super-2026')
        self.backend = subprocess.Popen([os.path.join(self.build, 'tools/devbackend/devbackend'), '--port', str(PORT)],
                                        env=env, stdout=open(os.path.join(self.log, 'devbackend.log'), 'w'),
                                        stderr=subprocess.STDOUT)
        wait_until('the stand-in', lambda: socket.socket().connect_ex(('127.0.0.1', PORT)) == 0, 10)

    def start_app(self):
        env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                   XDG_CONFIG_HOME=os.path.join(self.home, '.config'),
                   XDG_DATA_HOME=os.path.join(self.home, '.local/share'),
                   XDG_CACHE_HOME=os.path.join(self.home, '.cache'),
                   QT_LOGGING_RULES='ravovod.*.debug=false;ravovod.*.info=false',
                   # Freed memory overwritten (glibc): a read of it, such as the software GL
                   # rasterizer's of another window's freed draws, crashes at once instead of
                   # now and then.
                   MALLOC_PERTURB_='165')
        env.pop('QT_QPA_PLATFORM', None)
        self.app = subprocess.Popen([os.path.join(self.build, 'src/runner')], env=env,
                                    stdout=open(self.app_log, 'w'), stderr=subprocess.STDOUT)

    def stop(self):
        for proc in (self.app, self.backend):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()

    # --- what the run shows ---------------------------------------------------------------
    def shot(self, name):
        self.shots += 1
        screenshot(os.path.join(self.log, f'{self.shots:02d}-{name}.png'))

    def alive(self):
        if self.app.poll() is not None:
            raise WalkFailed(f'the workstation ended with {self.app.returncode} during the walk')

    def warnings(self):
        found = []
        for path in self.app_logs:
            with open(path, encoding='utf-8', errors='replace') as f:
                found += [line.rstrip() for line in f if WARNINGS.search(line)]
        return found

    def step(self, name, action):
        print(f'walk: {name}', flush=True)
        action()
        time.sleep(0.3)
        self.alive()
        self.shot(name.replace(' ', '-'))

    def backend_json(self, path, body=None):
        return http_json(f'http://127.0.0.1:{PORT}{path}', body)

    # --- the walk -------------------------------------------------------------------------
    def wait_primary(self):
        wid = wait_until('the workstation window', lambda: desktop.windows(TITLE), 30)[0]
        self.primary = Window(wid)
        desktop.sh('xdotool', 'windowsize', '--sync', wid, 1280, 800)
        self.sign_in_page_up(self.primary, 'the sign-in page')
        self.primary.focus()
        return self.primary

    # --- pages told apart by what their title bar shows ---------------------------------------
    # The logo at the bar's left: not on the splash (nor on the plain window before it), hidden
    # under a dialog's dimming. The version chip beside the title: the home page's bar only.
    def logo_shown(self, w):
        return desktop.brand_pixels(desktop.pixels(*w.rect(12, 6, 40, 40))) >= 500

    def version_chip_shown(self, w):
        return desktop.brand_pixels(desktop.pixels(*w.rect(200, 8, 70, 34))) >= 10

    @staticmethod
    def still_rect(w):
        """The window without the part the notification service's bubbles may cover (the
        screen's right, from x 1230 on): a bubble coming or going is not the window moving."""
        return w.rect(width=max(200, min(w.width, 1220 - w.x)))

    @staticmethod
    def waited(what, since):
        """A wait's length in the walk's output: where its time goes on a busy machine."""
        print(f'walk:   {what} after {time.monotonic() - since:.1f} s', flush=True)

    def sign_in_page_up(self, w, what):
        """The splash over and the sign-in card's entrance done (the splash's spinner and bar
        move until it is over, the plain window before it has no logo)."""
        # The window manager may still move the window it just mapped or resized: its place
        # is read again at each look.
        since = time.monotonic()
        wait_until(what, lambda: self.logo_shown(w.refresh()) and not self.version_chip_shown(w), 40)
        desktop.wait_still(what, self.still_rect(w), timeout=20)
        self.waited(what, since)
        w.refresh()

    def home_page_up(self, w, what):
        """The cover after signing in over and the home page drawn: its title bar (logo and
        version chip) up and still, then the window still (its first loads in)."""
        since = time.monotonic()
        wait_until(what, lambda: self.logo_shown(w.refresh()) and self.version_chip_shown(w), 40)
        self.waited(f'{what}: its title bar', since)
        desktop.wait_still(what, w.rect(height=50), timeout=20)
        desktop.wait_still(what, self.still_rect(w), timeout=20)
        self.waited(what, since)

    def sign_in(self):
        self.sign_in_on(self.primary, sessions=1)

    def sign_in_on(self, w, sessions):
        # The sign-in card stands in the middle of the window (places measured on a 1280 x 800 one).
        dx, dy = (w.width - 1280) // 2, (w.height - 800) // 2
        w.focus()
        w.click(640 + dx, 427 + dy)
        type_text(AGENT[0])
        w.click(640 + dx, 542 + dy)
        type_text(AGENT[1])
        key('Return')
        since = time.monotonic()
        answer = wait_until('a puzzle', lambda: self._answer(), 10)
        # The puzzle's dialog up (the page under it dimmed) and its entrance over.
        wait_until('the puzzle dialog', lambda: not self.logo_shown(w), 15)
        desktop.wait_still('the puzzle dialog', w.rect(w.width // 2 - 220, w.height // 2 - 270, 440, 540))
        self.waited('the puzzle dialog', since)
        self.shot('captcha')
        # The picture is drawn 310 px wide for the puzzle's 350: the knob moves the piece
        # by the same distance on screen.
        w.drag(512 + dx, 523 + dy, answer['x'] * 310 / 350)
        since = time.monotonic()
        wait_until('the operator session',
                   lambda: self.backend_json('/__dev/auth/sessions')['data']['active'] >= sessions, 20)
        self.waited('the operator session', since)
        self.home_page_up(w, 'the home page after signing in')
        sh('dunstctl', 'close-all')

    def _answer(self):
        try:
            return self.backend_json('/__dev/captcha/latest/answer')['data']
        except Exception:  # noqa: BLE001 - not there yet
            return None


    # --- the home shell --------------------------------------------------------------------
    # Places on a 1280 x 800 window (the window's own coordinates).
    BELL = (1070, 25)
    CLOSE = (1251, 25)
    RAIL = {'home': (31, 88), 'tiktok': (31, 138), 'statistics': (31, 192), 'settings': (31, 727)}
    STRIP = [('contact card', (1247, 88)), ('translation panel', (1247, 142)), ('quick replies', (1247, 196)),
             ('ai review', (1247, 249)), ('relationship', (1247, 303)), ('tiktok notices', (1247, 357)),
             ('workstation notices', (1247, 411))]
    FIRST_ACCOUNT = (185, 184)
    SECOND_CONVERSATION = (634, 199)
    COMPOSER = (867, 713)
    SESSIONS = (448, 236)
    SETTINGS_TABS = [('appearance', (213, 181)), ('notifications', (277, 181)), ('proxy', (341, 181)),
                     ('translation', (405, 181)), ('about', (469, 181))]
    SETTINGS_CLOSE = (1077, 130)
    # The sheet's × on a further workspace's 1200 px window.
    SETTINGS_CLOSE_CHILD = (1037, 130)
    TRAY_ICON = None  # found on the screen: the rightmost icon of the tray at the top

    def chat(self):
        w = self.primary
        self.step('account', lambda: w.click(*self.FIRST_ACCOUNT, settle=2))
        self.step('conversation', lambda: w.click(*self.SECOND_CONVERSATION, settle=1.5))
        # ASCII: xdotool types other characters by remapping a key, which now and then drops one.
        text = f'walk probe {os.getpid()}'

        def send():
            w.click(*self.COMPOSER)
            type_text(text)
            key('Return')
            wait_until('the text on the stand-in',
                       lambda: self.backend_json('/__dev/chat/sent?text=' + urllib.parse.quote(text))['data']['count'] >= 1, 15)
        self.step('send', send)
        for name, place in self.STRIP:
            self.step(name, lambda place=place: w.click(*place, settle=1.2))
        # The last panel's button again closes it.
        self.step('panel closed', lambda: w.click(*self.STRIP[-1][1]))

    def shell(self):
        w = self.primary
        self.step('bell', lambda: w.click(*self.BELL, settle=1))
        self.step('bell closed', lambda: w.click(*self.BELL))
        self.step('statistics', lambda: w.click(*self.RAIL['statistics'], settle=1.5))
        self.step('dashboard', lambda: w.click(*self.RAIL['home'], settle=1.5))
        self.step('sessions', lambda: w.click(*self.SESSIONS, settle=1.5))
        self.step('dashboard again', lambda: w.click(*self.RAIL['home'], settle=1))
        self.step('settings', lambda: w.click(*self.RAIL['settings'], settle=1))
        for name, place in self.SETTINGS_TABS:
            self.step(f'settings {name}', lambda place=place: w.click(*place, settle=0.8))
        self.step('settings closed', lambda: w.click(*self.SETTINGS_CLOSE, settle=0.8))

    # --- desktop alerts and the next start --------------------------------------------------
    MAXIMISE = (1213, 25)  # the title bar's maximise button (restore once maximised), 1280 x 800
    ALERT_ACCOUNT = 1012   # a demo account other than the first of the list

    def maximise(self, name):
        w = self.primary
        self.step(name, lambda: w.click(*self.MAXIMISE, settle=1.5))
        try:
            wait_until('the window maximised', w.maximised, 10)
        except TimeoutError:
            # What the window manager holds of it (its state, size hints and allowed actions).
            print('walk: the window as the window manager has it:\n' + desktop.sh('xprop', '-id', w.wid), flush=True)
            raise
        w.refresh()

    def maximise_button(self):
        """The screen rectangle of the maximise-or-restore button's glyph (the window's top
        right, above where a bubble of the notification service can reach)."""
        w = self.primary
        return (w.x + w.width - (1280 - self.MAXIMISE[0]) - 20, w.y + 5, 40, 33)

    def title_bar(self):
        w = self.primary
        return (w.x, w.y + 5, w.width, 33)

    def desktop_alert(self):
        """A DM's desktop alert clicked while the window is maximised (on another account's
        chat): the window comes forward maximised as it was, and the conversation opens in the
        alert's account."""
        w = self.primary
        self.maximise('maximised')
        size = (w.width, w.height)
        sh('dunstctl', 'close-all')
        restore_look = desktop.pixels(*self.maximise_button())

        def alert():
            self.backend_json('/__dev/chat/incoming', {'account_id': self.ALERT_ACCOUNT, 'content': 'walk alert'})
            wait_until('the DM alert', lambda: desktop.notifications_shown() >= 1, 15)
        self.step('dm alert', alert)

        def click():
            sh('dunstctl', 'action', '0')
            time.sleep(0.3)
            sh('dunstctl', 'close-all')
            # The bubble's last line is the account it came to.
            account = wait_until('the clicked alert in the history',
                                 lambda: next((b.split('\n')[-1].strip() for t, b in desktop.notification_history()
                                               if 'walk alert' in b), None), 10)
            for _ in range(20):
                time.sleep(0.1)
                if not w.maximised():
                    raise WalkFailed('a desktop alert\'s click made the maximised window normal')
            wait_until(f'the chat of {account}', lambda: account in w.title(), 15)
            if (w.refresh().width, w.height) != size:
                raise WalkFailed(f'the window is {w.width} x {w.height} after the alert, not {size[0]} x {size[1]}')
            # The click puts a new home page up in the place of the old one: it is made unseen
            # (two seconds and more on a busy machine), then cross-faded in, and the page
            # change takes no click while it runs. The new page's title bar starts with the
            # maximise look (the bar's own flag, not the window's state): the button's look
            # changing tells that the page is up, the bar staying still that the fade is over.
            wait_until('the home page put up again',
                       lambda: desktop.pixels(*self.maximise_button()) != restore_look, 20)
            wait_until('the page change over', lambda: desktop.stays_still(*self.title_bar()), 10)
        self.step('dm alert clicked', click)
        # Back to the normal size it had (and the places of the rest of the walk).
        self.step('restored', lambda: w.click(w.width - (1280 - self.MAXIMISE[0]), self.MAXIMISE[1], settle=1.5))
        wait_until('the window restored', lambda: not w.maximised(), 10)
        if (w.refresh().width, w.height) != (1280, 800):
            raise WalkFailed(f'restored to {w.width} x {w.height}, not the 1280 x 800 it had')

    def next_start(self):
        """The same home folder once more, the window left maximised: it starts maximised, and
        no "while away" alert of the first start comes again (they came then)."""
        away = [t for t, _ in desktop.notification_history() if '离线期间' in t]
        if not away:
            raise WalkFailed('the first start raised no "while away" alert')
        sh('dunstctl', 'close-all')
        known = len(desktop.notification_history())
        self.app_logs.append(os.path.join(self.log, 'workstation-2.log'))
        self.app_log = self.app_logs[-1]
        self.start_app()
        wid = wait_until('the workstation window again', lambda: desktop.windows(TITLE), 30)[0]
        self.primary = Window(wid)
        print('walk: next start', flush=True)
        try:
            wait_until('the window maximised as it was left', self.primary.maximised, 15)
        except TimeoutError:
            raise WalkFailed('the window kept maximised started normal') from None
        self.sign_in_page_up(self.primary, 'the sign-in page of the next start')
        self.primary.focus()
        self.step('signed in again', self.sign_in)
        time.sleep(3)
        sh('dunstctl', 'close-all')
        history = desktop.notification_history()
        again = [t for t, _ in history[:len(history) - known] if '离线期间' in t]
        if again:
            raise WalkFailed('"while away" alerts came again at the next start: ' + ', '.join(again))

    @staticmethod
    def wheel(clicks):
        """The wheel turned down `clicks` notches and back up, where the pointer is."""
        for button in (5, 4):
            # One xdotool for the notches, 20 ms apart (one xdotool for each took 0.12 s a notch).
            sh('xdotool', 'click', '--repeat', clicks, '--delay', 20, button)
            time.sleep(0.4)

    # --- the tray and the windows ------------------------------------------------------------
    def tray_icon(self):
        """The workstation's icon in the tray (the only one there): its middle on the screen."""
        width, _ = desktop.screen_size()
        return width - 11, 11

    def tray_menu(self, *keys):
        """Opens the tray icon's menu and walks it with the keyboard (disabled rows are
        passed over), as an operator may."""
        desktop.click_screen(*self.tray_icon(), button=3, settle=0.8)
        self.shot('tray-menu')
        key(*keys)
        time.sleep(0.8)

    # --- the floating player ----------------------------------------------------------------
    # The first notice of the TikTok notice panel (a like on a video): its details, whose video
    # card opens the player (window coordinates of the primary).
    NOTICE_DETAILS = (1142, 301)
    NOTICE_VIDEO_CARD = (639, 357)
    NOTICE_DETAILS_CLOSE = (790, 655)
    PLAYER = '视频播放'

    def player(self):
        """The player from a notice's video card: it plays, shows its comments, takes the next
        video while they are open, and closes with its ×."""
        w = self.primary
        self.step('tiktok notices for the player', lambda: w.click(*self.STRIP[5][1], settle=1.5))
        self.step('notice details', lambda: w.click(*self.NOTICE_DETAILS, settle=1.5))
        self.step('player', lambda: w.click(*self.NOTICE_VIDEO_CARD, settle=1))
        player = Window(wait_until('the player window', lambda: (desktop.windows(self.PLAYER) or [None])[0], 20))
        # Cut to its rounded corners: the X11 shape leaves out the corner's outermost pixel.
        def rounded():
            player.refresh()
            shape = desktop.bounding_shape(player.wid)
            return desktop.shape_contains(shape, player.width // 2, 0) and not desktop.shape_contains(shape, 0, 0)
        try:
            wait_until('the player cut to rounded corners', rounded, 10)
        except TimeoutError:
            raise WalkFailed('the player window is not cut to rounded corners: '
                             f'{desktop.bounding_shape(player.wid)[:6]}') from None
        # Its first frames (the video plays: nothing there stays still).
        time.sleep(0.5)
        self.shot('player-playing')
        # The comment column, from the title bar's comment button.
        self.step('player comments', lambda: player.click(player.width - 146, 22, settle=2.5))
        player.refresh()
        # The next video while the comments are open: the card again, from the primary window
        # brought in front (the player takes it and comes back in front).
        def next_video():
            w.focus()
            w.click(*self.NOTICE_VIDEO_CARD, settle=2)
        self.step('player next video', next_video)
        player.refresh()
        self.step('player closed', lambda: player.click(player.width - 22, 22, settle=1.5))
        wait_until('the player to go', lambda: not player.mapped(), 10)
        self.step('notice details closed', lambda: w.click(*self.NOTICE_DETAILS_CLOSE, settle=1))
        self.step('tiktok notices closed', lambda: w.click(*self.STRIP[5][1], settle=1))

    def windows_of_app(self):
        return [w for w in desktop.windows(TITLE)]

    def further_workspace(self):
        before = set(self.windows_of_app())
        # 多开客服工作台 ▸ 新建工作台
        self.step('new workspace', lambda: self.tray_menu('Down', 'Down', 'Down', 'Right', 'Return'))
        wid = wait_until('the further workspace', lambda: next(iter(set(self.windows_of_app()) - before), None), 20)
        child = Window(wid)
        self.sign_in_page_up(child, 'the further workspace\'s sign-in page')
        self.shot('further-workspace')
        # Signed in, its settings sheet scrolled with the wheel (after the player: its window
        # and its video output live on in the process meanwhile).
        self.step('further workspace signed in', lambda: self.sign_in_on(child, sessions=2))
        self.step('further workspace settings', lambda: child.click(*self.RAIL['settings'], settle=1.5))
        child.move(600, 450)
        for n in range(1, 5):
            self.step(f'further workspace settings scrolled {n}', lambda: self.wheel(40))
        self.step('further workspace settings closed', lambda: child.click(*self.SETTINGS_CLOSE_CHILD, settle=0.8))
        self.step('further workspace closed', lambda: child.click(child.width - 29, 25, settle=1.5))
        wait_until('the further workspace to go', lambda: not child.mapped(), 10)

    def close_actions(self):
        w = self.primary
        # "最小化到托盘" (the default): the × hides the window; the tray brings it back.
        self.step('closed to the tray', lambda: w.click(*self.CLOSE, settle=1))
        wait_until('the window to hide', lambda: not w.mapped(), 10)
        self.step('back from the tray', lambda: desktop.click_screen(*self.tray_icon(), settle=1.5))
        try:
            wait_until('the window to come back', lambda: w.mapped(), 10)
        except TimeoutError:
            # What the window manager holds of it (its state and hints), for the log.
            print('walk: the window as the window manager has it:\n' + desktop.sh('xprop', '-id', w.wid), flush=True)
            raise
        w.refresh()
        # "退出应用": the × asks first; the answer "取消" keeps everything as it was.
        # The tray menu's "关闭行为: 退出应用" (its sixth entry that can be chosen).
        self.step('close action exit', lambda: self.tray_menu(*['Down'] * 6, 'Return'))
        self.step('close asks', lambda: w.click(*self.CLOSE, settle=1))
        self.step('close cancelled', lambda: key('Escape'))
        if not w.mapped():
            raise WalkFailed('the window went away although the exit was cancelled')

    def quit_from_tray(self):
        # 显示主窗口, 隐藏到托盘, 多开客服工作台, 退出应用
        print('walk: quit from the tray', flush=True)
        self.tray_menu('Down', 'Down', 'Down', 'Down', 'Return')
        try:
            code = self.app.wait(20)
        except subprocess.TimeoutExpired:
            raise WalkFailed('the workstation did not end within 20 s of "退出应用"') from None
        if code != 0:
            raise WalkFailed(f'the workstation ended with {code} after "退出应用"')

    def warnings_check(self):
        found = self.warnings()
        if found:
            raise WalkFailed('QML warnings on the way:\n  ' + '\n  '.join(found[:20]))


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', default='build/relcheck')
    parser.add_argument('--log')
    parser.add_argument('--keep', action='store_true', help='keep the log folder of a passing run too')
    parser.add_argument('--until', help='stop after the step of this name (for looking at a screen)')
    args = parser.parse_args(argv)
    log = args.log or tempfile.mkdtemp(prefix='app-walk.')
    os.makedirs(log, exist_ok=True)
    walk = Walk(os.path.abspath(args.build), os.path.abspath(log))
    ok = False
    try:
        walk.start_backend()
        walk.start_app()
        walk.wait_primary()
        walk.step('sign in', walk.sign_in)
        walk.shell()
        walk.chat()
        walk.player()
        walk.desktop_alert()
        walk.further_workspace()
        walk.close_actions()
        walk.maximise('maximised before quitting')
        walk.quit_from_tray()
        walk.next_start()
        walk.quit_from_tray()
        walk.warnings_check()
        ok = True
    except Exception as e:  # noqa: BLE001 - every failure is reported with the log kept
        print(f'walk: FAILED: {e}', file=sys.stderr)
        traceback.print_exc()
        try:
            walk.shot('failure')
        except Exception:  # noqa: BLE001
            pass
    finally:
        walk.stop()
    print(f'walk: log and pictures in {log}')
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
