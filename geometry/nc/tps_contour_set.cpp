// SET n of TURN, MILL and AUTO: the working contour written to the element file and each of
// its contours listed in set n of the SETS store as four cells {K, number}, {first}, {last},
// {0}, the way a contour operand is written.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "runtime/image/operand_cell.h"
#include "runtime/io/gps_file.h"
#include "runtime/sets/sets_stores.h"

namespace kv::tps {

namespace {

// Element `index` of set `id` := the cell; false when the store refuses it.
bool SetAppend(SetHeap& heap, int32_t id, uint16_t elemSize, int32_t index, const TOperandCell& cell) {
  if (index > 65535) return false;
  std::vector<uint8_t> element(std::max<size_t>(elemSize, sizeof cell), 0);
  std::memcpy(element.data(), &cell, sizeof cell);
  return heap.PutElement(id, static_cast<uint16_t>(index), element.data()) != 0 && ErrorByte == 0;
}

}  // namespace

void TpsWorkingContourToSet(int32_t setNumber) {
  const std::vector<TGpsElement>& w = Tps().WorkingContour;
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) {
    ErrorByte = err::tps::BadOperand;  // no set store to list them in
    return;
  }
  SetHeap& heap = *stores->Sets;
  if (!heap.FindSet(setNumber)) heap.NewSet(setNumber, sizeof(TOperandCell));
  TSetDesc* d = heap.FindSet(setNumber);
  if (!d || ErrorByte != 0) return;
  const uint16_t elemSize = d->ElemSize;
  int32_t index = d->Count;
  int32_t contour = 0;
  GpsWritePos = std::max(GpsWritePos, GpsHighWater);
  int32_t first = GpsWritePos;
  for (const TGpsElement& e : w) {
    if (!GpsWriteElement(e, GpsWritePos)) return;
    if (std::abs(e.Kind) != 1) continue;
    const int32_t last = GpsWritePos - 1;
    const TOperandCell cells[4] = {MakeCell(kContour, ++contour), MakeCell(tag::Number, first),
                                   MakeCell(tag::Number, last), MakeCell(tag::Number, 0)};
    for (const TOperandCell& c : cells)
      if (!SetAppend(heap, setNumber, elemSize, ++index, c)) return;
    first = GpsWritePos;
  }
}

}  // namespace kv::tps
