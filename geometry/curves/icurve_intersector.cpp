/*
 * Finds where a polyline meets a straight line or another polyline, or itself, and classifies how
 * two curves lie to each other. Line crossings come from the signs of the line's function at
 * successive vertices. For two curves, StartRun checks the input and resets the counters, then
 * WalkPairs looks up spans with meeting boxes and hands each pair to ClassifyPair. That method
 * raises the left, right, crossing and coincident counters and sends records through Report, to a
 * handler if one is set and otherwise to the list. The final code is read from those counters,
 * which are members, so one object can serve one run at a time.
 */
#include "geometry/curves/icurve_intersector.h"

#include <stdexcept>

#include "core/kt_box.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/span_box_index.h"
#include "platform/pending_messages.h"

namespace kv {

namespace {

constexpr auto kPumpInterval = std::chrono::milliseconds(50);

// The points are packed (in TSpan they sit off eight-byte bounds), so their coordinates are
// copied before std::min and std::max bind references to them.
TKTBoxD2 SpanBoxOf(const TKTPointD2& a, const TKTPointD2& b) {
  const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  TKTBoxD2 box;
  box.minX = std::min(ax, bx);
  box.maxX = std::max(ax, bx);
  box.minY = std::min(ay, by);
  box.maxY = std::max(ay, by);
  box.empty = false;
  return box;
}

TKTBoxD2 CurveBoxOf(TKTIntCurve& curve) {
  const TKTBox& box = curve.BoundingBox();
  TKTBoxD2 out;
  out.minX = box.Min[0];
  out.minY = box.Min[1];
  out.maxX = box.Max[0];
  out.maxY = box.Max[1];
  out.empty = box.Empty;
  return out;
}

int IntersectorSign(long double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

}  // namespace

TKTICurveIntersector::TKTICurveIntersector()
    : FDistEval(new TKTICrvEvaluator()), FEvalA(new TKTICrvEvaluator()), FEvalB(new TKTICrvEvaluator()) {
  FEvalA->SetSkipMode(1);
  FEvalB->SetSkipMode(1);
  FEvalB->SetPartner(FEvalA);
  FDistEval->SetSkipMode(2);
}

TKTICurveIntersector::~TKTICurveIntersector() {
  FreeMapper(FDistEval);
  FreeMapper(FEvalA);
  FreeMapper(FEvalB);
}

TKTCurveEvaluator* TKTICurveIntersector::SpanEvaluator(int32_t i) {
  return i == 1 ? FEvalA : (i == 2 ? FEvalB : nullptr);
}

// Runs before every candidate pair, so pumping is limited by the interval. Messages are pumped
// before the stop flag is tested, so a stop requested while they are handled takes effect at once.
void TKTICurveIntersector::CheckProgress() {
  if (FlagA_ && platform::GetPendingMessagesPump()) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ >= kPumpInterval) {
      lastPump_ = now;
      platform::PumpPendingMessages();
    }
  }
  if (FlagB_ && ProcessStopRequested) throw EProcessStoped();
}

void TKTICurveIntersector::Report(const TKTIntersection& record) {
  lastRecord_ = record;
  // Counted with or without a handler, since the parity and relation tests rely on it;
  // lastReportedAppended_ tells ClassifyPair whether the record is in the list and can be taken
  // back.
  ++reported_;
  if (Handler.Proc) {
    Handler.Proc(Handler.Data, record);
    lastReportedAppended_ = false;
  } else {
    Add(record);
    lastReportedAppended_ = true;
  }
}

// Tells the side of p against the bent path in -> out: 1, -1, or 0 on the path.
int32_t TKTICurveIntersector::SideAtCorner(const TKTLineRecord& in, const TKTLineRecord& out, const TKTPointD2& p) {
  const long double e = RecordValue(out, p);
  const long double f = RecordValue(in, p);
  const long double c = out.nx * in.ny - out.ny * in.nx;
  // With c > 0 the positive side is wider than half a turn, so being positive for one line is
  // enough; with c < 0 it is narrower and both must agree. For normals in = (0, 1) and out = (1,
  // 0) at the origin c is 1, and (1, -1) has e = 1 and f = -1, hence side 1.
  if (c > 0) return (e > 0 || f > 0) ? 1 : ((e >= 0 || f >= 0) ? 0 : -1);
  if (c < 0) return (e > 0 && f > 0) ? 1 : ((e >= 0 && f >= 0) ? 0 : -1);
  if (out.nx * in.nx + out.ny * in.ny > 0) return IntersectorSign(e);
  // When the path doubles back neither side is defined, so a preset side decides or the call
  // throws.
  if (FReversalSide != 0) return FReversalSide;
  throw std::runtime_error(polyline_text::kReversal180);
}

// A vertex on the line counts with the positive side, so a crossing through a vertex is recorded
// once and a mere touch not at all. Kind 1 goes to the negative side, kind 2 comes from it.
int32_t TKTICurveIntersector::LineCrossings(TKTCurve* curve, double a, double b, double c, bool checkParity) {
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc || pc->SpanCount() < 1) return 0;
  if (!LineCrossesBox(pc->BoundingBox(), a, b, c)) return 0;
  const int32_t n = pc->SpanCount();
  const bool closed = pc->IsClosed();
  auto value = [&](const TKTPointS2& v) { return a * v.x + b * v.y + c; };
  // prev2 is the value before the current span's start. A closed curve takes it from the vertex
  // before the seam; an open one starts with its own first vertex.
  double prev2 = value(pc->PlanVertex(closed ? n - 1 : 0));
  int32_t added = 0;
  TKTPointS2 vi = pc->PlanVertex(0);
  for (int32_t i = 0; i < n; ++i) {
    const TKTPointS2 vj = pc->PlanVertex(i + 1);
    if (vi.x == vj.x && vi.y == vj.y) continue;
    const double fi = value(vi), fj = value(vj);
    int32_t kind = 0;
    double t = i;
    // The start is on the line, so the vertex before it decides. Values 2, 0, -1 give one crossing
    // of kind 1 at parameter 1, while 2, 0, 1 give none.
    if (fi == 0) {
      if (fj >= 0) {
        if (prev2 < 0) kind = 2;
      } else if (prev2 >= 0) {
        kind = 1;
      }
    } else if (fi > 0) {
      // Linear interpolation: fi = 3 and fj = -1 put the crossing at i + 0.75.
      if (fj < 0) kind = 1, t = i + fi / (fi - fj);
    } else if (fj > 0 || (fj == 0 && !closed && i == n - 1)) {
      kind = 2, t = i + fi / (fi - fj);
    }
    if (kind != 0) {
      const double f = t - i;
      TKTIntersection r;
      r.x = vi.x + f * (static_cast<double>(vj.x) - vi.x);
      r.y = vi.y + f * (static_cast<double>(vj.y) - vi.y);
      r.source = reinterpret_cast<intptr_t>(curve);
      r.param1 = t;
      // Position along the direction (b, -a), scaled by the length of (a, b); it is a distance
      // only when that length is 1.
      r.param2 = b * r.x - a * r.y;
      r.kind = kind;
      ++Count_;
      TKTIntersection* slot = Item(Count_);
      const uint8_t mark = slot->mark;
      *slot = r;
      slot->mark = mark;  // the mark byte of a line crossing is not written
      ++added;
    }
    prev2 = fi;
    vi = vj;
  }
  // A closed curve must return to the side it started from. The records are already in the list
  // when this throws.
  if (checkParity && closed && added % 2 != 0) throw std::runtime_error(polyline_text::kOddLineCrossings);
  return added;
}

int32_t TKTICurveIntersector::IntersectLine(TKTCurve* curve, double a, double b, double c) {
  return LineCrossings(curve, a, b, c, true);
}

// Uses the endless line through both points, with its positive side on the left of p1 -> p2: (0,
// 0) and (4, 0) give the value 4y. Equal points make all three coefficients zero and yield no
// crossing.
int32_t TKTICurveIntersector::IntersectLinePts(TKTCurve* curve, const TKTPointS2& p1, const TKTPointS2& p2) {
  const double a = static_cast<double>(p1.y) - p2.y;
  const double b = static_cast<double>(p2.x) - p1.x;
  const double c = static_cast<double>(p2.y) * p1.x - static_cast<double>(p2.x) * p1.y;
  return LineCrossings(curve, a, b, c, false);
}

void TKTICurveIntersector::CollectSpans(TKTIntCurve& curve, std::vector<TSpan>& spans) {
  spans.clear();
  const int32_t n = curve.SpanCount();
  spans.reserve(static_cast<size_t>(std::max(n, 0)));
  TKTPointS2 s = curve.PlanVertex(0);
  for (int32_t i = 1; i <= n; ++i) {
    const TKTPointS2 e = curve.PlanVertex(i);
    if (e.x == s.x && e.y == s.y) continue;
    TSpan span;
    // The original span number is kept although empty spans are dropped, so that parameters still
    // refer to the source curve; prev is a position in the vector instead.
    span.index = i;
    span.start = {s.x, s.y};
    span.end = {e.x, e.y};
    MakeLineRecordS(s, e, span.line);
    span.prev = static_cast<int32_t>(spans.size()) - 1;
    spans.push_back(span);
    s = e;
  }
  // The first span of a closed curve follows the last one. On an open curve it is its own
  // predecessor, which makes the corner there a straight one.
  if (!spans.empty()) spans.front().prev = curve.IsClosed() ? static_cast<int32_t>(spans.size()) - 1 : 0;
}

// Classifies span ia of the first curve, with the corner at its start, against span ib of the
// second. Answers whether the sum of the four counters has changed.
bool TKTICurveIntersector::ClassifyPair(const std::vector<TSpan>& spansA, int32_t ia, const std::vector<TSpan>& spansB,
                                        int32_t ib, TKTIntCurve* curveA, TKTIntCurve* curveB) {
  const TSpan& a = spansA[static_cast<size_t>(ia)];
  const TSpan& prevA = spansA[static_cast<size_t>(a.prev)];
  const TSpan& b = spansB[static_cast<size_t>(ib)];
  const TKTPointD2 prevB = spansB[static_cast<size_t>(b.prev)].start;
  if (a.line.nx == 0 && a.line.ny == 0) throw std::runtime_error(polyline_text::kCoincidentPointsCrossing);
  const int32_t before = FLeftContacts + FRightContacts + FCrossings + FCoincident;
  auto record = [&](int32_t code, double ta, double tb) {
    TKTIntersection r;
    r.x = a.start.x + ta * (a.end.x - a.start.x);
    r.y = a.start.y + ta * (a.end.y - a.start.y);
    r.source = reinterpret_cast<intptr_t>(curveA);
    r.origin = reinterpret_cast<intptr_t>(curveB);
    // Index 3 and ta = 0.25 give parameter 2.25.
    r.param1 = (a.index - 1) + ta;
    r.param2 = (b.index - 1) + tb;
    r.kind = code < 0 ? 2 : 1;
    Report(r);
  };
  double tb = 0, ta = 0, unused = 0;
  const int32_t d = ClassifyValues(RecordValue(a.line, b.start), RecordValue(a.line, b.end), tb);
  const int32_t absD = std::abs(d);
  if (absD == 1) {
    // b runs along a's line.
    bool recordAtStarts = false;
    const int32_t e1 = SegmentAgainstLine(prevA.line, b.start, b.end, unused);
    if (std::abs(e1) >= 2) {
      const int32_t g = SideAtCorner(prevA.line, a.line, b.end);
      const int32_t f = SideAtCorner(prevA.line, a.line, b.start);
      if (f == 0 && g == 0) {
        ++FCoincident;
      } else if (f > 0 || g > 0) {
        ++FLeftContacts;
      } else {
        record(g, 0, 0);
        recordAtStarts = lastReportedAppended_;
        ++FRightContacts;
      }
    }
    TKTLineRecord prevBLine;
    MakeLineRecord(prevB, b.start, prevBLine);
    const int32_t h = SegmentAgainstLine(prevBLine, a.start, a.end, unused);
    int32_t side = 0;
    bool decide = false;
    if (std::abs(h) == 2) {
      side = SideAtCorner(prevA.line, a.line, prevB);
      decide = true;
    } else if (std::abs(h) == 3) {
      side = IntersectorSign(RecordValue(a.line, prevB));
      decide = true;
    }
    if (decide) {
      if (side == 0) {
        ++FCoincident;
      } else if (side > 0) {
        ++FLeftContacts;
      } else if (recordAtStarts) {
        // Two records at the same start cancel out, so the one just appended is withdrawn with its
        // counts. One already passed to a handler cannot be, and then the second is reported too.
        SetCount(Count_ - 1);
        --reported_;
        --FRightContacts;
      } else {
        record(1, 0, 0);
        ++FRightContacts;
      }
    }
  } else if (absD >= 2) {
    const int32_t e = ClassifyValues(RecordValue(b.line, a.start), RecordValue(b.line, a.end), ta);
    const int32_t absE = std::abs(e);
    if (absE == 2) {
      // The side b comes from is read at b.start or, when absD is 2, at the vertex before it.
      const int32_t f = absD == 3 ? SideAtCorner(prevA.line, a.line, b.start) : SideAtCorner(prevA.line, a.line, prevB);
      // RelationCode and QuickCode just test the counters against zero, so counting one contact
      // twice does not alter their answers.
      if (f < 0) ++FRightContacts;
      if (f > 0) ++FLeftContacts;
      const int32_t g = SideAtCorner(prevA.line, a.line, b.end);
      if (f * g == 0) {
        if (f + g < 0) {
          record(g, ta, tb);
          ++FRightContacts;
        } else if (f + g > 0) {
          ++FLeftContacts;
        } else {
          ++FCoincident;
        }
      } else if (f * g == -1) {
        record(g, ta, tb);
        ++FCrossings;
      }
    } else if (absE == 3 && absD == 3) {
      record(e, ta, tb);
      ++FCrossings;
    } else if (absE == 3 && absD == 2) {
      if (d > 0) ++FRightContacts;
      if (d < 0) ++FLeftContacts;
      const int32_t h = ClassifyValues(RecordValue(a.line, b.start), RecordValue(a.line, prevB), unused);
      if (std::abs(h) == 1 && d > 0) record(-d, ta, tb);
      // A product of -4 means 2 against -2: b.end and prevB lie on opposite sides of a's line, so
      // b passes through it.
      if (d * h == -4) {
        record(-d, ta, tb);
        ++FCrossings;
      }
    }
  }
  return FLeftContacts + FRightContacts + FCrossings + FCoincident != before;
}

void TKTICurveIntersector::CountContact(int32_t f1, int32_t f2) {
  if (f1 * f2 < 0)
    ++FCrossings;
  else if (f1 > 0 || f2 > 0)
    ++FLeftContacts;
  else if (f1 < 0 || f2 < 0)
    ++FRightContacts;
  else
    ++FCoincident;
}

int32_t TKTICurveIntersector::RelationCode(int32_t r0) {
  if (FCrossings > 0 || (FLeftContacts > 0 && FRightContacts > 0)) return 4;
  // Contacts on the right alone give 2, but 4 once this run has reported a record.
  if (FRightContacts > 0) return reported_ > r0 ? 4 : 2;
  if (FLeftContacts > 0) return 1;
  if (FCoincident > 0) return 3;
  return 0;
}

// Answers -1 while nothing is decided and the walk must go on. Its 3 stands for a permitted
// crossing, whereas 3 from RelationCode means coincidence.
int32_t TKTICurveIntersector::QuickCode() {
  if (FCrossings >= 1) {
    if (FOverlapAllowed) return 3;
    throw std::runtime_error(polyline_text::kCurvesMustNotCross);
  }
  if (FLeftContacts > 0) return 1;
  if (FRightContacts > 0) return 2;
  return -1;
}

int32_t TKTICurveIntersector::WalkPairs(TKTIntCurve* ca, TKTIntCurve* cb, TWalk walk) {
  std::vector<TSpan> spansA, spansB;
  CollectSpans(*ca, spansA);
  const bool self = ca == cb;
  if (!self) CollectSpans(*cb, spansB);
  const std::vector<TSpan>& second = self ? spansA : spansB;
  std::vector<TKTBoxD2> boxes;
  boxes.reserve(second.size());
  for (const TSpan& s : second) boxes.push_back(SpanBoxOf(s.start, s.end));
  // Box positions match positions in second, so the candidates can be used directly as span
  // indices.
  const TSpanBoxIndex index(std::move(boxes));
  const TKTBoxD2 wholeB = CurveBoxOf(*cb);
  std::vector<int32_t> candidates;
  const int32_t r0 = reported_;
  for (int32_t ia = 0; ia < static_cast<int32_t>(spansA.size()); ++ia) {
    const TSpan& a = spansA[static_cast<size_t>(ia)];
    const TKTBoxD2 box = SpanBoxOf(a.start, a.end);
    if (!self && !BoxesMeet(box, wholeB)) continue;
    FBoxMin[0] = box.minX, FBoxMin[1] = box.minY, FBoxMax[0] = box.maxX, FBoxMax[1] = box.maxY;
    index.Query(box, candidates);
    for (int32_t ib : candidates) {
      // Within one curve each pair is taken once, and no span is compared with itself.
      if (self && ib <= ia) continue;
      CheckProgress();
      const int32_t recordsBefore = reported_;
      const bool counted = ClassifyPair(spansA, ia, second, ib, ca, cb);
      if (self) {
        if (counted) {
          // The pair is classified again with the roles exchanged, as the walk itself will not
          // visit it in that order.
          ClassifyPair(spansA, ib, spansA, ia, ca, ca);
        } else if (reported_ > recordsBefore) {
          TKTIntersection mirrored = lastRecord_;
          std::swap(mirrored.param1, mirrored.param2);
          // Seen from the other span, kinds 1 and 2 change places.
          mirrored.kind = 3 - mirrored.kind;
          Report(mirrored);
        }
      }
      if (walk == TWalk::Meet && (counted || reported_ > recordsBefore)) return 1;
      if (walk == TWalk::Quick) {
        const int32_t code = QuickCode();
        if (code >= 0) return code;
      }
    }
  }
  if (walk == TWalk::Meet) return 0;
  // Two closed curves must cross an even number of times; Meet, and Quick with a decided code,
  // have returned before this test.
  if (ca->IsClosed() && cb->IsClosed() && (reported_ - r0) % 2 != 0)
    throw std::runtime_error(polyline_text::kOddCurveCrossings);
  return walk == TWalk::Quick ? 0 : RelationCode(r0);
}

bool TKTICurveIntersector::StartRun(TKTCurve* a, TKTCurve* b, TKTIntCurve*& ca, TKTIntCurve*& cb) {
  ca = dynamic_cast<TKTIntCurve*>(a);
  cb = dynamic_cast<TKTIntCurve*>(b);
  if (!ca || !cb || ca->SpanCount() < 1 || cb->SpanCount() < 1) return false;
  // A curve trivially overlaps itself, so the box test is left out for a == b.
  if (a != b && !TKTBox::Overlaps(ca->BoundingBox(), cb->BoundingBox())) return false;
  ResetCounters();
  FCurveA = ca;
  FCurveB = cb;
  FEvalA->SetCurve(ca);
  FEvalB->SetCurve(cb);
  return true;
}

int32_t TKTICurveIntersector::IntersectCurves(TKTCurve* a, TKTCurve* b) {
  TKTIntCurve *ca, *cb;
  if (!StartRun(a, b, ca, cb)) return 0;
  if (a == b && FQuick) return 3;
  return WalkPairs(ca, cb, FQuick ? TWalk::Quick : TWalk::Full);
}

int32_t TKTICurveIntersector::CurvesMeet(TKTCurve* a, TKTCurve* b) {
  TKTIntCurve *ca, *cb;
  if (!StartRun(a, b, ca, cb)) return 0;
  const int32_t saved = Count_;
  int32_t met = 0;
  try {
    met = WalkPairs(ca, cb, TWalk::Meet);
  } catch (...) {
    SetCount(saved);
    throw;
  }
  // Records the walk appended are dropped again, here and on an exception; the caller gets just
  // the yes or no. A handler, if set, is still called.
  SetCount(saved);
  return met;
}

}  // namespace kv
