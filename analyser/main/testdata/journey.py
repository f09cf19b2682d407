"""The analyser's main path as a user walks it, on an X server of its own with a window manager.

Starts audalyx in a fresh station folder on Xvfb with openbox; opens the input monitor from the
View menu; analyses a two-tone file (made by sox) through File -> "Analyse audio file (without
DSP, no playback)", its file dialog and its properties dialog, all by keyboard as a user would;
reads both tones back through the interpreter; exits through File -> Exit; starts again and
checks that every window stands where it stood (its frame's corner, within 1 px), that the
windows open at the exit are open again, that no title bar lies above the screen, and that a
file given on the command line is analysed at once.

    journey.py <audalyx program> <folder of the test scripts>
Exits 0 when every check held; each failed check is printed."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM, TESTDATA = sys.argv[1:3]
WIDTH, HEIGHT = 1680, 1050
TONES = (1000.0, 3000.0)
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
        while time.monotonic() < end:
            run('xdotool', 'windowactivate', '--sync', window, env=self.env)
            self.press(opener)
            shown = wait_for(lambda: self.menu_shown(pid), 10)
            if shown and self.active() == window:
                self.press(item)
                return True
            if shown:
                self.press('Escape')  # the menu of the window that took the focus
        return False

    def wait_active(self, window):
        """Waits until the window has the focus (a dialog takes it once it is shown)."""
        return wait_for(lambda: self.active() == window, 15)

    def press(self, key):
        run('xdotool', 'key', key, env=self.env)

    def shot(self, path):
        run('import', '-window', 'root', path, env=self.env)
        print('screenshot:', path)

    def type(self, text):
        run('xdotool', 'type', '--delay', '10', text, env=self.env)


class Analyser:
    def __init__(self, desktop, folder, runtime, arguments=()):
        self.desktop, self.runtime = desktop, runtime
        env = dict(desktop.env, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM='xcb')
        self.errors = open(os.path.join(folder, 'stderr.txt'), 'a')
        self.process = subprocess.Popen([os.path.join(folder, 'audalyx'), *arguments],
                                        cwd=folder, env=env, stderr=self.errors,
                                        stdout=subprocess.DEVNULL)

    def main_window(self):
        return wait_for(lambda: run('xdotool', 'search', '--all', '--onlyvisible', '--pid',
                                    str(self.process.pid), '--name', '^Audalyx$',
                                    env=self.desktop.env).stdout.split()[:1], 30)[0]

    def evaluate(self, expression):
        folder = os.path.join(self.runtime, 'audalyx')
        if not os.path.exists(os.path.join(folder, 'Audalyx1')):  # the first instance's
            return None
        result = run('python3', os.path.join(TESTDATA, 'evaluate.py'), folder, 'Audalyx1',
                     expression,
                     env=dict(os.environ, PYTHONPATH=TESTDATA))
        return result.stdout.strip() if result.returncode == 0 else None

    def tones_found(self):
        peaks = [self.evaluate('peak_f(%d,%d)' % (f - 400, f + 400)) for f in TONES]
        try:
            return [float(p) for p in peaks]
        except (TypeError, ValueError):
            return None

    def window_with(self, title):
        return wait_for(lambda: run('xdotool', 'search', '--all', '--onlyvisible', '--pid',
                                    str(self.process.pid), '--name', title,
                                    env=self.desktop.env).stdout.split()[:1], 15)


def key(title):
    """A window's title without what it shows of its input, which changes as it runs."""
    return 'Monitor' if 'Monitor' in title else title


def tones_right(found):
    return found is not None and all(abs(f - t) < 2.0 for f, t in zip(found, TONES))


def main():
    for tool in ('Xvfb', 'openbox', 'xdotool', 'xwininfo', 'xprop', 'sox'):
        if shutil.which(tool) is None:
            raise SystemExit(tool + ' is missing (scripts/setup installs it)')
    folder = tempfile.mkdtemp(prefix='journey-')
    runtime = tempfile.mkdtemp(prefix='journey-run-')
    os.chmod(runtime, 0o700)
    # The program keeps its files beside its executable: a link of its own (or a copy).
    try:
        os.link(os.path.realpath(PROGRAM), os.path.join(folder, 'audalyx'))
    except OSError:
        shutil.copy2(os.path.realpath(PROGRAM), os.path.join(folder, 'audalyx'))
    wav = os.path.join(folder, 'two tones.wav')
    run('sox', '-n', '-r', '48000', '-b', '16', '-c', '1', wav, 'synth', '6', 'sine',
        str(TONES[0]), 'sine', str(TONES[1]), 'remix', '1,2', 'vol', '0.4')
    desktop = Desktop()
    try:
        first = Analyser(desktop, folder, runtime)
        main = first.main_window()
        check(main is not None, 'the main window opens')
        check(wait_for(lambda: first.evaluate('1+1') == '2', 30), 'the start-up ends')
        check(desktop.choose(first.process.pid, main, 'alt+v', 'i'), 'the View menu opens')
        check(first.window_with('Monitor'), 'View -> Input Monitor opens its window')
        check(desktop.choose(first.process.pid, main, 'alt+f', 'Return'), 'the File menu opens')
        dialog = first.window_with('Analyse Input from audio file')
        if check(dialog, 'the file dialog opens'):
            check(desktop.wait_active(dialog[0]), 'the file dialog takes the focus')
            desktop.type(wav)
            desktop.press('Return')
        properties = first.window_with('File analysis')
        if check(properties, 'the file\'s properties are shown'):
            check(desktop.wait_active(properties[0]), 'the properties take the focus')
            desktop.press('Return')
        found = wait_for(lambda: tones_right(first.tones_found()) and first.tones_found(), 30,
                         0.5)
        if not check(found, 'both tones are found at their frequencies (%s)'
                     % first.tones_found()):
            desktop.shot(os.path.join(folder, 'analysed.png'))
        placed = desktop.windows(first.process.pid)
        print('windows before the exit:', placed)
        check(desktop.choose(first.process.pid, main, 'alt+f', 'x'), 'the File menu opens again')
        check(wait_for(lambda: first.process.poll() is not None, 30), 'File -> Exit ends it')
        with open(os.path.join(folder, 'SETTINGS.INI'), encoding='latin-1') as settings:
            saved = settings.read()
        check('StartSoundThread=1' in saved, 'the menu analysis left the sound thread to start')

        second = Analyser(desktop, folder, runtime, [wav])
        check(second.main_window() is not None, 'the main window opens again')
        again = wait_for(lambda: (lambda w: w if set(w) >= set(placed) else None)(
            desktop.windows(second.process.pid)), 15) or desktop.windows(second.process.pid)
        print('windows after the start:', again)
        for title, (left, top, width, height) in placed.items():
            if not check(title in again, '"%s" is open again' % title):
                continue
            now = again[title]
            check(abs(now[0] - left) <= 1 and abs(now[1] - top) <= 1,
                  '"%s" stands where it stood: %s, was %s' % (title, now[:2], (left, top)))
        for title, (left, top, _, _) in again.items():
            check(top >= 0 and left < WIDTH and top < HEIGHT,
                  'the title bar of "%s" is on the screen (%d, %d)' % (title, left, top))
        found = wait_for(lambda: tones_right(second.tones_found()) and second.tones_found(), 30,
                         0.5)
        check(found, 'the file on the command line is analysed at once (%s)'
              % second.tones_found())
        second.process.terminate()
        second.process.wait(30)
    finally:
        for analyser in ('first', 'second'):
            process = locals().get(analyser)
            if process is not None and process.process.poll() is None:
                process.process.kill()
        desktop.close()
    if failures:
        with open(os.path.join(folder, 'stderr.txt')) as errors:
            print(errors.read()[-4000:])
        print('%d check(s) failed' % len(failures))
        sys.exit(1)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)


main()
