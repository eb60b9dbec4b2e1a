"""A sound server of the test's own for tests that run the game as a player
would: PulseAudio with one null sink in the game's own format (44.1 kHz mono,
16-bit), whose monitor is recorded, on a socket in a folder of the test's.
Without rewinds each sound lies in the recording whole, sample for sample,
so a game sound is found there by its bytes.

Raises Unavailable (xsession's) when pulseaudio or parec is missing.
"""

import os
import pathlib
import re
import signal
import subprocess
import time
import wave

import xsession


def game_sounds(source_dir):
    """The samples of every game sound, by name (WAV_CLICK ...)."""
    sounds = {}
    for path in sorted(pathlib.Path(source_dir, "resources", "sounds").glob("WAV_*.wav")):
        with wave.open(str(path)) as w:
            sounds[path.stem] = w.readframes(w.getnframes())
    return sounds


def heard(recording, sounds):
    """The names of the sounds found in a recording, in the order heard."""
    found = []
    for name, pcm in sounds.items():
        head = pcm[:4096]
        at = recording.find(head)
        while at >= 0 and at % 2:
            at = recording.find(head, at + 1)
        if at >= 0:
            found.append((at, name))
    return [name for _, name in sorted(found)]


class NullSink:
    def __init__(self, folder, name="server"):
        xsession.require("pulseaudio", "parec")
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(mode=0o700, parents=True, exist_ok=True)
        self.socket = self.folder / "native"
        self.name = name
        self.server = None
        self.recorder = None
        self.recording = None

    @property
    def address(self):
        return "unix:" + str(self.socket)

    def __enter__(self):
        env = dict(os.environ)
        for v in ("HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"):
            env[v] = str(self.folder)
        env.pop("PULSE_SERVER", None)
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes",
             f"--load=module-native-protocol-unix socket={self.socket} auth-anonymous=1",
             "--load=module-null-sink sink_name=brikolo_null format=s16le rate=44100 "
             "channels=1 norewinds=1"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and self.server.poll() is None:
            if self.socket.exists() and self._record():
                return self
            time.sleep(0.05)
        self.__exit__(None, None, None)
        raise xsession.Unavailable("pulseaudio did not start")

    def _record(self):
        self.recording = self.folder / f"{self.name}-{time.monotonic_ns()}.raw"
        out = open(self.recording, "wb")
        self.recorder = subprocess.Popen(
            ["parec", "--device=brikolo_null.monitor", "--raw", "--format=s16le",
             "--rate=44100", "--channels=1", "--latency-msec=20"],
            env=dict(os.environ, PULSE_SERVER=self.address), stdout=out,
            stderr=subprocess.DEVNULL)
        out.close()
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline and self.recorder.poll() is None:
            if self.recording.stat().st_size > 0:
                return True
            time.sleep(0.01)
        self.recorder.kill()
        self.recorder.wait()
        return False

    def heard_so_far(self):
        return self.recording.read_bytes() if self.recording else b""

    def kill(self):
        """As a crashed server: no goodbye to its clients."""
        for p in (self.server, self.recorder):
            if p and p.poll() is None:
                p.send_signal(signal.SIGKILL)
                p.wait()

    def __exit__(self, *exc):
        for p in (self.recorder, self.server):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def main_thread_wakeups(pid):
    """The voluntary context switches of a process's main thread so far."""
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise RuntimeError("no context switches in the status")


def mapped_files(pid):
    with open(f"/proc/{pid}/maps") as f:
        return sorted({line.split()[-1] for line in f if len(line.split()) >= 6
                       and line.split()[-1].startswith("/")})


# Cells of the field clicked in turn, until one click makes a sound.
CELLS = [(3, 3), (6, 4), (4, 7), (8, 8), (2, 9), (9, 2), (5, 5), (7, 6)]


class Game:
    """The game started as a player starts it, on an X server of the test's,
    its main window found, driven by keys and clicks (xdotool); what it says
    on stderr is kept."""

    def __init__(self, argv, x, work, pulse_server, sounds, extra_env=None):
        xsession.require("xdotool")
        self.x = x
        self.sounds = sounds
        runtime = pathlib.Path(work, "runtime")
        runtime.mkdir(mode=0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=str(runtime), PULSE_SERVER=pulse_server,
                   ASAN_OPTIONS="detect_leaks=0", LANG="C.UTF-8", **(extra_env or {}))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.env = x.env(env)
        self.errors = open(pathlib.Path(work, "stderr.txt"), "w+")
        self.proc = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=self.errors)
        found = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Brikolo")
        self.window = found.split()[0] if found.strip() else None
        if not self.window:
            self.close()
            raise AssertionError("the game's window did not show")
        self.xdotool("windowfocus", "--sync", self.window)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.x.env(), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, timeout=60).stdout

    def key(self, name):
        self.xdotool("key", "--window", self.window, name)

    def click(self, x, y):
        """A left click at (x, y) of the window's own pixels."""
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def new_game(self):
        """F2 and the new-game dialog's default button."""
        self.key("F2")
        time.sleep(1.0)
        self.key("Return")
        time.sleep(1.5)

    def click_cells(self, sink, cells, seconds):
        """Clicks the field's cells in turn until the sink hears a game sound;
        the sounds heard, or none."""
        deadline = time.monotonic() + seconds
        i = 0
        while time.monotonic() < deadline:
            column, row = cells[i % len(cells)]
            i += 1
            # The field's cell (column, row) under a menu bar of 20 to 30
            # pixels: the cell's middle row stays within the cell.
            self.click(19 + (column - 1) * 32 + 16, 19 + 25 + (row - 1) * 32 + 16)
            time.sleep(0.5)
            if sink is not None:
                names = heard(sink.heard_so_far(), self.sounds)
                if names:
                    return names
        return []

    def said(self):
        """The lines on stderr about the sound server."""
        self.errors.flush()
        self.errors.seek(0)
        return [line for line in self.errors.read().splitlines()
                if re.search(r"sound server", line, re.I)]

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.errors.close()
