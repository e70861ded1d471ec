#!/usr/bin/env python3
"""Checks that deps/debian-packages.txt names every Debian package the build and the tests use.

    check_deps.py SOURCE_DIR BUILD_DIR

What is used, found from the build itself rather than from anyone's memory:
  - every header outside the tree that an object was compiled from (the build tool's
    dependency log),
  - every shared library the built programs and libraries load (ldd),
  - every file and program the configuration found (FILEPATH and PATH entries of
    CMakeCache.txt: compilers, ccache, python3, font data),
  - every outside program a test starts (the table in tests/support/outside_program.h); for
    those the packages their own packages recommend count as used too, since the list is
    installed without recommendations.
Each file's owner package must be in the list or be brought in by it (Depends and
Pre-Depends, followed as apt would on a fresh machine), or belong to the base system
(Essential, Priority required).
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys


def read_list(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                names.append(line)
    return names


def bare(name):
    """A package name without its architecture qualifier or version constraint."""
    name = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", name).strip()
    return name.split(":", 1)[0]


def alternatives(field):
    """'a (>= 1) | b, c' -> [['a', 'b'], ['c']]"""
    groups = []
    for group in field.split(","):
        alts = [bare(a) for a in group.split("|")]
        alts = [a for a in alts if a]
        if alts:
            groups.append(alts)
    return groups


class Installed:
    """The installed packages with the fields the closure needs."""

    def __init__(self):
        out = subprocess.run(
            ["dpkg-query", "-W", "-f",
             "${Package}\t${db:Status-Status}\t${Essential}\t${Priority}\t${Provides}\t"
             "${Depends}\t${Pre-Depends}\t${Recommends}\n"],
            check=True, capture_output=True, text=True).stdout
        self.depends, self.recommends, self.base = {}, {}, set()
        self.providers = {}
        for line in out.splitlines():
            cols = line.split("\t")
            if len(cols) < 8 or cols[1] != "installed":
                continue
            name = cols[0]
            self.depends[name] = alternatives(cols[5]) + alternatives(cols[6])
            self.recommends[name] = alternatives(cols[7])
            if cols[2] == "yes" or cols[3] == "required":
                self.base.add(name)
            for p in alternatives(cols[4]):
                self.providers.setdefault(p[0], set()).add(name)

    def resolve(self, alts, chosen):
        """The installed packages a fresh install would use for one dependency group:
        an alternative already chosen, else the first one that is there (or its providers)."""
        for a in alts:
            if a in chosen:
                return [a]
        for a in alts:
            if a in self.depends:
                return [a]
            if a in self.providers:
                return sorted(self.providers[a])
        return []

    def closure(self, roots):
        seen = set()
        todo = [r for r in roots if r in self.depends]
        while todo:
            p = todo.pop()
            if p in seen:
                continue
            seen.add(p)
            for group in self.depends.get(p, []):
                todo.extend(q for q in self.resolve(group, seen | set(roots)) if q not in seen)
        return seen


def owners(paths, prefer=()):
    """file -> owner package, by dpkg -S; a file of the merged /usr also under its old name. Of a
    path that several packages own (a shared folder) one in `prefer` is taken when there is one."""
    result = {}
    pending = sorted(set(paths))
    for attempt in range(3):
        if not pending:
            break
        asked = {}
        for p in pending:
            q = p
            if attempt == 1:
                q = os.path.realpath(p)
            elif attempt == 2:
                r = os.path.realpath(p)
                q = r[4:] if r.startswith("/usr/") else "/usr" + r
            asked[q] = p
        run = subprocess.run(["dpkg", "-S", *asked], capture_output=True, text=True)
        for line in run.stdout.splitlines():
            pkgs, _, path = line.partition(": ")
            if path in asked and not pkgs.startswith("diversion"):
                names = [bare(n.strip()) for n in pkgs.split(",")]
                result[asked[path]] = next((n for n in names if n in prefer), names[0])
        pending = [p for p in pending if p not in result]
    return result, pending


def headers(build, source):
    ninja = shutil.which("ninja") or shutil.which("ninja-build")
    if not ninja or not os.path.exists(os.path.join(build, ".ninja_deps")):
        return set()
    out = subprocess.run([ninja, "-C", build, "-t", "deps"], check=True,
                         capture_output=True, text=True).stdout
    found = set()
    for line in out.splitlines():
        if line.startswith("    /"):
            path = line.strip()
            if not path.startswith((source + "/", build + "/")):
                found.add(path)
    return found


def elf_files(build):
    for folder in ("bin", "lib", "testlib", "test_libs"):
        for root, _, files in os.walk(os.path.join(build, folder)):
            for f in files:
                path = os.path.join(root, f)
                if os.path.islink(path) or not os.access(path, os.R_OK):
                    continue
                with open(path, "rb") as fh:
                    if fh.read(4) == b"\x7fELF":
                        yield path


def libraries(build):
    # ldd runs the loader over each file; the files are asked side by side.
    def loaded(path):
        return subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    found = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for out in pool.map(loaded, elf_files(build)):
            for line in out.splitlines():
                m = re.search(r"=> (/\S+)", line)
                if m and not m.group(1).startswith(build + "/"):
                    found.add(m.group(1))
    return found


def configured_files(build, source):
    """The files and programs that the project's own configuration looks for (find_program,
    find_file, find_library, find_path, cache paths it sets), the compilers and the build
    tool; what find modules probe for on their own is left out, being optional."""
    names = {"CMAKE_C_COMPILER", "CMAKE_CXX_COMPILER", "CMAKE_MAKE_PROGRAM", "Python3_EXECUTABLE"}
    pattern = re.compile(r"find_(?:program|file|library|path)\s*\(\s*(\w+)|"
                         r"set\s*\(\s*(\w+)\s[^)]*CACHE\s+(?:FILE)?PATH", re.I)
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for f in files:
            if f == "CMakeLists.txt" or f.endswith(".cmake"):
                text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
                for m in pattern.finditer(text):
                    names.add(m.group(1) or m.group(2))
    found = set()
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"(\w+):(?:FILEPATH|PATH)=(/.*)$", line.strip())
            if m and m.group(1) in names:
                for value in m.group(2).split(";"):
                    if os.path.exists(value) and not value.startswith((source + "/", build + "/")):
                        found.add(value)
    return found


def outside_programs(source):
    """(program, package) pairs that the tests start."""
    text = open(os.path.join(source, "tests/support/outside_program.h"), encoding="utf-8").read()
    return re.findall(r'OutsideProgram\s+\w+\s*\{\s*"([^"]+)"\s*,\s*"([^"]+)"\s*\}', text)


def main():
    source, build = (os.path.realpath(a) for a in sys.argv[1:3])
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        print(f"{build}: not a configured build folder")
        return 1
    listed = read_list(os.path.join(source, "deps/debian-packages.txt"))
    db = Installed()
    problems = []
    for name in listed:
        if name not in db.depends:
            problems.append(f"{name}: listed but not installed (make deps installs the list)")
    have_base = db.closure(db.base)
    have = db.closure(listed) | have_base

    used = {}  # file -> why
    for path in headers(build, source):
        used.setdefault(path, "included by the build")
    for path in libraries(build):
        used.setdefault(path, "loaded by a built program")
    for path in configured_files(build, source):
        used.setdefault(path, "found by the configuration")
    programs = outside_programs(source)
    if not programs:
        problems.append("tests/support/outside_program.h: no outside programs found in its table")
    for program, package in programs:
        path = shutil.which(program)
        if not path:
            problems.append(f"{program}: a test starts it; it is missing (package {package})")
            continue
        owner, _ = owners([path])
        if owner.get(path) != package:
            problems.append(f"{program}: from package {owner.get(path, 'none')}, "
                            f"but outside_program.h says {package}")
        used.setdefault(path, "started by a test")
        # What the program's packages recommend: apt leaves it out with --no-install-recommends.
        for p in sorted(db.closure([package]) - have_base):
            for group in db.recommends.get(p, []):
                if not any(a in have for a in group):
                    problems.append(f"{group[0]}: recommended by {p}, whose program {program} a "
                                    "test starts; not in deps/debian-packages.txt")

    owner, unowned = owners(used, have)
    for path in sorted(unowned):
        problems.append(f"{path} ({used[path]}) comes from no Debian package")
    missing = {}
    for path, pkg in owner.items():
        if pkg not in have:
            missing.setdefault(pkg, []).append(path)
    for pkg, paths in sorted(missing.items()):
        paths.sort()
        problems.append(f"{pkg}: not in deps/debian-packages.txt nor brought in by it; "
                        f"{paths[0]} ({used[paths[0]]})"
                        + (f" and {len(paths) - 1} more" if len(paths) > 1 else ""))
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{len(listed)} listed packages cover {len(owner)} files from "
          f"{len(set(owner.values()))} packages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
