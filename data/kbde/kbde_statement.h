#pragma once
// The operands of one KBDE statement (internal to the module's files): cells from the
// statement word's position + 1 to the statement count. A failing statement throws
// TKbdeFailure; the dispatcher then frees the string operands left, sets the bus count back
// to the statement position and the run-time error byte.
#include <cstdint>
#include <functional>
#include <exception>
#include <string>

#include "data/kbde/kbde_objects.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv::kbde {

enum : int16_t {
  kColon = 68,
  kSemicolon = 85,
  kWordDb = 101,
  kWordStruct = 102,
  kWordQuery = 103,
  kWordTabl = 105,
  kWordGet = 109,
  kWordUpdate = 110,
  kWordGrid = 111,
};

struct TKbdeFailure {
  uint8_t Code;
};
[[noreturn]] inline void Fail(uint8_t code) { throw TKbdeFailure{code}; }

constexpr int64_t kMaxNumber = 2147483647;

struct TStatement : TStatementArgs {
  // The lower-cased text of a string operand (TakeStringAt).
  std::string TakeName(int i) const;
  // A number operand rounded to the nearest integer; `range` when outside lo..hi.
  int32_t Int(int i, int64_t lo, int64_t hi, uint8_t range) const;
  // The payload of a word cell as an integer in lo..hi (`range` otherwise).
  int32_t WordNumber(int i, int64_t lo, int64_t hi, uint8_t range) const;
  // ";" at i: `missing` when there is no cell, `other` when it is something else (without
  // them: OperandMissing, ExpectedEquals).
  void Semicolon(int i, uint8_t missing, uint8_t other) const;
  void Semicolon(int i) const;

  // Results.
  bool HasResult = false;
  bool GetList = false;
  void ReturnNumber(double v);
  void ReturnText(const std::string& text);
};

// An engine failure caught by a guarded operation: its own code in LastCode, the message in
// LastText and error 30 with the message.
void RecordFailure(int32_t ownCode, const char* message);

// The guarded object operation: runs `work`; an engine failure is recorded, a statement
// error goes on.
template <class TWork>
void Guarded(int32_t ownCode, TWork&& work) {
  try {
    work();
  } catch (const TKbdeFailure&) {
    throw;
  } catch (const std::exception& e) {
    RecordFailure(ownCode, e.what());
  }
}
// LastCode := 0, LastText := empty.
void ClearLast();

// The field of the current record (record > 0: move there first) as a number (mode non-zero
// on entry) or a text.
void ReadField(platform::db::TDataset& ds, int32_t record, int32_t fieldNumber, const std::string& fieldName,
               std::string& text, double& value, int32_t insideCode, int32_t positionCode);

// KbdeNumberText: a number as plain decimal text with `digits` significant digits.
std::string KbdeNumberText(double value, int digits);

// Statement handlers.
void KbdeDbStatement(TStatement& st);
void KbdeDbStringStatement(TStatement& st);
void KbdeDbListStringStatement(TStatement& st);
void KbdeDbListStatement(TStatement& st);
void KbdeQueryStatement(TStatement& st);
void KbdeQueryStringStatement(TStatement& st);
void KbdeTableStatement(TStatement& st);
void KbdeTableStringStatement(TStatement& st);

// The GET form: triples {variable ";" field} from `first`; `read` reads one field.
using TFieldReader = std::function<void(int32_t fieldNumber, const std::string& fieldName, std::string& text,
                                        double& value)>;
void KbdeGetForm(TStatement& st, int first, const TFieldReader& read);

// Lookups of the statements: the slot, or the not-found / not-created error.
TDataSetSlot& QuerySlot(int32_t number);
TDataSetSlot& TableSlot(int32_t number);

}  // namespace kv::kbde
