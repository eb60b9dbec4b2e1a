#!/usr/bin/env python3
"""Runs the benchmarks of a Release build and prints the ratios table.

usage: report.py BIN_DIR [--runs N] [--moves N]

1. Frames: bench_render, CPU time of one frame of each animation against
   the 16.7 ms of a 60 Hz frame; the heaviest again at scale factors 2 and 3
   (QT_SCALE_FACTOR), where every picture has 4 and 9 times the pixels.
2. Start-up: game_window (the game's own start, ended after its first paint)
   against bare_window (QApplication + one QLabel, ended the same way), whole
   processes, N runs of each taken in turns; medians of wall and CPU time.
3. Memory: peak resident set of the same runs, and of the game after
   starting a classical game and playing some moves.
4. Archive: bench_archive on the files the installer carries, run together.

Everything runs on Qt's offscreen platform, the game in a throw-away folder
(BRIKOLO_GAME_DIR) holding a copy of Language/, so no data of the developer's
is read or written.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FRAME_MS = 1000.0 / 60.0


def bench_json(program, *args, env=None):
    out = subprocess.run([program, "--benchmark_format=json", *args], check=True, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def run_once(argv, env):
    """Wall seconds, CPU seconds and peak RSS (KiB) of one whole process."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=[
            (os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(devnull)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit(f"{argv[0]} failed ({status})")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def pct(x):
    return f"{100.0 * x:.2f} %" if x < 0.1 else f"{100.0 * x:.0f} %"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--moves", type=int, default=30)
    args = parser.parse_args()
    b = os.path.abspath(args.bin)
    rows = []

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    work = tempfile.mkdtemp(prefix="brikolo-bench-")
    try:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env["XDG_RUNTIME_DIR"] = runtime

        # 1. Frames.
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
                                env=dict(env, QT_SCALE_FACTOR=str(factor)))
            for label, name in heaviest:
                if scaled[name].get("factor") != factor:
                    sys.exit(f"bench_render did not draw at factor {factor}")
                us = scaled[name]["cpu_time"]
                rows.append((f"frame at {factor}×: {label}", f"`bench_render` {name}, "
                             f"QT_SCALE_FACTOR={factor} ({us:.0f} µs)",
                             pct(us / 1000.0 / FRAME_MS), "≤ 5 % of 16.7 ms"))

        # 2 and 3. Start-up and memory.
        game_dir = os.path.join(work, "game")
        os.mkdir(game_dir)
        shutil.copytree(os.path.join(b, "Language"), os.path.join(game_dir, "Language"))
        env["BRIKOLO_GAME_DIR"] = game_dir
        bare = [os.path.join(b, "bare_window")]
        game = [os.path.join(b, "game_window")]
        for _ in range(2):  # warm the page cache
            run_once(bare, env)
            run_once(game, env)
        results = {"bare": [], "game": []}
        for _ in range(args.runs):
            results["bare"].append(run_once(bare, env))
            results["game"].append(run_once(game, env))
        med = {k: [statistics.median(x[i] for x in v) for i in range(3)]
               for k, v in results.items()}
        (bw, bc, bm), (gw, gc, gm) = med["bare"], med["game"]
        how = f"whole process, median of {args.runs} runs each, offscreen"
        rows.append(("start-up to first paint, wall", f"{how} ({gw * 1000:.0f} / {bw * 1000:.0f} ms)",
                     f"{gw / bw:.2f} ×", "≈ 1 × bare window"))
        rows.append(("start-up to first paint, CPU", f"{how} ({gc * 1000:.0f} / {bc * 1000:.0f} ms)",
                     f"{gc / bc:.2f} ×", "≈ 1 × bare window"))
        rows.append(("peak memory at first paint", f"max RSS, {how} ({gm / 1024:.1f} / "
                     f"{bm / 1024:.1f} MiB)", f"{gm / bm:.2f} ×", "≈ 1 × bare window"))
        played = [run_once(game + ["--moves", str(args.moves)], env) for _ in range(3)]
        pm = statistics.median(x[2] for x in played)
        rows.append((f"peak memory after {args.moves} moves", f"max RSS, new classical game and "
                     f"{args.moves} moves played, median of 3 ({pm / 1024:.1f} / {bm / 1024:.1f} MiB)",
                     f"{pm / bm:.2f} ×", "≈ 1 × bare window"))

        # 4. Archive.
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
        how = f"`bench_archive`, {size:.1f} MB: cubes + uninstall + Kelvo + Language + Help, CPU, best of 7"
        rows.append(("packing, CompressFile", how, f"{c['vs_gzip_9']:.2f} × gzip -9",
                     "≈ 1 × gzip -9"))
        rows.append(("unpacking, DecompressFile", how, f"{d['vs_gzip_d']:.2f} × gzip -d",
                     "≈ 1 × gzip -d"))
        rows.append(("packed size", f"packed body / gzip -9 file ({c['packed_bytes'] / 1e3:.0f} / "
                     f"{c['gzip_bytes'] / 1e3:.0f} kB of {size * 1e3:.0f} kB)",
                     f"{c['packed_bytes'] / c['gzip_bytes']:.3f} ×", "≈ 1 × gzip -9"))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("| what | measured how | ratio | limit |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
