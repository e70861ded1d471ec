#pragma once
// A GM3 statement written as the translator lays it on the bus: the word, the target, the
// "=" cell, then the operands; placed by the shared test bus builder and run through the
// dispatcher.
#include <utility>
#include <vector>

#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/tests/gm3_fixture.h"

namespace kv::test {

using TCell = std::pair<int, double>;
inline TCell Gm3Num(double v) { return {tag::Number, v}; }
inline TCell W(int code, double v = 0) { return {code, v}; }

// A value cell of an element operand (after its kind and number).
inline TCell V(double v = 0) { return {tag::ElementValue, v}; }

// Statement word `op` and the cells after it, dispatched; the error byte afterwards.
inline int Gm3Words(int op, const std::vector<TCell>& cells) {
  std::vector<TOperandCell> placed;
  for (const TCell& c : cells) placed.push_back(MakeCell(static_cast<int16_t>(c.first), c.second));
  Gm3Place(op, placed);
  ErrorByte = 0;
  Gm3Dispatch();
  const int error = ErrorByte;
  ErrorByte = 0;
  return error;
}

// `op` target = operands...; the error byte afterwards.
inline int Gm3Statement(int op, double target, const std::vector<TCell>& operands) {
  std::vector<TCell> cells{Gm3Num(target), W(gm3word::Semicolon)};
  cells.insert(cells.end(), operands.begin(), operands.end());
  return Gm3Words(op, cells);
}

inline void PutPoint(int n, double x, double y, double z) {
  const TGm3Vec3 p{x, y, z};
  Gm3PutObject(gm3kind::Point, static_cast<uint16_t>(n), &p);
}
inline void PutLine(int n, TGm3Vec3 p, TGm3Vec3 d) {
  const TGm3Line l{{p.x, p.y, p.z}, {d.x, d.y, d.z}, 0};
  Gm3PutObject(gm3kind::Line, static_cast<uint16_t>(n), &l);
}
inline TMat4 GetMatrix(int n) {
  TMat4 m{};
  Gm3GetObject(gm3kind::Matrix, static_cast<uint16_t>(n), &m);
  return m;
}
inline TGm3Plane GetPlane(int n) {
  TGm3Plane p{};
  Gm3GetObject(gm3kind::Plane, static_cast<uint16_t>(n), &p);
  return p;
}
inline TGm3Vec3 Apply(const TMat4& m, TGm3Vec3 p) {
  return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0], p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
          p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

}  // namespace kv::test
