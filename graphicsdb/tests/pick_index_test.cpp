// Picks and snaps through the pick index against the walk of the whole segment, the oracle: random
// drawings of every kind the picks meet, random picks, and the same again after records are
// added, changed and erased.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/search/dog_crossing_snap.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_point.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/search/dog_snap.h"
#include "graphicsdb/tests/search_fixture.h"

namespace kv::test {
namespace {

// What a search leaves behind.
struct TOutcome {
  bool Found = false;
  double Distance = 0, Best = 0, X = 0, Y = 0;
  int32_t AdrPage = 0, AdrOffset = 0, AtPage = 0, AtOffset = 0;
  int32_t CaughtCode = 0, CaughtPage = 0, CaughtOffset = 0, ModelId = 0;
  std::string ModelName;
  size_t Hatches = 0;
  bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TOutcome& o) {
  return os << (o.Found ? "found " : "none ") << o.AdrPage << ":" << o.AdrOffset << " d " << o.Distance << " best "
            << o.Best << " at " << o.X << "," << o.Y << " caught " << o.CaughtCode << "@" << o.CaughtPage << ":"
            << o.CaughtOffset << " model " << o.ModelId << " '" << o.ModelName << "' end " << o.AtPage << ":"
            << o.AtOffset << " hatches " << o.Hatches;
}

enum TSearch { kElement, kCharPoint, kOnElement, kElementFiltered, kSnap, kCrossing, kSearches };

// The picking filters with models and colour 3 kept out.
const TDogFindFilters& NoModels() {
  static const TDogFindFilters filters = [] {
    TDogFindFilters f;
    f.Type.Bits[kDogModel / 8] = static_cast<uint8_t>(~(1 << (kDogModel % 8)));
    f.Colour.Bits[0] = static_cast<uint8_t>(~(1 << 3));
    return f;
  }();
  return filters;
}

class PickIndex : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    DogFindFilters = NoModels;
  }
  void TearDown() override {
    DogFindFilters = previousFilters_;
    DogPickIndexOn = true;
    SearchTest::TearDown();
  }

  double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  int N(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

  TDogAddress Add(const TDogAddress& at) {
    all_.push_back(at);
    return at;
  }

  void AddContour(double x, double y) {
    TDogKont k{};
    k.Head.Code = kDogKont;
    k.Head.Layer = 1;
    k.Head.LineType = 1;
    k.Count = 3;
    Add(Append(k));
    auto element = [](uint8_t code, double ex, double ey, double cx, double cy, double r) {
      TDogContourElement e{};
      e.Code = code;
      e.X = Real48Encode(ex), e.Y = Real48Encode(ey);
      e.A = Real48Encode(cx), e.B = Real48Encode(cy), e.C = Real48Encode(r);
      return e;
    };
    const double s = U(2, 30);
    Append(element(2, x, y, 0, 0, 0));
    Append(element(3, x + s, y, x + s, y + s / 2, s / 2));  // a half circle up to (x + s, y + s)
    Append(element(1, x + s, y + s, 0, 0, 0));
  }

  // One random record (or a small group) somewhere in the square 0..1000.
  void AddRandom() {
    const double x = U(0, 1000), y = U(0, 1000);
    switch (N(0, 11)) {
      case 0:
      case 1:
      case 2:
        Add(Append(Line(x, y, x + U(-40, 40), y + U(-40, 40))));
        break;
      case 3:
        Add(Append(CircleOf(x, y, U(0.5, 30))));
        break;
      case 4:
        Add(Append(ArcOf(x, y, U(0.5, 30), U(0, 3), U(3, 6))));
        break;
      case 5: {
        TDogBox b{};
        b.Head.Code = kDogBox;
        b.Head.Layer = 1;
        b.Head.LineType = 1;
        b.X = Real48Encode(x), b.Y = Real48Encode(y), b.Angle = Real48Encode(U(0, 3));
        b.Width = Real48Encode(U(1, 30)), b.Height = Real48Encode(U(1, 30));
        Add(Append(b));
        break;
      }
      case 6:
        AddContour(x, y);
        break;
      case 7: {
        TDogString t{};
        t.Head.Code = kDogString;
        t.Head.Layer = 1;
        t.X = Real48Encode(x), t.Y = Real48Encode(y), t.Height = Real48Encode(U(1, 8));
        t.Angle = Real48Encode(U(0, 1));
        t.Text = "A12";
        Add(Append(t));
        break;
      }
      case 8: {
        Add(Append(ModelHeader(static_cast<uint32_t>(N(1, 50)), "M" + std::to_string(N(1, 9)))));
        for (int i = N(1, 4); i > 0; --i) {
          TDogCut c = Line(x + U(-5, 5), y + U(-5, 5), x + U(-20, 20), y + U(-20, 20));
          c.Head.Color = static_cast<uint8_t>(N(0, 1) ? 7 : 3);
          Add(Append(c));
        }
        TDogModelEnd end{kDogModelEnd, {0, 0}, 1};
        Add(Append(end));
        break;
      }
      case 9: {
        TDogHatch h{};
        h.Head.Code = kDogHatch;
        h.Head.Layer = 1;
        const TDogAddress owner = Add(Append(h));
        for (int i = N(1, 3); i > 0; --i) {
          TDogHatchLine cut = HatchLineOf(owner);
          const double yy = y + i * 2;
          cut.X1 = Real48Encode(x), cut.Y1 = Real48Encode(yy), cut.X2 = Real48Encode(x + 20), cut.Y2 = Real48Encode(yy);
          Add(Append(cut));
        }
        break;
      }
      case 10: {  // on another layer, which the segment shows or not
        TDogCut c = Line(x, y, x + 10, y + 10);
        c.Head.Layer = static_cast<uint8_t>(N(2, 3));
        Add(Append(c));
        break;
      }
      default:  // on a pick spot of the last one
        if (!all_.empty()) Add(Append(Line(x, y, x + 1, y + 1)));
    }
  }

  void Fill(int n) {
    for (int i = 0; i < n; ++i) AddRandom();
    DogFlushPage();
  }

  TOutcome Run(TSearch search, double x, double y, const TDogCodeSet& codes) {
    DogFind.FindedAdr = {-1, 0};
    DogFind.Caught = {};
    DogFind.FindX = x;
    DogFind.FindY = y;
    DogFind.FindCodes = codes;
    TOutcome o;
    if (search == kElement) o.Found = DogFindElement(o.Distance, false);
    else if (search == kElementFiltered) o.Found = DogFindElement(o.Distance, true);
    else if (search == kCrossing) o.Found = DogPointOfCrossing(x, y), o.Distance = x + y;
    else if (search == kSnap) {
      // Characteristic points or not, middle points and nearest points on elements (the
      // crossings are kCrossing's).
      DogSnap.X = x, DogSnap.Y = y;
      DogSnap.SkipActiveSet = false;
      DogSnap.RangeEnd = {-1, 0};
      DogSnap.Set[0] = static_cast<uint8_t>(charPoints_ << 1 | 1 << 2 | 1 << 5);
      o.Found = DogSnapSearch() != 0;
      o.Distance = DogSnap.CaughtX + DogSnap.CaughtY;
    }
    else if (search == kCharPoint) o.Found = FindNearestCharPoint();
    else o.Found = FindNearestOnElement();
    o.Best = DogFind.FindBestDist;
    o.X = DogFind.FindX, o.Y = DogFind.FindY;
    o.AdrPage = DogFind.FindedAdr.Page, o.AdrOffset = DogFind.FindedAdr.Offset;
    o.AtPage = Dog.CurrentPage, o.AtOffset = Dog.Offset;
    o.CaughtCode = DogFind.Caught.Code, o.CaughtPage = DogFind.Caught.Page, o.CaughtOffset = DogFind.Caught.Offset;
    o.ModelId = DogFind.FindedModelId;
    o.ModelName = DogFind.FindedModelName;
    o.Hatches = DogFind.FindHatchList.size();
    return o;
  }

  // Random picks, half of them near a record's place, each by the walk and by the index.
  void ComparePicks(int picks) {
    const TDogCodeSet sets[] = {TDogCodeSet::All(), TDogCodeSet::Of({kDogCut}),
                                TDogCodeSet::Of({kDogCut, kDogCrk, kDogArc, kDogBox, kDogKont}),
                                TDogCodeSet::Of({kDogString, kDogHatch, kDogHatchLine})};
    const int zones[] = {1, 4, 10, 30};
    uint64_t walkLoads = 0, indexLoads = 0;
    int found = 0;
    for (int i = 0; i < picks; ++i) {
      double x = U(-50, 1050), y = U(-50, 1050);
      if (i % 2 && !all_.empty()) {
        const TDogAddress at = all_[static_cast<size_t>(N(0, static_cast<int>(all_.size()) - 1))];
        if (DogSetPointer(at.Page, at.Offset) && DogCode() == kDogCut) {
          const TDogCut& c = *reinterpret_cast<const TDogCut*>(DogRecordPtr());
          x = R(c.X1) + U(-3, 3), y = R(c.Y1) + U(-3, 3);
        }
      }
      const TSearch search = static_cast<TSearch>(i / 2 % kSearches);
      const TDogCodeSet& codes = sets[N(0, 3)];
      DogFind.FindZonePixels = zones[N(0, 3)];
      charPoints_ = N(0, 1);
      DogPickIndexOn = false;
      const uint64_t before = Dog.PageLoads;
      const TOutcome walked = Run(search, x, y, codes);
      walkLoads += Dog.PageLoads - before;
      DogPickIndexOn = true;
      const uint64_t middle = Dog.PageLoads;
      const TOutcome indexed = Run(search, x, y, codes);
      indexLoads += Dog.PageLoads - middle;
      ASSERT_EQ(indexed, walked) << "pick " << i << " search " << search << " at " << x << "," << y;
      found += walked.Found;
    }
    EXPECT_GT(found, picks / 5);                 // the picks meet records, not only empty space
    EXPECT_LT(indexLoads * 3, walkLoads);        // and the index answers without the walk
  }

  int charPoints_ = 0;  // the snap tries characteristic points first
  TDogFindFiltersHook previousFilters_ = DogFindFilters;
  std::mt19937 rng_{81};
  std::vector<TDogAddress> all_;
};

TEST_F(PickIndex, FindsWhatTheWalkFindsOnRandomPicks) {
  // Layer 2 shown, layer 3 hidden.
  DogReadPage(0);
  TDogSegmentHeaderEdit head(Dog.Page);
  head.VisibleAt()[0] |= 1 << 2;
  head.VisibleAt()[0] &= static_cast<uint8_t>(~(1 << 3));
  Dog.Dirty = 1;
  DogSegmEnd();
  Fill(3000);
  ASSERT_GT(DogPageCount(), 30);
  ComparePicks(600);
}

TEST_F(PickIndex, StaysRightWhenRecordsAreAddedChangedAndErased) {
  Fill(2000);
  ComparePicks(150);

  // Added at the end.
  DogReadPage(0);
  DogSegmEnd();
  Fill(300);
  ComparePicks(150);

  // Moved: lines put elsewhere in place.
  for (int i = 0; i < 200; ++i) {
    const TDogAddress at = all_[static_cast<size_t>(N(0, static_cast<int>(all_.size()) - 1))];
    if (!DogSetPointer(at.Page, at.Offset) || DogCode() != kDogCut) continue;
    TDogCut& c = *reinterpret_cast<TDogCut*>(DogRecordPtr());
    c.X1 = Real48Encode(U(0, 1000)), c.Y1 = Real48Encode(U(0, 1000));
    Dog.Dirty = 1;
  }
  DogFlushPage();
  ComparePicks(150);

  // Erased.
  for (int i = 0; i < 300; ++i) {
    const size_t k = static_cast<size_t>(N(0, static_cast<int>(all_.size()) - 1));
    const TDogAddress at = all_[k];
    if (DogSetPointer(at.Page, at.Offset) && DogCode() != kDogFiller) DogDeleteRecordAt(false, at.Page, at.Offset);
  }
  DogFlushPage();
  ComparePicks(150);

  // A base opened again from its file.
  Reopen();
  ComparePicks(60);
}

TEST_F(PickIndex, ALineMovedUnderThePickIsFoundThere) {
  const TDogAddress first = Add(Append(Line(0, 0, 1, 1)));
  Fill(1500);
  double d = 0;
  DogFind.FindX = 2000, DogFind.FindY = 2000;
  DogFind.FindCodes = TDogCodeSet::Of({kDogCut});
  ASSERT_FALSE(DogFindElement(d, false));  // the index is made
  // The first line moved to the pick, its page left in the work page unwritten.
  ASSERT_TRUE(DogSetPointer(first.Page, first.Offset));
  TDogCut& c = *reinterpret_cast<TDogCut*>(DogRecordPtr());
  c.X1 = Real48Encode(1995), c.Y1 = Real48Encode(2000), c.X2 = Real48Encode(2005), c.Y2 = Real48Encode(2000);
  Dog.Dirty = 1;
  DogFind.FindX = 2000, DogFind.FindY = 2001;
  ASSERT_TRUE(DogFindElement(d, false));
  EXPECT_EQ(DogFind.FindedAdr.Page, first.Page);
  EXPECT_EQ(DogFind.FindedAdr.Offset, first.Offset);
  EXPECT_DOUBLE_EQ(d, 1);
}

// The area search the hatch boundary makes, up to the record before which it looks: the
// same records and the same stop as the walk, from the index as made and as held.
TEST_F(PickIndex, AreaSearchesUpToARecordFindWhatTheWalkFinds) {
  Fill(2500);
  auto search = [&](double x, double y, double side, const TDogAddress& last, TDogAddress& stop) {
    DogFind.FindRangeR = {true, last.Page, last.Offset};
    std::vector<TDogAddress> found;
    DogFindInArr(x, y, x + side, y + side, found);
    DogFind.FindRangeR = {};
    stop = {Dog.CurrentPage, Dog.Offset};
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const TDogAddress& a : found) out.emplace_back(a.Page, a.Offset);
    return out;
  };
  const TDogCodeSet boundary = TDogCodeSet::Of({kDogCut, kDogCrk, kDogArc, kDogBox, kDogKont});
  size_t met = 0;
  for (int held = 0; held < 2; ++held) {
    DogPickIndexHold(held == 1);
    for (int i = 0; i < 200; ++i) {
      const double x = U(-50, 1000), y = U(-50, 1000), side = U(1, 80);
      // A recorded place, or one past the end of a page's records.
      TDogAddress last = all_[static_cast<size_t>(N(0, static_cast<int>(all_.size()) - 1))];
      if (i % 7 == 0) last.Offset = kDogPageSize - 1;
      DogFind.FindCodes = i % 2 ? boundary : TDogCodeSet::All();
      TDogAddress walkedStop{}, indexedStop{};
      DogPickIndexOn = false;
      const auto walked = search(x, y, side, last, walkedStop);
      DogPickIndexOn = true;
      const uint64_t loads = Dog.PageLoads;
      const auto indexed = search(x, y, side, last, indexedStop);
      ASSERT_EQ(indexed, walked) << "search " << i << (held ? " held" : "");
      EXPECT_EQ(indexedStop.Page, walkedStop.Page) << i;
      EXPECT_EQ(indexedStop.Offset, walkedStop.Offset) << i;
      if (i > 0) {
        EXPECT_LT(Dog.PageLoads - loads, 40u) << i;
      }
      met += !walked.empty();
    }
    // Held, records behind the end are not asked about by such a search: a cut there changes
    // nothing that is found.
    if (!held) continue;
    DogReadPage(0);
    DogSegmEnd();
    TDogHatchLine cut = HatchLineOf(all_.front());
    cut.X1 = Real48Encode(500), cut.Y1 = Real48Encode(500), cut.X2 = Real48Encode(510), cut.Y2 = Real48Encode(510);
    Append(cut);
    DogFlushPage();
    DogFind.FindCodes = boundary;
    TDogAddress walkedStop{}, indexedStop{};
    DogPickIndexOn = false;
    const auto walked = search(490, 490, 30, all_.back(), walkedStop);
    DogPickIndexOn = true;
    EXPECT_EQ(search(490, 490, 30, all_.back(), indexedStop), walked);
  }
  DogPickIndexHold(false);
  EXPECT_GT(met, 60u);
}

}  // namespace
}  // namespace kv::test
