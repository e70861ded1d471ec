// Technology properties and the referenced technology curve: lookups, reversal, appends, cuts,
// transforms and their stream forms.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/stream.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/ref_tech_curve.h"
#include "geometry/curves/tech_messages.h"
#include "geometry/curves/tech_props.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"
#include "geometry/curves/vector_math.h"

namespace kv::test {
namespace {

using Ranges = std::vector<std::pair<double, int32_t>>;

// Flattens a row to (Param, value) pairs so that a failed comparison shows the whole row. An empty
// property gives an empty list.
Ranges RangesOf(const TKTDiapCrvProp& p) {
  Ranges out;
  for (int32_t i = 0; i < p.Count(); ++i) out.push_back({p.Param(i), p.RangeValue(i)});
  return out;
}

void Fill(TKTDiapCrvProp& p, const Ranges& r) {
  for (const auto& [t, v] : r) p.AppendRange(t, v);
}

// The identity map, for appends whose Params carry over without a shift.
const TKTAbsCrvProp::TMapParam kSame = [](double t) { return t; };

// A polyline of `spans` unit spans along x.
Owned<TKTIntCurve> Line(int32_t spans) {
  // N spans take N + 1 vertices, so Params run from 0 to `spans`. Reversal mirrors about that
  // length: t becomes spans - t.
  Owned<TKTIntCurve> c(new TKTIntCurve(2));
  for (int32_t i = 0; i <= spans; ++i) c->SetVertex(i, {static_cast<double>(i), 0, 0});
  return c;
}

// The ids 1 and 2 are drawn from process-wide state, so these values hold only while nothing
// earlier in the same process has called NewPropId.
TEST(TechProps, IdsComeInOrderAfterTheArcId) {
  EXPECT_EQ(ArcPropId, 0);
  EXPECT_EQ(NewPropId(), 1);
  EXPECT_EQ(NewPropId(), 2);
  TPropIdManager own;
  // A manager of its own starts at 0, independent of the ids drawn above, and Flags must grow to
  // cover every id handed out.
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(own.NewId(), i);
  EXPECT_GE(own.Flags.size(), 40u);
}

// IndexAt gives the last entry whose Param is not above t. Before the first entry it clamps to 0,
// and beyond the last it gives Count, which is not a valid index: here t = 4 gives 3 with three
// entries.
TEST(TechProps, IndexAtAndTruncateAt) {
  TKTDiapCrvProp p(5, nullptr);
  EXPECT_EQ(p.IndexAt(3), 0);
  Fill(p, {{1, 10}, {2, 20}, {3, 30}});
  struct Case {
    double t;
    int32_t index;
  };
  for (const Case c : {Case{0.5, 0}, Case{1, 0}, Case{2, 1}, Case{2.5, 1}, Case{3, 2}, Case{4, 3}})
    EXPECT_EQ(p.IndexAt(c.t), c.index) << c.t;
  p.TruncateAt(4);
  EXPECT_EQ(p.Count(), 3);
  // The entry lying exactly at the cut stays; only those beyond it go.
  p.TruncateAt(2);
  EXPECT_EQ(RangesOf(p), (Ranges{{1, 10}, {2, 20}}));
}

// A range value holds from its Param to the next one, so the mirrored entry starts where the old
// interval ended. On 10 spans, value 2 over 4 to 10 now starts at 10 - 10 = 0, and value 1 over 0
// to 4 starts at 10 - 4 = 6.
TEST(TechProps, RangesReverseIntoTheirMirroredIntervals) {
  auto curve = Line(10);
  TKTDiapCrvProp p(5, curve.get());
  Fill(p, {{0, 1}, {4, 2}});
  p.Reverse();
  EXPECT_EQ(RangesOf(p), (Ranges{{0, 2}, {6, 1}}));
  TKTDiapCrvProp atEnd(5, curve.get());
  // The entry at 10 covers no length, so it has no interval to mirror and drops out.
  Fill(atEnd, {{0, 1}, {4, 2}, {10, 3}});
  atEnd.Reverse();
  EXPECT_EQ(RangesOf(atEnd), (Ranges{{0, 2}, {6, 1}}));
  TKTDiapCrvProp empty(5, curve.get());
  empty.Reverse();
  EXPECT_EQ(empty.Count(), 0);
  // Bare parameters and coordinates take their Params from the end; coordinates swap values.
  TKTCoordCrvProp coords(6, curve.get());
  coords.AppendCoord(1, 0.5, 0.25);
  coords.AppendCoord(3, 7, 8);
  coords.Reverse();
  double a, b;
  coords.Values(0, a, b);
  EXPECT_EQ(coords.Param(0), 7);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(b, 7);
  coords.Values(1, a, b);
  EXPECT_EQ(coords.Param(1), 9);
  EXPECT_EQ(a, 0.25);
  coords.TruncateAt(0);
  EXPECT_EQ(coords.Count(), 2);  // coordinates keep every entry
}

// An append that starts between entries opens with the value in force there. From Param 1 the
// source still has value 1, so the first entry is (1 + 100, 1), and the entry at the end Param 4
// is taken as well.
TEST(TechProps, RangeAppendsMapParamsAndIncludeTheEnd) {
  TKTDiapCrvProp source(5, nullptr);
  Fill(source, {{0, 1}, {2, 2}, {4, 3}});
  const auto shifted = [](double t) { return t + 100; };
  TKTDiapCrvProp a(5, nullptr);
  a.Append(&source, 1, 4, shifted);
  EXPECT_EQ(RangesOf(a), (Ranges{{101, 1}, {102, 2}, {104, 3}}));
  // From beyond the last entry: the last value; an equal value at another Param adds nothing,
  // at the same Param it replaces.
  TKTDiapCrvProp b(5, nullptr);
  b.Append(&source, 9, 10, kSame);
  EXPECT_EQ(RangesOf(b), (Ranges{{9, 3}}));
  b.Append(&source, 12, 12, kSame);
  EXPECT_EQ(RangesOf(b), (Ranges{{9, 3}}));
  // The constant map puts the new value on the existing last Param, 9, which forces the replacing
  // case.
  b.Append(&source, 0, 1, [](double) { return 9.0; });
  EXPECT_EQ(RangesOf(b), (Ranges{{9, 1}}));
  TKTDiapCrvProp none(5, nullptr);
  try {
    b.Append(&none, 0, 1, kSame);
    ADD_FAILURE();
  } catch (const ETechPropError& e) {
    EXPECT_STREQ(e.what(), tech_text::kRangePropUndefined);
  }
  // The id matches and only the class differs. Range rows report that as std::bad_cast, whereas
  // arc rows raise ETechPropError.
  TKTCoordCrvProp other(5, nullptr);
  EXPECT_THROW(b.Append(&other, 0, 1, kSame), std::bad_cast);
}

TEST(TechProps, ArcAppendsCopyArcsAndStopBeforeTheEnd) {
  TCircleCrvProp source(ArcPropId, nullptr);
  // The cast to a const reference makes the temporary addressable. It lives until the end of this
  // statement, so the pointer is good only during the call.
  source.Arcs->PutItem(0, &(const TTechArc&)TTechArc{1, 2, 0, 0, 0, 1, 5});
  Fill(source, {{0, 0}, {2, -1}, {4, 0}});
  TCircleCrvProp a(ArcPropId, nullptr);
  a.Append(&source, 0, 4, kSame);
  EXPECT_EQ(RangesOf(a), (Ranges{{0, 0}, {2, -1}}));  // the entry at 4 is left out
  ASSERT_EQ(a.ArcCount(), 1);
  EXPECT_EQ(a.Arc(0).Radius, 5);
  // Arc values are indexes into the row's own table. The source's index 0 becomes 1 because the
  // target already holds one record, even though both describe the same circle.
  a.Append(&source, 4, 5, [](double t) { return t + 10; });
  EXPECT_EQ(RangesOf(a), (Ranges{{0, 0}, {2, -1}, {14, 1}}));
  EXPECT_EQ(a.ArcCount(), 2);
  // Without a source the arc run is closed.
  a.Append(nullptr, 16, 16, kSame);
  EXPECT_EQ(RangesOf(a).back(), (std::pair<double, int32_t>{16, -1}));
  // The row already ends in -1, so closing it again adds no entry.
  a.Append(nullptr, 17, 17, kSame);
  EXPECT_EQ(a.Count(), 4);
  struct Case {
    TKTAbsCrvProp* source;
    const char* text;
  };
  // One source has the right class but the wrong id, the next the right id but the wrong class.
  // The empty one passes both checks and fails only for want of entries.
  TCircleCrvProp otherId(7, nullptr), empty(ArcPropId, nullptr);
  TKTDiapCrvProp otherClass(ArcPropId, nullptr);
  Fill(otherClass, {{0, 0}});
  for (const Case c : {Case{&otherId, tech_text::kCannotAppendProp}, Case{&otherClass, tech_text::kCannotAppendProp},
                       Case{&empty, tech_text::kArcPropUndefined}}) {
    try {
      a.Append(c.source, 0, 1, kSame);
      ADD_FAILURE() << c.text;
    } catch (const ETechPropError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST(TechProps, ArcsReverseAndTransform) {
  auto curve = Line(4);
  TCircleCrvProp p(ArcPropId, curve.get());
  p.Arcs->PutItem(0, &(const TTechArc&)TTechArc{1, 2, 0, 0, 0, 1, 5});
  Fill(p, {{0, 0}, {2, -1}});
  p.Reverse();
  EXPECT_EQ(RangesOf(p), (Ranges{{0, -1}, {2, 0}}));
  EXPECT_EQ(p.Arc(0).Radius, -5);
  TMat4 m;
  MatIdentity(m);
  m[0][0] = m[1][1] = m[2][2] = 2;
  // Translation sits in row 3, as points multiply from the left: the centre x is 1 * 2 + 10 = 12.
  // The axis is scaled with the rest and not normalised, and the radius keeps its reversed sign,
  // -5 * 2 = -10.
  m[3][0] = 10;
  p.Transform(m);
  EXPECT_FLOAT_EQ(p.Arc(0).CenterX, 12);
  EXPECT_FLOAT_EQ(p.Arc(0).CenterY, 4);
  EXPECT_FLOAT_EQ(p.Arc(0).AxisZ, 2);
  EXPECT_FLOAT_EQ(p.Arc(0).Radius, -10);
}

// A referenced technology curve over four unit spans with a range row and an arc row.
Owned<TKTRefTechCurve> TechLine() {
  // The arc row is symmetric about the middle of the four spans, so reversal leaves its entries
  // equal and shows only in the radius sign. The range row has id 4 but index 1, which keeps
  // lookup by id distinct from lookup by position.
  auto line = Line(4);
  Owned<TKTRefTechCurve> c(new TKTRefTechCurve(line.get()));
  auto* arcs = new TCircleCrvProp(ArcPropId, c.get());
  arcs->Arcs->PutItem(0, &(const TTechArc&)TTechArc{2, -3, 0, 0, 0, 1, 3.5f});
  Fill(*arcs, {{0, -1}, {1, 0}, {3, -1}});
  auto* ranges = new TKTDiapCrvProp(4, c.get());
  Fill(*ranges, {{0, 7}, {2, 8}});
  c->Props = {arcs, ranges};
  return c;
}

TEST(RefTechCurve, FindsPropsAndKnowsItsExactArcs) {
  Owned<TKTRefTechCurve> c = TechLine();
  EXPECT_EQ(c->PropHigh(), 1);
  EXPECT_EQ(c->FindProp(4), c->PropByIndex(1));
  EXPECT_EQ(c->FindProp(ArcPropId), c->PropByIndex(0));
  EXPECT_EQ(c->FindProp(3), nullptr);
  EXPECT_EQ(c->PropByIndex(2), nullptr);
  EXPECT_TRUE(c->HasExactArcs());
  auto* arcs = static_cast<TCircleCrvProp*>(c->PropByIndex(0));
  arcs->Arcs->SetCount(0);
  EXPECT_FALSE(c->HasExactArcs());  // entries without arc records
  arcs->Clear();
  arcs->Arcs->PutItem(0, &(const TTechArc&)TTechArc{});
  EXPECT_FALSE(c->HasExactArcs());  // arc records without entries
  TKTRefTechCurve bare;
  EXPECT_FALSE(bare.HasExactArcs());
}

TEST(RefTechCurve, KeepsItsPropsInStepWhenReversedAndCut) {
  Owned<TKTRefTechCurve> c = TechLine();
  c->Reverse();
  EXPECT_EQ(RangesOf(*static_cast<TKTDiapCrvProp*>(c->FindProp(4))), (Ranges{{0, 8}, {2, 7}}));
  auto* arcs = static_cast<TCircleCrvProp*>(c->FindProp(ArcPropId));
  EXPECT_EQ(RangesOf(*arcs), (Ranges{{0, -1}, {1, 0}, {3, -1}}));
  EXPECT_EQ(arcs->Arc(0).Radius, -3.5f);
  TKTPointD3 first;
  c->GetVertex(0, first);
  EXPECT_EQ(first.x, 4);
  c->CutAt(4);  // at the end: nothing changes
  EXPECT_EQ(c->SpanCount(), 4);
  // After the reversal x runs from 4 down to 0, so Param 1.5 lies at x = 4 - 1.5 = 2.5. The arc
  // entry at 3 falls beyond the cut.
  c->CutAt(1.5);
  TKTPointD3 last;
  c->GetVertex(c->SpanCount(), last);
  EXPECT_EQ(last.x, 2.5);
  EXPECT_EQ(RangesOf(*arcs), (Ranges{{0, -1}, {1, 0}}));
  c->CutAt(0);
  EXPECT_EQ(c->Referenced(), nullptr);
  EXPECT_EQ(c->PropHigh(), -1);
}

TEST(RefTechCurve, SimilaritiesScaleTheArcsInThePlane) {
  Owned<TKTRefTechCurve> c = TechLine();
  // With row vectors (x, y) goes to (-2y + 1, 2x + 1), so the centre (2, -3) lands on (7, 5). The
  // determinant is 4: no mirroring, so the radius stays positive at 3.5 * 2.
  TMat3 m{{{0, 2, 0}, {-2, 0, 0}, {1, 1, 1}}};  // a quarter turn, doubled, then shifted
  c->Transform2D(m);
  const TTechArc& arc = static_cast<TCircleCrvProp*>(c->FindProp(ArcPropId))->Arc(0);
  EXPECT_FLOAT_EQ(arc.CenterX, 2 * 3 + 1);
  EXPECT_FLOAT_EQ(arc.CenterY, 2 * 2 + 1);
  EXPECT_NEAR(arc.Radius, 7, 1e-5);
}

TEST(RefTechCurve, ClonesAndStreamsKeepGeometryAndProps) {
  Owned<TKTRefTechCurve> c = TechLine();
  auto* coords = new TKTCoordCrvProp(6, c.get());
  coords->AppendCoord(0.5, 1.25, -2);
  // The empty slot must survive cloning, or the coordinates would move from index 3 to 2.
  c->Props.push_back(nullptr);
  c->Props.push_back(coords);
  Owned<TKTEntity> clone(c->Clone());
  auto* copy = dynamic_cast<TKTRefTechCurve*>(clone.get());
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->SpanCount(), 4);
  ASSERT_EQ(copy->PropHigh(), 3);
  EXPECT_EQ(copy->PropByIndex(2), nullptr);
  auto* arcs = dynamic_cast<TCircleCrvProp*>(copy->PropByIndex(0));
  ASSERT_TRUE(arcs);
  // A cloned property must point at the new curve, not at the one it was copied from.
  EXPECT_EQ(arcs->Owner, copy);
  EXPECT_EQ(RangesOf(*arcs), (Ranges{{0, -1}, {1, 0}, {3, -1}}));
  ASSERT_EQ(arcs->ArcCount(), 1);
  EXPECT_EQ(arcs->Arc(0).Radius, 3.5f);
  EXPECT_EQ(RangesOf(*dynamic_cast<TKTDiapCrvProp*>(copy->PropByIndex(1))), (Ranges{{0, 7}, {2, 8}}));
  auto* coordCopy = dynamic_cast<TKTCoordCrvProp*>(copy->PropByIndex(3));
  ASSERT_TRUE(coordCopy);
  double a, b;
  coordCopy->Values(0, a, b);
  EXPECT_EQ(a, 1.25);
  EXPECT_EQ(b, -2);
  // CreateFrom clones the properties too.
  Owned<TKTCurve> made(c->CreateFrom(*c));
  EXPECT_TRUE(static_cast<TKTRefTechCurve*>(made.get())->HasExactArcs());

  // The body: the entity part (nothing), kind 2, the polyline, PropHigh, kinds and bodies.
  TMemoryStream stream;
  c->SaveToStream(stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[0], 2);
  TMemoryStream polyline;
  static_cast<TKTIntCurve*>(c->Referenced())->SaveToStream(polyline);
  // The polyline is saved alone to learn its length, so the offsets below follow any change in its
  // size. The leading 1 is the kind byte.
  size_t at = 1 + polyline.Bytes().size();
  int32_t high;
  std::memcpy(&high, &bytes[at], 4);
  EXPECT_EQ(high, 3);
  EXPECT_EQ(bytes[at + 4], 3);  // the exact arcs first
  TMemoryStream arcBody;
  c->PropByIndex(0)->SaveToStream(arcBody);
  // Skips the 4 bytes of PropHigh, the kind byte and the arc body, to land on the kind of the
  // second property.
  at += 5 + arcBody.Bytes().size();
  EXPECT_EQ(bytes[at], 1);
  int32_t id;
  std::memcpy(&id, &bytes[at + 1], 4);
  EXPECT_EQ(id, 4);
  int32_t itemSize;
  std::memcpy(&itemSize, &bytes[at + 5], 4);
  // Twelve bytes is what a double and an int32_t take with no padding.
  EXPECT_EQ(itemSize, 12);
}

}  // namespace
}  // namespace kv::test
