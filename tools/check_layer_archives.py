#!/usr/bin/env python3
"""Checks that each layer's code is in one shared object or program of a process.

    check_layer_archives.py BUILD_FOLDER [--pending LAYER,...]

Reads every shared object the build makes in BUILD_FOLDER/lib, every program in
BUILD_FOLDER/bin and every other shared object the build makes (the plug-ins and stand-ins that
tests load: the outputs of BUILD_FOLDER/build.ninja, or every one below a folder without it; the
copies a test run leaves are no build's), all found, not named, and the layer archives of
BUILD_FOLDER/lib/static (libkv_*.a). An archive member (one compiled source of a layer) is in an
object when the object defines one of the C++ functions or variables the member defines outright
(weak and inline definitions are made wherever they are used and say nothing; C names are the
exports, which a library may give again over another's). Hidden definitions count: a copy
folded in and hidden is still a second copy of the layer's state.

The processes: the build's shared objects all together (the hosts, the launcher, the run-time and
the process-planning libraries load each other by name), and each program with the shared
objects it needs (DT_NEEDED, followed through), and libkv_base.so, the base every library of the
build stands on, beside a program that loads libraries by name (the host, the tools that run
programs); and each plug-in with the build's shared objects, in place of the one of its name
when it stands in for one. In a process every
member must be in one object at most. A
module loaded on first use (tools/lazy_module.py) is one with the object that loads it, whose
stubs carry its names; libkv_editors.so carries its own copy of the platform's pure text and
colour code by design (tables and functions, no state).

--pending names the layers (kv_planning_common, ...) still in more than one object of a process
until their deliverables link the one that holds them: those are reported, not failed; one of
them found in one object only fails the check, so that the list only ever shrinks.
"""
import collections
import concurrent.futures
import glob
import os
import subprocess
import sys

STRONG_TYPES = set("TDBR")
# What a program calls to load a library by name.
LOADERS = ("_ZN2kv8platform11LoadLibrary", "dlopen")
OWN_COPY_BY_DESIGN = {"libkv_editors.so"}


def nm(path, *flags):
    return subprocess.run(["nm", "-P", *flags, path], check=True, capture_output=True,
                          text=True).stdout.splitlines()


def members_of(archive):
    """{member: strong C++ names it defines} of an archive."""
    out = collections.defaultdict(set)
    for line in nm(archive, "-A", "--defined-only"):
        where, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) >= 2 and fields[1] in STRONG_TYPES and fields[0].startswith("_Z"):
            member = where.rpartition("[")[2].rstrip("]")
            out[f"{os.path.basename(archive)}({member})"].add(fields[0])
    return out


def read_object(path):
    """(defined names, undefined names, needed libraries, lazy modules it loads, lazy modules it is)."""
    defined, undefined, loads, modules = set(), set(), set(), set()
    for line in nm(path, "-a"):
        fields = line.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            undefined.add(name)
        elif kind not in "vwN":
            defined.add(name)
            if name.startswith("kv_lazy_") and name.endswith(("_host_table", "_module_table")):
                stem = name[len("kv_lazy_"):].rsplit("_", 2)
                (loads if stem[1] == "host" else modules).add(stem[0])
    needed = set()
    dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True).stdout
    for line in dynamic.splitlines():
        if "(NEEDED)" in line:
            needed.add(line.rpartition("[")[2].rstrip("]"))
    return defined, undefined, needed, loads, modules


def plugins_of(build):
    """The shared objects the build makes outside lib/."""
    if os.path.exists(os.path.join(build, "build.ninja")):
        listing = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], check=True,
                                 capture_output=True, text=True).stdout
        found = (os.path.join(build, line.partition(": ")[0]) for line in listing.splitlines())
    else:
        found = glob.glob(os.path.join(build, "**", "*.so"), recursive=True)
    return sorted(p for p in set(found)
                  if p.endswith(".so") and os.path.dirname(p) != os.path.join(build, "lib")
                  and "CMakeFiles" not in p.split(os.sep) and os.path.isfile(p) and is_elf(p))


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def main(argv):
    pending = set()
    if "--pending" in argv:
        at = argv.index("--pending")
        pending = {name for name in argv[at + 1].split(",") if name}
        argv = argv[:at] + argv[at + 2:]
    if len(argv) != 1:
        sys.exit(__doc__)
    build = argv[0]
    archives = sorted(glob.glob(os.path.join(build, "lib", "static", "libkv_*.a")))
    if not archives:
        sys.exit(f"check_layer_archives.py: no layer archives in {build}/lib/static")
    libraries = sorted(p for p in glob.glob(os.path.join(build, "lib", "*.so")) if is_elf(p))
    programs = sorted(p for p in glob.glob(os.path.join(build, "bin", "*"))
                      if os.path.isfile(p) and os.access(p, os.X_OK) and is_elf(p))
    plugins = plugins_of(build)
    everything = libraries + programs + plugins
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        member_maps = list(pool.map(members_of, archives))
        objects = dict(zip(everything, pool.map(read_object, everything)))
    owner = {}
    for members in member_maps:
        for member, names in members.items():
            for name in names:
                owner[name] = member
    by_file = {os.path.basename(p): p for p in libraries}
    # A lazy module counts as the object that loads it.
    hosts = {name: path for path, info in objects.items() for name in info[3]}
    holder = {path: next((hosts[m] for m in info[4] if m in hosts), path) for path, info in objects.items()}
    own = {}  # object -> members
    held = collections.defaultdict(set)  # holder -> members
    for path, info in objects.items():
        if os.path.basename(path) in OWN_COPY_BY_DESIGN:
            continue
        own[path] = {owner[name] for name in info[0] if name in owner}
        held[holder[path]] |= own[path]

    def closure(path):
        seen, todo = set(), [path]
        while todo:
            p = todo.pop()
            if p in seen:
                continue
            seen.add(p)
            todo.extend(by_file[n] for n in objects[p][2] if n in by_file)
        return seen

    # A program that loads libraries by name (the host its deliverable, any program an outside
    # library) has libkv_base.so beside it, which every library of the build stands on.
    base = by_file.get("libkv_base.so")

    def loads_by_name(path):
        return any(n.startswith(LOADERS) for n in objects[path][0] | objects[path][1])

    processes = [("the libraries", set(libraries))]
    for program in programs:
        process = closure(program)
        if base and loads_by_name(program):
            process.add(base)
        processes.append((os.path.basename(program), process))
    for plugin in plugins:
        stands_for = os.path.basename(plugin)
        processes.append((os.path.relpath(plugin, build),
                          {p for p in libraries if os.path.basename(p) != stands_for} | {plugin}))
    faults, reported = set(), set()
    for name, process in processes:
        where = collections.defaultdict(set)
        for path in process:
            for member in held.get(holder[path], ()):
                where[member].add(holder[path])
        for member, places in where.items():
            if len(places) > 1:
                names = sorted(os.path.basename(p) for p in process if member in own.get(p, ()))
                layer = member.partition("(")[0][len("lib"):-len(".a")]
                (reported if layer in pending else faults).add((layer, f"{member}: in {', '.join(names)}"))
    for layer in sorted(pending - {layer for layer, _ in reported}):
        faults.add((layer, f"{layer}: in one object of each process; take it off the pending list"))
    for _, fault in sorted(reported):
        print(f"{fault} (pending)")
    for _, fault in sorted(faults):
        print(fault, file=sys.stderr)
    print(f"{len(archives)} layer archives, {len(libraries)} shared objects, {len(programs)} programs, "
          f"{len(plugins)} plug-ins: "
          f"{len(faults)} fault(s), {len(reported)} pending")
    if faults:
        print("a layer's code must be in one shared object or program of a process", file=sys.stderr)
    return 1 if faults else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
