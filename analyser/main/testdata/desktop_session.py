"""What the desktop tests share: checks that print as they go, waiting for a condition, and an X
server of its own (Xvfb, 1680 x 1050) with openbox, whose windows are read with their frames."""
import os
import shutil
import subprocess
import tempfile
import time

WIDTH, HEIGHT = 1680, 1050

failures = []


def check(condition, what):
    print(('ok    ' if condition else 'FAIL  ') + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_for(condition, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        time.sleep(step)
    return condition()


def require(*tools):
    """Ends the test when a tool it drives is missing."""
    for tool in tools:
        if shutil.which(tool) is None:
            raise SystemExit(tool + ' is missing (scripts/setup installs it)')


def station(program, name):
    """A fresh station folder with the program in it (it keeps its files beside its executable:
    a link of its own, or a copy) and a runtime folder only its user may enter."""
    folder = tempfile.mkdtemp(prefix=name + '-')
    runtime = tempfile.mkdtemp(prefix=name + '-run-')
    os.chmod(runtime, 0o700)
    try:
        os.link(os.path.realpath(program), os.path.join(folder, 'audalyx'))
    except OSError:
        shutil.copy2(os.path.realpath(program), os.path.join(folder, 'audalyx'))
    return folder, runtime


def run(*command, env=None):
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=60)


class Desktop:
    """Xvfb on a display it picks itself, openbox on it."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write), '-screen', '0', '%dx%dx24' % (WIDTH, HEIGHT),
             '-nolisten', 'tcp', '-ardelay', '60000'], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        while not number.endswith(b'\n'):
            chunk = os.read(read, 16)
            if not chunk:
                raise SystemExit('Xvfb did not start')
            number += chunk
        os.close(read)
        self.env = dict(os.environ, DISPLAY=':' + number.decode().strip())
        self.wm = subprocess.Popen(['openbox'], env=self.env, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: '_NET_SUPPORTING_WM_CHECK(WINDOW)' in run(
                'xprop', '-root', '_NET_SUPPORTING_WM_CHECK', env=self.env).stdout, 20):
            raise SystemExit('openbox did not start')

    def close(self):
        for process in (self.wm, self.server):
            process.terminate()
            process.wait(10)

    def windows(self, pid):
        """The visible top-level windows of the process: title -> frame corner and client size."""
        ids = run('xdotool', 'search', '--all', '--onlyvisible', '--pid', str(pid), '--name', '.',
                  env=self.env).stdout.split()
        found = {}
        for wid in ids:
            info = run('xwininfo', '-id', wid, env=self.env).stdout
            fields = dict(line.strip().split(':', 1) for line in info.splitlines()
                          if line.strip().startswith(('Absolute', 'Width', 'Height')))
            extents = run('xprop', '-id', wid, '_NET_FRAME_EXTENTS', env=self.env).stdout
            if '=' not in extents:
                continue  # not framed: a menu or a tool tip
            left, _, top, _ = (int(v) for v in extents.split('=')[1].split(','))
            title = run('xdotool', 'getwindowname', wid, env=self.env).stdout.strip()
            found[key(title)] = (int(fields['Absolute upper-left X']) - left,
                            int(fields['Absolute upper-left Y']) - top,
                            int(fields['Width']), int(fields['Height']))
        return found

    def frame(self, wid):
        """The window's frame on the screen: left, top, right and bottom edge (exclusive)."""
        info = run('xwininfo', '-id', wid, env=self.env).stdout
        fields = dict(line.strip().split(':', 1) for line in info.splitlines()
                      if line.strip().startswith(('Absolute', 'Width', 'Height')))
        extents = run('xprop', '-id', wid, '_NET_FRAME_EXTENTS', env=self.env).stdout
        left, right, top, bottom = ((int(v) for v in extents.split('=')[1].split(','))
                                    if '=' in extents else (0, 0, 0, 0))
        x, y = int(fields['Absolute upper-left X']), int(fields['Absolute upper-left Y'])
        return (x - left, y - top, x + int(fields['Width']) + right,
                y + int(fields['Height']) + bottom)

    def active(self):
        return run('xdotool', 'getactivewindow', env=self.env).stdout.strip()

    def menu_shown(self, pid):
        """Whether a menu of the process is on the screen: a window that the window manager
        does not frame (override-redirect)."""
        return any('Override Redirect State: yes' in run('xwininfo', '-id', wid,
                                                         env=self.env).stdout
                   for wid in run('xdotool', 'search', '--all', '--onlyvisible', '--pid', str(pid),
                                  '--name', '', env=self.env).stdout.split())

    def choose(self, pid, window, opener, item):
        """Opens a menu of the window by its key (alt+f) and chooses an item by its key. A
        window that the program shows while it starts may take the focus between the activation
        and the key, which then reaches that window (or opens a menu of its own): the menu is
        opened again until it is on the screen while the window keeps the focus. True when the
        item's key was pressed in the open menu."""
        end = time.monotonic() + 60
        shown, active = False, ''
        while time.monotonic() < end:
            run('xdotool', 'windowactivate', '--sync', window, env=self.env)
            self.press(opener)
            shown = wait_for(lambda: self.menu_shown(pid), 10)
            active = self.active()
            if shown and active == window:
                self.press(item)
                return True
            if shown:
                self.press('Escape')  # the menu of the window that took the focus
        print('      %s: %s, the focus on "%s"' % (
            opener, 'a menu opened' if shown else 'no menu opened',
            run('xdotool', 'getwindowname', active, env=self.env).stdout.strip() if active
            else 'no window'), flush=True)
        return False

    def wait_active(self, window):
        """Waits until the window has the focus (a dialog takes it once it is shown)."""
        return wait_for(lambda: self.active() == window, 15)

    def close_window(self, window):
        """Closes the window as a user does: the window manager's Alt+F4 asks the program to
        close it (xdotool's windowclose would destroy the X window under the program)."""
        run('xdotool', 'windowactivate', '--sync', window, env=self.env)
        if self.active() == window:
            self.press('alt+F4')

    def press(self, key):
        run('xdotool', 'key', key, env=self.env)

    def shot(self, path):
        run('import', '-window', 'root', path, env=self.env)
        print('screenshot:', path)

    def type(self, text):
        run('xdotool', 'type', '--delay', '10', text, env=self.env)


def key(title):
    """A window's title without what it shows of its input, which changes as it runs."""
    return 'Monitor' if 'Monitor' in title else title
