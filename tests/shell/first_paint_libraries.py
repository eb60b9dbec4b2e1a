#!/usr/bin/env python3
"""The built game loads nothing at start that its first paint does not need.

usage: first_paint_libraries.py CUBES

The game runs as a player starts it, offscreen and under a real X server
(Xvfb, when installed), with sound on; BRIKOLO_MAPS_AT_FIRST_PAINT has it
write /proc/self/maps at its first paint. No network, audio, Kerberos or
image-plugin library may be among them. Then, as the list's counter-check,
the sound module must come into the running process after the paint (what
is mapped once sounds have played is sound_session.py's).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402

FORBIDDEN = {
    "Qt Network": r"libQt6Network\.so",
    "Qt Multimedia": r"libQt6Multimedia\.so",
    "PulseAudio": r"libpulse(common-[0-9.]+)?\.so",
    "an audio codec": r"lib(sndfile|FLAC|ogg|vorbis|vorbisenc|opus|mpg123|mp3lame)\.so",
    "Kerberos": r"lib(krb5|krb5support|gssapi_krb5|k5crypto)\.so",
    "the proxy or resolver library": r"lib(proxy|resolv)\.so",
    "an image plugin": r"/imageformats/",
    "Qt Svg": r"libQt6Svg\.so",
    "libjpeg": r"libjpeg\.so",
    "the sound module": r"brikolo-sound\.so",
}
# What arrives after the paint: the sound module, which needs no library of
# its own.
AFTER_PAINT = [r"brikolo-sound\.so"]


def files(maps_text):
    return sorted({line.split()[-1] for line in maps_text.splitlines()
                   if len(line.split()) >= 6 and line.split()[-1].startswith("/")})


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return predicate()


def check(cubes, env, where):
    failures = []
    with tempfile.TemporaryDirectory(prefix="brikolo-firstpaint-") as work:
        game = os.path.join(work, "game")
        runtime = os.path.join(work, "runtime")
        os.mkdir(game)
        os.mkdir(runtime, 0o700)
        languages = os.path.join(os.path.dirname(cubes), "Language")
        if os.path.isdir(languages):
            shutil.copytree(languages, os.path.join(game, "Language"))
        maps_file = os.path.join(work, "maps.txt")
        env = dict(env, BRIKOLO_GAME_DIR=game, XDG_RUNTIME_DIR=runtime,
                   BRIKOLO_MAPS_AT_FIRST_PAINT=maps_file,
                   # No sound server of the machine's is reached or started.
                   PULSE_SERVER="unix:" + os.path.join(work, "no-server"),
                   ASAN_OPTIONS="detect_leaks=0")
        proc = subprocess.Popen([cubes], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        try:
            if not wait_for(lambda: os.path.exists(maps_file) and os.path.getsize(maps_file) > 0,
                            180):
                return [f"{where}: the game wrote no list at its first paint "
                        f"(exit code {proc.poll()})"]
            time.sleep(0.2)  # the file is written in one go; let it close
            with open(maps_file) as f:
                loaded = files(f.read())
            if not any("libQt6Widgets" in p for p in loaded):
                failures.append(f"{where}: the list does not look like /proc/self/maps")
            for what, pattern in FORBIDDEN.items():
                hits = [p for p in loaded if re.search(pattern, p)]
                if hits:
                    failures.append(f"{where}: {what} loaded at first paint: {', '.join(hits)}")

            def live():
                try:
                    with open(f"/proc/{proc.pid}/maps") as f:
                        return files(f.read())
                except OSError:
                    return []

            if not wait_for(lambda: all(any(re.search(p, f) for f in live())
                                        for p in AFTER_PAINT), 120):
                missing = [p for p in AFTER_PAINT if not any(re.search(p, f) for f in live())]
                failures.append(f"{where}: after the first paint the sound module did not "
                                f"come: {missing} missing")
        finally:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(30)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
    return failures


def main():
    cubes = os.path.abspath(sys.argv[1])
    failures = check(cubes, dict(os.environ, QT_QPA_PLATFORM="offscreen"), "offscreen")
    try:
        with xsession.XSession() as x:
            failures += check(cubes, x.env(), "X server")
    except xsession.Unavailable as why:
        print(f"X server part skipped: {why}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
