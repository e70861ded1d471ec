#include "geometry/solids/statements/kgm_bmap.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "errors/kgm.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/statements/kgm_textures.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {
namespace {

namespace bmapword {
inline constexpr int X = 5, Y = 6, Semicolon = 85, Bmap = 107, TrlCol = 108;
// The translator gives TRLCOL the code of GM3's word of that name, GM3 running beside KGM.
inline constexpr int Gm3TrlCol = 189;
}

// Trunc of a cell's number, kept to 16 bits as the table's fields are (a non-finite one is 0).
int32_t Trunc16(double v) {
  if (!std::isfinite(v)) return 0;
  const double t = std::fmod(std::trunc(v), 65536.0);
  return static_cast<int32_t>(t < 0 ? t + 65536.0 : t);
}
int16_t Signed16(double v) { return static_cast<int16_t>(static_cast<uint16_t>(Trunc16(v))); }

const TOperandCell& CellAt(int32_t i) { return OperandBus.Cells[i]; }
int AbsTag(int32_t i) { return std::abs(CellAt(i).Tag); }

// The repeat count an axis word carries, negated with the word.
int16_t Repeat(int32_t i) {
  const int16_t r = Signed16(CellAt(i).Number());
  return static_cast<int16_t>(CellAt(i).Tag < 0 ? -r : r);
}

// The definition from cell k on; false (error 2) when the operands do not make one.
bool ReadDefinition(int32_t k, int32_t c, TKgmTextureDef& def) {
  if (k + 1 > c) return false;
  if (BusCellIsString(k + 1)) {
    KgmTextureDefSetBitmap(def, TakeStringAt(k + 1));
    ++k;
  } else if (k + 2 <= c && BusCellIsNumber(k + 1) && BusCellIsNumber(k + 2)) {
    KgmTextureDefSetChecker(def, Signed16(CellAt(k + 1).Number()), Signed16(CellAt(k + 2).Number()));
    k += 2;
  } else {
    return false;
  }
  if (++k > c) return false;
  int second = 0;
  if (AbsTag(k) == bmapword::X) def.Order = 1, second = bmapword::Y;
  else if (AbsTag(k) == bmapword::Y) def.Order = 2, second = bmapword::X;
  else return false;
  def.Repeat1 = Repeat(k);
  if (++k > c || AbsTag(k) != second) return false;
  def.Repeat2 = Repeat(k);
  def.TrlCol = 1000;
  if (k < c) {
    const int t = CellAt(k + 1).Tag;
    if (t != bmapword::TrlCol && t != bmapword::Gm3TrlCol) return false;
    def.TrlCol = Signed16(CellAt(k + 1).Number());
  }
  return true;
}

// Nothing else takes the statement's strings: those BMAP did not read go with it.
void FreeStrings(int32_t from, int32_t to) {
  for (int32_t i = from; i <= to; ++i)
    if (BusTagIsString(CellAt(i).Tag) && CellAt(i).HeapStr()) FreeStringAt(i);
}

}  // namespace

void KgmBmapStatement(int32_t p, int32_t c, bool& resultKept) {
  resultKept = false;
  if (CellAt(p).Tag != bmapword::Bmap) return;
  int32_t k = p;
  bool function = false;
  uint16_t n = 0;
  if (p + 2 <= c && BusCellIsNumber(p + 1) && CellAt(p + 2).Tag == bmapword::Semicolon) {
    n = static_cast<uint16_t>(Trunc16(CellAt(p + 1).Number()));
    k = p + 2;
  } else {
    // The statement's own number: compiled code has the word carry 0 and puts it in the next
    // cell, which it then passes.
    double v = 0;
    int32_t pos = p + 1;
    WordNumber(p, true, pos, c, v);
    k = pos - 1;
    n = static_cast<uint16_t>(Trunc16(v));
    function = true;
  }
  TKgmTextureDef def{};
  const bool defined = n != 0 && ReadDefinition(k, c, def);
  FreeStrings(p + 1, c);
  if (!defined) {
    KgmPendingError = err::kgm::BadOperand;
    return;
  }
  KgmTexturePut(n, def);
  if (function) {
    OperandBus.Cells[p] = MakeCell(bmapword::Bmap, n);
    OperandBus.SetArgEnd(OperandBus.ArgBase() + 1);
    resultKept = true;
  }
}

}  // namespace kv
