#!/usr/bin/env python3
"""Fails when a folder includes a header of a layer above it.

Layers, bottom first; a folder may include its own headers and those of lower layers.
Folders of one rank are siblings and do not include each other. tests/, bench/, fuzz/ and
tools/ may include anything.
"""
import pathlib
import re
import sys

RANKS = [
    ["platform"],
    ["core"],
    ["runtime/image"],
    ["runtime/vm"],
    ["runtime/io", "runtime/model", "runtime/sets"],
    ["runtime/events"],
    ["runtime/calls"],
    ["runtime/translator"],
    ["runtime/api"],
    ["runtime"],
    ["graphics"],
    ["graphicsdb/format"],
    ["graphicsdb/kcad"],
    ["graphicsdb/store"],
    ["graphicsdb/editorlink"],
    ["graphicsdb/ui"],
    ["graphicsdb/xml"],
    ["graphicsdb/output"],
    ["graphicsdb/draw"],
    ["graphicsdb/blocks"],
    ["graphicsdb/statements"],
    ["graphicsdb"],
    ["shell/console"],
    ["shell/toolkit"],
    ["shell"],
    ["data", "dialogs", "geometry/gps"],
    ["geometry/curves"],
    ["geometry/nc", "geometry/gm3"],
    ["geometry/solids"],
    ["cad/base", "launcher"],
    ["cad/editor"],
    ["cad/views"],
    ["cad/exchange"],
    ["planning/common", "drafting"],
    ["planning/metadata"],
    ["planning/module"],
    ["host"],
]
FREE = ("tests", "bench", "fuzz", "tools", "examples")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(rel):
    """The layer folder a path belongs to, or None."""
    best = None
    for rank, folders in enumerate(RANKS):
        for folder in folders:
            if rel == folder or rel.startswith(folder + "/"):
                if best is None or len(folder) > len(best[1]):
                    best = (rank, folder)
    return best


def main(root):
    root = pathlib.Path(root)
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc", ".inc"):
            continue
        rel = path.relative_to(root).as_posix()
        if rel.startswith(("build", ".")):
            continue
        own = layer_of(rel)
        if own is None:
            continue
        # Tests beside a layer's code may include the test support as well.
        in_tests = "/tests/" in rel
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if in_tests and target.startswith(FREE):
                continue
            other = layer_of(target)
            if other is None:
                continue
            if other[1] == own[1]:
                continue
            if other[0] >= own[0]:
                faults.append(f"{rel}:{number}: {own[1]} includes {target} of layer {other[1]}")
    for fault in faults:
        print(fault)
    print(f"layering: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
