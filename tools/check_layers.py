#!/usr/bin/env python3
"""Fails when a folder includes a header of a layer its library does not link, or a header of
the platform's libraries outside platform/; when the layers' libraries link each other in a
circle; and when the README's layout table and the layer folders differ.

A layer is a folder whose CMakeLists.txt calls kv_module(). Its sources may include headers of
their own layer and of the layers in the closure of what its library links: the DEPS of
kv_module() and the libraries of target_link_libraries(), followed through the libraries they
link in turn (interface libraries, the objects a library is made of, the layers of a shared
library made by kv_shared_library() or named with kv_part_of()). The tests beside a layer may
include, besides, what the layer's test programs link (TEST_LIBRARY, TEST_DEPS and the libraries
the folder's other programs link) and the test support. tests/, bench/, fuzz/, tools/ and
examples/ are no layers and may include anything.

Only platform/ includes what it stands in front of: Qt, POSIX, iconv, libffi, libxml2, the
database clients and the other libraries of its table (libzip, PCRE2, OpenSSL, chmlib,
libuemf). Tests, benchmarks, fuzz targets and tools may (a test waits for the process it
starts). A file that includes one by design is listed in ALLOWED with the reason.
"""
import collections
import pathlib
import re
import sys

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

# --- What the CMake files declare -------------------------------------------------------------

COMMAND = re.compile(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(")
VARIABLE = re.compile(r"\$\{([A-Za-z0-9_]+)\}")
TARGET = re.compile(r"\bkv_[A-Za-z0-9_]+|\b[A-Z][A-Za-z0-9]*3?\b")
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "OBJECT", "MODULE", "IMPORTED",
            "ERROR_NAMES", "CXX_EXPORTS", "GLOBAL", "PROPERTY", "APPEND"}


def commands(text):
    """The commands of a CMake file in order: (name, argument text), comments left out."""
    text = "\n".join(line.split("#", 1)[0] if not line.lstrip().startswith("#") else ""
                     for line in text.splitlines())
    out = []
    at = 0
    while True:
        m = COMMAND.search(text, at)
        if not m:
            return out
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        out.append((m.group(1), text[m.end():i - 1]))
        at = i


def split_args(args):
    """Arguments of a command; a quoted argument and a generator expression stay whole."""
    return re.findall(r'"[^"]*"|\$<[^\s]*|[^\s]+', args)


class Declarations:
    """Libraries, what each links, and the layer folders with their libraries."""

    def __init__(self):
        self.links = collections.defaultdict(set)   # target -> targets it links or is made of
        self.layers = {}                            # layer folder -> its library
        self.test_links = collections.defaultdict(set)  # layer folder -> what its tests link
        self.parts = collections.defaultdict(list)  # deliverable -> layers named with kv_part_of
        self.sources = {}                           # a source compiled into a target -> target
        self.variables = {}

    def expand(self, args, loops):
        def value(m):
            name = m.group(1)
            if name in loops:
                return loops[name]
            if name in self.variables:
                return " ".join(self.variables[name])
            return m.group(0)
        for _ in range(4):
            args = VARIABLE.sub(value, args)
        return args

    @staticmethod
    def targets(words):
        names = set()
        for word in words:
            names.update(t for t in TARGET.findall(word) if t not in KEYWORDS)
        return names

    def read(self, root, cmake):
        folder = cmake.parent.relative_to(root).as_posix()
        if folder == ".":
            folder = ""
        loops = []  # (variable, values, body) of the foreach() being read
        items = commands(cmake.read_text(errors="replace"))
        self._run(items, folder, {})

    def _run(self, items, folder, loops):
        i = 0
        while i < len(items):
            name, args = items[i]
            if name == "foreach":
                depth, j = 1, i + 1
                while j < len(items) and depth:
                    depth += {"foreach": 1, "endforeach": -1}.get(items[j][0], 0)
                    j += 1
                words = split_args(self.expand(args, loops))
                if words:
                    values = [w for w in words[1:] if w not in ("IN", "LISTS", "ITEMS")]
                    for v in values:
                        self._run(items[i + 1:j - 1], folder, {**loops, words[0]: v})
                i = j
                continue
            self._command(name, split_args(self.expand(args, loops)), folder)
            i += 1

    def _command(self, name, words, folder):
        if not words:
            return
        if name == "set":
            self.variables[words[0]] = [w for w in words[1:] if w not in ("CACHE", "INTERNAL", '""')]
        elif name == "list" and len(words) > 1 and words[0] == "APPEND":
            self.variables.setdefault(words[1], []).extend(words[2:])
        elif name == "get_property" and len(words) >= 4 and words[3].startswith("KV_LAYERS_"):
            self.variables[words[0]] = list(self.parts[words[3][len("KV_LAYERS_"):]])
        elif name == "kv_module":
            self._module(words, folder)
        elif name in ("kv_load_source", "target_sources"):
            # A source compiled into the target itself (the code that runs when a deliverable
            # is loaded) includes what the target links.
            for word in words[1:]:
                word = word.strip('"')
                if word.startswith("${CMAKE_CURRENT_SOURCE_DIR}/"):
                    word = word.replace("${CMAKE_CURRENT_SOURCE_DIR}", folder, 1).lstrip("/")
                elif word.startswith("${PROJECT_SOURCE_DIR}/"):
                    word = word[len("${PROJECT_SOURCE_DIR}/"):]
                elif "$" in word or word in KEYWORDS:
                    continue
                elif folder:
                    word = f"{folder}/{word}"
                self.sources[word] = words[0]
        elif name == "kv_part_of":
            self.parts[words[0]].extend(words[1:])
        elif name == "kv_shared_library":
            self.links[words[0]] |= self.targets(words[1:]) | set(self.parts[words[0]])
        elif name in ("target_link_libraries", "add_library", "add_executable"):
            self.links[words[0]] |= self.targets(words[1:]) - {words[0]}
            if name != "target_link_libraries" or words[0] in self.layers.values():
                return
            owner = next((f for f, lib in self.layers.items() if f == folder), None)
            if owner is not None:
                self.test_links[owner] |= self.links[words[0]] | {words[0]}

    def _module(self, words, folder):
        keys = {"LIBRARY", "TEST_LIBRARY", "DEPS", "TEST_DEPS", "TEST_LABELS", "ERROR_NAMES"}
        fields = collections.defaultdict(list)
        key = None
        for word in words[1:]:
            if word in keys:
                key = word
            elif key:
                fields[key].append(word)
        library = fields["LIBRARY"][0] if fields["LIBRARY"] else f"kv_{words[0]}"
        self.layers[folder] = library
        self.links[library] |= self.targets(fields["DEPS"])
        self.test_links[folder] |= {library} | self.targets(fields["TEST_LIBRARY"] + fields["TEST_DEPS"])

    def closure(self, start):
        seen, todo = set(), list(start)
        while todo:
            target = todo.pop()
            if target in seen:
                continue
            seen.add(target)
            todo.extend(self.links.get(target, ()))
        return seen

    def cycles(self):
        """Layer libraries that reach themselves through what they link."""
        libraries = set(self.layers.values())
        return sorted(lib for lib in libraries
                      if lib in self.closure(self.links.get(lib, ())))


def declarations(root):
    found = Declarations()
    # The top file first, then the folders as CMake reaches them (cmake/ holds the functions
    # that make the deliverables, read after the layers named their parts).
    files = [p for p in sorted(root.rglob("CMakeLists.txt"))
             if not p.relative_to(root).as_posix().startswith(("build", "."))]
    deliverables = sorted((root / "cmake").glob("*.cmake")) if (root / "cmake").is_dir() else []
    for cmake in files:
        found.read(root, cmake)
    for cmake in deliverables:
        found.read(root, cmake)
    # The deliverables made by the planning folders once all their layers named themselves.
    for cmake in files:
        found.read(root, cmake)
    return found


# --- The includes ------------------------------------------------------------------------------

def layer_of(layers, rel):
    """The layer folder a path belongs to (the longest one that holds it), or None."""
    best = None
    for folder in layers:
        if folder and (rel == folder or rel.startswith(folder + "/")):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def platform_fault(rel, own, in_tests, header):
    """Why the angle include of `header` in `rel` is a fault, or None."""
    if own == "platform" or in_tests or not PLATFORM_HEADERS.match(header):
        return None
    if header.startswith(ALLOWED.get(rel, ())):
        return None
    return f"{own} includes <{header}>, which only platform/ includes"


LAYOUT_ROW = re.compile(r"^\|\s*`([^`]+)/`\s*\|")


def folder_faults(root, layers):
    """A README layout table that differs from the layer folders."""
    faults = []
    readme = root / "README.md"
    if not readme.exists():
        return faults
    # The rows of the table under "## Layout", up to the next section.
    section = readme.read_text(errors="replace").partition("\n## Layout\n")[2].split("\n## ")[0]
    rows = {m.group(1) for m in map(LAYOUT_ROW.match, section.splitlines()) if m}
    for folder in sorted(layers):
        if folder and folder not in rows:
            faults.append(f"README.md: the layout table has no row for {folder}/")
    for folder in sorted(rows):
        if not (root / folder).is_dir():
            faults.append(f"README.md: the layout table names {folder}/, which does not exist")
    return faults


def main(root):
    root = pathlib.Path(root)
    found = declarations(root)
    layers = found.layers
    faults = folder_faults(root, layers)
    for library in found.cycles():
        faults.append(f"{library} links itself through the libraries it links")
    reach = {folder: found.closure([library]) for folder, library in layers.items()}
    test_reach = {folder: found.closure(found.test_links[folder]) for folder in layers}
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc", ".inc"):
            continue
        rel = path.relative_to(root).as_posix()
        if rel.startswith(("build", ".")):
            continue
        own = layer_of(layers, rel)
        if own is None:
            continue
        # Tests beside a layer's code may include the test support and what their programs link.
        in_tests = rel.startswith(own + "/tests/")
        allowed = test_reach[own] if in_tests else reach[own]
        if rel in found.sources:
            allowed = allowed | found.closure([found.sources[rel]])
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
            other = layer_of(layers, target)
            if other is None or other == own:
                continue
            if layers[other] not in allowed:
                what = "its tests link" if in_tests else "it links"
                faults.append(f"{rel}:{number}: {own} includes {target} of layer {other}, "
                              f"whose {layers[other]} is not among what {what}")
    for fault in faults:
        print(fault)
    print(f"layering: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
