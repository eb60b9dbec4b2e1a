#!/usr/bin/env python3
"""The game's sound in a real session.

usage: sound_session.py CUBES SOURCE_DIR

The built game runs under a virtual screen (Xvfb) with a PulseAudio server of
the test's own, whose null sink is recorded; a new game is started by keys
and cubes are clicked as a player clicks them. Checked:

- a click is heard: one of the game's sounds is found in the recording,
  sample for sample;
- after sounds have played, nothing of Qt Multimedia, Qt Network, Kerberos,
  PulseAudio's own library or an audio codec is mapped into the game;
- the waiting game's main thread sleeps: its voluntary context switches
  over 10 seconds are counted (0 a second is the goal);
- the server killed mid-game and started again: the game goes on silent,
  then a click is heard again, with one line about each;
- no server at all: the game plays silently with one line about it.
"""

import os
import pathlib
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import soundsession  # noqa: E402
import xsession  # noqa: E402

FORBIDDEN = {
    "Qt Network": r"libQt6Network\.so",
    "Qt Multimedia": r"libQt6Multimedia\.so",
    "PulseAudio's library": r"libpulse(common-[0-9.]+|-simple)?\.so",
    "an audio codec": r"lib(sndfile|FLAC|ogg|vorbis|vorbisenc|opus|mpg123|mp3lame)\.so",
    "Kerberos": r"lib(krb5|krb5support|gssapi_krb5|k5crypto)\.so",
    "ALSA or SDL": r"lib(asound|SDL2-2\.0)\.so",
}
# Voluntary context switches of the waiting game's main thread in 10 s: the
# goal is none; a stray expose or focus event of the X server may come.
MOST_WAKEUPS = 3
WAKEUP_SECONDS = 10


CELLS = soundsession.CELLS
SOUNDS = {}


def start_game(cubes, x, work, pulse_server):
    """The built game in a throw-away folder holding its language files."""
    game_dir = pathlib.Path(work, "game")
    game_dir.mkdir()
    languages = pathlib.Path(cubes).parent / "Language"
    if languages.is_dir():
        shutil.copytree(languages, game_dir / "Language")
    return soundsession.Game([cubes], x, work, pulse_server, SOUNDS,
                             {"BRIKOLO_GAME_DIR": str(game_dir)})


def with_a_server(cubes, x, work, failures):
    os.makedirs(work)
    with soundsession.NullSink(os.path.join(work, "pulse")) as first:
        game = start_game(cubes, x, work, first.address)
        try:
            game.new_game()
            names = game.click_cells(first, CELLS, 20)
            if not names:
                failures.append("no click of the game was heard in the sink")
                return
            print(f"heard: {', '.join(names)}")

            loaded = soundsession.mapped_files(game.proc.pid)
            if not any(p.endswith("/brikolo-sound.so") for p in loaded):
                failures.append("the sound module is not loaded, yet a sound was heard")
            for what, pattern in FORBIDDEN.items():
                hits = [p for p in loaded if re.search(pattern, p)]
                if hits:
                    failures.append(f"{what} mapped after sounds played: {', '.join(hits)}")

            # The waiting game, sounds played: its main thread sleeps. A click
            # may have started a move whose chain of cuts and falls goes on
            # for a few seconds; the count begins after a quiet second.
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                before = soundsession.main_thread_wakeups(game.proc.pid)
                time.sleep(1)
                if soundsession.main_thread_wakeups(game.proc.pid) == before:
                    break
            before = soundsession.main_thread_wakeups(game.proc.pid)
            time.sleep(WAKEUP_SECONDS)
            woken = soundsession.main_thread_wakeups(game.proc.pid) - before
            print(f"main thread woken {woken} times in {WAKEUP_SECONDS} s")
            if woken > MOST_WAKEUPS:
                failures.append(f"the waiting game's main thread woke {woken} times in "
                                f"{WAKEUP_SECONDS} s (at most {MOST_WAKEUPS})")

            # The server dies mid-game: the game goes on, silent.
            first.kill()
            game.click_cells(None, CELLS, 2)
            if game.proc.poll() is not None:
                failures.append("the game ended when the sound server died")
                return
            with soundsession.NullSink(os.path.join(work, "pulse"), "again") as second:
                names = game.click_cells(second, CELLS, 20)
                if not names:
                    failures.append("after the server came back no click was heard")
                else:
                    print(f"heard again: {', '.join(names)}")
                said = game.said()
            if len(said) != 2 or "went away" not in said[0] or "again" not in said[1]:
                failures.append(f"expected one line on losing and one on finding the server: "
                                f"{said}")
        finally:
            game.close()


def without_a_server(cubes, x, work, failures):
    game = start_game(cubes, x, work, "unix:" + os.path.join(work, "nobody-listens"))
    try:
        game.new_game()
        game.click_cells(None, CELLS, 3)
        if game.proc.poll() is not None:
            failures.append("without a sound server the game ended")
        said = game.said()
        if len(said) != 1 or "No sound server" not in said[0]:
            failures.append(f"without a sound server: expected one line, got {said}")
    finally:
        game.close()


def main():
    cubes = os.path.abspath(sys.argv[1])
    SOUNDS.update(soundsession.game_sounds(sys.argv[2]))
    failures = []
    try:
        xsession.require("xdotool")
        with xsession.XSession() as x:
            with tempfile.TemporaryDirectory(prefix="brikolo-sound-") as work:
                with_a_server(cubes, x, os.path.join(work, "served"), failures)
            with tempfile.TemporaryDirectory(prefix="brikolo-sound-") as work:
                without_a_server(cubes, x, work, failures)
    except xsession.Unavailable as why:
        print(f"skipped: {why}")
        sys.exit(77)
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
