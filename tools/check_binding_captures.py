#!/usr/bin/env python3
"""Finds lambdas that capture a structured binding by name, which clang 14 (the fuzz build's
compiler) refuses and gcc accepts: `for (auto [a, b] : v) f([a] { ... });`. An init-capture
(`[a = a]`) is what both compilers take.

Usage: check_binding_captures.py ROOT     (every .cpp and .h under ROOT but build folders)
       check_binding_captures.py --self-test
Prints each place and exits 1 when there is one.
"""
import os
import re
import sys

BINDING = re.compile(r"\bauto\s*&{0,2}\s*\[([A-Za-z_]\w*(?:\s*,\s*[A-Za-z_]\w*)*)\]")
# A capture list: `[` after `=`, `(`, `,`, `{` or a line start, closed before `(` or `{`.
CAPTURE = re.compile(r"(?:^|[=(,{]\s*)\[([^\[\]]*)\]\s*(?:\(|\{|mutable)")
# How far after a binding a capture of it is looked for (a loop body, usually short).
REACH = 60


def captures_of(line):
    out = []
    for m in CAPTURE.finditer(line):
        for item in m.group(1).split(","):
            item = item.strip()
            if re.fullmatch(r"&?\s*[A-Za-z_]\w*", item):
                out.append(item.lstrip("&").strip())
    return out


def faults(text):
    lines = text.split("\n")
    found = []
    for i, line in enumerate(lines):
        m = BINDING.search(line)
        if not m:
            continue
        names = {n.strip() for n in m.group(1).split(",")}
        for j in range(i, min(len(lines), i + REACH)):
            for name in captures_of(lines[j]):
                if name in names and name != "this":
                    found.append((j + 1, name))
    return found


def self_test():
    bad = "for (auto [caption, command] : items) {\n  item.OnClick = [this, command] {\n  };\n}\n"
    good = "for (auto [caption, command] : items) {\n  item.OnClick = [this, command = command] {\n  };\n}\n"
    ref = "for (const auto& [k, v] : m) use([&v](int) { return v; });\n"
    assert faults(bad) == [(2, "command")], faults(bad)
    assert faults(good) == [], faults(good)
    assert faults(ref) == [(1, "v")], faults(ref)
    print("check_binding_captures: self-test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1]
    bad = 0
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith("build") and not d.startswith(".")]
        for f in files:
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, f)
            with open(path, encoding="utf-8", errors="replace") as fh:
                for line, name in faults(fh.read()):
                    print(f"{os.path.relpath(path, root)}:{line}: a lambda captures the structured binding "
                          f"'{name}' (write '{name} = {name}')")
                    bad += 1
    print(f"check_binding_captures: {bad} fault(s)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
