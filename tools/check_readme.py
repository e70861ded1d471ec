#!/usr/bin/env python3
"""Walks a newcomer's path through README.md as written.

    check_readme.py SOURCE_DIR BUILD_DIR

- An indented block right after a line ending in "`PATH`:" must be that file of the tree,
  line for line, so that the text a reader copies is the one the tests run.
- A fenced ```sh block after a line "<!-- runnable -->" is run with bash (-e) from the tree's
  root, `build/` standing for the build folder; its standard output must equal the indented
  block after a following line "It prints", when there is one.

Prints one line per fault and exits 1 when there was any.
"""
import os
import re
import subprocess
import sys

FILE_LEAD = re.compile(r"`([\w./-]+)`:$")


def indented_block(lines, start):
    """The indented block beginning at or after `start` (blank lines before it skipped), and
    the index after it."""
    i = start
    while i < len(lines) and not lines[i].strip():
        i += 1
    block = []
    while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
        block.append(lines[i][4:])
        i += 1
    while block and not block[-1].strip():
        block.pop()
    return block, i


def fenced_block(lines, start):
    """The body of the fenced block opening at `start`, and the index after its closing fence."""
    body = []
    i = start + 1
    while i < len(lines) and not lines[i].startswith("```"):
        body.append(lines[i])
        i += 1
    return body, i + 1


def run_commands(body, source, build):
    """Runs the commands from the tree's root; `build/` in them names the build folder."""
    text = "\n".join(body)
    build = os.path.abspath(build)
    if build != os.path.join(os.path.abspath(source), "build"):
        text = re.sub(r"(?<![\w/.-])build/", build + "/", text)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run(["bash", "-e", "-c", text], cwd=source, env=env, capture_output=True, text=True,
                          timeout=300)


def check(source, build):
    lines = open(os.path.join(source, "README.md"), encoding="utf-8").read().split("\n")
    faults = []
    checked = 0
    i = 0
    while i < len(lines):
        line = lines[i]
        lead = FILE_LEAD.search(line)
        if lead and os.path.isfile(os.path.join(source, lead.group(1))):
            block, after = indented_block(lines, i + 1)
            with open(os.path.join(source, lead.group(1)), encoding="cp1251") as f:
                wanted = f.read().rstrip("\n").split("\n")
            checked += 1
            if block != wanted:
                faults.append(f"README line {i + 1}: the text shown is not {lead.group(1)}")
            i = after
            continue
        if line.strip() == "<!-- runnable -->" and i + 1 < len(lines) and lines[i + 1].startswith("```sh"):
            body, after = fenced_block(lines, i + 1)
            checked += 1
            done = run_commands(body, source, build)
            if done.returncode != 0:
                faults.append(f"README line {i + 2}: the commands failed ({done.returncode}): "
                              f"{done.stderr.strip().splitlines()[-1:] or ''}")
            j = after
            while j < len(lines) and not lines[j].strip():
                j += 1
            if j < len(lines) and lines[j].startswith("It prints"):
                expected, after = indented_block(lines, j + 1)
                if done.stdout.rstrip("\n").split("\n") != expected:
                    faults.append(f"README line {j + 1}: the commands printed\n{done.stdout}")
            i = after
            continue
        i += 1
    if not checked:
        faults.append("README.md shows no file and no runnable commands")
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(sys.argv[1], sys.argv[2])
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
