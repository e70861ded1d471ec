"""Writes the test drawings of the DXF import with ezdxf, and prints ezdxf's own view of a
drawing: its lines, arcs and circles as the exploded drawing holds them, and spline points.

  make_drawing.py write VERSION NAME FILE     a drawing (R12 or R2000) of that name
  make_drawing.py explode FILE                one line per line, arc or circle of the modelspace
  make_drawing.py spline FILE COUNT           COUNT+1 points of each spline's own evaluation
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


def write(version, name, file):
    doc = ezdxf.new("R12" if version == "R12" else "R2000")
    msp = doc.modelspace()
    {"sample": sample, "splines": splines}[name](doc, msp, version)
    doc.saveas(file, encoding="cp1251")


def explode(file):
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
    print("\n".join(out))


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
    else:
        spline(sys.argv[2], int(sys.argv[3]))
