// The CL replay (TpsReplayRecord) and the statements that draw with it: DRAWCLD draws the
// path of TPS.DAT again from its start with the tool animated; DRAWTOOL shows, hides or keeps
// the tool image.
#include "geometry/nc/tps_replay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/float_error.h"
#include "errors/tps.h"
#include "geometry/nc/tps_cl_check.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "geometry/nc/tps_tool_image.h"

namespace kv {

namespace {

constexpr int kWordBytes = 8;

// The integer part of a record's type word; 0 for a word that is none.
int32_t TypeOf(double w) { return std::isfinite(w) && std::abs(w) < 1e9 ? static_cast<int32_t>(std::trunc(w)) : 0; }

// Rounds where TypeOf truncates; the bound keeps the cast inside int32_t, and a NaN, an infinity
// or a larger value gives 0.
int32_t ReplayNearest(double w) { return std::isfinite(w) && std::abs(w) < 1e9 ? static_cast<int32_t>(std::lrint(w)) : 0; }

// The colour a motion record carries after its type.
void TakeColour(double w1, int32_t type) {
  TTpsState& s = Tps();
  // The colour sits in the hundredths of the type word: 5004.03 leaves slightly less than 0.03,
  // which rounding turns into 3 where truncation would give 2. A zero means that the record names
  // no colour and the present one stays.
  const int32_t colour = ReplayNearest((w1 - type) * 100);
  if (colour == 0 || colour == s.PathColour) return;
  s.PathColour = colour;
  TpsPenToPathColour();
}

TTpsXyz ReplayCurrent() {
  const TTpsState& s = Tps();
  return {s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get()};
}

// Current advances even when nothing is drawn, since later increments and arcs start from it.
void MoveTo(const TTpsXyz& p, bool draw) {
  const TTpsXyz c = ReplayCurrent();
  if (draw) TpsShowMove(c.x, c.y, c.z, p.x, p.y, p.z);
  Tps().Current.Set(p.x, p.y, p.z);
}

// 5004, 5005, 9004, 9005: the points of the record, one after another.
void ReplayPoints(double* w, int32_t type, bool draw, const TTpsPlacement* placement) {
  TTpsState& s = Tps();
  const bool axis = type >= 9000;
  const bool increments = type == 5004 || type == 9004;
  s.MultiAxis = axis ? 1 : 0;
  const int step = axis ? 6 : 3;
  const int n = std::min(ReplayNearest(w[0]), kTpsRecordWords);
  // An incomplete group at the end is ignored: with N = 8 and three words a point, the groups
  // start at words 2 and 5, while with six words only the one at 2 fits.
  for (int at = 2; at + step <= n; at += step) {
    double* p = &w[at];
    if (placement) {
      // An increment must not take the shift, or it would be added again at each point. The words
      // are changed in place, so the caller holds the placed record afterwards.
      if (increments) placement->Turn(p[0], p[1]);
      else placement->Place(p[0], p[1], p[2]);
      if (axis) placement->Turn(p[3], p[4]);
    }
    if (axis) {
      s.ToolAxis[0] = p[3];
      s.ToolAxis[1] = p[4];
      s.ToolAxis[2] = p[5];
    }
    TTpsXyz to{p[0], p[1], p[2]};
    if (increments) {
      const TTpsXyz c = ReplayCurrent();
      to = {c.x + p[0], c.y + p[1], c.z + p[2]};
    }
    MoveTo(to, draw);
  }
}

void SetFeedColour() {
  TTpsState& s = Tps();
  // A feed equal to the threshold counts as rapid, which agrees with record 2005 setting the feed
  // to exactly that value.
  s.PathColour = s.Feed.Get() < s.RapidThreshold.Get() ? s.CuttingColour : s.RapidColour;
  TpsPenToPathColour();
}

uint8_t PlaneOrder(int32_t word) {
  switch (word) {
    case 37: case 38: return 4;
    case 41: case 42: return 3;
    default: return 0;
  }
}

// The records LOADTL's tool change wrote after it (a RAPID and the moves to the safe position),
// replayed before the new tool is drawn; for TECHCALL written as they are read.
void ReadAhead(TTpsClReader& reader, bool draw, const TTpsPlacement* placement) {
  TTpsState& s = Tps();
  double ahead[kTpsRecordWords];
  // At most two records are taken, and they are consumed from the caller's reader, so its next
  // record is the one after them.
  for (int k = 0; k < 2 && !reader.AtEnd() && reader.Next(ahead); ++k) {
    // The null reader keeps a tool record met here from reading ahead in turn.
    TpsReplayRecord(ahead, nullptr, draw, placement);
    if (!placement) continue;
    std::copy(ahead, ahead + ReplayNearest(ahead[0]), s.Buffer.W);
    TpsWriteRecord();
  }
}

void ReplayTool(const double* w, TTpsClReader* reader, bool draw, const TTpsPlacement* placement) {
  TTpsToolValues tool;
  // The tool is filled completely before any read-ahead, because ReadAhead may overwrite the
  // module's record buffer, and w may be that buffer. The record gives a diameter and degrees: 10
  // in word 6 becomes radius 5.
  tool.Radius = w[6] / 2;
  tool.Length = w[9];
  tool.Angle = w[11] * std::numbers::pi / 180;
  tool.Corner = w[12];
  tool.Outline = w[14] != 0;
  if (tool.Outline) {
    tool.OutlineFirst = ReplayNearest(w[13]);
    tool.OutlineLast = ReplayNearest(w[14]);
  }
  tool.Plane = PlaneOrder(ReplayNearest(w[15]));
  tool.Colour = ReplayNearest(w[16]);
  tool.SecondColour = ReplayNearest(w[17]);
  if (Tps().SafePosWithoutN && reader) ReadAhead(*reader, draw, placement);
  TpsChangeTool(tool);
}

}  // namespace

TTpsClReader::TTpsClReader(TStream& stream, int64_t begin, int64_t end)
    : stream_(stream), position_(begin), end_(end) {
  if (!stream_.SetPosition(begin)) bad_ = true;
}

// Reads from wherever the stream stands and does not seek, so nothing else may move the stream
// between calls. position_ advances only after a complete record. On failure the words may already
// be partly overwritten.
bool TTpsClReader::Next(double* words) {
  if (bad_ || position_ + kWordBytes > end_) return false;
  if (stream_.Read(words, kWordBytes) != kWordBytes) {
    bad_ = true;
    return false;
  }
  const double n = words[0];
  // A NaN fails these comparisons too, so the cast below sees only whole numbers in range. N = 5
  // makes 40 bytes, of which 8 are already read and 32 remain.
  const bool whole = n >= 2 && n <= kTpsRecordWords && n == std::trunc(n);
  const int64_t bytes = whole ? static_cast<int64_t>(n) * kWordBytes : 0;
  if (!whole || position_ + bytes > end_) {
    bad_ = true;
    return false;
  }
  const size_t rest = static_cast<size_t>(bytes - kWordBytes);
  if (stream_.Read(&words[1], rest) != rest) {
    bad_ = true;
    return false;
  }
  position_ += bytes;
  return true;
}

void TTpsPlacement::Place(double& x, double& y, double& z) const {
  // The turn is about the origin and has to come before the shift; the other order would turn the
  // shift as well.
  Turn(x, y);
  x += Dx;
  y += Dy;
  z += Dz;
}

void TTpsPlacement::Turn(double& x, double& y) const {
  // Angle 0 leaves the numbers exactly as they were, without rounding.
  if (Angle == 0) return;
  // The cosine and sine are taken again whenever Angle has been changed since the last turn.
  if (Angle != turnedBy_) {
    turnedBy_ = Angle;
    cos_ = std::cos(Angle);
    sin_ = std::sin(Angle);
  }
  // The new x waits in tx because y still needs the old one.
  const double tx = x * cos_ - y * sin_;
  y = x * sin_ + y * cos_;
  x = tx;
}

void TpsReplayRecord(double* w, TTpsClReader* reader, bool draw, const TTpsPlacement* placement) {
  TTpsState& s = Tps();
  const int32_t type = TypeOf(w[1]);
  switch (type) {
    case 5004: case 5005: case 9004: case 9005:
      TakeColour(w[1], type);
      ReplayPoints(w, type, draw, placement);
      return;
    case 15000: {
      // The colour is taken before the length test, so even an arc record too short to draw
      // changes it.
      TakeColour(w[1], type);
      if (ReplayNearest(w[0]) < 9) return;
      if (placement) {
        placement->Place(w[2], w[3], w[4]);
        placement->Place(w[6], w[7], w[8]);
      }
      // The call gets radius, centre and end but no start; Current still holds the start here and
      // moves to the end only afterwards.
      if (draw) TpsShowArc(w[5], w[2], w[3], w[6], w[7]);
      s.Current.Set(w[6], w[7], w[8]);
      return;
    }
    case 5003:
      if (ReplayNearest(w[0]) < 5) return;
      if (placement) placement->Place(w[2], w[3], w[4]);
      s.Current.Set(w[2], w[3], w[4]);
      // Record 17 later returns to this point; the jump to it is not drawn.
      s.Home = s.Current;
      return;
    case 17: {
      const TTpsXyz home{s.Home.X.Get(), s.Home.Y.Get(), s.Home.Z.Get()};
      MoveTo(home, draw);
      return;
    }
    case 99: s.AxisOrder = PlaneOrder(ReplayNearest(w[2])); return;
    case 2005:
      s.RapidThreshold.Set(w[2]);
      s.Feed = s.RapidThreshold;
      if (w[3] > 0) s.RapidColour = ReplayNearest(w[3]);
      s.PathColour = s.RapidColour;
      TpsPenToPathColour();
      return;
    case 1009:
      // Code 315 takes the feed as given, 316 multiplies it by the spindle speed, so 0.2 at speed
      // 1000 gives 200. That speed must come from an earlier 1031 record. With another code the
      // last cutting feed is restored, which ends a rapid.
      if (ReplayNearest(w[4]) == 315) s.LastCuttingFeed.Set(w[2]);
      if (ReplayNearest(w[4]) == 316) s.LastCuttingFeed.Set(w[2] * s.SpindleSpeed);
      s.Feed = s.LastCuttingFeed;
      SetFeedColour();
      return;
    case 1031:
      if (ReplayNearest(w[2]) == 71) {
        s.SpindleSpeed = w[3];
        s.SpindleRange = w[4];
      }
      return;
    case 1094: s.SafePosWithoutN = w[5] == 0 ? 1 : 0; return;
    case 1055:
      // ReplayTool reads up to word 17, hence at least 18 words.
      if (ReplayNearest(w[0]) >= 18) ReplayTool(w, reader, draw, placement);
      return;
    default: return;
  }
}

namespace tps {

namespace {

// The state DRAWCLD starts its replay from.
void ResetForReplay() {
  TTpsState& s = Tps();
  s.ToolImage.clear();
  s.MultiAxis = 0;
  s.Current.Set(0, 0, 0);
  // Until a 5003 record sets it, a return home goes to the origin.
  s.Home.Set(0, 0, 0);
  s.ToolUpdate = 1;
  s.ToolRadius.Set(0);
  s.ToolLength.Set(0);
  s.ToolCornerRadius.Set(0);
  s.ToolAngle.Set(0);
  s.ToolOutline = 0;
  // Tool changes read nothing ahead until a 1094 record asks for it.
  s.SafePosWithoutN = 0;
  s.AxisOrder = 0;
  s.Feed.Set(30);
  s.LastCuttingFeed.Set(30);
  s.FeedUnits = 0;
  s.ToolColour = 11;
  s.SecondToolColour = 3;
  s.CuttingColour = 3;
  s.RapidColour = 4;
  s.PathColour = 3;
  TpsPenToPathColour();
  s.SpindleSpeed = 0;
  s.SpindleRange = 0;
}

}  // namespace

void TpsDrawCld(TTpsStatement& st) {
  TTpsState& s = Tps();
  if (s.TechMode) return;
  // A CL file with a word that is no number is drawn not at all rather than in part; a bad
  // record ends the drawing where it is, as before.
  if (s.ClFile.IsOpen()) {
    TStream& file = s.ClFile.Stream();
    // The file's position marks the end of the records. This check comes before the graphics
    // start, so a refusal has nothing to close.
    if (TpsCheckClRecords(file, 0, file.Position()) == err::tps::NotFiniteWord) {
      ErrorByte = err::tps::NotFiniteWord;
      return;
    }
  }
  if (!TpsGraphicsBegin()) return;
  if (st.Count >= st.First() && std::abs(st.Cell(st.Count).Tag) == kWordDwell) {
    const double d = std::nearbyint(st.Cell(st.Count).Number());
    // Clamped to what uint16_t holds: 70000 becomes 65535, and a negative number or a NaN becomes
    // 0.
    s.AnimationDelay = s.SavedDelay = static_cast<uint16_t>(d > 0 ? std::min(d, 65535.0) : 0);
  }
  // Saved before ResetForReplay, which clears Current. Only these values are put back at the end;
  // tool, feeds and colours stay as the replay leaves them.
  const int32_t mirrorX = s.MirrorX, mirrorY = s.MirrorY;
  const TTpsPoint current = s.Current;
  const uint8_t byPost = s.OriginByPost;
  s.MirrorX = s.MirrorY = 1;
  s.OriginByPost = 1;
  ResetForReplay();
  if (s.ClFile.IsOpen()) {
    TStream& file = s.ClFile.Stream();
    const int64_t end = file.Position();
    TTpsClReader reader(file, 0, end);
    double words[kTpsRecordWords];
    try {
      while (reader.Next(words)) TpsReplayRecord(words, &reader, true, nullptr);
    } catch (const EMathError&) {
      // A number the module cannot hold ends the drawing like a bad record.
    }
    // Reached after a caught math error as well, so the file stands again at the end of its
    // records.
    file.SetPosition(end);
  }
  s.MirrorX = mirrorX;
  s.MirrorY = mirrorY;
  s.OriginByPost = byPost;
  s.Current = current;
  TpsGraphicsEnd();
}

void TpsDrawToolStatement(TTpsStatement& st) {
  TTpsState& s = Tps();
  const int last = st.Count >= st.First() ? std::abs(st.Cell(st.Count).Tag) : 0;
  switch (last) {
    case kWordOn:  // CUTS
      s.ToolDisplay = 1;
      s.XorTool = 1;
      return;
    case kWordSave:
      s.ToolDisplay = 1;
      s.XorTool = 0;
      return;
    case kOff:
      // The image is redrawn in the second colour while the display flag is still set; the flags
      // are cleared only afterwards.
      if (s.ToolDisplay) TpsShowToolAt(s.SecondToolColour, TpsToolViewPoint());
      s.ToolDisplay = 0;
      s.XorTool = 0;
      return;
    default: {
      // Without one of these words the tool is drawn once where it stands: both flags are set for
      // the call only, and the display mode chosen earlier remains.
      const uint8_t display = s.ToolDisplay, xorTool = s.XorTool;
      s.ToolDisplay = s.XorTool = 1;
      TpsShowToolAt(s.ToolColour, TpsToolViewPoint());
      s.ToolDisplay = display;
      s.XorTool = xorTool;
      return;
    }
  }
}

}  // namespace tps

}  // namespace kv
