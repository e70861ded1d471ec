#!/usr/bin/env python3
"""Checks that no layer library is linked into two of the system's shared objects.

    check_layer_archives.py ARCHIVE_FOLDER SHARED_OBJECT... [--pending LAYER,...]

A layer's archive (ARCHIVE_FOLDER/libkv_*.a) is in a shared object when the object defines one
of the C++ functions or variables the archive defines outright (weak and inline definitions
are made wherever they are used and say nothing; C names are the exports, which a library may
give again over another's, as the launcher does the run-time's). Hidden definitions count: a copy folded in and
hidden is still a second copy of the layer's state. Every layer must be in one shared object at
most, the one that holds it for the whole process.

--pending names the layers still folded into more than one deliverable until they get a shared
library of their own: those are reported, not failed; one of them found in a single object
fails the check, so that the list only ever shrinks.
"""
import glob
import os
import subprocess
import sys

STRONG_TYPES = set("TDBR")


def nm(path):
    return subprocess.run(["nm", "-P", "-A", "--defined-only", path], check=True,
                          capture_output=True, text=True).stdout.splitlines()


def strong_names(archive):
    names = set()
    for line in nm(archive):
        fields = line.rpartition(": ")[2].split()
        if len(fields) >= 2 and fields[1] in STRONG_TYPES and fields[0].startswith("_Z"):
            names.add(fields[0])
    return names


def defined_names(shared_object):
    names = set()
    for line in nm(shared_object):
        fields = line.rpartition(": ")[2].split()
        if len(fields) >= 2 and fields[1] not in "Uvw":
            names.add(fields[0])
    return names


def layer_name(archive):
    return os.path.basename(archive)[len("lib"):-len(".a")]


def main(argv):
    pending = set()
    if "--pending" in argv:
        at = argv.index("--pending")
        pending = {name for name in argv[at + 1].split(",") if name}
        argv = argv[:at] + argv[at + 2:]
    if len(argv) < 2:
        sys.exit(__doc__)
    folder, shared_objects = argv[0], argv[1:]
    archives = sorted(glob.glob(os.path.join(folder, "libkv_*.a")))
    if not archives:
        sys.exit(f"check_layer_archives.py: no layer archives in {folder}")
    contents = {path: defined_names(path) for path in shared_objects}
    failed = False
    for archive in archives:
        layer = layer_name(archive)
        names = strong_names(archive)
        holders = [os.path.basename(p) for p, defined in contents.items() if names & defined]
        if len(holders) > 1:
            if layer in pending:
                print(f"{layer}: in {', '.join(holders)} (pending)")
            else:
                print(f"{layer}: in {', '.join(holders)}", file=sys.stderr)
                failed = True
        elif layer in pending:
            print(f"{layer}: in {holders[0] if holders else 'no shared object'} only; "
                  "take it off the pending list", file=sys.stderr)
            failed = True
    if failed:
        print("a layer library must be linked into one shared object only", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
