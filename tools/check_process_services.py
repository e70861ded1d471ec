#!/usr/bin/env python3
"""Checks that a process holding the libraries has each process-wide service of the platform once.

    check_process_services.py LIBRARY...

Loads the libraries into this one process, in the order given and the way the platform's
LoadLibrary does (bound at once, names global), as the host and the launcher load the run-time,
the launcher and the CAD editor. Then every shared object the process has mapped from the folders
of those libraries is read (nm, hidden symbols included): each service below must be defined in
exactly one of them. A library that folds in its own copy of the platform defines its own, and
the process then has two scratch folders, two answer cursors and so on, which disagree.
"""
import ctypes
import os
import re
import subprocess
import sys

# What one process must hold once, by the function that owns it (its name without its
# parameters and ABI tags).
SERVICES = {
    "scratch folder": "kv::platform::ScratchFolder",
    "KV_ANSWERS cursor": "kv::platform::NextScriptedAnswer",
    "scripted-key queue": "kv::platform::NextScriptedInput",
    "terminate hook": "kv::platform::SetTerminateHook",
    "application object": "kv::platform::EnsureApplication",
    "run outcome": "kv::platform::InputRanOut",
}


def mapped_objects(folders):
    """The shared objects this process has mapped from the folders."""
    out = set()
    with open("/proc/self/maps", encoding="utf-8") as maps:
        for line in maps:
            fields = line.split(maxsplit=5)
            if len(fields) < 6:
                continue
            path = fields[5].strip()
            if ".so" in os.path.basename(path) and os.path.dirname(os.path.realpath(path)) in folders:
                out.add(os.path.realpath(path))
    return sorted(out)


def defined_functions(path):
    """The qualified names of the functions the object defines, hidden ones included."""
    text = subprocess.run(["nm", "-C", "--defined-only", path], check=True,
                          capture_output=True, text=True).stdout
    names = set()
    for line in text.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "Tt" and "(" in parts[2]:
            names.add(re.sub(r"(\[abi:[^\]]*\])*\(.*$", "", parts[2]))
    return names


def lazy_tables(path):
    """The lazy modules the object loads, and those it is, by name (tools/lazy_module.py)."""
    text = subprocess.run(["nm", "--defined-only", path], check=True, capture_output=True,
                          text=True).stdout
    loads, modules = set(), set()
    for line in text.splitlines():
        match = re.search(r" kv_lazy_(\w+)_(host|module)_table$", line)
        if match:
            (loads if match.group(2) == "host" else modules).add(match.group(1))
    return loads, modules


def main(libraries):
    if not libraries:
        sys.exit(__doc__)
    for library in libraries:
        ctypes.CDLL(library, mode=os.RTLD_NOW | os.RTLD_GLOBAL)
    folders = {os.path.dirname(os.path.realpath(p)) for p in libraries}
    objects = mapped_objects(folders)
    # A module loaded on first use (platform/lazy_module.h) is one with the library that loads it:
    # that library holds a stub of each of the module's functions, which counts as the one.
    tables = {path: lazy_tables(path) for path in objects}
    hosts = {name: path for path, (host, _) in tables.items() for name in host}
    holders = {service: [] for service in SERVICES}
    for path in objects:
        names = defined_functions(path)
        holder = next((hosts[name] for name in tables[path][1] if name in hosts), path)
        for service, function in SERVICES.items():
            if function in names and os.path.basename(holder) not in holders[service]:
                holders[service].append(os.path.basename(holder))
    failed = False
    for service, where in holders.items():
        print(f"{service}: {', '.join(where) or 'nowhere'}")
        if len(where) != 1:
            failed = True
    if failed:
        print("each service must be defined in exactly one shared object of the process",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
