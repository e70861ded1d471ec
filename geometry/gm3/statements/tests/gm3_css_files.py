#!/usr/bin/env python3
"""Reads the GM3 module's patch and surface files by their layouts and prints what they hold,
one "name value..." line a field, for the program tests to compare.

    gm3_css_files.py surface FILE   header fields, point count, grid size, box of the points
    gm3_css_files.py patch FILE     header, node count and the first node's records
"""
import struct
import sys

HEADER = struct.Struct("<BBBdddd BB ii 18s18s ddB ii B3d3d")
assert HEADER.size == 155


def surface(data):
    if len(data) < 175:
        return {"error": "short"}
    f = HEADER.unpack_from(data, 0)
    first, last = f[9], f[10]
    body = data[175:]
    points = [struct.unpack_from("<Bddd", body, 25 * i) for i in range(len(body) // 25)]
    row = next((i + 1 for i, p in enumerate(points) if p[0] & 2), 0)
    box = [[min(p[k + 1] for p in points) for k in range(3)], [max(p[k + 1] for p in points) for k in range(3)]]
    return {
        "size": len(data), "mark": data[155], "grid_kind": f[1], "first": first, "last": last,
        "points": len(points), "rest": len(body) % 25, "per_row": row,
        "rows": len(points) // row if row else 0, "box": box,
        "header_box": [list(f[19:22]), list(f[22:25])], "box_valid": f[18],
        "first_point": list(points[0][1:]) if points else None,
    }


def patch(data):
    records = [struct.unpack_from("<4f", data, 16 * i) for i in range(len(data) // 16)]
    head = records[0]
    return {
        "size": len(data), "records": len(records), "rest": len(data) % 16,
        "count_u": head[0], "count_v": head[1], "offset": head[2], "sign": head[3],
        "first_node": [list(r) for r in records[1:4]],
    }


def main():
    kind, name = sys.argv[1], sys.argv[2]
    with open(name, "rb") as f:
        data = f.read()
    fields = surface(data) if kind == "surface" else patch(data)
    for name, value in fields.items():
        flat = []
        stack = [value]
        while stack:
            v = stack.pop(0)
            if isinstance(v, list):
                stack[0:0] = v
            elif v is not None:
                flat.append(v)
        print(name, *flat)
    return 0


if __name__ == "__main__":
    sys.exit(main())
