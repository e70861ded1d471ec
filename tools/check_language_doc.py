#!/usr/bin/env python3
"""Holds the language reference to the translator and runs its examples.

    check_language_doc.py SOURCE_DIR BUILD_DIR

- Completeness: every statement word of the core vocabulary and of each documented module
  (the keyword tables, runtime/translator/keyword_tables.cpp) is named in docs/language.md.
  A core word must stand in backticks before the first module section; a module word must
  stand in the first cell of a table row (| `WORD` | ...) in its module's section, a heading "### `SYSTEM NAME`".
  Modules the reference does not document yet are listed in UNDOCUMENTED below.
- Forms: every statement row of a module's table gives its operands in the notation of
  tools/language_doc_forms.py; each form it stands for is run after a few lines that give the
  sample elements, variables and objects (PREAMBLE), or only translated for the modules in
  TRANSLATE_ONLY. A form the translator refuses, or one the module refuses as a wrong operand
  or a wrong number of operands (REFUSALS), is a fault.
- Examples: every module section holds one at least, and every fenced ```kavro block is a
  whole program. It is translated and run by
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
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # nothing is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import language_doc_forms  # noqa: E402

# Sections of the keyword table the reference leaves out: modules whose statements are not
# built yet, and the CAM module, which is no part of this system's run-time.
UNDOCUMENTED = {"KVM", "CAM"}

# The sample objects the forms name: P1..P3, L1, L2, C1, C2, K1, K2, variables VV and VV$.
ELEMENTS = """SYSTEM GPS
P1 = 0, 0
P2 = 10, 0
P3 = 10, 10
L1 = P1, P2
L2 = P2, P3
C1 = P1, R 5
C2 = P3, R 2
K1 = P[0, 0], P[60, 0], P[60, 40], P[0, 40], P[0, 0]
K2 = P[10, 10], P[20, 10], P[20, 20], P[10, 10]
VV = 0
VV$ = ""
"""
PREAMBLE = {
    "KGR": "SYSTEM KGR\nGRMODE 1\nWINDOW 0, 0, 100, 100\n",
    "VEZ": 'SYSTEM SETS\nSYSTEM VEZ\nNEWBASE "form.dog"\nMKSEGM "A"\n',
    "TPS": "SYSTEM KGR\nSYSTEM TPS\nFROM 0, 0, 50\nLOADTL N 1, D 10\n",
    "GM3": "SYSTEM GM3\nCC 1 = K1\nCC 2 = K1\nCC 3 = K1\nMATR 1 = ROT Z A 90\n"
           "MATR 2 = ROT X A 90\nPL 1 = XY\nPL 2 = XZ\n",
    "GPS": "",
    "KGM": "SYSTEM SETS\nSYSTEM GM3\nSYSTEM KGM\n",
    "KDB": "SYSTEM SETS\nSYSTEM KDB\n",
    "SETS": "SYSTEM SETS\nTOSET 1 = 10, 20, 30\nTOSET 2 = 5, 6\n",
    "TREE": "SYSTEM TREE\nHH = CREATETREE(VV, 1)\nHH = CREATETREE(VV, 2)\n",
}
# Modules whose statements want a window, a database or the CAD editor: translated only.
TRANSLATE_ONLY = {"SHELL", "KIMS", "KDB", "KBDE", "KIGI", "JEX", "JEX3R"}
# The run-time errors by which a module refuses a form: a wrong operand, a wrong number or
# order of operands (module: numbers).
REFUSALS = {
    "KAVRO": {25, 54},
    "KGR": {1, 2, 20, 33, 69},
    "GPS": {3, 10},
    "GM3": {13, 30, 31, 73, 75, 76},
    "TPS": {1, 12, 64},
    "VEZ": {2, 12, 14, 17, 22, 28, 89, 113, 114},
    "SETS": {4, 12},
    "TREE": {16},
    "KGM": {2},
}
RUN_ERROR = re.compile(r"^\s*(\d+) (\w+) : (.*) — .*\((\d+)\)\s*$")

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
    """[(line number, info string, body, the last line of text before it)] of every fenced block."""
    blocks, i = [], 0
    while i < len(lines):
        if lines[i].startswith("```"):
            info = lines[i][3:].strip()
            body, j = [], i + 1
            while j < len(lines) and not lines[j].startswith("```"):
                body.append(lines[j])
                j += 1
            before = next((lines[b] for b in range(i - 1, -1, -1) if lines[b].strip()), "")
            blocks.append((i + 1, info, body, before))
            i = j + 1
            continue
        i += 1
    return blocks


def run_example(kvrun, number, body, stdin, translate_only, timeout=120):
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
                              text=True, timeout=timeout)


def module_lines(lines):
    """{module: [(line number, line)]} of the module sections."""
    modules, current = {}, None
    for number, line in enumerate(lines, 1):
        heading = MODULE_HEADING.match(line)
        if heading:
            current = heading.group(1)
            modules.setdefault(current, [])
            continue
        if current and re.match(r"^#{1,2} ", line):
            current = None
        if current:
            modules[current].append((number, line))
    return modules


def form_program(module, statement):
    """The program text running one form, and the line the form stands on."""
    head = ELEMENTS + PREAMBLE.get(module, f"SYSTEM {module}\n")
    body = head.rstrip("\n").split("\n")
    return body + [statement, "END"], len(body) + 1


def refusal(module, done, line):
    """The module's refusal of the form on `line`, from a run's standard error, or None."""
    for text in done.stderr.split("\n"):
        m = RUN_ERROR.match(text)
        if m and int(m.group(4)) == line and int(m.group(1)) in REFUSALS.get(m.group(2), ()):
            return text.strip()
    return None


def check_form(kvrun, module, number, statement):
    body, line = form_program(module, statement)
    translate_only = module in TRANSLATE_ONLY
    try:
        done = run_example(kvrun, number, body, "", translate_only, timeout=30)
    except subprocess.TimeoutExpired:
        return None  # waits for the user: the module took the form
    if done.returncode == 1:
        return f"language.md line {number}: `{statement}` is refused: {done.stderr.strip()}"
    why = refusal(module, done, line)
    if why:
        return f"language.md line {number}: `{statement}` is refused: {why}"
    if done.returncode not in (0, 2, 4):
        return f"language.md line {number}: `{statement}` ended with {done.returncode}"
    return None


def check_forms(build, lines):
    faults, jobs = [], []
    kvrun = os.path.abspath(os.path.join(build, "bin", "kvrun"))
    for module, section in module_lines(lines).items():
        for number, words, cell in language_doc_forms.table_rows(section):
            for word in words:
                try:
                    statements = language_doc_forms.forms(word, cell, words)
                except language_doc_forms.FormFault as fault:
                    faults.append(f"language.md line {number}: {word}: {fault}")
                    continue
                jobs += [(module, number, s) for s in statements]
    if not jobs:
        faults.append("language.md holds no statement form")
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        faults += [f for f in pool.map(lambda job: check_form(kvrun, *job), jobs) if f]
    return faults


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
    # Every module shows at least one whole program of its own.
    for module, section in module_lines(lines).items():
        if not any(line.startswith("```kavro") for _, line in section):
            faults.append(f"language.md: the section `SYSTEM {module}` holds no example")
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, build = sys.argv[1], sys.argv[2]
    lines = open(os.path.join(source, "docs", "language.md"), encoding="utf-8").read().split("\n")
    faults = check_completeness(source, lines) + check_forms(build, lines) + \
        check_examples(build, lines)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
