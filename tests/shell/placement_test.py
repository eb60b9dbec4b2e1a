#!/usr/bin/env python3
"""The game as a player starts and closes it, under a window manager with title
bars: the main window comes back exactly where it was saved, start after start.

usage: placement_test.py CUBES

Exit code 77 (skipped) without Xvfb, openbox, xprop, xwininfo or xdotool.
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402

failures = []
session = None


def fail(what):
    failures.append(what)
    print("FAIL", what)


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, timeout=30, env=session.env())


def wait_for(predicate, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return None


def game_window(pid):
    """The game's visible main window, by the process that owns it."""
    out = run("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^Brikolo$")
    ids = out.stdout.split()
    return ids[0] if ids else None


def frame_extents(window):
    """left, right, top, bottom of the frame the window manager put round it."""
    out = run("xprop", "-id", window, "_NET_FRAME_EXTENTS").stdout
    numbers = re.findall(r"\d+", out.split("=", 1)[1]) if "=" in out else []
    return tuple(int(n) for n in numbers) if len(numbers) == 4 else None


def client_position(window):
    out = run("xwininfo", "-id", window).stdout
    x = re.search(r"Absolute upper-left X:\s+(-?\d+)", out)
    y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", out)
    return (int(x.group(1)), int(y.group(1))) if x and y else None


def settled_position(window):
    """Where the client area stands once the window manager has framed the
    window and the game has stopped moving it. (The place saved is the client
    area's: the frame's borders are the window manager's.)"""
    extents = wait_for(lambda: frame_extents(window))
    if not extents:
        return None, None
    last = None
    steady = 0
    end = time.monotonic() + 10
    while time.monotonic() < end and steady < 10:
        position = client_position(window)
        steady = steady + 1 if position == last else 0
        last = position
        time.sleep(0.05)
    return last, extents


def saved_position(ini):
    text = ini.read_bytes().decode("utf-8", errors="replace")
    section = re.search(r"^\[FormGame\]\r?\n((?:[^\[].*\r?\n?)*)", text, re.M | re.I)
    if not section:
        return None
    left = re.search(r"^Left=(-?\d+)", section.group(1), re.M)
    top = re.search(r"^Top=(-?\d+)", section.group(1), re.M)
    return (int(left.group(1)), int(top.group(1))) if left and top else None


def one_start(cubes, folder, ini, expected, round_number):
    # The desktop's libraries keep caches to the end; leaks are not this test's.
    env = session.env(dict(os.environ, BRIKOLO_GAME_DIR=str(folder), XDG_RUNTIME_DIR=str(folder),
                           ASAN_OPTIONS="detect_leaks=0"))
    env.pop("QT_SCALE_FACTOR", None)
    game = subprocess.Popen([cubes], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    try:
        window = wait_for(lambda: game_window(game.pid))
        if not window:
            fail("round %d: the game's window did not show" % round_number)
            return False
        position, extents = settled_position(window)
        if not extents or extents[2] == 0:
            fail("round %d: the window manager gave the window no title bar (%s)"
                 % (round_number, extents))
        if position != expected:
            fail("round %d: the window stands at %s, saved at %s (frame %s)"
                 % (round_number, position, expected, extents))
        # Closed as a player closes it: Alt+F4 to the window manager, which
        # asks the window to close.
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "key", "--clearmodifiers", "alt+F4")
        try:
            game.wait(timeout=20)
        except subprocess.TimeoutExpired:
            fail("round %d: the game did not close on Alt+F4" % round_number)
            return False
        if game.returncode != 0:
            fail("round %d: the game ended with %d: %s"
                 % (round_number, game.returncode, game.stderr.read()[-2000:]))
        saved = saved_position(ini)
        if saved != expected:
            fail("round %d: closing saved %s, the window was at %s"
                 % (round_number, saved, expected))
        return True
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def main():
    global session
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    cubes = os.path.abspath(sys.argv[1])
    try:
        xsession.require("xdotool", "xwininfo")
        session = xsession.XSession(wm=True)
        session.__enter__()
    except xsession.Unavailable as why:
        print(f"skipped: {why}")
        return 77
    try:
        for where in [(200, 150), (37, 61)]:
            with tempfile.TemporaryDirectory(prefix="brikolo-placement-") as folder:
                folder = pathlib.Path(folder)
                os.chmod(folder, 0o700)
                # The settings file is named after the program.
                ini = folder / (pathlib.Path(cubes).stem + ".ini")
                ini.write_bytes(b"[FormGame]\r\nLeft=%d\r\nTop=%d\r\n" % where)
                for round_number in range(1, 4):
                    if not one_start(cubes, folder, ini, where, round_number):
                        break
    finally:
        session.__exit__(None, None, None)
    if failures:
        return 1
    print("the main window comes back where it was saved, start after start")
    return 0


if __name__ == "__main__":
    sys.exit(main())
