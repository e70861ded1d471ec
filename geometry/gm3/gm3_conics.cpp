/*
 * Stores, reverses and joins conics as linked chains of segment records. An index entry per conic
 * gives the segment count and the first record; replaced chains go to a free chain, from which
 * Gm3ConicAllocRecord takes records before it adds new ones. Replacing functions read their
 * sources before they free the target's old chain, so a target may also be a source.
 */
#include "geometry/gm3/gm3_conics.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/gm3/gm3_object_store.h"

namespace kv {

namespace {

TGm3ConicSegment ReadSegment(int32_t n) {
  TGm3ConicSegment s{};
  Gm3GetObject(gm3kind::ConicSegment, static_cast<uint16_t>(n), &s);
  return s;
}
void WriteSegment(int32_t n, const TGm3ConicSegment& s) {
  Gm3PutObject(gm3kind::ConicSegment, static_cast<uint16_t>(n), &s);
}

TGm3IndexEntry ReadIndex(uint16_t conic) {
  TGm3IndexEntry e{};
  Gm3GetObject(gm3kind::ConicIndex, conic, &e);
  return e;
}
void WriteIndex(uint16_t conic, uint8_t count, int32_t first) {
  const TGm3IndexEntry e{count, first};
  Gm3PutObject(gm3kind::ConicIndex, conic, &e);
}

// The records of a conic's chain in chain order (at most its segment count, so a damaged
// link cannot loop).
std::vector<int32_t> ChainOf(const TGm3IndexEntry& e) {
  // A count of 0 gives an empty chain, and a link of 0 ends it early.
  std::vector<int32_t> chain;
  int32_t at = e.Number;
  for (int k = 0; k < e.State && at > 0; ++k) {
    chain.push_back(at);
    at = ReadSegment(at).Next;
  }
  return chain;
}

}  // namespace

int32_t Gm3ConicAllocRecord() {
  TGm3StoreCounters& c = Gm3Counters;
  if (c.FreeFirst != 0) {
    const int32_t n = c.FreeFirst;
    // The record handed out still holds its old contents and link, so the caller must write it in
    // full. Once the free chain is empty, FreeLast is cleared along with FreeFirst.
    c.FreeFirst = ReadSegment(n).Next;
    if (c.FreeFirst == 0) c.FreeLast = 0;
    return n;
  }
  const int32_t n = Gm3ObjectCount(gm3kind::ConicSegment) + 1;
  WriteSegment(n, TGm3ConicSegment{});
  return n;
}

void Gm3ConicFreeChain(int32_t first) {
  if (first <= 0) return;
  TGm3StoreCounters& c = Gm3Counters;
  if (c.FreeFirst == 0) {
    c.FreeFirst = first;
  } else {
    TGm3ConicSegment last = ReadSegment(c.FreeLast);
    last.Next = first;
    WriteSegment(c.FreeLast, last);
  }
  // Finds the chain's end, which becomes FreeLast for the next call to link behind. The record
  // count bounds the walk should the links form a loop.
  int32_t at = first;
  for (int32_t left = Gm3ObjectCount(gm3kind::ConicSegment); left > 0; --left) {
    const int32_t next = ReadSegment(at).Next;
    if (next <= 0) break;
    at = next;
  }
  c.FreeLast = at;
}

void Gm3ConicStoreSegment(uint16_t conic, const TGm3ConicSegment& segment) {
  const TGm3IndexEntry e = ReadIndex(conic);
  int32_t record;
  if (e.State == 0) {
    record = Gm3ConicAllocRecord();
  } else if (e.State > 1) {
    Gm3ConicFreeChain(e.Number);
    record = Gm3ConicAllocRecord();
  } else {
    // A conic of one segment keeps its record and is overwritten in place.
    record = e.Number;
  }
  TGm3ConicSegment s = segment;
  s.Next = 0;
  WriteSegment(record, s);
  WriteIndex(conic, 1, record);
}

void Gm3ConicStoreReversed(uint16_t target, uint16_t source) {
  const TGm3IndexEntry src = ReadIndex(source);
  const std::vector<int32_t> chain = ChainOf(src);
  int32_t previous = 0;
  for (const int32_t at : chain) {
    TGm3ConicSegment s = ReadSegment(at);
    for (int k = 0; k < 3; ++k) std::swap(s.P0[k], s.P2[k]);
    std::swap(s.W0, s.W2);
    // Each copy links to the one made before it, which turns the order round. Source records 5, 6,
    // 7 in a store of 10 become 11 (link 0), 12 (link 11) and 13 (link 12), and the index starts
    // at 13.
    s.Next = previous;
    previous = Gm3ObjectCount(gm3kind::ConicSegment) + 1;
    WriteSegment(previous, s);
  }
  const TGm3IndexEntry old = ReadIndex(target);
  if (old.State != 0) Gm3ConicFreeChain(old.Number);
  WriteIndex(target, static_cast<uint8_t>(chain.size()), previous);
}

bool Gm3ConicStoreJoined(uint16_t target, uint16_t first, uint16_t second) {
  std::vector<int32_t> sources = ChainOf(ReadIndex(first));
  const size_t firstCount = sources.size();
  if (second != 0) {
    const std::vector<int32_t> more = ChainOf(ReadIndex(second));
    sources.insert(sources.end(), more.begin(), more.end());
  }
  // The index keeps the count in a byte, hence 255. This refusal and the one for a gap come before
  // any record is taken, so target and free chain stay as they were.
  if (sources.empty() || sources.size() > 255) return false;
  std::vector<TGm3ConicSegment> segments;
  for (const int32_t at : sources) segments.push_back(ReadSegment(at));
  if (second != 0 && firstCount > 0 && firstCount < segments.size()) {
    const TGm3ConicSegment& end = segments[firstCount - 1];
    const TGm3ConicSegment& start = segments[firstCount];
    // A gap of 1e-5 or more in either x or y refuses the join; z is not compared.
    if (std::fabs(start.P0[0] - end.P2[0]) >= 1e-5 || std::fabs(start.P0[1] - end.P2[1]) >= 1e-5) return false;
  }
  std::vector<int32_t> copies;
  // All copies are allocated first, because a segment's link needs the number of the next copy.
  for (size_t k = 0; k < segments.size(); ++k) copies.push_back(Gm3ConicAllocRecord());
  for (size_t k = 0; k < segments.size(); ++k) {
    segments[k].Next = k + 1 < copies.size() ? copies[k + 1] : 0;
    WriteSegment(copies[k], segments[k]);
  }
  const TGm3IndexEntry old = ReadIndex(target);
  if (old.State != 0) Gm3ConicFreeChain(old.Number);
  WriteIndex(target, static_cast<uint8_t>(segments.size()), copies.front());
  return true;
}

}  // namespace kv
