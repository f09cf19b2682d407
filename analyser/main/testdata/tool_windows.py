"""Every tool window of the analyser's menus as a user opens it, on a 1680 x 1050 desktop with a
window manager.

Starts audalyx in a fresh station folder on Xvfb with openbox, opens each tool window through the
main menu by keyboard (the menu's letter, the arrow keys, Return), and checks that the window opens
with its whole frame on the screen: its title bar not above it, its bottom not below it. A
screenshot of each window is kept in the station folder for a look.

    tool_windows.py <audalyx program>
Exits 0 when every check held; each failed check is printed."""
import os
import shutil
import subprocess
import sys

from desktop_session import (HEIGHT, WIDTH, Desktop, check, failures, require, run, station,
                             wait_for)

PROGRAM = sys.argv[1]

# The menu's letter, how many items down from its first, and a part of the window's title.
TOOL_WINDOWS = [
    ('c', 0, 'Components'),
    ('c', 1, 'Filter Control Window'),
    ('c', 2, 'Test Tone Generators'),
    ('c', 3, 'Hum Filter Control'),
    ('c', 4, 'Digimode Terminal (1)'),
    ('c', 8, 'Time Signal Decoder'),
    ('c', 9, 'Periodic and Scheduled Actions'),
    ('c', 12, 'Sampling Rate and Frequency Correction'),
    ('v', 4, 'Monitor'),
    ('v', 12, 'Analyse/play audio stream'),
    ('v', 13, 'Audio Stream Output'),
    ('v', 14, 'Audio Stream Server'),
    ('v', 15, 'Playlist'),
    ('v', 16, 'Command Window'),
    ('v', 26, 'Watch List'),
    ('v', 28, 'Time domain scope'),
    ('o', 21, 'GPS Receiver'),
    ('o', 24, 'HTTP Server'),
    ('o', 32, 'Color Palette Editor'),
]


def shown(desktop, pid):
    ids = run('xdotool', 'search', '--all', '--onlyvisible', '--pid', str(pid), '--name', '.',
              env=desktop.env).stdout.split()
    return {wid: run('xdotool', 'getwindowname', wid, env=desktop.env).stdout.strip()
            for wid in ids}


def open_from_menu(desktop, pid, main, letter, downs):
    """Opens the menu by its key while the main window has the focus, then the item that lies
    `downs` below its first. False when the menu did not open."""
    if not desktop.choose(pid, main, 'alt+' + letter, 'Down' if downs else 'Return'):
        return False
    for _ in range(downs - 1):
        desktop.press('Down')
    if downs:
        desktop.press('Return')
    return True


def open_tool(desktop, pid, main, letter, downs, title):
    """Opens the tool window through its menu item and gives its window ([] when it did not open).
    A window opened while the program still starts may be closed again by the start-up, which
    restores the stored window states: the item is chosen once more then."""
    for _ in range(2):
        before = shown(desktop, pid)
        if not check(open_from_menu(desktop, pid, main, letter, downs),
                     'alt+%s opens its menu' % letter):
            return []
        new = wait_for(lambda: [w for w, t in shown(desktop, pid).items()
                                if w not in before and title in t], 30)
        if new:
            return new
        desktop.press('Escape')
    return []


def framed(desktop, wid):
    return '=' in run('xprop', '-id', wid, '_NET_FRAME_EXTENTS', env=desktop.env).stdout


def main():
    require('Xvfb', 'openbox', 'xdotool', 'xwininfo', 'xprop', 'import')
    folder, runtime = station(PROGRAM, 'tool-windows')
    desktop = Desktop()
    errors = open(os.path.join(folder, 'stderr.txt'), 'a')
    program = subprocess.Popen([os.path.join(folder, 'audalyx')], cwd=folder, stderr=errors,
                               stdout=subprocess.DEVNULL,
                               env=dict(desktop.env, XDG_RUNTIME_DIR=runtime,
                                        QT_QPA_PLATFORM='xcb'))
    try:
        main = wait_for(lambda: [w for w, t in shown(desktop, program.pid).items()
                                 if t == 'Audalyx'], 30)
        check(main, 'the main window opens')
        main = main[0]
        for letter, downs, title in TOOL_WINDOWS:
            new = open_tool(desktop, program.pid, main, letter, downs, title)
            if not check(new, 'alt+%s, %d down opens "%s"' % (letter, downs, title)):
                continue
            wait_for(lambda: framed(desktop, new[0]), 30)
            left, top, right, bottom = desktop.frame(new[0])
            check(top >= 0 and left >= 0 and right <= WIDTH and bottom <= HEIGHT,
                  '"%s" lies on the screen: frame %d,%d .. %d,%d' % (title, left, top, right,
                                                                   bottom))
            desktop.shot(os.path.join(folder, 'tool-%s.png' % title.replace(' ', '_')
                                      .replace('/', '_').replace('(', '').replace(')', '')))
            closed = lambda: new[0] not in shown(desktop, program.pid)
            desktop.close_window(new[0])
            if not wait_for(closed, 10):
                desktop.close_window(new[0])  # the key reached another window first
            check(wait_for(closed, 30), '"%s" closes' % title)
    finally:
        program.terminate()
        try:
            program.wait(30)
        except subprocess.TimeoutExpired:
            program.kill()
        desktop.close()
    if failures:
        print('%d check(s) failed; the screenshots are in %s' % (len(failures), folder))
        sys.exit(1)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)


main()
