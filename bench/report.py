#!/usr/bin/env python3
"""Runs the benchmarks of a Release build and prints the ratios table.

usage: report.py BIN_DIR [--runs N] [--moves N] [--no-frames] [--no-archive] [--no-sound]

1. Frames: bench_render, CPU time of one frame of each animation against
   the 16.7 ms of a 60 Hz frame; the heaviest again at scale factors 2 and 3
   (QT_SCALE_FACTOR), where every picture has 4 and 9 times the pixels.
2. Start-up: game_window (the game's own start) against bare_window
   (QApplication + one QLabel, given the game window's size), both ended
   once their window is painted and settled (bench/firstpaint.h); whole
   processes, N rounds with the two taken in turns (the order swapped every
   round), under a real X server (Xvfb, no window manager) and on Qt's
   offscreen platform. Medians of the time from starting the process to
   its settled paint, and of the CPU time until then.
3. Memory: peak resident set at the settled paint of the same runs, and of
   the game after starting a classical game and playing some moves: with
   Sound on and a sound server, with Sound on and no server, and with Sound
   off.
4. Sound: sound_latency, the time from a sound asked for until its first
   samples come out of the sink's monitor.
5. Archive: bench_archive on the files the installer carries, run together,
   against zlib's gzip file functions, both in this process.

The game runs in a throw-away folder (BRIKOLO_GAME_DIR) holding a copy of
Language/, so no data of the developer's is read or written. Its sound server
is a PulseAudio of the report's own with one null sink (44.1 kHz mono,
without rewinds; tests/support/soundsession.py), started for the run, so the
sound module connects, hands its samples over and plays every sound the moves
make; the rows "no sound server" name a socket where nobody listens. The goals
are printed with whether they are met.
"""

import argparse
import json
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
import soundsession  # noqa: E402
import xsession  # noqa: E402

FRAME_MS = 1000.0 / 60.0

# Goals of the start-up rows, against the bare window of the game's size,
# judged on the X server's figures.
GOALS = {
    "start": 1.25,       # start to the settled paint
    "memory": 1.25,      # peak memory at the settled paint
    "moves": 1.20,       # peak memory after the moves, Sound on with a server
    "quiet moves": 1.20,  # the same with Sound off
}
# A sound's first samples in the sink after it is asked for, in ms.
SOUND_GOALS = {"median": 20.0, "p95": 30.0}


def bench_json(program, *args, env=None):
    out = subprocess.run([program, "--benchmark_format=json", *args], check=True, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def drop_cached(argv):
    """Takes the program's file and the sound module beside it out of the page
    cache, so the runs after map them as a program started before does: how
    much of a large program file a run maps depends on how its pages came
    into the cache (a file just written by the linker or read whole is mapped
    in far larger stretches than one paged in by earlier runs), which would
    make the memory rows depend on the build."""
    folder = os.path.dirname(argv[0])
    for path in (argv[0], os.path.join(folder, "brikolo-sound.so")):
        try:
            fd = os.open(path, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.fsync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def run_paint(argv, env):
    """The firstpaint figures of one whole process, and its peak RSS (KiB)."""
    env = dict(env, BRIKOLO_BENCH_SPAWN_NS=str(time.monotonic_ns()))
    proc = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, timeout=120)
    if proc.returncode != 0:
        sys.exit(f"{argv[0]} failed ({proc.returncode})")
    for line in proc.stdout.splitlines():
        if line.startswith("firstpaint "):
            fields = dict(f.split("=") for f in line.split()[1:])
            return {k: float(v) for k, v in fields.items()}
    sys.exit(f"{argv[0]} printed no firstpaint line")


def run_peak(argv, env):
    """Peak RSS (KiB) of one whole process."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        pid = os.posix_spawn(argv[0], argv, env, file_actions=[
            (os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status, usage = os.wait4(pid, 0)
    finally:
        os.close(devnull)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit(f"{argv[0]} failed ({status})")
    return usage.ru_maxrss


class Xvfb:
    """An X server on a free display, for the time of a with-block."""

    def __enter__(self):
        if not shutil.which("Xvfb"):
            self.display = None
            return self
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0",
                                      "1024x768x24", "-nolisten", "tcp"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n") and select.select([r], [], [], 30)[0]:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip() if number.strip() else None
        return self

    def __exit__(self, *exc):
        if getattr(self, "proc", None):
            self.proc.terminate()
            self.proc.wait()


def startup(b, env, runs, moves):
    """Medians of the game and of the bare windows on one platform."""
    bare = [os.path.join(b, "bare_window")]
    game = [os.path.join(b, "game_window")]
    drop_cached(game)
    drop_cached(bare)
    size = run_paint(game, env)
    sized = bare + ["--size", f"{int(size['width'])}x{int(size['height'])}"]
    for _ in range(2):  # warm the page cache
        run_paint(sized, env)
        run_paint(game, env)
    results = {"game": [], "sized": [], "bare": []}
    programs = {"game": game, "sized": sized, "bare": bare}
    for i in range(runs):
        order = ["game", "sized", "bare"] if i % 2 == 0 else ["bare", "sized", "game"]
        for name in order:
            results[name].append(run_paint(programs[name], env))
    med = {name: {k: statistics.median(r[k] for r in rs) for k in rs[0]}
           for name, rs in results.items()}
    med["moves"] = statistics.median(
        run_peak(game + ["--moves", str(moves)], env) for _ in range(5))
    # The same game without a sound server, and with its sound switched off.
    serverless = dict(env, PULSE_SERVER=env["BRIKOLO_NO_SOUND_SERVER"])
    med["serverless moves"] = statistics.median(
        run_peak(game + ["--moves", str(moves)], serverless) for _ in range(5))
    quiet = dict(env, BRIKOLO_GAME_DIR=env["BRIKOLO_QUIET_GAME_DIR"])
    med["quiet moves"] = statistics.median(
        run_peak(game + ["--moves", str(moves)], quiet) for _ in range(5))
    med["size"] = f"{int(size['width'])} × {int(size['height'])}"
    return med


def pct(x):
    return f"{100.0 * x:.2f} %" if x < 0.1 else f"{100.0 * x:.0f} %"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--runs", type=int, default=16)
    parser.add_argument("--moves", type=int, default=30)
    parser.add_argument("--no-frames", action="store_true")
    parser.add_argument("--no-archive", action="store_true")
    parser.add_argument("--no-sound", action="store_true")
    args = parser.parse_args()
    b = os.path.abspath(args.bin)
    rows = []
    goals = []

    work = tempfile.mkdtemp(prefix="brikolo-bench-")
    sink = None
    try:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        game_dir = os.path.join(work, "game")
        os.mkdir(game_dir)
        shutil.copytree(os.path.join(b, "Language"), os.path.join(game_dir, "Language"))
        quiet_dir = os.path.join(work, "quiet")
        shutil.copytree(os.path.join(game_dir, "Language"), os.path.join(quiet_dir, "Language"))
        with open(os.path.join(quiet_dir, "game_window.ini"), "wb") as f:
            f.write(b"[Options]\r\nSound=0\r\n")
        nobody = "unix:" + os.path.join(work, "no-sound-server")
        sink = soundsession.NullSink(os.path.join(work, "pulse"))
        try:
            sink.__enter__()
            server = sink.address
        except xsession.Unavailable as why:
            print(f"no sound server of our own ({why}): every row is without one",
                  file=sys.stderr)
            sink, server = None, nobody
        base = dict(os.environ, XDG_RUNTIME_DIR=runtime, BRIKOLO_GAME_DIR=game_dir,
                    BRIKOLO_QUIET_GAME_DIR=quiet_dir, BRIKOLO_NO_SOUND_SERVER=nobody,
                    PULSE_SERVER=server)
        base.pop("DISPLAY", None)
        served = "a sound server" if sink else "no sound server"

        # 1. Frames.
        if not args.no_frames:
            r = bench_json(os.path.join(b, "bench_render"), "--benchmark_min_time=0.3")
            frames = [
                ("swap warp, row pair", "BM_SwapFrame/32"),
                ("swap warp, row pair, 16-bit screen", "BM_SwapFrame/16"),
                ("swap warp, column pair, shown", "BM_SwapFrameColumnPair/1"),
                ("vanish (cut, bomb blast, finale), 100 cells", "BM_VanishFrameAllCells/32"),
                ("vanish, 100 cells, 24-bit screen", "BM_VanishFrameAllCells/24"),
                ("new field growing in, 100 cells, shown", "BM_AppearFrameAllCells/1"),
                ("falling + entering cubes, 10 columns, shown", "BM_ShiftFrameAllLines/1"),
                ("shuffle, one column turning", "BM_ShuffleTurnFrame/0"),
                ("score rolling, 7 digits, shown", "BM_ScoreRollTick"),
                ("5 floating messages, field repainted", "BM_GameMessagesTick"),
                ("level-up pause panel, drawn and shown", "BM_LevelUpPanel/1"),
            ]
            for label, name in frames:
                if name not in r:
                    continue
                us = r[name]["cpu_time"]  # the benchmarks report microseconds
                rows.append((f"frame: {label}", f"`bench_render` {name}, CPU per frame "
                             f"({us:.0f} µs)", pct(us / 1000.0 / FRAME_MS), "< 100 % of 16.7 ms"))
            heaviest = [
                ("vanish, 100 cells", "BM_VanishFrameAllCells/32"),
                ("vanish, 100 cells, 24-bit screen", "BM_VanishFrameAllCells/24"),
                ("new field growing in, 100 cells, shown", "BM_AppearFrameAllCells/1"),
                ("swap warp, column pair, shown", "BM_SwapFrameColumnPair/1"),
                ("falling + entering cubes, 10 columns, shown", "BM_ShiftFrameAllLines/1"),
                ("5 floating messages, field repainted", "BM_GameMessagesTick"),
                ("level-up pause panel, drawn", "BM_LevelUpPanel/0"),
                ("level-up pause panel, drawn and shown", "BM_LevelUpPanel/1"),
            ]
            pattern = "^(" + "|".join(name for _, name in heaviest) + ")$"
            for factor in (2, 3):
                scaled = bench_json(os.path.join(b, "bench_render"), "--benchmark_min_time=0.3",
                                    f"--benchmark_filter={pattern}",
                                    env=dict(base, QT_SCALE_FACTOR=str(factor)))
                for label, name in heaviest:
                    if scaled[name].get("factor") != factor:
                        sys.exit(f"bench_render did not draw at factor {factor}")
                    us = scaled[name]["cpu_time"]
                    rows.append((f"frame at {factor}×: {label}", f"`bench_render` {name}, "
                                 f"QT_SCALE_FACTOR={factor} ({us:.0f} µs)",
                                 pct(us / 1000.0 / FRAME_MS), "≤ 5 % of 16.7 ms"))

        # 2 and 3. Start-up and memory, under X and offscreen.
        platforms = []
        with Xvfb() as x:
            if x.display:
                platforms.append(("X server (Xvfb)", dict(base, QT_QPA_PLATFORM="xcb",
                                                          DISPLAY=x.display), True))
            else:
                print("Xvfb is not installed: start-up is measured offscreen only",
                      file=sys.stderr)
            platforms.append(("offscreen", dict(base, QT_QPA_PLATFORM="offscreen"),
                              not x.display))
            for where, env, judged in platforms:
                m = startup(b, env, args.runs, args.moves)
                g, s, bare = m["game"], m["sized"], m["bare"]
                how = (f"{where}, whole processes, median of {args.runs} rounds in turns, "
                       f"bare window at the game's {m['size']}")
                ratio = g["settled_ms"] / s["settled_ms"]
                rows.append((f"start to settled paint, {where}",
                             f"{how} ({g['settled_ms']:.0f} / {s['settled_ms']:.0f} ms; "
                             f"small bare window {bare['settled_ms']:.0f} ms: "
                             f"{g['settled_ms'] / bare['settled_ms']:.2f} ×)",
                             f"{ratio:.2f} ×", f"≤ {GOALS['start']} ×"))
                if judged:
                    goals.append((f"start to settled paint ({where})", ratio, GOALS["start"]))
                rows.append((f"CPU until settled paint, {where}",
                             f"{how} ({g['cpu_ms']:.0f} / {s['cpu_ms']:.0f} ms)",
                             f"{g['cpu_ms'] / s['cpu_ms']:.2f} ×", "—"))
                ratio = g["maxrss_kib"] / s["maxrss_kib"]
                rows.append((f"peak memory at settled paint, {where}",
                             f"max RSS at the paint, same runs ({g['maxrss_kib'] / 1024:.1f} / "
                             f"{s['maxrss_kib'] / 1024:.1f} MiB)", f"{ratio:.2f} ×",
                             f"≤ {GOALS['memory']} ×"))
                if judged:
                    goals.append((f"peak memory at settled paint ({where})", ratio,
                                  GOALS["memory"]))
                ratio = m["moves"] / s["maxrss_kib"]
                rows.append((f"peak memory after {args.moves} moves, Sound on, {where}",
                             f"max RSS of the whole run: new classical game and {args.moves} "
                             f"moves with their sounds, {served}, median of 5 "
                             f"({m['moves'] / 1024:.1f} / {s['maxrss_kib'] / 1024:.1f} MiB)",
                             f"{ratio:.2f} ×", f"≤ {GOALS['moves']} ×"))
                if judged:
                    goals.append((f"peak memory after {args.moves} moves, Sound on, {served} "
                                  f"({where})", ratio, GOALS["moves"]))
                rows.append((f"peak memory after {args.moves} moves, Sound on, no sound server, "
                             f"{where}", f"as above, the server's socket naming nobody "
                             f"({m['serverless moves'] / 1024:.1f} / "
                             f"{s['maxrss_kib'] / 1024:.1f} MiB)",
                             f"{m['serverless moves'] / s['maxrss_kib']:.2f} ×", "—"))
                ratio = m["quiet moves"] / s["maxrss_kib"]
                rows.append((f"peak memory after {args.moves} moves, Sound off, {where}",
                             f"as above with the setting Sound off, so the sound module is "
                             f"never opened ({m['quiet moves'] / 1024:.1f} / "
                             f"{s['maxrss_kib'] / 1024:.1f} MiB)", f"{ratio:.2f} ×",
                             f"≤ {GOALS['quiet moves']} ×"))
                if judged:
                    goals.append((f"peak memory after {args.moves} moves, Sound off ({where})",
                                  ratio, GOALS["quiet moves"]))

        # 4. Sound.
        if not args.no_sound and sink:
            out = subprocess.run([os.path.join(b, "sound_latency"), "--rounds", "5"],
                                 env=dict(base, QT_QPA_PLATFORM="offscreen"),
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                 timeout=300)
            line = next((l for l in out.stdout.splitlines() if l.startswith("soundlatency ")),
                        None)
            if line is None:
                sys.exit("sound_latency printed no summary:\n" + out.stdout + out.stderr)
            fields = dict(f.split("=") for f in line.split()[1:])
            how = (f"`sound_latency`: every game sound 5 times through the game's player and "
                   f"module, request to the arrival of its first samples from the null sink's "
                   f"monitor (`parec`, 5 ms), {fields['count']} sounds, {fields['missing']} "
                   f"not heard")
            for key, label in (("median", "median"), ("p95", "95th percentile")):
                ms = float(fields[f"{key}_ms"])
                rows.append((f"sound latency, {label}", how, f"{ms:.1f} ms",
                             f"≤ {SOUND_GOALS[key]:.0f} ms"))
                goals.append((f"sound latency, {label}", ms, SOUND_GOALS[key]))
            rows.append(("sound latency, slowest", how, f"{float(fields['max_ms']):.1f} ms", "—"))

        # 5. Archive.
        if not args.no_archive:
            payload = os.path.join(work, "payload.bin")
            parts = [os.path.join(b, n) for n in ("cubes", "uninstall", "Kelvo")]
            for folder in ("Language", "Help"):
                d = os.path.join(b, folder)
                parts += [os.path.join(d, n) for n in sorted(os.listdir(d))]
            with open(payload, "wb") as out:
                for p in parts:
                    with open(p, "rb") as f:
                        out.write(f.read())
            a = bench_json(os.path.join(b, "bench_archive"), f"--payload={payload}")
            c = a["BM_CompressFile/iterations:7"]
            d = a["BM_DecompressFile/iterations:7"]
            size = c["payload_bytes"] / 1e6
            how = (f"`bench_archive`, {size:.1f} MB: cubes + uninstall + Kelvo + Language + "
                   f"Help, file to file, both in process, CPU, best of 7")
            rows.append(("packing, CompressFile", how,
                         f"{c['vs_gzip_9']:.2f} × zlib gzip level 9", "≈ 1 ×"))
            rows.append(("unpacking, DecompressFile", how,
                         f"{d['vs_gzip_d']:.2f} × zlib gunzip", "≈ 1 ×"))
            rows.append(("packed size", f"packed body / gzip file at level 9 "
                         f"({c['packed_bytes'] / 1e3:.0f} / {c['gzip_bytes'] / 1e3:.0f} kB of "
                         f"{size * 1e3:.0f} kB)", f"{c['packed_bytes'] / c['gzip_bytes']:.3f} ×",
                         "≈ 1 ×"))
    finally:
        if sink:
            sink.__exit__(None, None, None)
        shutil.rmtree(work, ignore_errors=True)

    print("| what | measured how | ratio | goal |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()
    print("| goal | ratio | limit | met |")
    print("|---|---|---|---|")
    for name, ratio, limit in goals:
        unit = " ms" if name.startswith("sound latency") else " ×"
        print(f"| {name} | {ratio:.2f}{unit} | ≤ {limit}{unit} | "
              f"{'yes' if ratio <= limit else 'NO'} |")


if __name__ == "__main__":
    main()
