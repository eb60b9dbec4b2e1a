"""A private X server for tests that run the programs as a player would.

Xvfb picks a free display itself (-displayfd); with wm=True openbox manages
the windows, so they get frames and can be minimised. Raises Unavailable
when a needed program is missing, so the test can report itself skipped.
"""

import os
import select
import shutil
import subprocess
import time


class Unavailable(Exception):
    pass


def require(*programs):
    for p in programs:
        if not shutil.which(p):
            raise Unavailable(f"{p} is not installed")


class XSession:
    def __init__(self, wm=False, screen="1024x768x24"):
        self.wm = wm
        self.screen = screen
        self.xvfb = None
        self.manager = None
        self.display = None

    def __enter__(self):
        require("Xvfb", *(["openbox", "xprop"] if self.wm else []))
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 1)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            self.__exit__(None, None, None)
            raise Unavailable("Xvfb did not start")
        self.display = ":" + number.strip().decode()
        if self.wm:
            self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                            stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
                if "window id" in out:
                    break
                time.sleep(0.1)
        return self

    def __exit__(self, *exc):
        for p in (self.manager, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["DISPLAY"] = self.display
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def run(self, argv):
        """The output of an X client run against this server ("" on failure)."""
        r = subprocess.run(argv, env=self.env(), stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, timeout=60)
        return r.stdout if r.returncode == 0 else ""
