"""Driving a real window on an X display from outside, as an operator's mouse and keyboard
do: xdotool for input, ImageMagick's import for pictures. Coordinates are the window's own
(its top left corner is 0, 0)."""
import ctypes
import ctypes.util
import json
import os
import subprocess
import time
import urllib.request


def sh(*args, check=False):
    done = subprocess.run([str(a) for a in args], capture_output=True, text=True)
    if check and done.returncode != 0:
        raise RuntimeError(f'{args[0]} failed: {done.stderr.strip()}')
    return done.stdout.strip()


def wait_until(what, condition, timeout=15.0, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    raise TimeoutError(f'timed out waiting for {what}')


def windows(name):
    """The ids of the mapped windows whose title holds `name`, oldest first."""
    out = sh('xdotool', 'search', '--onlyvisible', '--name', name)
    return [w for w in out.split() if w]


def window_title(wid):
    return sh('xdotool', 'getwindowname', wid)


class Window:
    def __init__(self, wid):
        self.wid = wid
        self.refresh()

    def refresh(self):
        g = dict(line.split('=', 1) for line in sh('xdotool', 'getwindowgeometry', '--shell', self.wid).split())
        self.x, self.y = int(g['X']), int(g['Y'])
        self.width, self.height = int(g['WIDTH']), int(g['HEIGHT'])
        return self

    def mapped(self):
        return 'IsViewable' in sh('xwininfo', '-id', self.wid)

    def click(self, x, y, button=1, settle=0.35):
        sh('xdotool', 'mousemove', self.x + x, self.y + y)
        time.sleep(0.05)
        sh('xdotool', 'click', button)
        time.sleep(settle)

    def move(self, x, y):
        sh('xdotool', 'mousemove', self.x + x, self.y + y)

    def drag(self, x, y, dx, steps=24):
        """Presses at (x, y), moves by dx in small steps as a hand does, lets go."""
        sh('xdotool', 'mousemove', self.x + x, self.y + y)
        time.sleep(0.1)
        sh('xdotool', 'mousedown', 1)
        for i in range(1, steps + 1):
            sh('xdotool', 'mousemove', round(self.x + x + dx * i / steps), self.y + y + (i % 3) - 1)
            time.sleep(0.03)
        sh('xdotool', 'mousemove', round(self.x + x + dx), self.y + y)
        time.sleep(0.25)
        sh('xdotool', 'mouseup', 1)

    def focus(self):
        sh('xdotool', 'windowactivate', '--sync', self.wid)

    def maximised(self):
        """Whether the window manager holds the window maximised."""
        state = sh('xprop', '-id', self.wid, '_NET_WM_STATE')
        return '_NET_WM_STATE_MAXIMIZED_HORZ' in state and '_NET_WM_STATE_MAXIMIZED_VERT' in state

    def title(self):
        return window_title(self.wid)

    def rect(self, x=0, y=0, width=None, height=None):
        """A rectangle of the window (its own coordinates; the whole window by default) as a
        rectangle of the screen, for pixels() and wait_still()."""
        return (self.x + x, self.y + y, self.width - x if width is None else width,
                self.height - y if height is None else height)


def type_text(text):
    sh('xdotool', 'type', '--delay', 25, text)


def key(*names):
    for name in names:
        sh('xdotool', 'key', name)
        time.sleep(0.08)


def click_screen(x, y, button=1, settle=0.35):
    # The pointer rests on the spot first, as a hand's does: the tray's icon took a click that
    # came the instant the pointer jumped onto it for nothing.
    sh('xdotool', 'mousemove', x, y)
    time.sleep(0.5)
    sh('xdotool', 'click', button)
    time.sleep(settle)


def screenshot(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sh('import', '-window', 'root', path)


def pixels(x, y, width, height):
    """The screen's pixels in a rectangle (raw RGB, a byte a channel): for telling whether a
    place changed, or what it shows."""
    return subprocess.run(['import', '-window', 'root', '-crop', f'{width}x{height}+{x}+{y}', '-depth', '8', 'rgb:-'],
                          capture_output=True).stdout


def wait_still(what, rect, times=4, gap=0.15, timeout=20.0):
    """Waits until a rectangle of the screen (x, y, width, height) looks the same in `times`
    pictures in a row, `gap` seconds apart: what it shows has been drawn and nothing moves
    there any more. Answers the picture."""
    deadline = time.monotonic() + timeout
    last, same = None, 0
    while time.monotonic() < deadline:
        now = pixels(*rect)
        same = same + 1 if now == last else 1
        if same >= times:
            return now
        last = now
        time.sleep(gap)
    raise TimeoutError(f'timed out waiting for {what} to stay still')


def brand_pixels(raw):
    """How many pixels of a raw RGB picture are of the brand's pink (the logo, the version
    chip's text): for telling pages apart by what their title bar shows."""
    return sum(1 for i in range(0, len(raw) - 2, 3)
               if raw[i] > 150 and raw[i + 1] < 110 and raw[i] - raw[i + 2] > 30)


def stays_still(x, y, width, height, gap=0.3):
    """Whether a rectangle of the screen looks the same twice, `gap` seconds apart."""
    before = pixels(x, y, width, height)
    time.sleep(gap)
    return before == pixels(x, y, width, height)


def notifications_shown():
    """How many bubbles the notification service shows now."""
    out = sh('dunstctl', 'count', 'displayed')
    return int(out) if out.isdigit() else 0


def notification_history():
    """(summary, body) of every bubble closed so far, newest first."""
    try:
        data = json.loads(sh('dunstctl', 'history'))['data'][0]
    except (ValueError, KeyError, IndexError):
        return []
    return [(n['summary']['data'], n['body']['data']) for n in data]


def screen_size():
    out = sh('xdotool', 'getdisplaygeometry').split()
    return int(out[0]), int(out[1])


def http_json(url, body=None, timeout=5):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(url, data=data, headers={'Content-Type': 'application/json'},
                                 method='GET' if body is None else 'POST')
    with urllib.request.urlopen(req, timeout=timeout) as reply:
        return json.load(reply)


class _XRectangle(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short), ('width', ctypes.c_ushort), ('height', ctypes.c_ushort)]


def bounding_shape(wid):
    """The rectangles of a window's X11 bounding shape (the window's own coordinates), read
    through libXext; a window without a shape answers its whole rectangle."""
    x11 = ctypes.CDLL(ctypes.util.find_library('X11'))
    xext = ctypes.CDLL(ctypes.util.find_library('Xext'))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xext.XShapeGetRectangles.restype = ctypes.POINTER(_XRectangle)
    xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        raise RuntimeError('no X display')
    try:
        count, ordering = ctypes.c_int(0), ctypes.c_int(0)
        rects = xext.XShapeGetRectangles(dpy, int(wid), 0, ctypes.byref(count), ctypes.byref(ordering))  # ShapeBounding
        out = [(rects[i].x, rects[i].y, rects[i].width, rects[i].height) for i in range(count.value)]
        if rects:
            x11.XFree(rects)
        return out
    finally:
        x11.XCloseDisplay(dpy)


def shape_contains(rects, x, y):
    return any(rx <= x < rx + w and ry <= y < ry + h for rx, ry, w, h in rects)
