/*
 * Runs KBDE statements from the operand bus: KbdeDispatch finds the statement's word and cells,
 * Run picks the handler by the word's number, and the handler reads its operands through
 * TStatement. Errors take two ways. Fail throws, which ends the statement and leaves its code in
 * ErrorByte, while a guarded engine failure goes to RecordFailure, whose code and text stay in the
 * shared Kbde() state for a later statement to read. Objects also live in that state between
 * statements and are freed on the module's start and stop words.
 */
#include "data/kbde/kbde_module.h"

#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "data/common/statement_results.h"
#include "data/kbde/kbde_grids.h"
#include "data/kbde/kbde_services.h"
#include "data/kbde/kbde_statement.h"
#include "platform/ansi_text.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/variables.h"
#include "shell/console/grid_hooks.h"
#include "errors/kbde.h"

namespace kv {

namespace kbde {

std::string TStatement::TakeName(int i) const { return platform::AnsiLowerCase(TakeStringAt(i)); }

int32_t TStatement::Int(int i, int64_t lo, int64_t hi, uint8_t range) const {
  const double v = NumberAt(i);
  if (!std::isfinite(v)) Fail(range);
  const double r = std::nearbyint(v);
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) Fail(range);
  return static_cast<int32_t>(r);
}

// A word operand carries its number in its own cell, so callers step over one cell, not two.
int32_t TStatement::WordNumber(int i, int64_t lo, int64_t hi, uint8_t range) const { return Int(i, lo, hi, range); }

void TStatement::Semicolon(int i, uint8_t missing, uint8_t other) const {
  if (!HasAt(i)) Fail(missing);
  if (!IsTagAt(i, kSemicolon)) Fail(other);
}

void TStatement::Semicolon(int i) const { Semicolon(i, err::kbde::OperandMissing, err::kbde::ExpectedEquals); }

// The result replaces the statement's word on the bus; HasResult tells the dispatcher that there
// is one.
void TStatement::ReturnNumber(double v) {
  data::ReturnNumberAt(Word, v);
  HasResult = true;
}

void TStatement::ReturnText(const std::string& text) {
  data::ReturnTextAt(Word, text);
  HasResult = true;
}

void ClearLast() {
  TKbdeState& k = Kbde();
  k.LastCode = 0;
  if (!k.LastText.empty()) k.LastText.clear();
}

// Every engine failure shows the same ErrorByte; the statement's own code and the message tell
// them apart.
void RecordFailure(int32_t ownCode, const char* message) {
  Kbde().LastCode = ownCode;
  Kbde().LastText = message;
  ErrorContext = message;
  ErrorByte = err::kbde::DatabaseError;
}

// On entry a nonzero `value` asks for a number, zero for text, and only the one asked for is
// written. A record of 0 or less means the current one.
void ReadField(platform::db::TDataset& ds, int32_t record, int32_t fieldNumber, const std::string& fieldName,
               std::string& text, double& value, int32_t insideCode, int32_t positionCode) {
  const bool number = value != 0;
  if (record > 0) {
    // Guarded records a failure and returns, so without this flag a failed move would go on to
    // read the field from the wrong record.
    bool moved = false;
    Guarded(positionCode, [&] {
      ds.SetRecNo(record);
      moved = true;
    });
    if (!moved) return;
  }
  Guarded(insideCode, [&] {
    const platform::db::TDbValue& v = fieldNumber > 0 ? ds.Value(fieldNumber - 1) : ds.ValueByName(fieldName);
    if (number) value = v.AsNumber();
    else text = v.AsText();
  });
}

// Reads fields into variables given as triples of variable, semicolon and field. Numbers are
// stored at once, while strings are packed from the statement's word onward and counted in a
// closing cell. With the word at cell 5 and targets string, number, string, the strings land in
// cells 5 and 6 and the closing cell in 7. Each triple yields at most one cell, so packing never
// overtakes reading.
void KbdeGetForm(TStatement& st, int first, const TFieldReader& read) {
  TOperandBus& bus = OperandBus;
  int out = st.Word;
  int strings = 0;
  uint8_t late = 0;
  int i = first;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  while (st.HasAt(i)) {
    const int t = st.Cell(i).Tag;
    const bool stringVar = BusCellIsString(i) && t != tag::String;
    const bool numberVar = !stringVar && t >= tag::LastErrorNumber;
    if (!stringVar && !numberVar) Fail(err::kbde::NotAVariable);
    if (!st.HasAt(i + 1)) Fail(err::kbde::OperandMissing);
    if (!st.IsTagAt(i + 1, kSemicolon)) Fail(err::kbde::ExpectedEquals);
    const int f = i + 2;
    int32_t fieldNumber = -1;
    std::string fieldName;
    if (st.IsNumberAt(f)) fieldNumber = st.Int(f, 1, kMaxNumber, err::kbde::OutOfRange);
    else if (st.IsStringAt(f)) fieldName = st.TakeStringAt(f);
    else Fail(err::kbde::FieldByNumberOrName);
    std::string text;
    // Tells the reader which kind of value is wanted, as ReadField expects.
    double value = numberVar ? 1 : 0;
    ErrorByte = 0;
    read(fieldNumber, fieldName, text, value);
    if (ErrorByte) {
      // A failed field does not stop the others: its number becomes 0, and the last error is
      // reported once all are read.
      late = ErrorByte;
      value = 0;
    }
    ErrorByte = 0;
    if (numberVar) {
      st.StoreNumberAt(i, value);
    } else {
      // The variable's current string is freed and its pointer cleared before the cell is copied,
      // so two cells never own one string.
      PHeapStr old = st.Cell(i).HeapStr();
      HeapStrFree(old);
      st.Cell(i).SetHeapStr(nullptr);
      TOperandCell c = st.Cell(i);
      c.SetHeapStr(HeapStrNew(text));
      bus.Cells[out] = c;
      // These arrays run parallel to Cells and have to move along with the cell.
      bus.BusAddress[out] = bus.BusAddress[i];
      bus.BusElementType[out] = bus.BusElementType[i];
      if (out != i) st.Cell(i).Tag = 0;
      ++out;
      ++strings;
    }
    i += 3;
  }
  // Strings left in the operands after the copies are the statement's to free.
  BusFreeCells(out + 1, st.Count);
  TOperandCell mark{};
  mark.Tag = tag::OpenArgList;
  mark.SetWord(1, static_cast<int16_t>(strings));
  bus.Cells[out] = mark;
  st.Count = out;
  // Makes the dispatcher keep the packed cells on the bus instead of finishing the statement in
  // the usual way.
  st.GetList = true;
  ErrorByte = late;
}

TDataSetSlot& QuerySlot(int32_t number) {
  TDataSetSlot* s = Kbde().Queries.At(Kbde().Queries.Find(number));
  if (!s) Fail(err::kbde::QueryMissing);
  if (!s->DataSet) Fail(err::kbde::QueryNotCreated);
  return *s;
}

TDataSetSlot& TableSlot(int32_t number) {
  TDataSetSlot* s = Kbde().Tables.At(Kbde().Tables.Find(number));
  if (!s) Fail(err::kbde::TableMissing);
  if (!s->DataSet) Fail(err::kbde::TableNotCreated);
  return *s;
}

namespace {

void KbdeStart() {
  // A run that ended without module end leaves objects: they go as at module end.
  KbdeFreeAll();
  Kbde().OwnQueryTransactions = false;
}

// Reading does not clear the state, so asking twice gives the same answer.
void KbdeResult(TStatement& st, bool text) {
  if (st.HasAt(st.Word + 1)) Fail(err::kbde::ExtraOperand);
  if (text) st.ReturnText(Kbde().LastText);
  else st.ReturnNumber(Kbde().LastCode);
}

void KbdeFreeId(TStatement& st) {
  const int i = st.Word + 1;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  switch (st.Cell(i).Tag) {
    case kWordDb: st.ReturnNumber(Kbde().Databases.NextNumber()); break;
    case kWordQuery: st.ReturnNumber(Kbde().Queries.NextNumber()); break;
    case kWordTabl: st.ReturnNumber(Kbde().Tables.NextNumber()); break;
    case kWordGrid: st.ReturnNumber(KbdeGridFreeNumber()); break;
    default: Fail(err::kbde::UnknownStatement);
  }
}

void Run(TStatement& st, int word) {
  switch (word) {
    case 101: KbdeDbStatement(st); break;
    case 102: KbdeDbStringStatement(st); break;
    case 103: KbdeQueryStatement(st); break;
    case 104: KbdeQueryStringStatement(st); break;
    case 105: KbdeTableStatement(st); break;
    case 106: KbdeTableStringStatement(st); break;
    case 107: KbdeResult(st, false); break;
    case 108: KbdeResult(st, true); break;
    case 111: KbdeGridStatement(st); break;
    case 112: KbdeGridStringStatement(st); break;
    case 113: KbdeFreeId(st); break;
    case 114: KbdeDbListStringStatement(st); break;
    case 115: KbdeDbListStatement(st); break;
    case 116: KbdeGridColumnStatement(st, false); break;
    case 117: KbdeGridColumnStatement(st, true); break;
    default: Fail(err::kbde::UnknownStatement);
  }
}

}  // namespace
}  // namespace kbde

void KbdeDispatch() {
  using namespace kbde;
  TOperandBus& bus = OperandBus;
  TStatement st;
  st.Word = bus.ArgBase();
  st.Count = std::min<int>(bus.ArgEnd(), BusCells - 2);
  // Checked before the word is used as an index into the cells.
  if (st.Word < 1 || st.Word >= BusCells) {
    ErrorByte = err::kbde::UnknownStatement;
    return;
  }
  // The tag's sign is ignored: a word and its negative select the same statement.
  const int word = std::abs(bus.Cells[st.Word].Tag);
  if (word == module::StartWord) {
    KbdeStart();
    return;
  }
  if (word == module::StopWord) {
    KbdeFreeAll();
    return;
  }
  int failure = -1;  // none
  try {
    Run(st, word);
  } catch (const TKbdeFailure& f) {
    failure = f.Code;
  } catch (const TStatementError& e) {
    failure = e.Number;
  } catch (const std::bad_alloc&) {
    failure = err::kbde::DatabaseError;
  }
  if (failure >= 0) {
    // A failed statement frees its operands and leaves the bus ending at its word, with no result.
    BusFreeCells(st.Word + 1, st.Count);
    bus.SetArgEnd(st.Word);
    ErrorByte = static_cast<uint8_t>(failure);
    return;
  }
  if (st.GetList) {
    bus.SetArgEnd(st.Count);
    return;
  }
  data::FinishStatement(st.Word, st.Count, st.HasResult);
}

void InstallKbdeModule() {
  QelRegisterModule(module::Kbde, "KBDE", KbdeDispatch);
  kbde::InstallKbdeServices();
  // Gives the console access to grids by number, with nullptr for one that does not exist.
  DBGridLookup = [](int number) { return kbde::KbdeGridControl(number); };
}

}  // namespace kv
