#!/usr/bin/env python3
"""The language reference's picture examples draw what the reference says they draw.

    reference_pictures_test.py SOURCE_DIR BUILD_DIR

Runs the reference's example that places a KGR text, the one that writes a drawing into a
picture file and the pocket example (found by the picture they save), and reads the BMP files
they write. The pocket's picture is docs/pocket.png: the run must draw it pixel for pixel, and
its CL file, replayed, must be what the picture shows. With --update the pocket's picture is
written into docs/ again.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def example_saving(lines, picture):
    """The ```kavro example that holds SAVEWIND "picture"."""
    inside, body = False, []
    for line in lines:
        if line.startswith("```kavro"):
            inside, body = True, []
        elif line.startswith("```") and inside:
            inside = False
            if f'SAVEWIND "{picture}"' in body:
                return body
        elif inside:
            body.append(line)
    raise SystemExit(f"language.md holds no example saving {picture}")


def run(kvrun, body, folder):
    program = os.path.join(folder, "example.kav")
    with open(program, "w", encoding="cp1251", newline="\r\n") as f:
        f.write("\n".join(body) + "\n")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(QT_QPA_PLATFORM="offscreen", HOME=folder, TMPDIR=folder)
    return subprocess.run([kvrun, program], cwd=folder, env=env, capture_output=True, text=True,
                          timeout=120)


class Bmp:
    def __init__(self, path):
        data = open(path, "rb").read()
        assert data[:2] == b"BM", path
        self.offset = struct.unpack_from("<I", data, 10)[0]
        self.width, height = struct.unpack_from("<ii", data, 18)
        assert struct.unpack_from("<H", data, 28)[0] == 24, "24-bit picture expected"
        self.height, self.bottom_up = abs(height), height > 0
        self.row = (self.width * 3 + 3) // 4 * 4
        self.data = data

    def pixel(self, x, y):
        r = self.height - 1 - y if self.bottom_up else y
        o = self.offset + r * self.row + x * 3
        return self.data[o:o + 3]

    def ink(self):
        """The pixels (x, y from the top) that differ from the bottom-right corner's colour."""
        ground = self.pixel(self.width - 1, self.height - 1)
        return {(x, y) for y in range(self.height) for x in range(self.width)
                if self.pixel(x, y) != ground}


def png_pixels(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG without interlace."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 2, 0), "8-bit RGB without interlace expected"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prior = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prior[i]
            c = prior[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prior = line
    return width, height, rows


def write_png(path, bmp):
    rows = b"".join(b"\0" + b"".join(bytes(reversed(bmp.pixel(x, y))) for x in range(bmp.width))
                    for y in range(bmp.height))
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", bmp.width, bmp.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def cl_points(path):
    """The tool positions of a CL file's motion records (5003, 5004, 5005), in order."""
    data, pos, points = open(path, "rb").read(), 0, []
    while pos + 16 <= len(data):
        count = int(struct.unpack_from("<d", data, pos)[0])
        words = struct.unpack_from(f"<{count}d", data, pos)
        kind = int(words[1])
        if kind in (5003, 5005):
            points += [words[i:i + 3] for i in range(2, count - 2, 3)]
        elif kind == 5004:
            x, y, z = points[-1]
            for i in range(2, count - 2, 3):
                x, y, z = x + words[i], y + words[i + 1], z + words[i + 2]
                points.append((x, y, z))
        pos += 8 * count
    return points


def check_pocket(kvrun, lines, folder, update):
    """Faults of the pocket example: its picture against docs/pocket.png and its CL file."""
    faults = []
    done = run(kvrun, example_saving(lines, "pocket.bmp"), folder)
    if done.returncode != 0:
        return [f"the pocket example failed: {done.stderr}"]
    picture = Bmp(os.path.join(folder, "pocket.bmp"))
    kept = os.path.join(SOURCE, "docs", "pocket.png")
    if update:
        write_png(kept, picture)
    width, height, rows = png_pixels(kept)
    if (width, height) != (picture.width, picture.height) or any(
            rows[y][3 * x:3 * x + 3] != bytes(reversed(picture.pixel(x, y)))
            for y in range(height) for x in range(width)):
        faults.append("the pocket example no longer draws docs/pocket.png "
                      "(tools/tests/reference_pictures_test.py SOURCE BUILD --update writes it)")
    # The window -10..70 x -10..50 kept in aspect on 800 x 600: 10 pixels a unit, (0, 0) at
    # pixel (100, 500). The path is drawn in cyan, the boundary in white.
    pixel = lambda x, y: (round((x + 10) * 10), round((50 - y) * 10))
    points = cl_points(os.path.join(folder, "TPS.DAT"))
    if len(points) < 8:
        return faults + [f"the pocket's CL file holds {len(points)} points"]
    cyan = {p for p in picture.ink() if picture.pixel(*p)[0] > 0 and picture.pixel(*p)[2] == 0}
    drawn = set()
    for (x1, y1, _), (x2, y2, _) in zip(points, points[1:]):
        (a, b), (c, d) = pixel(x1, y1), pixel(x2, y2)
        steps = max(abs(c - a), abs(d - b), 1)
        for k in range(steps + 1):
            p = (round(a + (c - a) * k / steps), round(b + (d - b) * k / steps))
            drawn.add(p)
            if not near(cyan, *p, 1):
                faults.append(f"the pocket picture misses the move {(x1, y1)} to {(x2, y2)} at pixel {p}")
                break
    # The rest of the cyan is the tool (diameter 10) where the path ends.
    ex, ey = pixel(points[-1][0], points[-1][1])
    stray = [p for p in cyan if not near(drawn, *p, 1) and abs(math.hypot(p[0] - ex, p[1] - ey) - 50) > 2]
    if stray:
        faults.append(f"the pocket picture shows {len(stray)} pixels of path no CL move holds, e.g. {stray[0]}")
    return faults


def near(ink, x, y, d=2):
    return any((x + i, y + j) in ink for i in range(-d, d + 1) for j in range(-d, d + 1))


SOURCE = "."


def main():
    global SOURCE
    source, build = sys.argv[1], sys.argv[2]
    SOURCE = source
    update = "--update" in sys.argv[3:]
    kvrun = os.path.abspath(os.path.join(build, "bin", "kvrun"))
    lines = open(os.path.join(source, "docs", "language.md"), encoding="utf-8").read().split("\n")
    faults = []
    with tempfile.TemporaryDirectory(prefix="kv-refpic-") as folder:
        # The text: "AB" from (20, 30) on, "C" after it, 10 high, in 0..100 on 800 x 600.
        done = run(kvrun, example_saving(lines, "text.bmp"), folder)
        if done.returncode != 0:
            faults.append(f"the text example failed: {done.stderr}")
        else:
            ink = Bmp(os.path.join(folder, "text.bmp")).ink()
            xs, ys = [p[0] for p in ink], [p[1] for p in ink]
            left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
            # x = 20 is pixel 160, y = 30 pixel 420 (8 and 6 pixels a unit).
            if not 160 <= left <= 160 + 3 * 8:
                faults.append(f"the text starts at pixel {left}, not just right of x = 20 (160)")
            if abs(bottom - 419) > 2:
                faults.append(f"the text's base line is at pixel {bottom}, not on y = 30 (420)")
            if not 420 - 60 <= top < bottom:
                faults.append(f"the text is higher than 10 units: its top is pixel {top}")
            if right - left < 2 * 8 * 3:
                faults.append(f"three letters 10 high are {right - left} pixels wide")
        # The drawing: a line (0, 0)-(40, 0) and a circle of 10 round (0, 0) in the window
        # -20..60 x -20..20 kept in aspect (10 pixels a unit, y = 0 on pixel row 300).
        body = example_saving(lines, "plate.bmp")
        body = body[:-1] + ['SAVEWIND "back.bmp"', "END"]
        done = run(kvrun, body, folder)
        if done.returncode != 0:
            faults.append(f"the picture example failed: {done.stderr}")
        else:
            plate = Bmp(os.path.join(folder, "plate.bmp"))
            ink = plate.ink()
            for what, x, y in (("the line's middle", 400, 300), ("the line's end", 600, 300),
                               ("the circle's top", 200, 200), ("the circle's left", 100, 300)):
                if not near(ink, x, y):
                    faults.append(f"plate.bmp shows nothing at {what} (pixel {x}, {y})")
            if near(ink, 400, 100, 20):
                faults.append("plate.bmp has ink where nothing was drawn")
            if Bmp(os.path.join(folder, "back.bmp")).ink() != ink:
                faults.append("OUTBMP did not draw plate.bmp back into the cleared view")
        # A picture that cannot be read is the module's error.
        body = [line.replace('OUTBMP "plate.bmp"', 'OUTBMP "missing.bmp"') for line in body]
        done = run(kvrun, body, folder)
        if done.returncode != 2 or " 118 VEZ " not in done.stderr:
            faults.append(f"OUTBMP of a missing file ended {done.returncode}: {done.stderr!r}")
    with tempfile.TemporaryDirectory(prefix="kv-refpic-") as folder:
        faults += check_pocket(kvrun, lines, folder, update)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
