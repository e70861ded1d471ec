/*
 * Runs one KDB statement per call. KdbDispatch takes the word number from the operand bus, creates
 * or destroys the shared TKdbAccess on the start and stop words, and passes other words to Run,
 * which picks a handler. Handlers walk the operand cells by moving st.Pos, so the order of their
 * checks is the grammar of the statement. Results leave in two ways: functions return a value
 * through the statement, while record statements set gResult and call StoreResult, which writes
 * the variable named earlier by BASERES. Failures travel in ErrorByte, and exceptions are turned
 * into KDB errors before the statement is finished.
 */
#include "data/kdb/kdb_module.h"

#include <cmath>
#include <ctime>
#include <memory>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "data/common/statement_results.h"
#include "data/kdb/kdb_show_data.h"
#include "data/kdb/kdb_statement.h"
#include "data/kdb/kdb_structures.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "runtime/sets/sets_database.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/variables.h"
#include "errors/kdb.h"

namespace kv {

namespace kdb {

namespace db = platform::db;
using platform::FromUtf8;

namespace {

// Null before the start word and after the stop word; Run and TKdbTables test it before use.
std::unique_ptr<TKdbAccess> gAccess;
double gResult = 0;  // the last result value for BASERES

// The BASERES target; a variable of a subroutine is written only while the frame that was
// current at BASERES is current again.
struct TResultTarget {
  // Zero means that no BASERES has been given since the start word, and StoreResult then does
  // nothing.
  int16_t Code = 0;
  void* Address = nullptr;
  int32_t Type = 0;
  uint64_t Frame = 0;  // the serial of the frame current at BASERES
} gTarget;

// Delivers gResult, or a negated error number, to the BASERES variable. Error 32 arrives as -32
// and is cleared, so the program can test the variable and go on; error 30 arrives as -30 but
// stays raised. Other errors also stay raised, and the variable then gets whatever gResult last
// held. Without a usable target ErrorByte is left alone.
void StoreResult() {
  if (gTarget.Code <= 0) return;
  // The address was taken when BASERES ran. With another frame current it may no longer belong to
  // that variable, so both the write and the clearing of the error are skipped.
  if (gTarget.Code > tag::GlobalNumberLast &&
      (!Variables.Current || Variables.Current->Serial != gTarget.Frame))
    return;
  double value = gResult;
  if (ErrorByte >= 30 && ErrorByte <= 34) {
    value = -static_cast<double>(ErrorByte);
    if (ErrorByte > 30) ErrorByte = 0;
  }
  QelStoreNumber(gTarget.Code, gTarget.Address, gTarget.Type, value);
}

// The day is not padded while the month is: the fifth of March starts with "5-03-". tm_mon counts
// from 0 and tm_year from 1900, hence the additions.
std::string CurrentDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d-%02d-%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  return buf;
}

std::string CurrentTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

// Reads the table name, then lets KdbBuildCondition consume the condition; nothing is opened
// unless both succeed. The failing exits call StoreResult so that BASERES sees the error. Word 101
// comes here with an empty base and key 0, ChannelStatement with its own base and key.
void OpenTable(TKdbStatement& st, TKdbAccess& a, const std::string& base, int32_t key, bool newChannel) {
  if (!st.AtString()) {
    KdbError(err::kdb::BadOperand, "");
    StoreResult();
    return;
  }
  const std::string table = st.TakeString();
  TCondition condition;
  if (!KdbBuildCondition(st, a, condition)) {
    StoreResult();
    return;
  }
  a.OpenChannel(base, table, key, std::move(condition), newChannel);
}

void ChannelStatement(TKdbStatement& st, TKdbAccess& a) {
  if (!st.AtNumber()) return KdbError(err::kdb::ExpectedNumber, "");
  const int32_t key = static_cast<int32_t>(std::lround(st.Cell(st.Pos++).Number()));
  // A key with no further operands switches to that channel instead of opening one.
  if (!st.Has()) return a.SelectChannel(key);
  if (!st.AtTag(kSemicolon)) return KdbError(err::kdb::UnknownStatement, "");
  // Key 0 is the one Run uses for a table opened without a channel number, so a program may not
  // open a channel under it.
  if (key == 0) return KdbError(err::kdb::ChannelTaken, "");
  ++st.Pos;
  if (!st.AtTag(kWordBase)) return KdbError(err::kdb::OperandMissing, "");
  ++st.Pos;
  if (!st.AtString()) return KdbError(err::kdb::BadOperand, "");
  const std::string base = st.TakeString();
  if (!st.AtTag(kWordTable)) return;
  ++st.Pos;
  OpenTable(st, a, base, key, true);
}

// With no operands the base name passed on is empty. The CHANNEL word carries the key in its own
// cell, so no further operand is read for it.
void CloseStatement(TKdbStatement& st, TKdbAccess& a) {
  if (!st.Has()) return a.CloseBase({});
  if (st.AtTag(kWordChannel)) {
    const double v = st.Cell(st.Pos).Number();
    // Tested before rounding: 0.7 is refused here although it would round to 1.
    if (v < 1) return KdbError(err::kdb::ChannelMissing, "");
    return a.CloseChannelByKey(static_cast<int32_t>(std::lround(v)));
  }
  if (st.AtString()) return a.CloseBase(st.TakeString());
  KdbError(err::kdb::UnknownStatement, "");
}

// Expects a table name, an optional comment, then groups of name, semicolon, type and, for
// strings, an optional length. CreateTable runs after the whole list has been read, so a mistake
// in a late field leaves the base untouched.
void NewTableStatement(TKdbStatement& st, TKdbAccess& a) {
  if (!st.Has()) return KdbError(err::kdb::OperandMissing, "");
  if (!st.AtString()) return KdbError(err::kdb::BadOperand, "");
  const std::string table = st.TakeString();
  // A field name must be followed by a semicolon. Two strings in a row therefore cannot start the
  // field list, and the first of them is skipped as the comment.
  if (st.AtString() && st.Pos + 1 <= st.Count && BusCellIsString(st.Pos + 1)) st.TakeString();  // the comment
  TFldList fields;
  while (st.Has()) {
    if (!st.AtString()) return KdbError(err::kdb::BadOperand, "");
    TFldEntry f;
    f.Name = st.TakeString();
    if (!st.AtTag(kSemicolon)) return KdbError(err::kdb::ExpectedEquals, "");
    ++st.Pos;
    if (!st.AtString()) return KdbError(err::kdb::BadOperand, "");
    f.Kind = TypeCodeByName(st.TakeString());
    // -1 marks a type without a length. Strings get 255 unless a number from 1 to 255 follows the
    // type; the range is tested before rounding, so 255.4 is refused and 254.6 becomes 255.
    f.Length = -1;
    if (f.Kind == kString) {
      f.Length = 255;
      if (st.AtNumber()) {
        const double w = st.Cell(st.Pos++).Number();
        if (w < 1 || w > 255) return KdbError(err::kdb::StringLengthRange, "");
        f.Length = static_cast<int16_t>(std::lround(w));
      }
    }
    fields.push_back(std::move(f));
  }
  if (fields.empty()) return KdbError(err::kdb::OperandMissing, "");
  a.CreateTable(table, fields);
}

void StringsToSet(int32_t setId, const std::vector<std::string>& texts) { data::NamesToSet(setId, texts); }

// The TABLE word has two uses: as a marker before a table name, and as the carrier of a set number
// in its own cell. Its position decides which one is meant.
void InfoStatement(TKdbStatement& st, TKdbAccess& a) {
  if (!st.AtTag(kWordBase)) return KdbError(err::kdb::UnknownStatement, "");
  ++st.Pos;
  if (!st.AtString()) return KdbError(err::kdb::BadOperand, "");
  const std::string base = st.TakeString();
  if (!st.AtTag(kWordTable)) return KdbError(err::kdb::UnknownStatement, "");
  // TABLE in the last cell has no name after it, so its number is the set that receives the table
  // names of the base.
  if (st.Pos == st.Count) {
    const int32_t set = static_cast<int32_t>(std::lround(st.Cell(st.Pos).Number()));
    StringsToSet(set, a.TableNames(base));
    return;
  }
  ++st.Pos;
  if (!st.AtString()) return KdbError(err::kdb::BadOperand, "");
  const std::string table = st.TakeString();
  if (!st.AtTag(kWordTable)) return KdbError(err::kdb::UnknownStatement, "");
  const int32_t s1 = static_cast<int32_t>(std::lround(st.Cell(st.Pos++).Number()));
  // Zero means that no second set was given and the field types are not wanted.
  int32_t s2 = 0;
  if (st.AtTag(kWordTable)) s2 = static_cast<int32_t>(std::lround(st.Cell(st.Pos++).Number()));
  TFldList list;
  if (!a.GetTableInfo(base, table, list)) return;
  // Both lists are filled in field order, so entry i of types describes entry i of names. A string
  // field of length 40 has ", 40" added to its type name.
  std::vector<std::string> names, types;
  for (const TFldEntry& f : list) {
    names.push_back(f.Name);
    types.push_back(TypeNameByCode(f.Kind) + (f.Kind == kString ? ", " + std::to_string(f.Length) : ""));
  }
  StringsToSet(s1, names);
  if (s2) StringsToSet(s2, types);
}

// RECNO n after the other operands.
bool PositionRecord(TKdbStatement& st, TKdbAccess& a) {
  if (st.Has()) {
    if (!st.AtTag(kWordRecNo)) {
      KdbError(err::kdb::ExpectedRecNo, "");
      return false;
    }
    // Rounded before the test, so 0.7 means record 1, while 0.5 goes to the even 0 in the default
    // rounding mode and is refused.
    const double v = std::nearbyint(st.Cell(st.Pos++).Number());
    if (v < 1) {
      KdbError(err::kdb::RecordNumberBelowOne, "");
      return false;
    }
    a.MoveTo(static_cast<int32_t>(v));
  }
  gResult = a.CurrentRecNo();
  return ErrorByte == 0;
}

void GetIntoStructure(TKdbStatement& st, TKdbAccess& a, int32_t structId, int32_t element) {
  TStructDesc* d = KdbStructure(structId, element);
  if (!d) return;
  if (!PositionRecord(st, a)) return StoreResult();
  if (!a.CurrentChannel()) {
    KdbError(err::kdb::DatabaseError, FromUtf8(" Текущий канал не задан "));
    return StoreResult();
  }
  if (a.AtEnd() || a.CurrentChannel()->DataSet->IsEmpty()) {
    KdbError(err::kdb::BadRecordNumber, FromUtf8(" Достигнут конец таблицы"));
    return StoreResult();
  }
  // The copy must come before Next, which changes the current record.
  KdbRecordToStructure(a, structId, element, *d);
  a.Next();
  if (ErrorByte) StoreResult();
}

// Reads groups of variable, semicolon and field name, then an optional RECNO. The work is split in
// two: targets are checked and collected first, and variables are assigned once the record has
// been read, so a bad field name late in the list changes no variable.
void GetStatement(TKdbStatement& st, TKdbAccess& a) {
  int32_t structId = 0, element = 0;
  if (KdbStructureOperands(st, structId, element)) return GetIntoStructure(st, a, structId, element);
  struct TTarget {
    int Cell;
    int32_t Field;
    bool Text;
  };
  std::vector<TTarget> targets;
  TOperandBus& bus = OperandBus;
  // Accepted variable cells are packed together from the statement's own cell onwards. This index
  // grows by one per target while the operands advance by three, so unread operands are not
  // overwritten.
  int out = st.Word;
  // RECNO ends the list because PositionRecord reads it.
  while (st.Has() && st.Cell(st.Pos).Tag >= tag::GlobalStringFirst && st.Cell(st.Pos).Tag != kWordRecNo) {
    const int var = st.Pos;
    const bool stringVar = BusCellIsString(var);
    if (st.Pos + 1 > st.Count || st.Cell(st.Pos + 1).Tag != kSemicolon) {
      KdbError(err::kdb::ExpectedEquals, "");
      break;
    }
    st.Pos += 2;
    if (!st.AtString()) {
      KdbError(err::kdb::FieldNotFound, "");
      break;
    }
    const std::string name = st.TakeString();
    const int32_t field = a.FindField(name);
    if (field < 0) {
      KdbError(err::kdb::FieldNotFound, FromUtf8(" Поле: ") + name);
      break;
    }
    const bool text = IsTextType(LangTypeOf(a.CurrentChannel()->DataSet->Fields()[static_cast<size_t>(field)]));
    if (text && !stringVar) {
      KdbError(err::kdb::BadOperand, "");
      break;
    }
    if (!text && stringVar) {
      KdbError(err::kdb::ExpectedNumber, "");
      break;
    }
    bus.Cells[out] = bus.Cells[var];
    bus.BusAddress[out] = bus.BusAddress[var];
    bus.BusElementType[out] = bus.BusElementType[var];
    // After the copy both cells point to the same heap string. Clearing the source leaves one
    // owner, otherwise the string could be released twice.
    if (out != var && stringVar) bus.Cells[var].SetHeapStr(nullptr);
    targets.push_back({out, field, text});
    ++out;
  }
  // Every exit before the assignment loop must call this, since the packed text cells own the
  // strings moved into them.
  auto freeTargets = [&] {
    for (const TTarget& t : targets)
      if (t.Text) FreeStringAt(t.Cell);
  };
  if (ErrorByte || !PositionRecord(st, a)) {
    freeTargets();
    StoreResult();
    return;
  }
  if (!a.CurrentChannel()) {
    freeTargets();
    KdbError(err::kdb::DatabaseError, FromUtf8(" Текущий канал не задан "));
    StoreResult();
    return;
  }
  if (a.AtEnd() || a.CurrentChannel()->DataSet->IsEmpty()) {
    freeTargets();
    KdbError(err::kdb::BadRecordNumber, FromUtf8(" Достигнут конец таблицы"));
    StoreResult();
    return;
  }
  std::vector<db::TDbValue> values;
  // All values are taken before Next, because the assignments below happen when the dataset
  // already stands on the following record.
  for (const TTarget& t : targets) values.push_back(a.Value(t.Field, true));
  a.Next();
  for (size_t i = 0; i < targets.size(); ++i) {
    TOperandCell& c = bus.Cells[targets[i].Cell];
    if (targets[i].Text) {
      // The cell still holds the string that came in with the operand; it is released before its
      // pointer is replaced by the new text.
      PHeapStr old = c.HeapStr();
      HeapStrFree(old);
      c.SetHeapStr(HeapStrNew(values[i].AsText()));
      QelStoreCell(targets[i].Cell);
    } else {
      QelStoreNumber(c.Tag, bus.BusAddress[targets[i].Cell], bus.BusElementType[targets[i].Cell], values[i].AsNumber());
    }
  }
  StoreResult();
}

// Serves word 109 as update and word 110 as insert. Values come either from a structure or from
// groups of name, semicolon and value, and nothing is written until all of them have been read
// without error.
void WriteStatement(TKdbStatement& st, TKdbAccess& a, bool update) {
  std::vector<TKdbAccess::TWrite> writes;
  int32_t structId = 0, element = 0;
  const bool structure = KdbStructureOperands(st, structId, element);
  if (structure) {
    TStructDesc* d = KdbStructure(structId, element);
    if (!d) return StoreResult();
    writes = KdbStructureToValues(a, structId, element, *d);
  }
  while (!structure && st.AtString()) {
    const std::string name = st.TakeString();
    if (!st.AtTag(kSemicolon)) {
      KdbError(err::kdb::ExpectedEquals, "");
      break;
    }
    ++st.Pos;
    const int32_t field = a.FindField(name);
    if (field < 0) {
      KdbError(err::kdb::FieldNotFound, FromUtf8(" Поле: ") + name);
      break;
    }
    const uint8_t type = LangTypeOf(a.CurrentChannel()->DataSet->Fields()[static_cast<size_t>(field)]);
    if (IsTextType(type)) {
      if (!st.AtString()) {
        KdbError(err::kdb::BadOperand, "");
        break;
      }
      std::string text = st.TakeString();
      std::string date;
      // Text that KdbDateText can convert is replaced by the converted form; other text is passed
      // on as given.
      if (type == kDate && KdbDateText(text, date)) text = date;
      writes.push_back({field, db::TDbValue::Of(std::move(text))});
    } else {
      if (!st.AtNumber()) {
        KdbError(err::kdb::ExpectedNumber, "");
        break;
      }
      const double v = st.Cell(st.Pos++).Number();
      // Numeric types from kSingle upwards are sent as floating point. The others are rounded half
      // away from zero, so 2.5 is stored as 3 and -2.5 as -3.
      writes.push_back({field, IsNumericType(type) && type >= kSingle ? db::TDbValue::Of(v)
                                                                         : db::TDbValue::Of(static_cast<int64_t>(std::lround(v)))});
    }
  }
  if (ErrorByte) return StoreResult();
  if (update) {
    if (!PositionRecord(st, a)) return StoreResult();
    a.UpdateRecord(writes);
    // After a failed update the same record stays current.
    if (!ErrorByte) a.Next();
  } else {
    // Caught here rather than in KdbDispatch so that StoreResult below still runs and BASERES
    // learns of the failure.
    try {
      a.InsertRecord(writes);
    } catch (const std::exception& e) {
      KdbError(err::kdb::BadOperand, std::string(" ") + e.what());
    }
    gResult = a.GetBaseRes();
  }
  StoreResult();
}

void DeleteStatement(TKdbStatement& st, TKdbAccess& a) {
  // PositionRecord has already put the number in gResult, so BASERES gets the number of the
  // deleted record.
  if (PositionRecord(st, a)) a.DeleteRecord(-1);
  StoreResult();
}

// Word 112 counts records, 113 sums, 114 averages, 115 takes the minimum and 116 the maximum.
// Successful values go back as function results and do not touch gResult.
void AggregateStatement(TKdbStatement& st, TKdbAccess& a, int word) {
  if (word == 112) {
    if (st.Has()) KdbError(err::kdb::OperandMissing, "");
    st.ReturnNumber(a.RecordCount());
    return;
  }
  if (!st.AtString()) {
    KdbError(err::kdb::OperandMissing, "");
    StoreResult();
    return;
  }
  const std::string field = st.TakeString();
  const int32_t index = a.FindField(field);
  // An unknown field counts as text. SUM and AVG then refuse it by name, while MIN and MAX pass it
  // on to Aggregate.
  const uint8_t type = index >= 0 ? LangTypeOf(a.CurrentChannel()->DataSet->Fields()[static_cast<size_t>(index)]) : uint8_t{kChar};
  const bool numeric = index >= 0 && IsNumericType(type);
  try {
    if (word == 113 || word == 114) {
      if (index < 0) return KdbError(err::kdb::BadOperand, FromUtf8(" Поле: ") + field);
      if (!numeric) {
        KdbError(err::kdb::FieldNotNumeric, "");
        StoreResult();
        return;
      }
      st.ReturnNumber(a.Aggregate(word == 113 ? "SUM" : "AVG", field).AsNumber());
      return;
    }
    const db::TDbValue v = a.Aggregate(word == 115 ? "MIN" : "MAX", field);
    // MIN and MAX also work on text fields, so the kind of result follows the field.
    if (numeric) st.ReturnNumber(v.AsNumber());
    else st.ReturnText(v.AsText());
  } catch (const std::exception& e) {
    KdbError(err::kdb::BadOperand, std::string(" ") + e.what());
  }
}

void Run(TKdbStatement& st, int word) {
  TKdbAccess* a = gAccess.get();
  if (!a) return KdbError(err::kdb::UnknownStatement, "");  // the module was not started
  switch (word) {
    case 101: {
      TKdbAccess& access = *a;
      OpenTable(st, access, {}, 0, false);
      return;
    }
    case 103: return NewTableStatement(st, *a);
    case 106: return InfoStatement(st, *a);
    case 109: return WriteStatement(st, *a, true);
    case 110: return WriteStatement(st, *a, false);
    case 111: return DeleteStatement(st, *a);
    case 112: case 113: case 114: case 115: case 116: return AggregateStatement(st, *a, word);
    case 128: {
      if (!st.Has()) return KdbError(err::kdb::OperandMissing, "");
      if (!st.AtString()) return KdbError(err::kdb::BadOperand, "");
      const std::string text = st.TakeString();
      const std::string comment = st.AtString() ? st.TakeString() : std::string();
      return a->CreateBase(text, comment);
    }
    case 130:
      if (!st.AtString()) return KdbError(err::kdb::BadOperand, "");
      return a->OpenBase(st.TakeString());
    case 131: return CloseStatement(st, *a);
    case 132: {
      // The target must be a numeric variable; constants and string cells are refused.
      if (!st.Has() || st.Cell(st.Pos).Tag < tag::LastErrorNumber || BusCellIsString(st.Pos)) return KdbError(err::kdb::BaseResWithoutVariable, "");
      // Nothing is written yet. Later statements fill the variable through StoreResult, which
      // compares the frame serial kept here.
      gTarget = {st.Cell(st.Pos).Tag, OperandBus.BusAddress[st.Pos], OperandBus.BusElementType[st.Pos],
                 Variables.Current ? Variables.Current->Serial : 0};
      return;
    }
    case 133:
      // An empty result means there is nothing to report, and both gResult and the variable keep
      // their values.
      if (std::optional<double> r = KdbShowDataStatement(st, *a)) {
        gResult = *r;
        StoreResult();
      }
      return;
    case 134: return GetStatement(st, *a);
    case 135: return ChannelStatement(st, *a);
    case 140: return st.ReturnText(CurrentDateText());
    case 141: return st.ReturnText(CurrentTimeText());
    case 178: {
      // Used when the statement gives no number.
      int32_t n = 11;
      if (st.AtNumber()) n = static_cast<int32_t>(std::lround(st.Cell(st.Pos).Number()));
      return a->SetFloatPrecision(n);
    }
    default: return KdbError(err::kdb::UnknownStatement, "");
  }
}

// GetTableInfo for the SETS module's structures from KDB tables.
class TKdbTables final : public TDBAccess {
 public:
  bool TableFieldList(std::string_view database, std::string_view table, TFldList& list) override {
    // Cleared first so that a failing call does not leave the fields of an earlier table in the
    // caller's list.
    list.clear();
    if (!gAccess) {
      ErrorByte = err::kdb::TableNotFound;
      return false;
    }
    return gAccess->GetTableInfo(std::string(database), std::string(table), list);
  }
};

}  // namespace

// The value goes into the cell of the statement word, and HasResult tells FinishStatement about
// it.
void TKdbStatement::ReturnNumber(double v) {
  data::ReturnNumberAt(Word, v);
  HasResult = true;
}

void TKdbStatement::ReturnText(const std::string& text) {
  data::ReturnTextAt(Word, text);
  HasResult = true;
}

// gAccess keeps ownership. The pointer is null while the module is stopped and becomes invalid at
// the stop word or a repeated start.
TKdbAccess* KdbAccess() { return gAccess.get(); }

}  // namespace kdb

void KdbDispatch() {
  using namespace kdb;
  TOperandBus& bus = OperandBus;
  ErrorByte = 0;
  TKdbStatement st;
  // Assigns just the TStatementArgs part of st; what TKdbStatement adds keeps its initial state.
  static_cast<TStatementArgs&>(st) = TStatementArgs::Dispatched();
  // Word indexes the bus cells below, so it is checked first.
  if (st.Word < 1 || st.Word >= BusCells) {
    ErrorByte = err::kdb::UnknownStatement;
    return;
  }
  // The sign of the tag does not matter for choosing the handler.
  const int word = std::abs(bus.Cells[st.Word].Tag);
  if (word == module::StartWord) {
    gAccess = std::make_unique<TKdbAccess>();
    // A target from before the start would still hold an old address.
    gTarget = {};
    return;
  }
  if (word == module::StopWord) {
    gAccess.reset();
    return;
  }
  // Both handlers fall through to FinishStatement, so a failed statement is finished like a
  // successful one. TStatementError has its own handler because it brings its own error number.
  try {
    Run(st, word);
  } catch (const TStatementError& e) {
    KdbError(static_cast<uint8_t>(e.Number), "");
  } catch (const std::exception& e) {
    KdbError(err::kdb::BadOperand, std::string(" ") + e.what());
  }
  data::FinishStatement(st.Word, st.Count, st.HasResult);
}

void InstallKdbModule() {
  // Static because SetDBAccess receives its address, which must outlive this call. The object has
  // no state and looks at gAccess on each call, so it can be installed before the module is
  // started.
  static kdb::TKdbTables tables;
  QelRegisterModule(module::Kdb, "KDB", KdbDispatch);
  SetDBAccess(&tables);
}

}  // namespace kv
