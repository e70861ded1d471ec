#!/usr/bin/env python3
"""Fails when the code of a folder of algorithms reaches for a statement's machinery: the
operand bus or the statement cursor, the error byte, or the current view.

    check_model_folders.py SOURCE_DIR
    check_model_folders.py --self-test

The space and B-spline kernels, the surface algorithms (geometry/gm3/surfaces/), the solid
modeller (geometry/solids/model/, its Booleans in model/boolean/) and the renderer
(geometry/solids/render/, which draws into a buffer of its own) take typed inputs and return
a result or a status; only the statements/ folders read cells, set errors and draw. A folder
that does not exist yet has nothing to check. Comments and strings are not looked at, and
neither are the folders' tests.
"""
import os
import re
import sys

MODEL_FOLDERS = [
    "geometry/kernel/space",
    "geometry/kernel/bspline",
    "geometry/gm3/surfaces",
    "geometry/solids/model",
    "geometry/solids/render",
]
# The headers and names of a statement's machinery.
HEADERS = ("runtime/vm/operand_bus.h", "runtime/vm/statement_args.h", "core/error_byte.h",
           "graphics/current_view.h", "graphics/kgr_view.h")
NAMES = re.compile(r"\b(OperandBus|TOperandBus|TStatementArgs|BusCell\w*|ErrorByte|GR|SetGR|TKGRView)\b")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def faults(text):
    """(line, what) for each reach for the machinery in a source text."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if m and m.group(1) in HEADERS:
            found.append((number, f"includes {m.group(1)}"))
    # Blank out comments and strings, keeping the line breaks, then look for the names.
    code = COMMENT_OR_STRING.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    for number, line in enumerate(code.splitlines(), 1):
        if INCLUDE.match(line):
            continue
        for name in NAMES.findall(line):
            found.append((number, f"uses {name}"))
    return found


def self_test():
    bad = '#include "core/error_byte.h"\nvoid F() { ErrorByte = 3; GR()->Line(0, 0, 1, 1); }\n'
    bus = "double X(int i) { return OperandBus.Cells[i].Number(); }\n"
    quiet = '// sets no ErrorByte, reads no OperandBus\nconst char* k = "GR";\nint Grade(int GRx) { return GRx; }\n'
    assert faults(bad) == [(1, "includes core/error_byte.h"), (2, "uses ErrorByte"), (2, "uses GR")], faults(bad)
    assert faults(bus) == [(1, "uses OperandBus")], faults(bus)
    assert faults(quiet) == [], faults(quiet)
    print("check_model_folders: self-test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    bad = 0
    for model in MODEL_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, model)):
            dirs[:] = [d for d in dirs if d != "tests"]
            for f in sorted(files):
                if not f.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, f)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for line, what in faults(fh.read()):
                        print(f"{os.path.relpath(path, root)}:{line}: {what}, which only a statements/ folder may")
                        bad += 1
    print(f"model folders: {bad} fault(s)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
