#!/usr/bin/env python3
"""Checks that the committed artwork is what the generators draw today.

Usage: check_art.py SOURCE_DIR ARTGEN MAKEART

Runs ARTGEN (the game's pictures, desktop icons, sounds and resource list) and
MAKEART (the installer's pictures) into a temporary folder and compares every
file they write, byte for byte, with the one under SOURCE_DIR. The 1x pictures
are the ones the game has always had; the others are drawn by the same code at
larger scales. A generated file missing from the tree, a committed picture the
generators no longer write, or a single changed byte fails the check.
"""

import filecmp
import os
import pathlib
import subprocess
import sys
import tempfile

# What each generator writes, relative to its output folder and to the tree.
GAME_FOLDERS = ["images", "icons", "sounds"]
GAME_FILES = ["gameresources.qrc"]


def files_under(root, folders):
    found = set()
    for folder in folders:
        base = root / folder
        if base.is_dir():
            found |= {p.relative_to(root) for p in base.rglob("*") if p.is_file()}
    return found


def compare(generated_root, committed_root, generated, committed, label):
    problems = []
    for rel in sorted(generated - committed):
        problems.append(f"{label}: {rel} is drawn but not committed")
    for rel in sorted(committed - generated):
        problems.append(f"{label}: {rel} is committed but no longer drawn")
    for rel in sorted(generated & committed):
        if not filecmp.cmp(generated_root / rel, committed_root / rel, shallow=False):
            problems.append(f"{label}: {rel} differs from what the generator draws")
    return problems


def run(program, out):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([program, str(out)], env=env, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{program} failed ({result.returncode}):\n{result.stderr}")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source = pathlib.Path(sys.argv[1])
    artgen, makeart = sys.argv[2], sys.argv[3]
    problems = []
    with tempfile.TemporaryDirectory(prefix="artcheck-") as tmp:
        game = pathlib.Path(tmp) / "resources"
        installer = pathlib.Path(tmp) / "installer"
        game.mkdir()
        installer.mkdir()
        run(artgen, game)
        run(makeart, installer)

        committed = source / "resources"
        problems += compare(
            game, committed,
            files_under(game, GAME_FOLDERS) | {pathlib.Path(f) for f in GAME_FILES},
            files_under(committed, GAME_FOLDERS) | {pathlib.Path(f) for f in GAME_FILES},
            "resources")

        art = source / "installer" / "art"
        problems += compare(
            installer, art,
            {p.relative_to(installer) for p in installer.glob("*.png")},
            {p.relative_to(art) for p in art.glob("*.png")},
            "installer/art")
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print("every generated file matches the committed one")


if __name__ == "__main__":
    main()
