// LOADTL: the tool record for the post-processor, the tool-change moves to a safe position set
// without a number, and the new tool in the module (its profile, image and colours).
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/cl_store_records.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_point_operands.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "geometry/nc/tps_tool_image.h"

namespace kv::tps {

namespace {

int32_t LoadIntegerPart(double v) {
  return std::isfinite(v) && std::abs(v) < 2147483647.0 ? static_cast<int32_t>(std::trunc(v)) : 0;
}
// A colour word kept in 8 bits.
double ColourByte(double v) { return static_cast<double>(static_cast<uint8_t>(LoadIntegerPart(v) & 0xFF)); }

// The statement's operands into the record words and the collected tool; false (error 1) for
// an operand LOADTL does not take.
bool ReadTool(TTpsStatement& st, double* w, TTpsToolValues& tool, std::string& comment) {
  TTpsState& s = Tps();
  for (; st.Has(); ++st.Pos) {
    if (st.AtString()) {
      comment = st.TakeStringAt(st.Pos);
      continue;
    }
    const TOperandCell& c = st.Cell(st.Pos);
    const double v = c.Number();
    switch (std::abs(c.Tag)) {
      case kN: w[2] = v, s.ToolNumber = LoadIntegerPart(v); break;
      case kX: w[3] = TpsSignedValue(c); break;
      case kY: w[4] = TpsSignedValue(c); break;
      case kZ: w[5] = TpsSignedValue(c); break;
      case kD: w[6] = v, tool.Radius = v / 2; break;
      case kR:
        if (w[6] != 0) w[12] = v, tool.Corner = v;
        else w[6] = 2 * v, tool.Radius = v;
        break;
      case kA:
        w[11] = v;
        tool.Angle = TpsSignedValue(c) * std::numbers::pi / 180;
        s.AngleGiven = 1;
        break;
      case kContour:
        if (!st.HasAt(st.Pos + 3)) return false;
        w[13] = st.NumberAt(st.Pos + 1);
        w[14] = st.NumberAt(st.Pos + 2);
        tool.OutlineFirst = LoadIntegerPart(std::nearbyint(w[13]));
        tool.OutlineLast = LoadIntegerPart(std::nearbyint(w[14]));
        tool.Outline = true;
        st.Pos += 3;
        break;
      case kWordOsetNo:
        w[7] = v, s.RadiusOffset = LoadIntegerPart(v);
        if (st.IsNumberAt(st.Pos + 1)) w[8] = st.NumberAt(++st.Pos), s.LengthOffset = LoadIntegerPart(w[8]);
        break;
      case kWordLength: w[9] = v, tool.Length = v; break;
      case kWordWide: w[10] = v, s.ToolWidth.Set(v), s.WidthGiven = 1; break;
      case kWordXY: tool.Plane = 0, w[15] = 33; break;
      case kWordXZ: tool.Plane = 4, w[15] = 37; break;
      case kWordYZ: tool.Plane = 3, w[15] = 41; break;
      case kWordNoEcv:
        w[16] = ColourByte(v);
        if (st.IsNumberAt(st.Pos + 1)) w[17] = ColourByte(st.NumberAt(++st.Pos));
        break;
      default: return false;
    }
  }
  return true;
}

// The tool-change moves: rapid up to the safe height over the current point, then to the safe
// position.
void MoveToSafePosition() {
  TTpsState& s = Tps();
  const double x = s.Current.X.Get(), y = s.Current.Y.Get(), z = s.Current.Z.Get();
  const double sx = s.SafePos.X.Get(), sy = s.SafePos.Y.Get(), sz = s.SafePos.Z.Get();
  TpsSetFeed(s.RapidThreshold.Get());
  TpsShowMove(x, y, z, x, y, sz);
  TpsMoveTo(x, y, sz);
  TpsShowMove(x, y, sz, sx, sy, sz);
  TpsMoveTo(sx, sy, sz);
  TpsFlushMotion(3);
}

}  // namespace

void TpsLoadTl(TTpsStatement& st) {
  TTpsState& s = Tps();
  // Points of the tool change are no cycle points.
  const uint8_t cycle = s.OptionCycle;
  s.OptionCycle = 0;
  s.AngleGiven = s.WidthGiven = 0;
  TpsFlushMotion(3);
  double* w = s.Buffer.W;
  for (int i = 0; i < 18; ++i) w[i] = 0;
  w[0] = 18, w[1] = 1055, w[15] = 33;
  w[16] = s.ToolColour, w[17] = s.SecondToolColour;
  TTpsToolValues tool;
  tool.Plane = s.AxisOrder;
  std::string comment;
  if (!ReadTool(st, w, tool, comment)) {
    ErrorByte = err::tps::BadOperand;
    s.OptionCycle = cycle;
    return;
  }
  if (w[2] == 0) ErrorByte = err::tps::NoToolNumber;  // the records are written all the same
  tool.Colour = LoadIntegerPart(w[16]);
  tool.SecondColour = LoadIntegerPart(w[17]);
  if (s.Store) TcldWriteWords(*s.Store, w);
  const uint8_t error = ErrorByte;
  TpsWriteRecord();
  if (!comment.empty()) {
    TpsEmitText(comment, 1065);
    TpsWriteRecord();
  }
  if (ErrorByte == error) {
    if (s.SafePosWithoutN) MoveToSafePosition();
    TpsChangeTool(tool);
  }
  s.OptionCycle = cycle;
}

}  // namespace kv::tps
