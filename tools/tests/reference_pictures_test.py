#!/usr/bin/env python3
"""The language reference's picture examples draw what the reference says they draw.

    reference_pictures_test.py SOURCE_DIR BUILD_DIR

Runs the reference's example that places a KGR text and the one that writes a drawing into a
picture file (found by the picture they save), and reads the BMP files they write.
"""
import os
import struct
import subprocess
import sys
import tempfile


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


def near(ink, x, y, d=2):
    return any((x + i, y + j) in ink for i in range(-d, d + 1) for j in range(-d, d + 1))


def main():
    source, build = sys.argv[1], sys.argv[2]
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
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
