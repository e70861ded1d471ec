/*
 * Runs the operations that queries and tables have in common, with TKind choosing the slot table
 * and the error numbers. An operation clears the last error, finds the slot by its number and then
 * works on the data set, mostly inside Guarded with a negative code of its own. The form functions
 * at the end read a statement's operands and hand them to these operations. Failures reach the
 * program through ErrorByte and the last code and text in the shared state, so the clearing must
 * come before the lookup.
 */
#include "data/kbde/kbde_datasets.h"

#include "core/error_byte.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "errors/kbde.h"

namespace kv::kbde {

namespace db = platform::db;

namespace {

TSlots<TDataSetSlot>& Table(TKind kind) { return kind == TKind::Query ? Kbde().Queries : Kbde().Tables; }
// Queries and tables have separate error numbers for the same failure, here 13 and 21 and below 14
// and 22, so a program can tell which kind was missing.
uint8_t NotFound(TKind kind) { return kind == TKind::Query ? 13 : 21; }
uint8_t NotCreated(TKind kind) { return kind == TKind::Query ? 14 : 22; }

// Sets ErrorByte itself whenever it returns null, so callers simply stop. The slot may exist
// without a data set, which counts as not created.
TDataSetSlot* Slot(TKind kind, int32_t number) {
  auto& table = Table(kind);
  TDataSetSlot* s = table.At(table.Find(number));
  if (!s) {
    ErrorByte = NotFound(kind);
    return nullptr;
  }
  if (!s->DataSet) {
    ErrorByte = NotCreated(kind);
    return nullptr;
  }
  return s;
}

// Empty pieces are kept, so values stay in step with their fields: "5||x" gives "5", "" and "x",
// and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(at, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

// The pointer stays owned by the slot and is valid only until KbdeDestroyDataSet. Success does not
// clear an earlier ErrorByte; callers use ClearLast first.
db::TDataset* KbdeDataSet(TKind kind, int32_t number) {
  TDataSetSlot* s = Slot(kind, number);
  return s ? s->DataSet.get() : nullptr;
}

// The work runs only when both slot and data set exist; otherwise the error set by Slot is the
// whole result.
void KbdeWithDataSet(TKind kind, int32_t number, int32_t code, const TDataSetWork& work) {
  ClearLast();
  if (TDataSetSlot* s = Slot(kind, number)) Guarded(code, [&] { work(*s, *s->DataSet); });
}

void KbdeDestroyDataSet(TKind kind, int32_t number, int32_t code) {
  ClearLast();
  auto& table = Table(kind);
  TDataSetSlot* s = table.At(table.Find(number));
  if (!s) {
    ErrorByte = NotFound(kind);
    return;
  }
  // The number is freed first, so it no longer finds this slot even when the data set was never
  // created or its release fails.
  s->Number = -1;
  table.ResetCache();
  if (!s->DataSet) {
    ErrorByte = NotCreated(kind);
    return;
  }
  Guarded(code, [&] {
    // The data set goes before the slot's own connection, since it may still use that connection
    // while it is being destroyed.
    s->DataSet.reset();
    s->OwnConnection.reset();
  });
}

// Any name not listed, "prior" among them, gets -33, so callers must have checked the name
// already.
int32_t NavigationCode(std::string_view name) {
  if (name == "first" || name == "findfirst") return -30;
  if (name == "last" || name == "findlast") return -31;
  if (name == "next" || name == "findnext") return -32;
  return -33;
}

// A record or field number of -1 means that it was not given: the current record is read, or the
// field is found by name.
void KbdeFieldValue(TKind kind, int32_t number, int32_t record, int32_t fieldNumber, const std::string& fieldName,
                    std::string& text, double& value) {
  ClearLast();
  db::TDataset* ds = KbdeDataSet(kind, number);
  if (!ds) return;
  ReadField(*ds, record, fieldNumber, fieldName, text, value, -18, -19);
}

int32_t KbdeFieldCount(TKind kind, int32_t number) {
  ClearLast();
  db::TDataset* ds = KbdeDataSet(kind, number);
  if (!ds) return -1;
  int32_t r = -1;
  Guarded(-20, [&] {
    // The fields are known only once the data set is open, so asking for their count opens a
    // closed one. The result stays -1 if that fails.
    if (!ds->Active()) ds->Open();
    r = static_cast<int32_t>(ds->Fields().size());
  });
  return r;
}

std::string KbdeFieldName(TKind kind, int32_t number, int32_t field) {
  ClearLast();
  db::TDataset* ds = KbdeDataSet(kind, number);
  if (!ds) return {};
  std::string r;
  Guarded(-21, [&] {
    if (!ds->Active()) ds->Open();
    // Field numbers start at 1: with three fields, 1 to 3 are accepted and 3 reads index 2.
    if (field < 1 || field > static_cast<int32_t>(ds->Fields().size()))
      throw db::TDbError(platform::FromUtf8("Нет поля с номером ") + std::to_string(field));
    r = ds->Fields()[static_cast<size_t>(field - 1)].name;
  });
  return r;
}

std::string KbdeFieldTypeName(TKind kind, int32_t number, int32_t field, int32_t& size) {
  ClearLast();
  size = 0;
  db::TDataset* ds = KbdeDataSet(kind, number);
  if (!ds) return {};
  std::string r;
  Guarded(-22, [&] {
    if (!ds->Active()) ds->Open();
    if (field < 1 || field > static_cast<int32_t>(ds->Fields().size()))
      throw db::TDbError(platform::FromUtf8("Нет поля с номером ") + std::to_string(field));
    const db::TDbField& f = ds->Fields()[static_cast<size_t>(field - 1)];
    r = std::string(db::FieldTypeName(static_cast<int>(f.type)));
    size = f.size;
    // The size goes out twice, through the parameter and as the last code; a failure leaves the
    // parameter at 0.
    Kbde().LastCode = f.size;
  });
  return r;
}

// Returns false only when the name is no property of this kind, which lets KbdeValueForms try it
// as a field. A known name returns true even when reading it fails; the error is then in
// ErrorByte.
bool KbdeProperty(TKind kind, int32_t number, const std::string& nameText, double& value) {
  // Compared as views: a length and a few bytes, for the property of every row of a loop.
  const std::string_view name = nameText;
  // The end-of-data test comes once per row of a program's loop: it is looked at first.
  const bool eof = name == "eof";
  if (!eof) {
    static constexpr std::string_view kQuery[] = {"active", "fieldcount", "blockreadsize", "isempty", "recordcount", "bof"};
    static constexpr std::string_view kTable[] = {"active", "exists", "canmodify", "state", "fieldcount", "blockreadsize",
                                                  "isempty", "recno", "recordcount", "bof"};
    // The two kinds differ: "recno" is a property of a table, while for a query it is left to be
    // read as a field name.
    bool known = false;
    if (kind == TKind::Query) {
      for (std::string_view p : kQuery) known = known || name == p;
    } else {
      for (std::string_view p : kTable) known = known || name == p;
    }
    if (!known) return false;
  }
  // Handled apart because KbdeFieldCount does its own clearing and lookup and opens a closed data
  // set, which the properties below do not.
  if (name == "fieldcount") {
    value = KbdeFieldCount(kind, number);
    return true;
  }
  ClearLast();
  // This value remains when the slot is missing or a guarded read fails.
  value = -1;
  TDataSetSlot* s = Slot(kind, number);
  if (!s) {
    if (name == "active") ErrorByte = err::kbde::QueryMissing;
    return true;
  }
  db::TDataset& ds = *s->DataSet;
  auto flag = [](bool b) { return b ? 1.0 : 0.0; };
  if (name == "active") Guarded(-99, [&] { value = flag(ds.Active()); });
  else if (name == "exists") Guarded(-42, [&] {
    // The connection's table list is asked, so the table itself need not be open. Case is ignored:
    // "orders" matches "ORDERS".
    if (!ds.Connection()->Connected()) ds.Connection()->Open();
    bool found = false;
    for (const std::string& t : ds.Connection()->TableNames())
      found = found || platform::AnsiUpperCase(t) == platform::AnsiUpperCase(ds.TableName());
    value = flag(found);
  });
  else if (name == "canmodify") Guarded(-43, [&] { value = flag(ds.CanModify() && !s->ReadOnlyEngine); });
  else if (name == "state") value = static_cast<double>(ds.State());
  else if (name == "blockreadsize") value = 0;
  else if (name == "isempty") Guarded(-25, [&] { value = flag(!ds.Active() || ds.IsEmpty()); });
  else if (name == "recno") Guarded(-26, [&] { value = ds.Active() ? ds.RecNo() : -1; if (!ds.Active()) throw db::TDbError(platform::FromUtf8("Набор данных закрыт")); });
  else if (name == "recordcount") Guarded(-27, [&] {
    // A closed data set is an error for recordcount and recno, but isempty, bof and eof answer 1
    // for it, so a loop that runs until eof ends at once.
    if (!ds.Active()) throw db::TDbError(platform::FromUtf8("Набор данных закрыт"));
    value = ds.RecordCount();
  });
  else if (name == "bof") value = ds.Active() ? flag(ds.Bof()) : 1;
  else if (name == "eof") value = ds.Active() ? flag(ds.Eof()) : 1;
  return true;
}

// False means that the name is no movement and nothing was done. A missing data set still returns
// true, with the error in ErrorByte.
bool KbdeNavigate(TKind kind, int32_t number, const std::string& nameText) {
  const std::string_view name = nameText;
  if (name != "first" && name != "last" && name != "next" && name != "prior") return false;
  ClearLast();
  db::TDataset* ds = KbdeDataSet(kind, number);
  if (!ds) return true;
  Guarded(NavigationCode(name), [&] {
    if (name == "first") ds->First();
    else if (name == "last") ds->Last();
    else if (name == "next") ds->Next();
    else ds->Prior();
  });
  return true;
}

void KbdeMoveBy(TKind kind, int32_t number, int32_t distance) {
  ClearLast();
  db::TDataset* ds = KbdeDataSet(kind, number);
  if (!ds) return;
  Guarded(-34, [&] { Kbde().LastCode = ds->MoveBy(distance); });
}

void KbdeSetBlockReadSize(TKind kind, int32_t number, int32_t) {
  ClearLast();
  // The lookup is made for its error alone: an unknown number is still reported.
  KbdeDataSet(kind, number);  // the rows are read whole: the size changes nothing
}

// Programs separate both lists with "|". The fields "ID|CITY" become "ID;CITY", in a copy taken by
// value, and the values "5|North" become two pieces. The last code is 1 when a row was found, else
// 0.
void KbdeLocate(TKind kind, int32_t number, std::string keyFields, const std::string& keyValues, bool caseInsensitive,
                bool partialKey) {
  ClearLast();
  db::TDataset* ds = KbdeDataSet(kind, number);
  if (!ds) return;
  for (char& c : keyFields)
    if (c == '|') c = ';';
  Guarded(-35, [&] { Kbde().LastCode = ds->Locate(keyFields, Split(keyValues, '|'), caseInsensitive, partialKey) ? 1 : 0; });
}

void KbdeFilter(TKind kind, int32_t number, const std::string& text, bool caseInsensitive, bool noPartialCompare) {
  ClearLast();
  db::TDataset* ds = KbdeDataSet(kind, number);
  if (!ds) return;
  // Failures with an empty text are reported as -37, those with a real condition as -36.
  Guarded(text.empty() ? -37 : -36, [&] { ds->SetFilter(text, caseInsensitive, noPartialCompare); });
}

// Reads one value in three forms: a name, a field number, or a record number followed by a field
// number or name. `text` selects a string answer, for which property names are not tried.
void KbdeValueForms(TStatement& st, TKind kind, int32_t number, int i, bool text) {
  std::string out;
  double value = text ? 0 : 1;
  if (st.IsStringAt(i)) {
    if (st.HasAt(i + 1)) Fail(text ? (kind == TKind::Table ? 11 : 9) : 9);
    const std::string written = st.TakeStringAt(i);
    const std::string name = platform::AnsiLowerCase(written);
    double property = 0;
    // A property wins over a field of the same name: a table field called "state" has to be read
    // by its number, with a record number, or through the text form. The lowered name serves only
    // this test; the field lookup gets the name as written.
    if (!text && KbdeProperty(kind, number, name, property)) {
      st.ReturnNumber(property);
      return;
    }
    KbdeFieldValue(kind, number, -1, -1, written, out, value);
  } else if (st.IsNumberAt(i)) {
    const int32_t k = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
    // The first number changes its meaning with what follows: 3 alone is field 3 of the current
    // record, while 3 and 2 are record 3, field 2.
    if (!st.HasAt(i + 1)) {
      KbdeFieldValue(kind, number, -1, k, "", out, value);
    } else {
      if (st.HasAt(i + 2)) Fail(err::kbde::ExtraOperand);
      if (st.IsNumberAt(i + 1)) KbdeFieldValue(kind, number, k, st.Int(i + 1, 1, kMaxNumber, err::kbde::OutOfRange), "", out, value);
      else if (st.IsStringAt(i + 1)) KbdeFieldValue(kind, number, k, -1, st.TakeStringAt(i + 1), out, value);
      else Fail(err::kbde::FieldByNumberOrName);
    }
  } else {
    Fail(text && kind == TKind::Table ? 11 : 17);
  }
  // The numeric value starts at 1, so a 1 together with an error is answered as 0.
  if (text) st.ReturnText(out);
  else st.ReturnNumber(value == 1 && ErrorByte ? 0 : value);
}

void KbdeLocateForm(TStatement& st, TKind kind, int32_t number, int i) {
  std::string fields, values;
  bool ci = false, partial = false;
  while (st.HasAt(i)) {
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    const std::string name = st.TakeName(i++);
    if (name == "keyfields" || name == "keyvalues") {
      st.Semicolon(i);
      ++i;
      if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
      (name == "keyfields" ? fields : values) = st.TakeStringAt(i++);
    } else if (name == "caseinsensitive") {
      ci = true;
    } else if (name == "partialkey") {
      partial = true;
    } else {
      Fail(err::kbde::ExtraOperand);
    }
  }
  // Both lists are required, so a search for a single empty value is refused as a missing operand.
  if (fields.empty() || values.empty()) Fail(err::kbde::OperandMissing);
  KbdeLocate(kind, number, fields, values, ci, partial);
}

// Pieces equal to one of the two option words, in any case and at any position, set a flag; the
// rest form the condition. Without such pieces the text stays empty and goes to KbdeFilter like
// that.
void KbdeFilterForm(TStatement& st, TKind kind, int32_t number, int i) {
  st.Semicolon(i);
  ++i;
  std::string text;
  bool ci = false, noPartial = false;
  bool first = true;
  while (st.HasAt(i)) {
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    const std::string piece = st.TakeStringAt(i++);
    const std::string lower = platform::AnsiLowerCase(piece);
    if (lower == "caseinsensitive") {
      ci = true;
      continue;
    }
    if (lower == "nopartialcompare") {
      noPartial = true;
      continue;
    }
    // Pieces join as "sql" joins them: no blank after a text ending in a quote.
    if (!first && !(text.back() == '"' || text.back() == '\'')) text += ' ';
    text += piece;
    // `first` stays true while the text is empty, so leading empty pieces add no blank and back()
    // is never called on an empty string.
    first = text.empty();
  }
  KbdeFilter(kind, number, text, ci, noPartial);
}

}  // namespace kv::kbde
