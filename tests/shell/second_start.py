#!/usr/bin/env python3
"""A second start of the built game, as a player makes it, under a real X
server with a window manager.

usage: second_start.py CUBES

- The second start ends at once, and the first game's minimised window
  comes back.
- A game kept in another folder is a game of its own and starts.
- When the first game's caption was translated, the second start does not
  find it: the first stays minimised, and the second still ends.
Exit code 77 (skipped) without Xvfb, openbox or xdotool.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402

START_SECONDS = 180  # a sanitizer build on a busy machine starts slowly


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return predicate()


class Game:
    def __init__(self, x, cubes, folder, runtime):
        self.x = x
        env = x.env(dict(os.environ, BRIKOLO_GAME_DIR=folder, XDG_RUNTIME_DIR=runtime,
                         PULSE_SERVER="unix:" + os.path.join(folder, "no-server"),
                         ASAN_OPTIONS="detect_leaks=0"))
        self.proc = subprocess.Popen([cubes], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def window(self):
        ids = self.x.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                          "--name", "."]).split()
        return ids[0] if ids else None

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def viewable(x, wid):
    return "IsViewable" in x.run(["xwininfo", "-id", wid])


def prepare(root, name, caption=None):
    folder = os.path.join(root, name)
    os.mkdir(folder)
    shutil.copytree(LANGUAGES, os.path.join(folder, "Language"))
    if caption:
        # A language file of its own, chosen in the settings, that names the
        # window differently.
        with open(os.path.join(LANGUAGES, "english.lng"), "rb") as f:
            text = f.read()
        text = text.replace(b"[MainForm]\r\nCaption=Brikolo", b"[MainForm]\r\nCaption=" + caption)
        with open(os.path.join(folder, "Language", "other.lng"), "wb") as f:
            f.write(text)
        with open(os.path.join(folder, "cubes.ini"), "wb") as f:
            f.write(b"[LanguageForm]\r\nLanguageFile=other.lng\r\n")
    return folder


def second_start(x, cubes, folder, runtime):
    """The exit code of a second start, which must end by itself."""
    env = x.env(dict(os.environ, BRIKOLO_GAME_DIR=folder, XDG_RUNTIME_DIR=runtime,
                     ASAN_OPTIONS="detect_leaks=0"))
    r = subprocess.run([cubes], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=START_SECONDS)
    return r.returncode


def main():
    global LANGUAGES
    cubes = os.path.abspath(sys.argv[1])
    LANGUAGES = os.path.join(os.path.dirname(cubes), "Language")
    failures = []

    def expect(ok, message):
        if not ok:
            failures.append(message)
        return ok

    try:
        xsession.require("xdotool", "xwininfo")
        session = xsession.XSession(wm=True)
        session.__enter__()
    except xsession.Unavailable as why:
        print(f"skipped: {why}")
        return 77
    games = []
    try:
        with tempfile.TemporaryDirectory(prefix="brikolo-second-start-") as root:
            runtime = os.path.join(root, "runtime")
            os.mkdir(runtime, 0o700)
            x = session

            # The first game, minimised; a second start brings it back.
            folder = prepare(root, "one")
            first = Game(x, cubes, folder, runtime)
            games.append(first)
            wid = wait_for(first.window, START_SECONDS)
            if not expect(wid, "the first game showed no window"):
                raise RuntimeError
            expect(x.run(["xdotool", "getwindowname", wid]).strip() == "Brikolo",
                   "the first game's caption is not Brikolo")
            x.run(["xdotool", "windowminimize", "--sync", wid])
            expect(wait_for(lambda: not viewable(x, wid), 30), "the window was not minimised")
            code = second_start(x, cubes, folder, runtime)
            expect(code == 0, f"the second start ended with {code}")
            expect(first.proc.poll() is None, "the first game ended too")
            expect(wait_for(lambda: viewable(x, wid), 30),
                   "the first game's window did not come back")

            # Another folder: a game of its own.
            other = Game(x, cubes, prepare(root, "two"), runtime)
            games.append(other)
            expect(wait_for(other.window, START_SECONDS),
                   "a game in another folder did not start")
            other.end()

            # A translated caption: the first is not found, the second ends.
            folder = prepare(root, "three", caption=b"Andere")
            renamed = Game(x, cubes, folder, runtime)
            games.append(renamed)
            wid = wait_for(renamed.window, START_SECONDS)
            if expect(wid, "the renamed game showed no window"):
                name = lambda: x.run(["xdotool", "getwindowname", wid]).strip()  # noqa: E731
                expect(wait_for(lambda: name() == "Andere", 30),
                       f"the language file did not rename the window: {name()!r}")
                x.run(["xdotool", "windowminimize", "--sync", wid])
                expect(wait_for(lambda: not viewable(x, wid), 30), "the window was not minimised")
                code = second_start(x, cubes, folder, runtime)
                expect(code == 0, f"the second start ended with {code}")
                time.sleep(3)
                expect(not viewable(x, wid), "a window of another caption was brought back")
                expect(renamed.proc.poll() is None, "the renamed game ended")
    except RuntimeError:
        pass
    finally:
        for g in games:
            g.end()
        session.__exit__(None, None, None)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
