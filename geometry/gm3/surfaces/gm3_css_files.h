#pragma once
// The two files of the CSS table and the surfaces, little-endian.
//
// Patch file: 16-byte records of four float32.
//   record 0                 CountU, CountV, offset magnitude, offset sign (< 0: negative)
//   records 1..3 CountU CountV   per node (v fastest) x, y, z: Value, DerivU, DerivV, Twist
//
// Surface file: 25-byte records.
//   bytes 0..154     TGm3SurfaceHeader as stored
//   byte 155         'S'
//   bytes 156..174   unused
//   then LastRecord - FirstRecord + 1 TGm3StreamPoint records in stream order
//
// Files come from outside: a reader checks the whole file before anything is stored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/surfaces/gm3_coons_table.h"

namespace kv {

inline constexpr size_t kGm3PatchRecord = 16;
inline constexpr size_t kGm3SurfaceFileHead = 175;
inline constexpr uint8_t kGm3SurfaceFileMark = 'S';

struct TGm3PatchFileData {
  int32_t CountU = 0, CountV = 0;
  double Offset = 0;
  std::vector<float> Values;  // four a record, records 1.. in file order
};
// False when the header's counts are not whole (within 1e-7) or outside 1..32767, the size is
// not exactly 1 + 3 CountU CountV records, or a value is not finite.
bool Gm3ParsePatchFile(std::string_view bytes, TGm3PatchFileData& out);
// The slot of a checked patch file, its nodes appended to "gm3.con" with lengths from the
// node distances; `slot` is written only on success.
TGm3CoonsStatus Gm3CoonsImport(const TGm3PatchFileData& data, TGm3CoonsSlot& slot);
// The patch file of a slot: the offset and the twists are written as 0, the lengths not at
// all. False when the node file cannot give the nodes.
bool Gm3PatchFileBytes(const TGm3CoonsSlot& slot, std::string& bytes);

// False unless the file is one header block and at least four points, the header's record
// range counts exactly the points, its grid kind is 'p' or 'w', every flag byte is known,
// every number finite and the points form a regular grid (rows of one length, each ending with
// the row-end flag). The header comes back with its box recomputed.
bool Gm3ParseSurfaceFile(std::string_view bytes, TGm3SurfaceHeader& header, std::vector<TGm3StreamPoint>& points);
// The surface file of a stored header and its grid.
std::string Gm3SurfaceFileBytes(const TGm3SurfaceHeader& header);
// Surface n := the checked file's header and grid, the grid appended to the point stream and
// the display data cleared so that it is drawn afresh.
void Gm3StoreImportedSurface(uint8_t n, TGm3SurfaceHeader header, const std::vector<TGm3StreamPoint>& points);

// Whole files by their native paths.
bool Gm3ReadWholeFile(const std::string& nativePath, std::string& bytes);
bool Gm3WriteWholeFile(const std::string& nativePath, std::string_view bytes);

}  // namespace kv
