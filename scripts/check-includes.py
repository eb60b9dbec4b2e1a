#!/usr/bin/env python3
"""Checks that each module includes only what README's folder table lets it use.

The table's rows read  | `folder/` | what lives there | may use |; a "may use" of
"nothing" or "—" allows only the folder's own headers, a list of folders allows
those; any other text (tools, tests, benchmarks) leaves the folder unchecked.
Includes name their path from the repository root ("engine/engine.h"), so a
quoted include without a folder is reported as well. Prints every offending
line; exits 1 when there is one. With --fix, a quoted include that names a
file beside the including one is first rewritten to its path from the root.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Files that live in a module's folder but are developer tools, with why.
EXEMPT = {
    # The installer's art generator shares the palette reduction of the game's.
    "installer/art/makeart.cpp": {"tools"},
}


def read_table():
    rules = {}
    in_table = False
    for line in (ROOT / "README.md").read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            in_table = line.strip() == "## Folders"
            continue
        if not in_table:
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3:
            continue
        folder = re.fullmatch(r"`([a-z]+)/`", cells[0])
        if not folder:
            continue
        may_use = cells[2]
        if may_use in ("nothing", "—", "-"):
            rules[folder.group(1)] = set()
        elif re.fullmatch(r"[a-z]+(, [a-z]+)*", may_use):
            rules[folder.group(1)] = set(may_use.split(", "))
    return rules


def fix_local_includes(files):
    include = re.compile(r'^(\s*#\s*include\s*)"([^"/]+|\.\.?/[^"]+)"', re.M)
    for name in files:
        path = ROOT / name
        text = path.read_text(encoding="utf-8")

        def rooted(m, folder=pathlib.PurePosixPath(name).parent):
            beside = (ROOT / folder / m.group(2)).resolve()
            if not beside.is_file():
                return m.group(0)
            return f'{m.group(1)}"{beside.relative_to(ROOT).as_posix()}"'

        fixed = include.sub(rooted, text)
        if fixed != text:
            path.write_text(fixed, encoding="utf-8")


def main():
    rules = read_table()
    if not rules:
        print("check-includes: README.md has no folder table to check against")
        return 1
    folders = set(rules)
    files = subprocess.run(
        ["git", "ls-files", "--", "*.cpp", "*.h", "*.c", "*.cc", "*.hpp"],
        cwd=ROOT, check=True, capture_output=True, text=True).stdout.split()
    if "--fix" in sys.argv[1:]:
        fix_local_includes(files)
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
    bad = []
    for name in files:
        top = name.split("/", 1)[0]
        text = (ROOT / name).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = include.match(line)
            if not m:
                continue
            target = m.group(1)
            if "/" not in target or target.startswith("."):
                bad.append(f"{name}:{number}: names no folder from the root: {target}")
                continue
            if top not in rules:
                continue
            used = target.split("/", 1)[0]
            allowed = rules[top] | {top} | EXEMPT.get(name, set())
            if used in folders | {"tools", "tests"} and used not in allowed:
                bad.append(f"{name}:{number}: {top}/ may not use {used}/: {target}")
    if bad:
        print("Includes that break the folder table in README.md:")
        for b in bad:
            print("  " + b)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
