#pragma once
// Compaction: a base file rewritten into a fresh one that holds only what is still reachable
// and sound, which then takes the old one's place. Fillers, records cut off from their
// owners, hatches that lost a boundary and unclosed models stay behind; every segment is
// copied into pages of its own in tree order; references between records move to the new
// addresses; layer records are completed. With `upgrade` a base of version "1.8w" becomes
// "1.9w" (its layer records are made).
//
// The fresh file is written under a name of its own in the base's folder, flushed to the disk
// and renamed over the base in one step: a failure or a kill at any moment leaves the old
// base or the new one whole.
#include <cstdint>
#include <string_view>

namespace kv {

// Returns the key's new first page when the key is the first page of a sub-segment of the
// root, else the key. Too little free space in the base's folder: error 104 and the file
// stays as it was.
int32_t DogComprBase(std::string_view fileName, bool upgrade, int32_t key);

// Test hook: called after each step of the replacement (1 fresh file made, 2 copied,
// 3 flushed and renamed).
extern void (*DogCompactionStep)(int step);

}  // namespace kv
