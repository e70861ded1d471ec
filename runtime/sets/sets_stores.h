#pragma once
// The two stores of the SETS statement module and its string pools. The module starts and
// stops them; the exported set and structure accessors and the host libraries reach the same
// instances through SetsStores().
//
// String pools: sets -1 (strings of program sets) and -2 (strings of the sets that
// structures' set-reference fields hold, identifiers -3 downward) have 256-byte elements,
// each a ShortString. A string stored into a set as a cell keeps its tag (98, or a string
// variable's 1001..1400) and holds its pool element number in payload bytes 0..1.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/sets/set_heap.h"
#include "runtime/sets/struct_heap.h"

namespace kv {

struct TSetsStores {
  static constexpr uint16_t kSetPageBytes = 4096;
  static constexpr uint16_t kStructPageBytes = 30720;
  static constexpr int32_t kSetPool = -1;
  static constexpr int32_t kStructPool = -2;
  static constexpr uint16_t kPoolElemSize = 256;
  static constexpr uint16_t kPoolFull = 65535;

  std::unique_ptr<SetHeap> Sets;
  std::unique_ptr<StructHeap> Structs;
  uint16_t SetPoolCounter = 0;     // pool element used last
  uint16_t StructPoolCounter = 0;
  int32_t InternalSetCounter = -2;  // the last identifier given to a set-reference set
};

namespace sets_detail {
extern std::unique_ptr<TSetsStores> Stores;  // SetsStoresStart and SetsStoresStop set it
}
// Null while the module is not started.
inline TSetsStores* SetsStores() { return sets_detail::Stores.get(); }
// Creates both stores (swap files "SET....TMP" and "STR....TMP" in the scratch folder) and
// the two pools; false when the stores cannot be made. A started pair is stopped first.
bool SetsStoresStart();
// Frees both stores; their swap files are erased.
void SetsStoresStop();
// A new structure store under the swap file name given (e.g. "STRUCT.XXX"), the old one freed;
// false (and no structure store) when it cannot be made.
bool SetsRecreateStructs(std::string_view swapFileName);

// The pool that holds the strings of set `setId`.
int32_t SetsPoolFor(int32_t setId);
// Stores `text` (cut to 255 characters) as the next element of pool `poolId`; its element
// number, or 0 when the pool's counter has reached 65535.
uint16_t SetsPoolPut(TSetsStores& stores, int32_t poolId, std::string_view text);
// The text of pool element `element`; false when it cannot be read.
bool SetsPoolGet(TSetsStores& stores, int32_t poolId, uint16_t element, std::string& text);

// Writes `text` into a STRING item of `length` characters: the length byte, the text cut to
// the length, the rest zeroed.
void SetsPutItemText(uint8_t* item, uint16_t length, std::string_view text);

// After a set is removed or emptied: when no program set (identifier above 0) is marked as
// holding strings, pool -1 is emptied and its counter reset.
void SetsPoolCheck(TSetsStores& stores);

// Copies `count` records of structure srcId from record srcIndex on into structure dstId
// from record dstIndex on. Fields are copied in position order while both structures have a
// field of the same type and name there (STRING items with their length bytes, cut to the
// target's length; arrays to the shorter count); the first mismatch ends a record. A
// set-reference field empties the target's set and copies the source set's elements into
// it, declaring a new internal set (10-byte elements) for a target that held 0. Overlapping
// ranges of one structure copy correctly. Returns 0, or 20 when no internal set identifier
// is left (the copy stops there); the structures must exist.
uint8_t SetsCopyRecords(TSetsStores& stores, int32_t dstId, int32_t dstIndex, int32_t srcId, int32_t srcIndex,
                        int32_t count);

// Texts the exports give (see sets_texts.cpp). Numbers: shortest decimal text.
std::string SetsNumberText(double x);
// The cells From .. From + Count - 1 of a set joined with ", " (From <= 0: all from 1).
std::string SetsSetText(TSetsStores& stores, int32_t setId, int32_t from, int32_t count);
// One field (item 1) of a record, or the whole record for an empty field name.
std::string SetsStructText(TSetsStores& stores, int32_t structId, int32_t index, std::string_view fieldName);

}  // namespace kv
