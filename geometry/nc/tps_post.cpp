// The statements that pass machine settings to the post-processor and structure the CL data:
// SELCTL, CUTCOM, SPINDL, FEDRAT, RAPID, PLANE, THREAD, PPFUN, PALETTA, the subroutines and
// the repeat blocks. Each builds its record in the buffer, appends the store record and
// writes the buffer; one that ends with an error writes nothing unless it says otherwise.
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/cl_store_records.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/interpreter_state.h"

namespace kv::tps {

namespace {

constexpr double kPostMinorOn = 71, kPostMinorOff = 72;
// The words a record 1079 holds at most after its sub-code.
constexpr int kFunctionValues = kTpsRecordWords - 3;

TTpsState& S() { return Tps(); }

// Overwrites just the words listed, the first being the record's length. TpsPpFun relies on this:
// its values already sit from word 3 on when the header is set.
void PostSetRecord(std::initializer_list<double> words) {
  double* w = S().Buffer.W;
  for (double v : words) *w++ = v;
}

// The store record of the buffer's words, then the buffer to the CL file.
void WriteWords() {
  if (S().Store) TcldWriteWords(*S().Store, S().Buffer.W);
  TpsWriteRecord();
}

// Sets the error byte and nothing more; the caller decides whether to return or go on, and state
// already changed stays changed.
void PostFail(int error = err::tps::BadOperand) { ErrorByte = static_cast<uint8_t>(error); }

int Kind(const TTpsStatement& st) { return std::abs(st.Tag()); }
double Value(const TTpsStatement& st) { return st.Cell(st.Pos).Number(); }
// Truncates toward zero, -3.7 to -3. NaN, infinities and magnitudes from 2147483647 up give 0,
// since converting a value outside the int32_t range is undefined.
int32_t PostIntegerPart(double v) {
  return std::isfinite(v) && std::abs(v) < 2147483647.0 ? static_cast<int32_t>(std::trunc(v)) : 0;
}

// A record 1079: sub-code, then the values (the buffer's words from 3 on unless given).
void WriteFunction(int32_t subCode, int count, const double* values = nullptr) {
  TTpsState& s = S();
  if (s.Store) TcldWriteFunction(*s.Store, subCode, values ? values : &s.Buffer.W[3], count);
  TpsWriteRecord();
}

// Plain numbers from st.Pos to the end into the buffer from word `first`; false (error 1)
// for anything else, or more than fit in one record.
bool NumbersInto(TTpsStatement& st, int first, int& count) {
  count = 0;
  for (; st.Has(); ++st.Pos) {
    // The bound is checked before the store, so the buffer is not overrun; numbers already copied
    // stay in it after a failure.
    if (!st.AtNumber() || first + count >= kTpsRecordWords) {
      PostFail();
      return false;
    }
    S().Buffer.W[first + count++] = Value(st);
  }
  return true;
}

}  // namespace

void TpsSelCtl(TTpsStatement& st) {
  if (!st.AtNumber()) return PostFail();
  PostSetRecord({3, 1056, Value(st)});
  WriteWords();
}

void TpsCutCom(TTpsStatement& st) {
  TTpsState& s = S();
  PostSetRecord({12, 1007, kPostMinorOn, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  double* w = s.Buffer.W;
  for (; st.Has(); ++st.Pos) {
    const double v = Value(st);
    switch (Kind(st)) {
      case kOff: w[2] = kPostMinorOff, s.CompensationMode = 72; break;
      // The length and radius offsets share words 3 and 4: with both given, the record carries the
      // later one while the state keeps both.
      case kWordLength: w[3] = 9, w[4] = v, s.LengthOffset = PostIntegerPart(v); break;
      case kR: w[3] = 23, w[4] = v, s.RadiusOffset = PostIntegerPart(v); break;
      case kX: w[5] = v; break;
      case kY: w[6] = v; break;
      case kZ: w[7] = v; break;
      case kWordXY: w[8] = v; break;
      case kWordXZ: w[9] = v; break;
      case kWordYZ: w[10] = v; break;
      case kWordRgt:
        // One mirror turns the right side to the left: the radius word stands for it.
        if ((s.MirrorX == -1) != (s.MirrorY == -1)) w[3] = 23;
        else w[11] = 24;
        s.CompensationMode = PostIntegerPart(w[11]);
        break;
      default: PostFail(); break;  // the scan goes on and the records are written
    }
  }
  WriteWords();
}

void TpsSpindl(TTpsStatement& st) {
  TTpsState& s = S();
  // The record starts as switched on, with speed 0 meaning none given and the range of the last
  // statement that set one.
  PostSetRecord({5, 1031, kPostMinorOn, 0, s.SpindleRange});
  double* w = s.Buffer.W;
  bool off = false;
  for (; st.Has() && !off; ++st.Pos) {
    const double v = Value(st);
    if (st.AtNumber()) {
      w[3] = v;
      continue;
    }
    switch (Kind(st)) {
      case kOff: w[2] = kPostMinorOff, off = true; break;
      case kWordSmm: w[2] = 505, w[3] = v; break;
      case kWordRange: w[4] = v; break;
      case kWordOrient:
        // An orientation is its own record: the angle, the range, nothing else changes.
        w[2] = 246, w[3] = v;
        return WriteWords();
      default: return PostFail();
    }
  }
  if (!off) {
    // A plain speed is remembered and a missing one is filled from memory: after 1200, a statement
    // without a number sends 1200 again. The value of a 505 record is neither remembered nor
    // replaced.
    if (w[2] != 505) {
      if (w[3] != 0) s.SpindleSpeed = w[3];
      else if (s.SpindleSpeed == 0) return PostFail(err::tps::NoSpindleSpeed);
      else w[3] = s.SpindleSpeed;
    }
    s.SpindleRange = w[4];
  }
  WriteWords();
}

// The record is built in a local array and the settings in local variables, so an operand error
// returns with the buffer and the module state untouched.
void TpsFedRat(TTpsStatement& st) {
  TTpsState& s = S();
  double w[5] = {5, 1009, kTpsUndefined, static_cast<double>(s.FeedUnits), 316};
  bool feedGiven = false, colourGiven = false;
  int32_t colour = 0;
  double lastCutting = s.LastCuttingFeed.Get();
  for (; st.Has(); ++st.Pos) {
    const double v = Value(st);
    if (st.AtNumber()) {
      w[2] = std::abs(v), w[4] = 315, lastCutting = std::abs(v), feedGiven = true;
      continue;
    }
    switch (Kind(st)) {
      case kWordMmpr:
        if (s.SpindleSpeed == 0) return PostFail(err::tps::NoSpindleSpeed);
        // The record keeps the value as written, while the state holds it multiplied by the
        // spindle speed: 0.2 at speed 1000 is sent as 0.2 and kept as a feed of 200.
        w[2] = std::abs(v), lastCutting = s.SpindleSpeed * std::abs(v), feedGiven = true;
        break;
      case kWordRange: w[3] = v; break;
      case kWordNoEcv: colour = PostIntegerPart(v), colourGiven = true; break;
      default: return PostFail();
    }
  }
  if (!feedGiven && !colourGiven) return PostFail(err::tps::NoFeed);
  // The flush comes first, while Feed and PathColour still hold the values from before this
  // statement.
  if (feedGiven) TpsFlushMotion(3);
  if (colourGiven) s.CuttingColour = colour;
  s.LastCuttingFeed.Set(lastCutting);
  s.Feed = s.LastCuttingFeed;
  // A feed equal to the threshold counts as rapid, which agrees with TpsRapid setting the feed to
  // exactly that threshold.
  s.PathColour = s.Feed.Get() < s.RapidThreshold.Get() ? s.CuttingColour : s.RapidColour;
  s.FeedUnits = PostIntegerPart(w[3]);
  TpsPenToPathColour();
  // A colour alone changes the drawing state and writes no record.
  if (!feedGiven) return;
  std::copy(std::begin(w), std::end(w), s.Buffer.W);
  if (s.Store) TcldWriteFeed(*s.Store, w, s.PathColour);
  TpsWriteRecord();
}

void TpsRapid(TTpsStatement& st) {
  TTpsState& s = S();
  bool numberGiven = false, colourGiven = false;
  double threshold = 0;
  int32_t colour = 0;
  for (; st.Has(); ++st.Pos) {
    if (st.AtNumber()) threshold = std::abs(Value(st)), numberGiven = true;
    else if (Kind(st) == kWordNoEcv) colour = PostIntegerPart(Value(st)), colourGiven = true;
    else PostFail();  // the scan goes on
  }
  if (numberGiven) s.RapidThreshold.Set(threshold);
  if (colourGiven) s.RapidColour = colour;
  PostSetRecord({4, 2005, s.RapidThreshold.Get(), static_cast<double>(s.RapidColour)});
  s.Feed = s.RapidThreshold;
  s.PathColour = s.RapidColour;
  TpsPenToPathColour();
  // With no operands at all the record is still written, using the threshold and colour already in
  // force.
  if (colourGiven && !numberGiven) return;
  WriteWords();
}

void TpsPlane(TTpsStatement& st) {
  TTpsState& s = S();
  if (st.Operands() < 1) return PostFail();
  // The view point is taken before the mirrors, plane and order change; the tool's old place could
  // not be worked out from the state afterwards.
  const TTpsXyz before = TpsToolViewPoint();
  TTpsXyz abc{s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get()};
  TpsPlaneOrder(abc);
  const int16_t first = st.Cell(st.First()).Tag, last = st.Cell(st.Count).Tag;
  // The signs of the first and last words become the mirrors, which TpsCutCom consults when it
  // handles the right side.
  s.MirrorX = TpsSign(first);
  s.MirrorY = TpsSign(last);
  struct TPlaneRow {
    int First, Last;
    double Word;
    uint8_t Plane, Order;
  };
  // Both orders of a pair share the record word; they differ in Plane and Order, which stay in the
  // state.
  static constexpr TPlaneRow kRows[] = {
      {kX, kY, 33, 0, 0}, {kY, kX, 33, 2, 1}, {kX, kZ, 41, 1, 2},
      {kZ, kX, 41, 4, 3}, {kY, kZ, 37, 3, 4}, {kZ, kY, 37, 5, 5},
  };
  const TPlaneRow* row = nullptr;
  for (const TPlaneRow& r : kRows)
    if (r.First == std::abs(first) && r.Last == std::abs(last)) row = &r;
  if (!row) return PostFail();
  const double a = abc.x, b = abc.y, c = abc.z;
  TTpsXyz now;
  // The coordinates are reordered as first named axis, second named axis, remaining axis. For Z X,
  // case 4 turns (1, 2, 3) into (3, 1, 2).
  switch (row->Plane) {
    case 2: now = {b, a, c}; break;
    case 1: now = {a, c, b}; break;
    case 4: now = {c, a, b}; break;
    case 3: now = {b, c, a}; break;
    case 5: now = {c, b, a}; break;
    default: now = {a, b, c}; break;
  }
  s.WorkingPlane = row->Plane;
  s.AxisOrder = row->Order;
  s.Current.Set(now.x, now.y, now.z);
  TpsShowToolAt(s.SecondToolColour, before);
  TpsShowToolAt(s.ToolColour, TpsToolViewPoint());
  PostSetRecord({3, 99, row->Word});
  WriteWords();
}

void TpsThread(TTpsStatement& st) {
  TTpsState& s = S();
  // The non-zero entries after the first two are fixed markers; the zeros between them are slots
  // that the operands fill, so an omitted word is sent as 0.
  PostSetRecord({18, 1036, 316, 0, 119, 0, 510, 0, 511, 0, 0, 512, 0, 160, 0, 508, 0, 0});
  double* w = s.Buffer.W;
  // A word whose value takes the next number too (that cell is consumed).
  auto pair = [&](int a, int b) {
    w[a] = Value(st);
    // Pos moves onto the second number here and the loop's own increment then steps past it;
    // otherwise that number would reach the switch as an operand of its own.
    if (st.IsNumberAt(st.Pos + 1)) w[b] = st.NumberAt(++st.Pos);
  };
  for (; st.Has(); ++st.Pos) {
    const double v = Value(st);
    switch (Kind(st)) {
      case kWordMmpr: w[3] = v; break;
      case kWordMultRd: w[5] = v; break;
      case kWordDepth: w[7] = v; break;
      case kWordOn: pair(9, 10); break;
      case kWordFinCut: w[12] = v; break;
      case kWordCutAng: w[14] = v; break;
      case kWordOsetNo: pair(16, 17); break;
      default: PostFail(); break;  // the scan goes on
    }
  }
  // The kWordMmpr value is the one required operand; without it, or with 0, nothing is written.
  if (w[3] == 0) return PostFail(err::tps::NoVariant);
  WriteWords();
}

void TpsPpFun(TTpsStatement& st) {
  int k = 0;
  if (!NumbersInto(st, 3, k)) return;
  // The header goes in after the values because the length depends on their count: two values give
  // 5.
  PostSetRecord({static_cast<double>(3 + k), 1079, 500});
  WriteFunction(500, k);
}

void TpsPaletta(TTpsStatement& st) {
  if (!st.AtNumber()) return PostFail();
  PostSetRecord({3, 1001, Value(st)});
  WriteWords();
}

void TpsSubroutine(TTpsStatement& st, int code) {
  TTpsState& s = S();
  double* w = s.Buffer.W;
  int k = 0;
  int32_t subCode = 0;
  if (code == kCodeStartSub) {
    if (!s.OutsideSub) return PostFail(err::tps::SubroutineOpen);
    if (Kind(st) != kN) return PostFail();
    ++s.SubroutineCount;
    s.OutsideSub = 0;
    PostSetRecord({4, 1079, 50, Value(st)});
    subCode = 50;
    k = 1;
  } else if (code == kCodeEndSub) {
    // An accepted end puts ExpectedEndSub one ahead of SubroutineCount, so another end is refused
    // until a new start raises the count.
    if (s.SubroutineCount != s.ExpectedEndSub) return PostFail(err::tps::NoSubroutine);
    ++s.ExpectedEndSub;
    s.OutsideSub = 1;
    PostSetRecord({3, 1079, 51});
    subCode = 51;
  } else {
    PostSetRecord({4, 1079, 52, 0});
    if (Kind(st) == kN) w[3] = Value(st), ++st.Pos;
    else PostFail();  // the scan goes on
    const uint8_t before = ErrorByte;
    if (!NumbersInto(st, 4, k)) return;
    ErrorByte = before;
    // The length covers the three header words, the N value and the k numbers; k then grows by one
    // because the store record counts the N value too. With two numbers the length is 6 and the
    // store record gets 3 values.
    w[0] = 4 + k;
    subCode = 52;
    ++k;
  }
  // The option suppresses just the record; the counters and OutsideSub have already been updated,
  // so nesting is still checked.
  if (s.OptionStartSub) return;
  WriteFunction(subCode, k);
}

void TpsRepStart(TTpsStatement& st) {
  TTpsState& s = S();
  if (static_cast<int>(s.Repeats.size()) >= kTpsRepeatDepth) return PostFail(err::tps::TooManyRepeats);
  if (!st.AtNumber()) return PostFail();
  // Written as a negated range so that NaN is refused as well.
  const double n = Value(st);
  // The count is kept in 8 bits: 0 and anything past 256 would repeat a wrong number of times.
  if (!(n >= 1 && n < 257)) return PostFail();
  TTpsRepeat block;
  // The pass up to the block's end is already one repetition, so one less remains; 256 gives 255,
  // the most that 8 bits hold.
  block.Remaining = static_cast<uint8_t>(static_cast<int>(n) - 1);
  block.Position = Program ? Program->PC : 0;
  s.Repeats.push_back(block);
  // With the option set the repetition is carried out by TpsRepEnd moving the program counter, so
  // no record is written for it.
  if (s.OptionRepStart) return;
  PostSetRecord({4, 1079, 53, n});
  const double whole = std::nearbyint(n);
  WriteFunction(53, 1, &whole);
}

void TpsRepEnd(TTpsStatement&) {
  TTpsState& s = S();
  if (s.Repeats.empty()) return PostFail(err::tps::NoRepeat);
  TTpsRepeat& block = s.Repeats.back();
  // A count of 3 starts with 2 remaining: the end jumps back twice and the third arrival removes
  // the block. Without the option the block is removed at once and a closing record is written
  // instead.
  if (s.OptionRepStart) {
    if (block.Remaining > 0) {
      --block.Remaining;
      if (Program) Program->PC = block.Position;
    } else {
      s.Repeats.pop_back();
    }
    return;
  }
  s.Repeats.pop_back();
  PostSetRecord({3, 1079, 54});
  WriteFunction(54, 0);
}

}  // namespace kv::tps
