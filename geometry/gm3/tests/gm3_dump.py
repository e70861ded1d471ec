#!/usr/bin/env python3
"""Dumps the GM3 module's files as their records are laid out, one record a line.

  gm3_dump.py shd FILE             GM3.SHD: 17-byte records  flag X Y
  gm3_dump.py ssd FILE [COUNT]     gm3.ssd: 25-byte records  flag x y z (the first COUNT)
  gm3_dump.py prm FILE MAP         GM3.Prm: pages of 5025 bytes; MAP lists "kind:size:page"
                                   items (comma-separated) of the pages to read, and each of
                                   their records is printed as  kind number bytes-in-hex,
                                   with curve headers (kind 1) and points (kind 11) decoded.
"""
import struct
import sys

PAGE = 5025


def fmt(v):
    return "%.17g" % v


def shd(path):
    data = open(path, "rb").read()
    assert len(data) % 17 == 0, "not whole records"
    for n in range(len(data) // 17):
        flag, x, y = struct.unpack_from("<Bdd", data, 17 * n)
        print(n, flag, fmt(x), fmt(y))


def ssd(path, count=None):
    data = open(path, "rb").read()
    total = len(data) // 25 if count is None else int(count)
    for n in range(total):
        flag, x, y, z = struct.unpack_from("<Bddd", data, 25 * n)
        print(n, flag, fmt(x), fmt(y), fmt(z))


def curve_header(rec):
    method, m, step = struct.unpack_from("<Bdd", rec, 0)
    spans, contr, first, last, node = struct.unpack_from("<hBiii", rec, 145)
    rgt, length = struct.unpack_from("<Bd", rec, 192)
    return "method %d M %s first %d last %d nodes %d spans %d length %s" % (
        method, fmt(m), first, last, node, spans, fmt(length))


def prm(path, mapping):
    data = open(path, "rb").read()
    for item in mapping.split(","):
        kind, size, page = (int(v) for v in item.split(":"))
        per_page = PAGE // size
        for k in range(per_page):
            rec = data[page * PAGE + k * size: page * PAGE + (k + 1) * size]
            if len(rec) < size or not any(rec):
                continue
            number = k + 1
            if kind == 1:
                text = curve_header(rec)
            elif kind == 11:
                text = " ".join(fmt(v) for v in struct.unpack("<ddd", rec))
            elif kind in (20, 21, 22, 23):
                text = "%d %d" % struct.unpack("<Bi", rec)
            else:
                text = rec.hex()
            print(kind, number, text)


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "shd":
        shd(sys.argv[2])
    elif what == "ssd":
        ssd(*sys.argv[2:4])
    elif what == "prm":
        prm(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown file kind " + what)
