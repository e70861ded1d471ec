// SS n ; method, BASES = CC ..., DRIVES = CC ..., STEP, M, limits, laws: the construction
// form read and checked in its order, its method code formed, and the frame around the
// member: the display bracket, the member of the method code writing the grid, and the
// surface stored. Codes without a member yet end with 73.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/surfaces/gm3_coons_patch.h"
#include "geometry/gm3/surfaces/gm3_grid_transpose.h"
#include "geometry/gm3/surfaces/gm3_rail_sweeps.h"
#include "geometry/gm3/surfaces/gm3_spline_surface.h"
#include "geometry/gm3/surfaces/gm3_sweeps.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "errors/gm3.h"

namespace kv {

TGm3SsState Gm3Ss;

namespace {

namespace e = err::gm3;

struct TSsFail {
  int Error;
};
[[noreturn]] void SsFail(int error) { throw TSsFail{error}; }

constexpr double kUndefinedNumber = 1e37;

bool CurveDefined(int32_t n) {
  if (n < 1 || n > 65535) return false;
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(n), &entry);
  return entry.State != 0;
}

// The curve cells from i on into the list; the first cell after them.
int ReadCurves(int i, bool bases) {
  while (Gm3.Args.IsTagAt(i, gm3word::CC)) {
    int32_t n = 0;
    if (Gm3.Args.NumberAt(i) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(i), 65535, n) || !CurveDefined(n))
      SsFail(e::CurveUndefined);
    if (Gm3Ss.Bases.size() + Gm3Ss.Drives.size() >= 250) SsFail(e::CurveUndefined);
    (bases ? Gm3Ss.Bases : Gm3Ss.Drives).push_back(static_cast<int16_t>(n));
    ++i;
  }
  return i;
}

// One law of a list: a constant (R v), a contour (K with its three cells) or zero (144).
int ReadLaw(int i) {
  const int16_t t = Gm3.Args.TagAt(i);
  const int counter = Gm3Ss.LawCounter;
  if (t == gm3word::R) {
    Gm3SetLaw(0, 0, counter, true, Gm3.Args.NumberAt(i));
    ++i;
  } else if (t == gm3word::Tang) {  // 144 in a law list: a zero constant law
    Gm3SetLaw(0, 0, counter, true, 0);
    ++i;
  } else {
    if (!Gm3.Args.HasAt(i + 3) || Gm3.Args.NumberAt(i + 3) == kUndefinedNumber) SsFail(e::ContourUndefined);
    Gm3SetLaw(static_cast<int32_t>(std::trunc(Gm3.Args.NumberAt(i + 1))),
              static_cast<int32_t>(std::trunc(Gm3.Args.NumberAt(i + 2))), counter, false, 0);
    i += 4;
  }
  if (ErrorByte != 0) SsFail(ErrorByte);
  if (Gm3Ss.LawCounter >= 250) SsFail(e::TooManyLaws);  // the 250th is written, then refused
  ++Gm3Ss.LawCounter;
  return i;
}

int ReadLawList(int i, bool withZero) {
  Gm3Ss.LawsGiven = true;
  Gm3Ss.LawCounter = 1;
  while (Gm3.Args.HasAt(i)) {
    const int16_t t = Gm3.Args.TagAt(i);
    if (t == gm3word::K || (!withZero && t == gm3word::R) || (withZero && t == gm3word::Tang)) i = ReadLaw(i);
    else break;
  }
  return i;
}

uint8_t SegmentByte(int16_t curve) {
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(curve), h);
  return static_cast<uint8_t>(h.SpanCount & 0xFF);
}

// The member of the method code; 73 for a code without one.
int Member(const TGm3SurfaceHeader& h) {
  const int16_t base = Gm3Ss.Bases[0];
  const int16_t drive = Gm3Ss.Drives.empty() ? 0 : Gm3Ss.Drives[0];
  switch (h.Method) {
    case 111: return static_cast<int>(Gm3SweepParall(h, base, drive, Gm3Ss.AccuracyGiven));
    case 112: return static_cast<int>(Gm3SweepRadial(h, base, drive));
    case 113: return static_cast<int>(Gm3SweepNormal(h, base, drive));
    case 121:
    case 122:
    case 123: return static_cast<int>(Gm3SweepSections(h, base, Gm3Ss.Drives, Gm3Ss.FilletMode));
    case 211:
    case 212:
    case 213: return static_cast<int>(Gm3SweepRails(h, base, Gm3Ss.Bases[1], drive, Gm3Ss.Shade));
    case 221:
    case 222:
    case 223:
      return static_cast<int>(
          Gm3SweepGeneratrices(h, base, Gm3Ss.Bases[1], drive, Gm3Ss.Drives[1], Gm3Ss.FilletMode));
    case 224:
      return static_cast<int>(
          Gm3SweepPerpendicularBlend(h, base, Gm3Ss.Bases[1], drive, Gm3Ss.Drives[1], Gm3Ss.FilletMode));
    case 214: return static_cast<int>(Gm3SweepPerpendicular(h, base, Gm3Ss.Bases[1], drive));
    case 234: return static_cast<int>(Gm3SplineSurface(h, Gm3Ss.Bases));
    case 229:
      return Gm3CoonsPatch(h, base, Gm3Ss.Bases[1], drive, Gm3Ss.Drives[1]) ? 0 : e::CurveUndefined;
    default: return e::WrongOperands;
  }
}

// The member between the display bracket; the surface is stored when it succeeded, or warned
// with 27 after more than one point.
void Run(TGm3SurfaceHeader& h) {
  Gm3BeginDraw();
  Gm3ShdOpenWrite(0, 0);
  h.FirstRecord = Gm3PointCount();
  int error = Member(h);
  // Adaptive rows of a spline surface may differ in length: such a grid is not transposed.
  if (h.Method == 234 && h.Step2 >= 0) h.NetFlag = 0;
  const bool warned = error == e::ConstructionStopped;
  if (warned) error = 0;
  h.LastRecord = Gm3PointCount() - 1;
  const bool single = warned && h.LastRecord == h.FirstRecord;
  if (!single) {
    int32_t first = 0, next = 0;  // the header is packed: no references into it
    Gm3ShdCloseWrite(first, next);
    h.ShdFirst = first, h.ShdNext = next;
  }
  // DC: the grid written again column by column, the header describing that grid.
  if (error == 0 && !single && h.DisplayKind == 'd' && h.NetFlag == 1) {
    Gm3ShdOpenWrite(0, 0);
    const bool done = Gm3GridTranspose(h, h);
    int32_t first = 0, next = 0;
    Gm3ShdCloseWrite(first, next);
    if (done) h.ShdFirst = first, h.ShdNext = next;
  }
  Gm3EndDraw();
  if (error != 0) SsFail(error);
  if (!single && h.LastRecord > h.FirstRecord) {
    Gm3SaveView(h);
    Gm3PutSurface(Gm3Ss.Number, h);
  }
  if (warned) SsFail(e::ConstructionStopped);
}

void Construct(TGm3SurfaceHeader& h) {
  const size_t bases = Gm3Ss.Bases.size(), drives = Gm3Ss.Drives.size();
  if (Gm3Ss.LawsGiven) Gm3FillLaws(Gm3Ss.LawCounter - 1, static_cast<int32_t>(Gm3Ss.FilletMode ? drives : bases));
  else Gm3FillLaws(0, static_cast<int32_t>(bases));
  h.Offset = Gm3TechOffset();
  if (h.Reversed) h.Offset = -h.Offset;
  for (const int16_t c : Gm3Ss.Bases)
    if (SegmentByte(c) != SegmentByte(Gm3Ss.Bases[0])) SsFail(e::BaseSectionsDiffer);
  for (const int16_t c : Gm3Ss.Drives)
    if (SegmentByte(c) != SegmentByte(Gm3Ss.Drives[0])) SsFail(e::DriveSectionsDiffer);
  if (h.Method >= 121 && h.Method <= 123 && drives != static_cast<size_t>(SegmentByte(Gm3Ss.Bases[0])) + 2)
    SsFail(e::DriveCountMismatch);
  // Two rails exactly: a third base would otherwise be taken for the profile or a drive.
  if (h.Method >= 211 && h.Method <= 214 && bases != 2) SsFail(e::DriveCountMismatch);
  if (h.Method >= 221 && h.Method <= 224 && (bases != 2 || drives != 2)) SsFail(e::DriveCountMismatch);
  Run(h);
}

}  // namespace

void Gm3SsConstructionForm(uint8_t number, int at, TGm3SurfaceHeader& h) {
  Gm3Ss = TGm3SsState{};
  Gm3Ss.Number = number;
  Gm3SsInitHeader(h);
  const int16_t word = Gm3.Args.TagAt(at);
  const int digit = word == gm3word::Fillet ? 9 : word == gm3word::Spline ? 34 : word - 106;
  try {
    int i = at + 1;
    while (i <= Gm3.Args.Count) {
      const int16_t t = Gm3.Args.TagAt(i);
      switch (t) {
        case gm3word::Dc: h.DisplayKind = 'd', ++i; break;
        case gm3word::Bases:
          Gm3Ss.BasesGiven = true;
          i = ReadCurves(i + 2, true);
          break;
        case gm3word::Drives:
          if (Gm3Ss.Bases.empty()) SsFail(e::NoBases);
          i = ReadCurves(i + 2, false);
          break;
        case gm3word::M:
          h.Accuracy = Through48(Gm3.Args.NumberAt(i++));
          Gm3Ss.AccuracyGiven = true;
          break;
        case gm3word::Step:
          h.Step2 = 10;
          h.Step1 = Through48(Gm3.Args.NumberAt(i++));
          if (std::abs(h.Step1) < 1e-7) SsFail(e::NoCrossing);  // 100: a step of no length
          if (Gm3.Args.IsNumberAt(i)) h.Step2 = Through48(Gm3.Args.NumberAt(i++)), Gm3Ss.SecondStepGiven = true;
          Gm3Ss.StepGiven = true;
          break;
        case gm3word::Abs:
        case gm3word::Zu: {
          h.GridKind = 'w';
          Gm3Ss.LimitsGiven = true;
          TGm3LimitPair p{};
          p.FirstIsAbs = t == gm3word::Abs;
          p.First = Gm3.Args.NumberAt(i);
          const int16_t next = Gm3.Args.TagAt(i + 1);
          if (next == gm3word::Abs || next == gm3word::Zu) p.SecondIsAbs = next == gm3word::Abs, p.Second = Gm3.Args.NumberAt(++i);
          std::memcpy(h.Limits2, &p, sizeof p);
          ++i;
          break;
        }
        case gm3word::Rounding: i = ReadLawList(i + 2, false); break;
        case gm3word::Fillet:
          Gm3Ss.FilletMode = 1;
          ++i;
          if (Gm3.Args.IsTagAt(i, gm3word::Semicolon)) Gm3Ss.FilletMode = 2, i = ReadLawList(i + 1, true);
          break;
        case gm3word::Rgt: h.Reversed = 1, ++i; break;
        case gm3word::Shade: Gm3Ss.Shade = true, ++i; break;
        default: SsFail(e::BadMethodWord);
      }
    }
    if (!Gm3Ss.BasesGiven) SsFail(e::NoBases);
    if (!Gm3Ss.StepGiven) SsFail(e::NoStep);
    if (!Gm3Ss.AccuracyGiven && !Gm3Ss.SecondStepGiven) SsFail(e::NoAccuracyOrSecondStep);
    if (!Gm3Ss.LimitsGiven) h.GridKind = 'p';
    if (!(h.Step1 > 0)) SsFail(e::NoStep);
    if (Gm3Ss.SecondStepGiven && h.Step2 == 0 && !Gm3Ss.AccuracyGiven) SsFail(e::NoAccuracyOrSecondStep);
    if (Gm3Ss.Drives.empty() && digit < 4) SsFail(e::NoDrives);
    const size_t bases = Gm3Ss.Bases.size(), drives = Gm3Ss.Drives.size();
    h.Method = static_cast<uint8_t>(digit + (bases == 1 ? 100 : 200) + (drives == 0 ? 0 : drives == 1 ? 10 : 20));
    Construct(h);
  } catch (const TSsFail& f) {
    ErrorByte = static_cast<uint8_t>(f.Error);
  }
}

}  // namespace kv
