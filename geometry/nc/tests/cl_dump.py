#!/usr/bin/env python3
"""Dumps a CL file (TPS.DAT) and a CL store (tps.MCD) as text, read with struct alone.

usage: cl_dump.py TPS.DAT tps.MCD

CL file: records of little-endian doubles, word 0 the length N, word 1 the type (motion
types carry the path colour / 100). CL store: the records, then at E the index (uint16 4,
int32 bytes, int32 capacity, int32 H, uint16 256, H + 1 int32 offsets) and E in the last
4 bytes.
"""
import struct
import sys

TEXT_TYPES = (1044, 1045, 1046, 1065)
# Store fields after the int32 type: i int32, b byte, f single, d double.
STORE_FIELDS = {
    17: "", 66: "b", 99: "b", 1001: "b", 1002: "b", 1010: "d", 1012: "b", 1030: "bi",
    1026: "bdbb", 1056: "i", 1094: "dddi", 2002: "", 2003: "", 2005: "di", 5003: "ddd", 5004: "ddd",
    5005: "ddd", 14000: "", 15000: "ddddddd", 1009: "ibii", 1027: "dddii",
    1007: "bbifffiiib", 1031: "bdb", 1036: "ififiifii", 1055: "iddddiiddddffbii", 9005: "dddddd",
}
STORE_SIZES = {1054: 72, 1079: 2056}


def special_fields(kind, data, off):
    """The fields of the store records whose layout depends on their content."""
    if kind == 1054:
        (word,) = struct.unpack_from("<i", data, off + 4)
        if word in (71, 72):
            return (word,)
        if word in (153, 288):
            return struct.unpack_from("<ididdddd", data, off + 4)
        return struct.unpack_from("<ididdd", data, off + 4) + struct.unpack_from("<d", data, off + 64)
    # 1079: the sub-code and its values up to the last one that is not zero.
    (sub,) = struct.unpack_from("<i", data, off + 4)
    values = list(struct.unpack_from("<256d", data, off + 8))
    while values and values[-1] == 0:
        values.pop()
    return tuple([sub] + values)


def number(v):
    if v != v or v in (float("inf"), float("-inf")):
        return repr(v)
    r = round(v, 6)
    return str(int(r)) if r == int(r) else repr(r)


def dump_cl_file(path):
    data = open(path, "rb").read()
    words = struct.unpack("<%dd" % (len(data) // 8), data[: len(data) // 8 * 8])
    lines = []
    at = 0
    while at < len(words):
        n = int(words[at])
        record = words[at: at + n]
        kind = int(record[1])
        if kind in TEXT_TYPES:
            raw = struct.pack("<%dd" % (n - 2), *record[2:])
            text = raw.split(b'"')[0].decode("cp1251")
            lines.append("%d %d %r" % (n, kind, text))
        else:
            lines.append(" ".join(number(w) for w in record))
        at += n
    if len(data) % 8:
        lines.append("trailing %d bytes" % (len(data) % 8))
    return lines


def dump_store(path):
    data = open(path, "rb").read()
    (end,) = struct.unpack_from("<I", data, len(data) - 4)
    item, cap_bytes, cap, high, step = struct.unpack_from("<HiiiH", data, end)
    offsets = struct.unpack_from("<%di" % (high + 1), data, end + 16)
    lines = ["E %d item %d capacity %d/%d H %d step %d size %s" % (
        end, item, cap_bytes, cap, high, step,
        "ok" if end + 16 + 4 * (high + 1) + 4 == len(data) else "wrong")]
    for i in range(1, high + 1):
        off = offsets[i]
        (kind,) = struct.unpack_from("<i", data, off)
        if kind in TEXT_TYPES:
            length = data[off + 4]
            text = data[off + 5: off + 5 + length].decode("cp1251")
            lines.append("%d @%d %d %r" % (i, off, kind, text))
            continue
        if kind in STORE_SIZES:
            values = special_fields(kind, data, off)
            lines.append("%d @%d %d %s" % (i, off, kind, " ".join(number(v) for v in values)))
            continue
        fields = STORE_FIELDS.get(kind)
        if fields is None:
            lines.append("%d @%d %d ?" % (i, off, kind))
            continue
        values = struct.unpack_from("<" + fields.replace("b", "B"), data, off + 4) if fields else ()
        lines.append(("%d @%d %d %s" % (i, off, kind, " ".join(number(v) for v in values))).rstrip())
    return lines


def main(argv):
    print("TPS.DAT")
    for line in dump_cl_file(argv[1]):
        print("  " + line)
    print("tps.MCD")
    for line in dump_store(argv[2]):
        print("  " + line)


if __name__ == "__main__":
    main(sys.argv)
