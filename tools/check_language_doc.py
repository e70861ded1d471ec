#!/usr/bin/env python3
"""Holds the language reference to the translator and runs its examples.

    check_language_doc.py SOURCE_DIR BUILD_DIR

- Completeness: every statement word of the core vocabulary and of each documented module
  (the keyword tables, runtime/translator/keyword_tables.cpp) is named in docs/language.md.
  A core word must stand in backticks before the first module section; a module word must
  stand in the first cell of a table row (| `WORD` | ...) in its module's section, a heading "### `SYSTEM NAME`".
  Modules the reference does not document yet are listed in UNDOCUMENTED below.
- Examples: every fenced ```kavro block is a whole program. It is translated and run by
  `kvrun` in a fresh folder; a block marked ```kavro translate is only translated (it needs a
  window, a database or a library the test run does not have). A ```text block that follows
  after a line "It prints:" is what the run must print, line for line; a ```input block right
  after the program is its standard input.

Prints one line per fault and exits 1 when there was any.
"""
import os
import re
import subprocess
import sys
import tempfile

# Sections of the keyword table the reference leaves out: modules whose statements are not
# built yet, and the solid and CAM modules, which are no part of this system's run-time.
UNDOCUMENTED = {"KGM", "KVM", "CAM"}

ENTRY = re.compile(r'\{(\d+), "((?:[^"\\]|\\.)*)", (-?\d+), (\d)\}')
SECTION = re.compile(r'\{"(\w+)", (\d+), (\d+)\}')
MODULE_HEADING = re.compile(r"^#{2,4} `SYSTEM (\w+)`")
FIRST_CELL = re.compile(r"^\|([^|]*)\|")


def statement_words(source):
    """{section name: [statement words]} from the generated keyword table."""
    text = open(os.path.join(source, "runtime/translator/keyword_tables.cpp"), encoding="latin-1").read()
    entries = ENTRY.findall(text)
    words = {}
    for name, first, count in SECTION.findall(text):
        first, count = int(first), int(count)
        words[name] = [e[1].replace('\\"', '"').replace("\\\\", "\\")
                       for e in entries[first:first + count] if e[3] == "1"]
    return words


def split_reference(lines):
    """The core text (before the first module section) and {module: its lines}."""
    core, modules, current = [], {}, None
    for line in lines:
        heading = MODULE_HEADING.match(line)
        if heading:
            current = heading.group(1)
            modules.setdefault(current, [])
            continue
        if current and re.match(r"^#{1,2} ", line):
            current = None
        (modules[current] if current else core).append(line)
    return core, modules


def check_completeness(source, lines):
    faults = []
    words = statement_words(source)
    core, modules = split_reference(lines)
    core_text = "\n".join(core)
    for word in words["KAVRO"]:
        if not re.search("`" + re.escape(word) + r"(?![\w$])[^`]*`", core_text):
            faults.append(f"language.md: the core statement word {word} is not described")
    for module, module_words in words.items():
        if module == "KAVRO" or module in UNDOCUMENTED:
            continue
        if module not in modules:
            faults.append(f"language.md: no section `SYSTEM {module}`")
            continue
        rows = {word for m in map(FIRST_CELL.match, modules[module]) if m
                for word in re.findall(r"`([^`]+)`", m.group(1))}
        for word in module_words:
            if word not in rows:
                faults.append(f"language.md: {module}'s statement {word} has no row in its table")
    return faults


def fenced_blocks(lines):
    """[(line number, info string, body)] of every fenced block."""
    blocks, i = [], 0
    while i < len(lines):
        if lines[i].startswith("```"):
            info = lines[i][3:].strip()
            body, j = [], i + 1
            while j < len(lines) and not lines[j].startswith("```"):
                body.append(lines[j])
                j += 1
            blocks.append((i + 1, info, body, lines[i - 1] if i else ""))
            i = j + 1
            continue
        i += 1
    return blocks


def run_example(kvrun, number, body, stdin, translate_only):
    with tempfile.TemporaryDirectory(prefix="kv-langdoc-") as folder:
        program = os.path.join(folder, f"ex{number}.kav")
        with open(program, "w", encoding="cp1251", newline="\r\n") as f:
            f.write("\n".join(body) + "\n")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QT_QPA_PLATFORM"] = "offscreen"
        for var in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"):
            env[var] = folder
        command = [kvrun, "-o", os.path.join(folder, "ex.OBJ3"), program] if translate_only \
            else [kvrun, program]
        return subprocess.run(command, cwd=folder, env=env, input=stdin, capture_output=True,
                              text=True, timeout=120)


def check_examples(build, lines):
    faults = []
    kvrun = os.path.abspath(os.path.join(build, "bin", "kvrun"))
    blocks = fenced_blocks(lines)
    ran = 0
    for k, (line, info, body, _) in enumerate(blocks):
        words = info.split()
        if not words or words[0] != "kavro":
            continue
        translate_only = "translate" in words[1:]
        stdin, expected = "", None
        for later in blocks[k + 1:k + 3]:
            if later[1] == "input" and stdin == "" and expected is None:
                stdin = "\n".join(later[2]) + "\n"
            elif later[1] == "text" and later[3].strip() == "It prints:":
                expected = later[2]
                break
            else:
                break
        done = run_example(kvrun, line, body, stdin, translate_only)
        ran += 1
        if done.returncode != 0:
            faults.append(f"language.md line {line}: the example failed ({done.returncode}): "
                          f"{(done.stdout + done.stderr).strip()}")
        elif expected is not None and done.stdout.rstrip("\n").split("\n") != expected:
            faults.append(f"language.md line {line}: the example printed\n{done.stdout}")
    if not ran:
        faults.append("language.md holds no example")
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, build = sys.argv[1], sys.argv[2]
    lines = open(os.path.join(source, "docs", "language.md"), encoding="utf-8").read().split("\n")
    faults = check_completeness(source, lines) + check_examples(build, lines)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
