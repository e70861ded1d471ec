"""Writes the test drawings of the DXF import with ezdxf, and prints ezdxf's own view of a
drawing: its lines, arcs and circles as the exploded drawing holds them, and spline points.

  make_drawing.py write VERSION NAME FILE     a drawing (R12 or R2000) of that name
  make_drawing.py explode FILE                one line per line, arc or circle of the modelspace
  make_drawing.py spline FILE COUNT           COUNT+1 points of each spline's own evaluation
  make_drawing.py compare IN OUT              the lines, arcs and circles of IN not in OUT and back
                                              (within 1e-3), then "matched N"
  make_drawing.py plain FILE...               those whose modelspace holds only lines, circles,
                                              arcs, polylines and inserts (of blocks holding the same)
  make_drawing.py texts FILE                  the strings of the modelspace's TEXT entities in
                                              order, one a line, as Python literals
  make_drawing.py count FILE                  "TYPE N" for each entity type of the modelspace, sorted

The drawing "texts" (R2000) holds Cyrillic texts, which ezdxf writes as \\U+ codes, quotes, a
%%034, a text of 100 characters, a multi-line text and a dimension whose text holds a quote;
"big" (R12) the 100,000 lines, 10,000 circles and 10,000 texts of the import benchmark.
"""
import math
import sys

import ezdxf
from ezdxf import disassemble


def sample(doc, msp, version):
    doc.layers.add("Оси", color=3, linetype="CENTER")
    msp.add_line((0, 0), (10, 5))
    msp.add_line((1, 2), (3, 4), dxfattribs={"layer": "Оси"})
    msp.add_circle((20, 20), 5, dxfattribs={"color": 1})
    msp.add_arc((-5, 3), 4, 30, 200)
    points = [(0, 30, 0, 0, 0.5), (10, 30, 0, 0, -1), (10, 40, 0, 0, 0), (0, 40, 0, 0, 1)]
    if version == "R12":
        pl = msp.add_polyline2d([(x, y) for x, y, *_ in points], close=True)
        for v, (_, _, _, _, b) in zip(pl.vertices, points):
            v.dxf.bulge = b
    else:
        msp.add_lwpolyline(points, format="xyseb", close=True)
    inner = doc.blocks.new("INNER", base_point=(2, 1))
    inner.add_line((2, 1), (6, 1))
    inner.add_circle((4, 3), 1)
    inner.add_arc((2, 1), 2, 0, 90)
    outer = doc.blocks.new("OUTER", base_point=(1, 1))
    outer.add_line((1, 1), (1, 8))
    outer.add_blockref("INNER", (5, 5), dxfattribs={"rotation": 30})
    msp.add_blockref("INNER", (50, 10), dxfattribs={"rotation": 45, "xscale": 2, "yscale": 2})
    msp.add_blockref("OUTER", (70, -10), dxfattribs={"rotation": -20, "xscale": 1.5, "yscale": 1.5})
    msp.add_blockref("INNER", (30, -20))


def splines(doc, msp, version):
    msp.add_spline_control_frame  # noqa: B018 (the ezdxf version has it)
    # Cubic, open uniform.
    s = msp.add_open_spline([(0, 0), (10, 20), (30, -10), (50, 15), (60, 0)], degree=3)
    # Rational.
    msp.add_rational_spline([(0, 50), (20, 80), (40, 50), (60, 80)], [1, 3, 0.5, 1], degree=3)
    # A repeated interior knot.
    sp = msp.add_spline(dxfattribs={"degree": 3})
    sp.control_points = [(0, 100), (10, 120), (20, 100), (30, 120), (40, 100), (50, 120)]
    sp.knots = [0, 0, 0, 0, 1, 1, 2, 2, 2, 2]
    del s


LONG_TEXT = ("Длинный текст " * 8)[:100]


def texts(doc, msp, version):
    msp.add_text("Привет, мир", dxfattribs={"insert": (0, 0), "height": 5})
    msp.add_text('Болт "М10"', dxfattribs={"insert": (0, 10), "height": 5})
    msp.add_text("%%034q%%034", dxfattribs={"insert": (0, 20), "height": 5})
    msp.add_text(LONG_TEXT, dxfattribs={"insert": (0, 30), "height": 2})
    msp.add_mtext("Строка\\Pдва", dxfattribs={"insert": (0, 60), "char_height": 4})
    msp.add_linear_dim(base=(30, 50), p1=(0, 40), p2=(30, 40), text='1"2')


def big(doc, msp, version):
    for i in range(100000):
        msp.add_line((i * 0.1, 0), (i * 0.1, 10))
    for i in range(10000):
        msp.add_circle((i, 20), 0.5)
    for i in range(10000):
        msp.add_text("T%d" % i, dxfattribs={"insert": (i, 30), "height": 0.25})


def write(version, name, file):
    doc = ezdxf.new("R12" if version == "R12" else "R2000")
    msp = doc.modelspace()
    {"sample": sample, "splines": splines, "texts": texts, "big": big}[name](doc, msp, version)
    if name == "texts":
        doc.saveas(file)  # the drawing's code page is 1252: Cyrillic goes as \U+ codes
    else:
        doc.saveas(file, encoding="cp1251")


def text_strings(file):
    doc = ezdxf.readfile(file)
    for e in doc.modelspace().query("TEXT"):
        print(ascii(e.dxf.text))


def count(file):
    doc = ezdxf.readfile(file)
    kinds = {}
    for e in doc.modelspace():
        kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1
    for k in sorted(kinds):
        print(k, kinds[k])


def explode(file):
    print("\n".join(exploded(file)))


def exploded(file):
    doc = ezdxf.readfile(file)
    out = []
    for e in disassemble.recursive_decompose(doc.modelspace()):
        t = e.dxftype()
        if t == "LINE":
            s, n = e.dxf.start, e.dxf.end
            out.append("LINE %.6f %.6f %.6f %.6f" % (s.x, s.y, n.x, n.y))
        elif t == "CIRCLE":
            c = e.dxf.center
            out.append("CIRCLE %.6f %.6f %.6f" % (c.x, c.y, e.dxf.radius))
        elif t == "ARC":
            c = e.dxf.center
            out.append("ARC %.6f %.6f %.6f %.6f %.6f" % (c.x, c.y, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle))
        elif t in ("LWPOLYLINE", "POLYLINE"):
            for v in e.virtual_entities():
                if v.dxftype() == "LINE":
                    s, n = v.dxf.start, v.dxf.end
                    out.append("LINE %.6f %.6f %.6f %.6f" % (s.x, s.y, n.x, n.y))
                elif v.dxftype() == "ARC":
                    c = v.dxf.center
                    out.append("ARC %.6f %.6f %.6f %.6f %.6f" % (c.x, c.y, v.dxf.radius, v.dxf.start_angle,
                                                                  v.dxf.end_angle))
    return out


def shapes(file):
    """Lines as sorted end points, arcs with angles in [0, 360); zero-length lines dropped."""
    result = []
    for line in exploded(file):
        kind, *v = line.split()
        v = [float(x) for x in v]
        if kind == "LINE":
            a, b = (v[0], v[1]), (v[2], v[3])
            if math.dist(a, b) < 1e-3:
                continue
            result.append(("LINE",) + min(a, b) + max(a, b))
        elif kind == "ARC":
            result.append(("ARC", v[0], v[1], v[2], v[3] % 360, v[4] % 360))
        else:
            result.append(("CIRCLE", v[0], v[1], v[2]))
    return result


def same(a, b):
    if a[0] != b[0]:
        return False
    for i, (x, y) in enumerate(zip(a[1:], b[1:])):
        d = abs(x - y)
        if a[0] == "ARC" and i >= 3:
            d = min(d, 360 - d)
        if d > 1e-3:
            return False
    return True


def compare(first, second):
    a, b = shapes(first), shapes(second)
    left = list(b)
    missing = []
    for s in a:
        for i, t in enumerate(left):
            if same(s, t):
                del left[i]
                break
        else:
            missing.append(s)
    for s in missing:
        print("only in input:", " ".join("%.6f" % x if isinstance(x, float) else x for x in s))
    for s in left:
        print("only in output:", " ".join("%.6f" % x if isinstance(x, float) else x for x in s))
    print("matched", len(a) - len(missing))


PLAIN = {"LINE", "CIRCLE", "ARC", "LWPOLYLINE", "POLYLINE", "INSERT"}


def plain(files):
    for f in files:
        try:
            doc = ezdxf.readfile(f)
        except Exception:
            continue
        types = {e.dxftype() for e in doc.modelspace()}
        for e in doc.modelspace().query("INSERT"):
            block = doc.blocks.get(e.dxf.name)
            types |= {x.dxftype() for x in block} if block else {"?"}
        if types and types <= PLAIN:
            print(f)


def spline(file, count):
    doc = ezdxf.readfile(file)
    for e in doc.modelspace().query("SPLINE"):
        c = e.construction_tool()
        print("SPLINE")
        for p in c.points(c.params(count)):
            print("%.9f %.9f" % (p.x, p.y))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "explode":
        explode(sys.argv[2])
    elif sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "plain":
        plain(sys.argv[2:])
    elif sys.argv[1] == "texts":
        text_strings(sys.argv[2])
    elif sys.argv[1] == "count":
        count(sys.argv[2])
    else:
        spline(sys.argv[2], int(sys.argv[3]))
