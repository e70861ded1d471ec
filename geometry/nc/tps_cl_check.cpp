/*
 * Goes through technology data ahead of its replay, in two passes linked by a count of moves.
 * TpsCheckClRecords walks the CL records, stops at the first bad one and adds up points and arcs.
 * TpsCheckTechnologyStore counts the same in the store and compares, so it needs the totals of the
 * first pass.
 */
#include "geometry/nc/tps_cl_check.h"

#include <cmath>

#include "core/unaligned.h"
#include "errors/tps.h"
#include "geometry/nc/tps_replay.h"
#include "geometry/nc/tps_state.h"

namespace kv {

namespace {

// Numbers past this are no coordinate, and placing them could overflow.
constexpr double kLargestWord = 1e300;

bool Sound(double w) { return std::isfinite(w) && std::abs(w) <= kLargestWord; }

// The records whose words after the type hold characters.
bool TextType(int32_t type) { return type == 1044 || type == 1045 || type == 1046 || type == 1065; }

// A text record's characters end in the quote its writer adds, zeros after it.
bool WholeText(const double* w, int n) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&w[2]);
  for (size_t i = static_cast<size_t>(n - 2) * sizeof(double); i-- > 0;)
    if (bytes[i] != 0) return bytes[i] == '"';
  return false;
}

// The bound comes before the cast, because a double outside the int32 range has no defined
// conversion; such a word becomes type 0, which matches no type tested here.
int32_t TypeOf(double w) { return std::isfinite(w) && std::abs(w) < 1e9 ? static_cast<int32_t>(std::trunc(w)) : 0; }

}  // namespace

int32_t TpsCheckClRecords(TStream& stream, int64_t begin, int64_t end, TTpsMoves* moves) {
  TTpsClReader reader(stream, begin, end);
  double w[kTpsRecordWords];
  int32_t error = 0;
  while (error == 0 && reader.Next(w)) {
    const int n = static_cast<int>(w[0]);
    if (!Sound(w[1])) {
      error = err::tps::NotFiniteWord;
      break;
    }
    const int32_t type = TypeOf(w[1]);
    const bool text = TextType(type);
    if (!text || !WholeText(w, n)) {
      for (int i = 2; i < n; ++i)
        if (!Sound(w[i])) error = err::tps::NotFiniteWord;
      // A text record without its quote is damaged even if its words pass as numbers, but a bad
      // word found above keeps its own error.
      if (text && error == 0) error = err::tps::TechFileDamaged;
    }
    // One motion record can hold several points: n = 8 leaves six coordinate words, so two points,
    // matched by two records in the store.
    if (moves && (type == 5004 || type == 5005)) moves->Points += (n - 2) / 3;
    if (moves && type == 15000) ++moves->Arcs;
  }
  if (error == 0 && reader.Bad()) error = err::tps::TechFileDamaged;
  stream.SetPosition(end);
  return error;
}

int32_t TpsCheckTechnologyStore(TCLD& store, const TTpsMoves& clMoves) {
  TTpsMoves moves;
  for (int32_t i = 1; i <= store.Count(); ++i) {
    uint8_t* r = nullptr;
    const int32_t type = store.GetRecord(i, &r);
    if (!r) return err::tps::TechFileDamaged;
    int doubles = 0;
    switch (type) {
      case 5003: doubles = 3; break;
      case 5004: case 5005: doubles = 3, ++moves.Points; break;
      case 9005: doubles = 6; break;
      case 15000: doubles = 7, ++moves.Arcs; break;
      default: break;
    }
    for (int d = 0; d < doubles; ++d)
      if (!Sound(LoadUnaligned<double>(r + 4 + 8 * d))) return err::tps::NotFiniteWord;
  }
  return moves == clMoves ? 0 : err::tps::TechPairDisagree;
}

}  // namespace kv
