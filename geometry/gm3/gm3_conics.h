#pragma once
// Conic chains: the segments of a conic are kind-10 records linked by their Next field; the
// conic index (kind 20) holds the segment count (a byte: at most 255) and the first record.
// Records let go join a free chain that new segments are taken from first.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

int32_t Gm3ConicAllocRecord();
// Hangs the chain starting at `first` behind the free chain.
void Gm3ConicFreeChain(int32_t first);
// The conic becomes the one segment (link 0).
void Gm3ConicStoreSegment(uint16_t conic, const TGm3ConicSegment& segment);
// The target becomes the source run backwards (ends and weights exchanged per segment).
void Gm3ConicStoreReversed(uint16_t target, uint16_t source);
// The target becomes the first conic followed by the second (0: none), which must start where
// the first ends (within 1e-5 in x and y). False, with the copies freed and the target as it
// was, when they do not meet or the joined conic would exceed 255 segments.
bool Gm3ConicStoreJoined(uint16_t target, uint16_t first, uint16_t second);

// The names the surface and statement layers call them by.
inline void Gm3PutConic(uint16_t conic, const TGm3ConicSegment& s) { Gm3ConicStoreSegment(conic, s); }
inline void Gm3ReverseConic(uint16_t target, uint16_t source) { Gm3ConicStoreReversed(target, source); }
inline bool Gm3JoinConics(uint16_t target, uint16_t first, uint16_t second) {
  return Gm3ConicStoreJoined(target, first, second);
}

}  // namespace kv
