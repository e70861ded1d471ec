/*
 * Turns the operand cells of a TREE statement into C++ values, moving Pos forward as it goes.
 * Readers must be called in the statement's operand order, since each takes whatever cell Pos is
 * on. Real, String and Value first pass through Have, which refuses to read once ErrorByte is set
 * or the cells have run out, so a later read does not replace the first error.
 */
#include "shell/tree/tree_operands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "errors/tree.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"
#include "shell/tree/kv_tree.h"
#include "shell/tree/tree_module.h"
#include "shell/tree/tree_texts.h"

namespace kv {

using namespace treetext;

const void* TTreeValue::Data() const {
  switch (Type) {
    case kTreeReal: return &Real;
    case kTreeInteger: return &Int;
    case kTreeString: return &Str;
    case kTreeRecord: return Record;
    default: return nullptr;
  }
}

TTreeOperands::TTreeOperands()
    : TStatementArgs(OperandBus.ArgBase(), std::min(OperandBus.ArgEnd() - 1, BusCells - 2)) {
  Pos = Word + 2;  // past the function-form marker
}

bool TTreeOperands::Have() {
  if (ErrorByte != 0) return false;
  if (AtEnd()) {
    TreeSetError(err::tree::BadOperand, kTxtTooFewOperands);
    return false;
  }
  return true;
}

double TTreeOperands::Real() {
  if (!Have()) return 0;
  if (!AtNumber()) {
    ++Pos;
    TreeSetError(err::tree::BadOperand, kTxtMustBeNumber);
    return 0;
  }
  return Cell(Pos++).Number();
}

// Values out of range are clamped, so 3e9 gives INT32_MAX. The negated test also catches NaN,
// which ends as INT32_MIN, because casting either would be undefined.
int32_t TTreeOperands::Number() {
  const double r = std::nearbyint(Real());
  if (!(r >= INT32_MIN && r <= INT32_MAX)) return r > 0 ? INT32_MAX : INT32_MIN;
  return static_cast<int32_t>(r);
}

int32_t TTreeOperands::OptionalNumber() { return Operands() >= 1 ? Number() : -1; }

std::string TTreeOperands::String() {
  if (!Have()) return {};
  if (!AtString()) {
    ++Pos;
    TreeSetError(err::tree::ExpectedString, kTxtMustBeString);
    return {};
  }
  return TakeString();
}

// The order of the tests matters: a typed Int32 variable is copied from its own address and stays
// an integer, while a cell that gets as far as the number test becomes a real. On an error Type
// stays 0, so Data() gives nullptr.
TTreeValue TTreeOperands::Value(const TKvTree* tree) {
  TTreeValue v;
  if (!Have()) return v;
  const int i = Pos++;
  const TOperandCell& c = OperandBus.Cells[i];
  const int32_t element = OperandBus.BusElementType[i];
  if (c.Tag == tag::WholeRecord) {
    const int32_t size = tree ? tree->RecordSize() : 0;
    v.Record = size > 0 ? QelDataBlockAddress(AddressOf(c), size) : nullptr;
    if (v.Record) v.Type = kTreeRecord;
    else TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
  } else if (c.Tag == tag::TypedVariable && (element == elem::Double || element == elem::Int32) &&
             OperandBus.BusAddress[i]) {
    v.Type = element == elem::Double ? kTreeReal : kTreeInteger;
    if (v.Type == kTreeReal) std::memcpy(&v.Real, OperandBus.BusAddress[i], 8);
    else std::memcpy(&v.Int, OperandBus.BusAddress[i], 4);
  } else if (BusCellIsString(i)) {
    v.Type = kTreeString;
    v.Str = c.HeapStr();
  } else if (BusCellIsNumber(i)) {
    v.Type = kTreeReal;
    v.Real = c.Number();
  } else {
    TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
  }
  return v;
}

// A cell of another kind is left in place and raises no error, so the next reader can still take
// it.
int32_t TTreeOperands::Option() {
  if (!AtTag(kTreeOptionTag)) return -1;
  return static_cast<int32_t>(std::nearbyint(Cell(Pos++).Number()));
}

}  // namespace kv
