#!/usr/bin/env python3
"""Fails when a folder includes a header of a layer above it, or a header of the platform's
libraries outside platform/; when a layer library's folder has no rank; and when the README's
layout table and the layer folders differ.

Layers, bottom first; a folder may include its own headers and those of lower layers.
Folders of one rank are siblings and do not include each other. tests/, bench/, fuzz/ and
tools/ may include anything.

Only platform/ includes what it stands in front of: Qt, POSIX, iconv, libffi, libxml2, the
database clients and the other libraries of its table (libzip, PCRE2, OpenSSL, chmlib,
libuemf). Tests, benchmarks, fuzz targets and tools may (a test waits for the process it
starts). A file that includes one by design is listed in ALLOWED with the reason.
"""
import pathlib
import re
import sys

RANKS = [
    ["platform"],
    ["core"],
    ["geometry/kernel/plane", "geometry/kernel/space", "geometry/kernel/bspline"],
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
    ["graphicsdb/ui"],
    ["graphicsdb/xml"],
    ["graphicsdb/output"],
    ["graphicsdb/kinds"],
    ["graphicsdb/editorlink"],
    ["graphicsdb/draw"],
    ["graphicsdb/annotations", "graphicsdb/fills"],
    ["graphicsdb/search"],
    ["graphicsdb/blocks", "graphicsdb/hatch", "graphicsdb/selection"],
    ["graphicsdb/exchange"],
    ["graphicsdb/statements"],
    ["graphicsdb"],
    ["shell/console", "shell/help"],
    ["shell/toolkit"],
    ["shell/windows"],
    ["shell/controls"],
    ["shell/module", "shell/tree"],
    ["shell"],
    ["data/common"],
    ["data/kbde", "dialogs/evaluators"],
    ["data/kdb", "data/jex", "dialogs/kims"],
    ["data", "geometry/gps"],
    ["dialogs/cadlink"],
    ["dialogs"],
    ["geometry/curves"],
    ["geometry/gm3"],
    ["geometry/gm3/surfaces"],
    ["geometry/gm3/statements"],
    ["geometry/nc"],
    ["geometry/solids"],
    ["cad/base"],
    ["launcher", "cad/editor"],
    ["cad/views"],
    ["cad/snap"],
    ["cad/inspector"],
    ["cad/tools"],
    ["cad/models"],
    ["cad/exchange"],
    ["cad"],
    ["planning/common", "drafting"],
    ["planning/metadata"],
    ["planning/module"],
    ["planning/browser", "planning/output"],
    ["planning/dialogs"],
    ["host"],
]
FREE = ("tests", "bench", "fuzz", "tools", "examples")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")

PLATFORM_HEADERS = re.compile(
    r"^("
    r"Q[A-Za-z0-9_]*(/.*)?|Qt[A-Za-z0-9_]*/.*|Qsci/.*|q[a-z0-9_]+\.h"  # Qt, QScintilla
    r"|(sys|netinet|arpa)/.*|unistd\.h|fcntl\.h|dlfcn\.h|spawn\.h|pthread\.h|dirent\.h"
    r"|poll\.h|termios\.h|pwd\.h|grp\.h|sched\.h|semaphore\.h|syslog\.h|glob\.h|fnmatch\.h"
    r"|libgen\.h|wordexp\.h|strings\.h|utime\.h|netdb\.h|langinfo\.h"  # POSIX
    r"|iconv\.h|ffi\.h|libxml/.*"
    r"|ibase\.h|firebird/.*|sqlite3\.h|shapefil\.h|mdbtools\.h|mdbsql\.h"  # databases
    r"|zip\.h|pcre2\.h|openssl/.*|chm_lib\.h|uemf.*\.h"
    r")$")

# Outside platform/ by design: the XML writer is specified over libxml2's text writer (with its
# gzip output), the record reader over libxml2's nodes, and the library check over libxml2
# itself; libxml2 is a dependency of the system, not a stand-in for a Windows service.
ALLOWED = {
    "runtime/model/xml_writer.cpp": ("libxml/",),
    "runtime/model/xml_library.cpp": ("libxml/",),
    "runtime/model/rec.cpp": ("libxml/",),
}


def layer_of(rel):
    """The layer folder a path belongs to, or None."""
    best = None
    for rank, folders in enumerate(RANKS):
        for folder in folders:
            if rel == folder or rel.startswith(folder + "/"):
                if best is None or len(folder) > len(best[1]):
                    best = (rank, folder)
    return best


def platform_fault(rel, own, in_tests, header):
    """Why the angle include of `header` in `rel` is a fault, or None."""
    if own[1] == "platform" or in_tests or not PLATFORM_HEADERS.match(header):
        return None
    if header.startswith(ALLOWED.get(rel, ())):
        return None
    return f"{own[1]} includes <{header}>, which only platform/ includes"


LAYOUT_ROW = re.compile(r"^\|\s*`([^`]+)/`\s*\|")
MODULE = re.compile(r"^\s*kv_module\(", re.M)


def folder_faults(root):
    """Layer folders without a rank, and a README layout table that differs from the folders."""
    faults = []
    ranked = {folder for folders in RANKS for folder in folders}
    for cmake in sorted(root.rglob("CMakeLists.txt")):
        rel = cmake.parent.relative_to(root).as_posix()
        if rel.startswith(("build", ".")) or not MODULE.search(cmake.read_text(errors="replace")):
            continue
        if rel not in ranked:
            faults.append(f"{rel}/CMakeLists.txt: layer {rel} has no rank in RANKS")
    readme = root / "README.md"
    if not readme.exists():
        return faults
    # The rows of the table under "## Layout", up to the next section.
    section = readme.read_text(errors="replace").partition("\n## Layout\n")[2].split("\n## ")[0]
    rows = {m.group(1) for m in map(LAYOUT_ROW.match, section.splitlines()) if m}
    for folder in sorted(ranked):
        if (root / folder / "CMakeLists.txt").exists() and folder not in rows:
            faults.append(f"README.md: the layout table has no row for {folder}/")
    for folder in sorted(rows):
        if not (root / folder).is_dir():
            faults.append(f"README.md: the layout table names {folder}/, which does not exist")
    return faults


def main(root):
    root = pathlib.Path(root)
    faults = folder_faults(root)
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
            angle = ANGLE_INCLUDE.match(line)
            if angle:
                fault = platform_fault(rel, own, in_tests, angle.group(1))
                if fault:
                    faults.append(f"{rel}:{number}: {fault}")
                continue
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
