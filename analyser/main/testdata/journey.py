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
import time

from desktop_session import (HEIGHT, WIDTH, Desktop, check, failures, key, require, run,
                             station, wait_for)

PROGRAM, TESTDATA = sys.argv[1:3]
TONES = (1000.0, 3000.0)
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


def tones_right(found):
    return found is not None and all(abs(f - t) < 2.0 for f, t in zip(found, TONES))


def main():
    require('Xvfb', 'openbox', 'xdotool', 'xwininfo', 'xprop', 'sox')
    folder, runtime = station(PROGRAM, 'journey')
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
