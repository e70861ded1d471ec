/*
 * Keeps planar regions in the GM3 store and writes contour references and crossing points into
 * sets. A region is either newly made or opened with a lock, and ends by being stored, which
 * unlocks it, or by being freed or discarded. Set output goes through a writer that must be opened
 * first and carries the next cell index and the running ordinal from one reference to the next.
 * Conversions of operand numbers clamp instead of overflowing.
 */
#include "geometry/solids/statements/kgm_regions.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/contour_crossings.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {

constexpr int16_t kRegionContourTag = 12, kRegionBmapTag = 107, kRegionNumbrTag = 162, kRegionOperandTag = 114, kRegionSetTag = 101;

int32_t RegionRounded(double v) {
  if (!std::isfinite(v)) return 0;
  return std::fabs(v) < 2e9 ? static_cast<int32_t>(std::lround(v)) : (v < 0 ? -2000000000 : 2000000000);
}
// Drops the fraction where RegionRounded goes to the nearest: 2.7 gives 2 here and 3 there.
int32_t RegionTruncated(double v) {
  if (!std::isfinite(v)) return 0;
  return std::fabs(v) < 2e9 ? static_cast<int32_t>(std::trunc(v)) : (v < 0 ? -2000000000 : 2000000000);
}
double RegionCellNumber(int32_t i) { return OperandBus.Cells[i].Number(); }
// Keeps the low eight bits, so 300 gives 44 and -1 gives 255.
uint8_t RegionColourByte(double v) { return static_cast<uint8_t>(RegionTruncated(v) & 0xFF); }

void RegionPutCell(SetHeap& sets, int32_t set, uint16_t index, int16_t tagValue, double value) {
  TOperandCell cell{};
  cell.Tag = tagValue;
  cell.SetNumber(value);
  sets.PutElement(set, index, &cell);
}

}  // namespace

// A true result leaves the region locked, and the caller must end with KgmStoreRegion or
// KgmDiscardRegion.
bool KgmOpenRegion(TKgmRegion& region, int32_t number) {
  int32_t block = 0;
  const uint8_t before = ErrorByte;
  if (Gm3Store()) Gm3GetObject(gm3kind::Modeller, static_cast<uint16_t>(number), &block);
  // A failed lookup leaves block at 0 and is reported as pending error 3 alone, so ErrorByte
  // returns to its earlier value.
  ErrorByte = before;
  if (block <= 0 || !KgmLockRegion(region, block, number)) {
    region = {};
    KgmPendingError = 3;
    return false;
  }
  return true;
}

void KgmStoreRegion(TKgmRegion& region) {
  // The block is written while the region still holds it, before the unlock.
  if (Gm3Store()) Gm3PutObject(gm3kind::Modeller, static_cast<uint16_t>(region.Number), &region.Block);
  KgmUnlockRegion(region);
}

void KgmDiscardRegion(TKgmRegion& region) {
  // The number is copied first because the region is given up by KgmFreeRegion before the store is
  // updated.
  const int32_t number = region.Number;
  KgmFreeRegion(region);
  if (number > 0 && Gm3Store()) {
    const int32_t none = 0;
    Gm3PutObject(gm3kind::Modeller, static_cast<uint16_t>(number), &none);
  }
}

bool KgmContoursCrossByGps(const TKgmRegionContour& a, const TKgmRegionContour& b) {
  const uint8_t before = ErrorByte;
  // The contour pair is passed in the shared GpsK entries 1 and 2, whose previous contents are
  // lost. ErrorByte is cleared for the call so that an earlier error cannot influence it, then put
  // back.
  GpsK[1] = {0, a.First, a.Last};
  GpsK[2] = {0, b.First, b.Last};
  GpsN = 1;
  ErrorByte = 0;
  const int32_t found = GpsContourContourIntersections();
  ErrorByte = before;
  return found > 0;
}

bool KgmOpenContourSet(TKgmContourSetWriter& writer, int32_t setNumber) {
  writer = {};
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) {
    KgmPendingError = 1;
    return false;
  }
  SetHeap& sets = *stores->Sets;
  if (const TSetDesc* d = sets.FindSet(setNumber)) {
    // An existing set is extended, not emptied: with 8 elements, writing starts at 9. The ordinal
    // still starts afresh with each opened writer.
    writer.NextIndex = static_cast<uint16_t>(d->Count + 1);
  } else {
    sets.NewSet(setNumber, sizeof(TOperandCell));
    writer.NextIndex = 1;
  }
  writer.SetNumber = setNumber;
  writer.Open = true;
  return true;
}

namespace {
// Four cells of one reference: the kind's tag with the next ordinal, two numbers and 0.
void RegionAppendReference(TKgmContourSetWriter& writer, int16_t kind, double u, double v) {
  if (!writer.Open) return;
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return;
  if (writer.NextIndex > 65535 - 3) {
    KgmPendingError = 52;
    return;
  }
  SetHeap& sets = *stores->Sets;
  // The ordinal counts references while the index counts cells: in a new set the third reference
  // has ordinal 3 and starts at index 9.
  ++writer.Ordinal;
  RegionPutCell(sets, writer.SetNumber, writer.NextIndex++, kind, writer.Ordinal);
  RegionPutCell(sets, writer.SetNumber, writer.NextIndex++, tag::Number, u);
  RegionPutCell(sets, writer.SetNumber, writer.NextIndex++, tag::Number, v);
  RegionPutCell(sets, writer.SetNumber, writer.NextIndex++, tag::Number, 0);
}
}  // namespace

void KgmAddContourRef(TKgmContourSetWriter& writer, int32_t first, int32_t last) {
  if (first >= last) return;
  RegionAppendReference(writer, kRegionContourTag, first, last);
}

int32_t KgmContourIntersections(int32_t first, int32_t last, int32_t setNumber, double a, double b, double c) {
  constexpr int16_t kPointTag = 1;
  TKgmContourSetWriter writer;
  if (!KgmOpenContourSet(writer, setNumber)) return 0;
  // The contour is cleaned only after the set is open, so a failed opening leaves it unchanged.
  KgmCleanContour(first, last);
  const std::vector<TKgmCrossing> points = KgmContourLineCrossings(first, last, a, b, c);
  for (const TKgmCrossing& p : points) RegionAppendReference(writer, kPointTag, p.X, p.Y);
  return static_cast<int32_t>(points.size());
}

// Works in two passes: the first counts contour operands to size the region, the second fills it.
// Operand errors in the second pass free the block without writing to the region number, while an
// open or crossing region is discarded, which also writes block 0 under it.
void KgmAaRegionStatement(int32_t p, int32_t c) {
  const int32_t number = RegionTruncated(RegionCellNumber(p + 1));
  int count = 0;
  for (int32_t i = p + 3; i <= c; ++i)
    if (OperandBus.Cells[i].Tag == kRegionContourTag) ++count;
  if (count == 0) {
    KgmPendingError = 2;
    return;
  }
  // A region of more contours than the byte links can name is refused before anything is kept.
  TKgmRegion region;
  if (count > KgmRegionContourLimit || !KgmNewRegion(region, count, number)) {
    KgmPendingError = 2;
    return;
  }
  // Mode and colour carry over: an operand that sets them applies to the contours after it until
  // the next such operand. Contours before the first one get mode 1 and colour 7.
  uint8_t mode = 1, colour[3] = {7, 0, 0};
  int k = 0;
  for (int32_t i = p + 3; i <= c;) {
    const int16_t t = OperandBus.Cells[i].Tag;
    if (t == kRegionContourTag && i + 2 <= c) {
      TKgmRegionContour& e = region[++k];
      e.First = RegionRounded(RegionCellNumber(i + 1));
      e.Last = RegionRounded(RegionCellNumber(i + 2));
      e.ColourMode = mode;
      std::memcpy(e.Colour, colour, 3);
      i += 4;
    } else if (t == kRegionBmapTag) {
      const auto texture = static_cast<uint16_t>(RegionTruncated(RegionCellNumber(i)));
      mode = 2;
      // The 16-bit number is split low byte first: 300 is stored as 44 and 1.
      colour[0] = static_cast<uint8_t>(texture & 0xFF);
      colour[1] = static_cast<uint8_t>(texture >> 8);
      colour[2] = 0;
      ++i;
    } else if (t == kRegionNumbrTag) {
      // Three numbers in a row form one colour of three bytes; otherwise the first is taken alone
      // and the next cell is judged as a new operand.
      if (i + 2 <= c && BusCellIsNumber(i + 1) && BusCellIsNumber(i + 2)) {
        mode = 3;
        for (int j = 0; j < 3; ++j) colour[j] = RegionColourByte(RegionCellNumber(i + j));
        i += 3;
      } else {
        mode = 1;
        colour[0] = RegionColourByte(RegionCellNumber(i));
        colour[1] = colour[2] = 0;
        ++i;
      }
    } else {
      KgmFreeRegion(region);
      KgmPendingError = 2;
      return;
    }
  }
  if (k != count) {  // a contour operand cut short by the statement's end
    KgmFreeRegion(region);
    KgmPendingError = 2;
    return;
  }
  KgmRegionBoxes(region);
  if (!KgmRegionClosed(region)) {
    KgmDiscardRegion(region);
    KgmPendingError = 7;
    return;
  }
  if (KgmRegionCrossing(region, KgmContoursCrossByGps)) {
    KgmDiscardRegion(region);
    KgmPendingError = 8;
    return;
  }
  // The tree is built only from contours already found closed and free of crossings.
  KgmBuildRegionTree(region);
  KgmStoreRegion(region);
}

void KgmBoundStatement(int32_t p, int32_t c) {
  if (p + 2 > c || OperandBus.Cells[p + 1].Tag != kRegionOperandTag || OperandBus.Cells[p + 2].Tag != kRegionSetTag) {
    KgmPendingError = 2;
    return;
  }
  TKgmRegion region;
  if (!KgmOpenRegion(region, RegionRounded(RegionCellNumber(p + 1)))) return;
  TKgmContourSetWriter writer;
  if (KgmOpenContourSet(writer, RegionRounded(RegionCellNumber(p + 2))))
    for (int i = 1; i <= region.Count; ++i) KgmAddContourRef(writer, region[i].First, region[i].Last);
  // Runs even when the set could not be opened, since the region would otherwise stay locked.
  KgmStoreRegion(region);
}

}  // namespace kv
