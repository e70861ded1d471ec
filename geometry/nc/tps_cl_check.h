#pragma once
// Checks of CL data from outside before any of it is replayed: every number word finite, every
// record whole, and a technology's CL file and store telling the same path. The replay then
// writes all of a technology or none of it.
#include <cstdint>
#include <string>

#include "core/stream.h"
#include "geometry/nc/tcld.h"

namespace kv {

// The moves a CL file or a store holds: the points of its 3-axis motion records and its arcs.
struct TTpsMoves {
  int64_t Points = 0, Arcs = 0;
  bool operator==(const TTpsMoves&) const = default;
};

// 0 when the records between the byte positions begin and end are whole and their number
// words finite and within 1e300 (a text record's words are its characters, ended by a quote,
// and are taken as numbers only when the quote is missing); else the module's error: a word
// that is not (68) or a bad record (67). The moves are counted into `moves`. The stream is
// left at `end`.
int32_t TpsCheckClRecords(TStream& stream, int64_t begin, int64_t end, TTpsMoves* moves = nullptr);
// 0 when the store's point and arc records hold finite words and as many moves as `clMoves`;
// else 68, or 69 for a store that tells another path than its CL file.
int32_t TpsCheckTechnologyStore(TCLD& store, const TTpsMoves& clMoves);

}  // namespace kv
