#!/usr/bin/env python3
"""The user tool panels' button icons of the drawing library: 22 x 22 pictures, 24-bit BMP,
the corner pixel's magenta drawn transparent. Usage: kcad_tool_icons.py OUTPUT_FOLDER"""
import math
import os
import struct
import sys

SIZE = 22
MASK = (255, 0, 255)
INK = (0, 0, 128)
RED = (200, 0, 0)
GREY = (110, 110, 110)
GREEN = (0, 128, 0)


class Icon:
    def __init__(self):
        self.px = [[MASK] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c=INK):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE and (x, y) != (0, 0):
            self.px[y][x] = c

    def line(self, x1, y1, x2, y2, c=INK):
        n = int(max(abs(x2 - x1), abs(y2 - y1)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            self.dot(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, c)

    def poly(self, pts, c=INK, closed=False):
        for a, b in zip(pts, pts[1:] + (pts[:1] if closed else [])):
            self.line(*a, *b, c)

    def arc(self, cx, cy, r, a1, a2, c=INK):
        steps = max(8, int(abs(a2 - a1) * r / 20))
        pts = [(cx + r * math.cos(math.radians(a1 + (a2 - a1) * i / steps)),
                cy - r * math.sin(math.radians(a1 + (a2 - a1) * i / steps))) for i in range(steps + 1)]
        self.poly(pts, c)

    def circle(self, cx, cy, r, c=INK):
        self.arc(cx, cy, r, 0, 360, c)

    def rect(self, x1, y1, x2, y2, c=INK):
        self.poly([(x1, y1), (x2, y1), (x2, y2), (x1, y2)], c, True)

    def fill(self, x1, y1, x2, y2, c=INK):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.dot(x, y, c)

    def arrow(self, x, y, dx, dy, c=INK):
        # a head at (x, y) pointing along (dx, dy)
        n = math.hypot(dx, dy) or 1
        ux, uy = dx / n, dy / n
        for s in (1, -1):
            self.line(x, y, x - 4 * ux + 2 * s * uy, y - 4 * uy - 2 * s * ux, c)

    def bmp(self):
        row = SIZE * 3
        pad = (4 - row % 4) % 4
        data = b''
        for y in range(SIZE - 1, -1, -1):
            for r, g, b in self.px[y]:
                data += bytes((b, g, r))
            data += b'\0' * pad
        head = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return head + info + data


def draw(name):
    i = Icon()
    if name == 'SelectMode':
        i.poly([(5, 3), (5, 17), (9, 13), (12, 19), (14, 18), (11, 12), (16, 12)], INK, True)
    elif name == 'EraseMode':
        i.line(3, 17, 17, 5)
        i.line(11, 11, 19, 19, RED), i.line(19, 11, 11, 19, RED)
    elif name == 'Cut':
        i.line(4, 17, 17, 4)
        i.fill(3, 16, 5, 18, RED), i.fill(16, 3, 18, 5, RED)
    elif name == 'Crk':
        i.circle(11, 11, 7)
        i.fill(10, 10, 12, 12, RED)
    elif name == 'Arc':
        i.arc(11, 14, 8, 0, 180)
        i.fill(10, 13, 12, 15, RED)
    elif name == 'Box':
        i.rect(3, 6, 18, 16)
    elif name == 'SizeL':
        i.line(4, 6, 4, 17), i.line(17, 6, 17, 17)
        i.line(4, 10, 17, 10, RED), i.arrow(4, 10, -1, 0, RED), i.arrow(17, 10, 1, 0, RED)
    elif name == 'SizeR':
        i.arc(6, 16, 12, 0, 90)
        i.line(6, 16, 14, 8, RED), i.arrow(14, 8, 1, -1, RED)
    elif name == 'SizeA':
        i.line(3, 18, 19, 18), i.line(3, 18, 15, 4)
        i.arc(3, 18, 11, 0, 50, RED)
    elif name == 'Format':
        i.rect(2, 2, 19, 19), i.rect(4, 4, 17, 17)
        i.rect(10, 13, 17, 17)
    elif name in ('Gtabl', 'GtablOut'):
        i.rect(2, 4, 19, 17)
        for y in (8, 12):
            i.line(2, y, 19, y)
        for x in (8, 14):
            i.line(x, 4, x, 17)
        if name == 'GtablOut':
            i.fill(9, 9, 13, 11, RED)
    elif name in ('Poz', 'PozModel'):
        i.circle(14, 7, 4), i.line(11, 10, 4, 17), i.fill(3, 16, 5, 18, RED)
        if name == 'PozModel':
            i.line(12, 7, 16, 7, RED)
    elif name == 'Trs':
        i.line(3, 11, 18, 11, GREY)
        i.line(3, 5, 3, 11), i.line(18, 5, 18, 11)
        i.line(3, 5, 8, 5, RED), i.arrow(8, 5, 1, 0, RED)
        i.line(18, 5, 13, 5, RED), i.arrow(13, 5, -1, 0, RED)
    elif name == 'Sher':
        i.poly([(3, 11), (7, 17), (14, 4), (19, 4)])
    elif name == 'Text':
        i.line(5, 4, 16, 4), i.line(5, 5, 16, 5), i.line(10, 4, 10, 18), i.line(11, 4, 11, 18)
    elif name in ('Hatch', 'Specific'):
        i.rect(3, 3, 18, 18)
        for k in range(-12, 16, 4):
            i.line(max(3, 3 + k), min(18, 18 + k) if k < 0 else 18, min(18, 18 + k), max(3, 3 + k) if k > 0 else 3, RED)
        if name == 'Specific':
            i.line(3, 8, 18, 8)
    elif name == 'Bitmap':
        i.rect(2, 4, 19, 17)
        i.poly([(3, 16), (8, 9), (12, 14), (15, 11), (18, 16)], GREEN)
        i.circle(15, 7, 1.5, RED)
    elif name == 'NormCUT':
        i.line(3, 16, 12, 7), i.line(12, 7, 18, 7, RED)
    elif name == 'Extend':
        i.line(3, 11, 12, 11), i.line(12, 11, 17, 11, RED), i.arrow(17, 11, 1, 0, RED), i.line(19, 4, 19, 18, GREY)
    elif name == 'TrimCUT':
        i.line(3, 11, 12, 11), i.line(12, 4, 12, 18, GREY), i.line(14, 11, 19, 11, RED)
    elif name == 'Divide':
        i.line(3, 11, 9, 11), i.line(13, 11, 19, 11), i.fill(10, 9, 12, 13, RED)
    elif name == 'RoundCUTS':
        i.line(4, 18, 4, 11), i.arc(11, 11, 7, 90, 180, RED), i.line(11, 4, 18, 4)
    elif name == 'LineCUTS':
        i.line(4, 18, 4, 9), i.line(4, 9, 9, 4, RED), i.line(9, 4, 18, 4)
    elif name == 'Distroy':
        i.rect(4, 6, 17, 15, GREY)
        i.line(3, 3, 19, 19, RED), i.line(19, 3, 3, 19, RED)
    elif name == 'impP':
        i.line(11, 3, 11, 19, GREY), i.line(3, 11, 19, 11, GREY), i.fill(9, 9, 13, 13, RED)
    elif name == 'impLC':
        i.line(3, 18, 18, 3, GREY), i.circle(11, 11, 6, RED)
    elif name == 'impGeom':
        i.poly([(3, 17), (3, 5), (12, 5), (18, 11), (18, 17)], RED, True)
    elif name == 'GraphByGeom':
        i.poly([(3, 17), (3, 5), (12, 5), (18, 11), (18, 17)], GREY, True)
        i.line(5, 15, 16, 15), i.line(5, 7, 11, 7)
    elif name == 'SelectBlockMode':
        for x in range(2, 20, 3):
            i.dot(x, 3), i.dot(x, 18)
        for y in range(3, 19, 3):
            i.dot(2, y), i.dot(19, y)
        i.rect(7, 7, 14, 14, RED)
    elif name == 'MoveBlock':
        i.rect(3, 11, 10, 18, GREY), i.rect(11, 3, 18, 10), i.line(7, 14, 14, 7, RED), i.arrow(14, 7, 1, -1, RED)
    elif name == 'RotateBlock':
        i.rect(7, 7, 14, 14), i.arc(11, 11, 8, 20, 200, RED), i.arrow(3, 9, -0.3, 1, RED)
    elif name == 'mirror':
        i.line(11, 2, 11, 19, RED)
        i.poly([(3, 16), (8, 16), (8, 6)], INK, True), i.poly([(19, 16), (14, 16), (14, 6)], GREY, True)
    elif name == 'ScaleBlock':
        i.rect(3, 11, 9, 17, GREY), i.rect(3, 4, 17, 17), i.line(9, 11, 15, 6, RED), i.arrow(15, 6, 1, -1, RED)
    elif name == 'RestoreBlock':
        i.rect(6, 6, 15, 15), i.arc(11, 11, 8, 200, 380, RED), i.arrow(19, 9, 0.3, -1, RED)
    elif name == 'EraseBlockMode':
        i.rect(4, 4, 17, 17, GREY), i.line(4, 4, 17, 17, RED), i.line(17, 4, 4, 17, RED)
    else:
        raise SystemExit('no picture for ' + name)
    return i


NAMES = ['SelectMode', 'EraseMode', 'Cut', 'Crk', 'Arc', 'Box', 'SizeL', 'SizeR', 'SizeA', 'Format', 'Gtabl',
         'GtablOut', 'Poz', 'Trs', 'Sher', 'Text', 'Hatch', 'Bitmap', 'NormCUT', 'Extend', 'TrimCUT', 'Divide',
         'RoundCUTS', 'LineCUTS', 'Distroy', 'impP', 'impLC', 'impGeom', 'GraphByGeom', 'SelectBlockMode', 'MoveBlock',
         'RotateBlock', 'mirror', 'ScaleBlock', 'RestoreBlock', 'EraseBlockMode', 'PozModel', 'Specific']

if __name__ == '__main__':
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for n in NAMES:
        with open(os.path.join(out, n + '.bmp'), 'wb') as f:
            f.write(draw(n).bmp())
