#!/usr/bin/env python3
"""Checks that every function the public header declares is exported by the library.

    check_public_header.py HEADER LIBRARY

Prints the names the library lacks; exit 1 when there is any, or when the header declares none.
"""
import re
import subprocess
import sys

DECLARATION = re.compile(r"^[A-Za-z_][\w\s\*:]*?\b([A-Za-z_]\w*)\(", re.M)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    header, library = sys.argv[1:]
    text = open(header, encoding="utf-8").read()
    declared = {m.group(1) for m in DECLARATION.finditer(text)
                if not m.group(0).startswith(("static", "typedef", "#"))}
    exported = set(subprocess.run(["nm", "-D", "--defined-only", "--format=just-symbols", library],
                                  check=True, capture_output=True, text=True).stdout.split())
    missing = sorted(declared - exported)
    for name in missing:
        print(f"{header}: {name} is not exported by {library}")
    if not declared:
        print(f"{header}: no functions found")
    return 1 if missing or not declared else 0


if __name__ == "__main__":
    sys.exit(main())
