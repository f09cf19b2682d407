"""What the desktop tests share: checks that print as they go, waiting for a condition, and an X
server of its own (Xvfb, 1680 x 1050) with openbox, whose windows are read with their frames."""
import os
import subprocess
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

    def keys(self, window, *keys):
        run('xdotool', 'windowactivate', '--sync', window, env=self.env)
        for key in keys:
            run('xdotool', 'key', key, env=self.env)
            time.sleep(0.4)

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
