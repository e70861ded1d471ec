#!/usr/bin/env python3
"""Checks that every tool in the build's bin/ answers the way Linux tools do.

    check_tool_options.py BUILD_DIR VERSION

For each program of bin/ that is a tool (not a test, benchmark or fuzz program): `--help`
prints a usage naming `--help` and `--version` on standard output, nothing on standard error,
exit 0; `--version` prints the tool's name and VERSION, exit 0; an option it does not know exits
non-zero with one line on standard error, but for the host `plinex`, whose other arguments are
its program's. Prints one line per fault; exit 1 when there was any.
"""
import os
import subprocess
import sys

NOT_TOOLS = ("kv_", "bench_", "fuzz_")
# Tools whose arguments other than --help and --version go to the program they start.
PROGRAM_ARGUMENTS = {"plinex"}


def tools(build):
    folder = os.path.join(build, "bin")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.startswith(NOT_TOOLS) or name.endswith("_tests"):
            continue
        if os.path.isfile(path) and os.access(path, os.X_OK):
            yield name, path


def run(path, *args, cwd):
    return subprocess.run([path, *args], capture_output=True, text=True, timeout=60, cwd=cwd,
                          stdin=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, version = os.path.abspath(sys.argv[1]), sys.argv[2]
    faults = []
    found = 0
    # A tool that took an option for a file name would write there: a folder of its own.
    scratch = os.path.join(build, "tool-options")
    os.makedirs(scratch, exist_ok=True)
    for name, path in tools(build):
        found += 1
        helped = run(path, "--help", cwd=scratch)
        if helped.returncode != 0 or helped.stderr or "--help" not in helped.stdout \
                or "--version" not in helped.stdout or "usage:" not in helped.stdout:
            faults.append(f"{name} --help: exit {helped.returncode}, stdout {helped.stdout!r}, "
                          f"stderr {helped.stderr!r}")
        told = run(path, "--version", cwd=scratch)
        if told.returncode != 0 or not told.stdout.startswith(name + " ") or version not in told.stdout:
            faults.append(f"{name} --version: exit {told.returncode}, stdout {told.stdout!r}")
        if name in PROGRAM_ARGUMENTS:
            continue
        wrong = run(path, "--no-such-option", "x", "y", cwd=scratch)
        if wrong.returncode == 0 or len(wrong.stderr.splitlines()) != 1:
            faults.append(f"{name} --no-such-option: exit {wrong.returncode}, stderr {wrong.stderr!r}")
    if not found:
        faults.append(f"no tools in {build}/bin")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
