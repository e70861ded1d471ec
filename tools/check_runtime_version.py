#!/usr/bin/env python3
"""Checks that the run-time library answers GetVersion with the version packed into it.

    check_runtime_version.py LIBQEL3 VERSION

The version resource "#1" is libQel3.so's own (tools/verres writes it there after each link),
while the code that reads it lives in libkv_runtime.so below: GetVersion must read the
resource of libQel3.so, the library its callers load, and not that of the library its code is in.
"""
import ctypes
import sys


def main(library, version):
    parts = (version.split(".") + ["0"] * 4)[:4]
    wanted = ".".join(str(int(p)) for p in parts)
    qel3 = ctypes.CDLL(library, mode=ctypes.RTLD_GLOBAL)
    qel3.GetVersion.restype = ctypes.c_char_p
    answer = qel3.GetVersion().decode("ascii")
    if answer != wanted:
        sys.exit(f"check_runtime_version.py: GetVersion answers {answer}, not {wanted}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[2].strip())
    main(sys.argv[1], sys.argv[2])
