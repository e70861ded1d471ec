// TABL and TABL$: numbered tables with navigation, editing, searches, indexes and the
// transfer of structure records.
#include <cstring>

#include "core/error_byte.h"
#include "data/kbde/kbde_connection.h"
#include "data/kbde/kbde_datasets.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "runtime/sets/sets_stores.h"
#include "errors/kbde.h"

namespace kv::kbde {

namespace db = platform::db;

namespace {

// One value written by UPDATE, "append" and "insert", or one key of a key search.
struct TWriteParam {
  // When this is empty, WriteValues addresses the field by Number instead. In a key search, a kind
  // other than "s" or "i" becomes an empty key value.
  std::string Name;  // the field, or the key kind "s" / "i"
  // Counts from 1: number 3 means field index 2 in WriteValues.
  int32_t Number = 0;
  std::string Text;
  // Filled for "i" keys, which go to the search as a double and not as text.
  double Key = 0;
};
// One list shared by all table statements. ReadPairs or the key search fills it, and EditWith or
// KeyValues then reads it within the same statement. Both fillers clear it first, so values left
// by an earlier or a failed statement do not reach the next one.
std::vector<TWriteParam>& WriteList() {
  static std::vector<TWriteParam> list;
  return list;
}

// Meant to be called inside the work handed to WithTable, so that the refusal leaves by the same
// route as an engine error. It must come before the first change to the dataset.
[[noreturn]] void NotForAdo() { throw db::TDbError(platform::FromUtf8("Данная операция не поддерживается для таблиц ADO")); }

// Registers table `number` and builds its dataset without opening it. A number in use or an
// unknown database is refused through ErrorByte before a slot is added, so those refusals leave
// the table list as it was.
void KbdeTableCreate(int32_t number, int32_t database, const std::string& alias, bool cached, bool readOnly,
                     const std::string& tableName) {
  ClearLast();
  TKbdeState& k = Kbde();
  if (k.Tables.Find(number) >= 0) {
    ErrorByte = err::kbde::TableExists;
    return;
  }
  TDatabaseSlot* d = nullptr;
  // -99 means that no database word was given and the table connects by alias. TableAssign accepts
  // database numbers from 1 up, so the two cannot collide.
  if (database != -99) {
    d = k.Databases.At(k.Databases.Find(database));
    if (!d) {
      ErrorByte = err::kbde::DatabaseMissing;
      return;
    }
  }
  TDataSetSlot& slot = k.Tables.Items.emplace_back();
  // The list was extended directly, so the lookup cache is reset before the next Find by number.
  k.Tables.ResetCache();
  slot.Number = number;
  slot.Database = database;
  Guarded(-38, [&] {
    db::TDbConnection* conn = nullptr;
    if (d) {
      // The slot can exist without a connection, so finding the number is not enough.
      if (!d->Connection) throw db::TDbError(platform::FromUtf8("не найден объект Database или не указан алиас!"));
      slot.BackEnd = d->BackEnd;
      slot.ReadOnlyEngine = d->ReadOnly;
      conn = d->Connection.get();
    } else {
      slot.BackEnd = TBackEnd::Bde;
      // The dataset is built on a raw connection pointer. The slot therefore keeps this connection
      // itself, while a table of a numbered database borrows the one its database slot owns.
      slot.OwnConnection = KbdeBdeConnection(alias);
      conn = slot.OwnConnection.get();
    }
    auto ds = std::make_unique<db::TDataset>(conn);
    ds->SetTableName(tableName);
    // Either source makes the dataset read-only: the "readonly" option, or a database whose engine
    // is read-only. A plain option cannot lift the engine's restriction.
    ds->ReadOnly = readOnly || slot.ReadOnlyEngine;
    ds->CachedUpdates = cached;
    slot.DataSet = std::move(ds);
  });
}

void KbdeTableDestroy(int32_t number) { KbdeDestroyDataSet(TKind::Table, number, -39); }

// Fixes the kind to Table, so a caller here gives the number, the code of its own operation and
// the work to do with the slot and the dataset.
void WithTable(int32_t number, int32_t code, const TDataSetWork& work) {
  KbdeWithDataSet(TKind::Table, number, code, work);
}

// A write of a read-only engine fails with its reason.
void Writable(const TDataSetSlot& s) {
  // It stops the operation by throwing, so it has to run before the dataset is put into an edit
  // state or changed.
  if (s.ReadOnlyEngine) throw db::TDbError(platform::FromUtf8("Файл Jet открыт только для чтения"));
}

// Copies the write list into the current record, which EditWith has already put into an edit or
// insert state. A name that is not found gives a negative index and stops the loop; the values set
// before it stay in the record buffer. The message shows the number when the name is empty.
void WriteValues(db::TDataset& ds) {
  for (const TWriteParam& p : WriteList()) {
    const int32_t field = p.Name.empty() ? p.Number - 1 : ds.FieldIndex(p.Name);
    if (field < 0) throw db::TDbError(platform::FromUtf8("Поле не найдено: ") + (p.Name.empty() ? std::to_string(p.Number) : p.Name));
    ds.SetFieldText(field, p.Text);
  }
}

// `how` is 0 for edit, 1 for append and 2 for insert. The record is not posted here: the values
// wait in the buffer for a later "post" or "cancel". The read-only check comes first, so a refused
// write does not leave the dataset in an edit state.
void EditWith(int32_t number, int32_t code, int how) {
  WithTable(number, code, [&](TDataSetSlot& s, db::TDataset& ds) {
    Writable(s);
    if (how == 0) ds.Edit();
    else if (how == 1) ds.Append();
    else ds.Insert();
    WriteValues(ds);
  });
}

// Turns the write list into key values in operand order. An unknown kind still adds an empty
// value, so the keys after it keep their positions.
std::vector<db::TDbValue> KeyValues() {
  std::vector<db::TDbValue> keys;
  for (const TWriteParam& p : WriteList()) {
    // Text keys are cut to 255 bytes: a 300-byte operand searches by its first 255.
    if (p.Name == "s") keys.push_back(db::TDbValue::Of(p.Text.substr(0, 255)));
    else if (p.Name == "i") keys.push_back(db::TDbValue::Of(p.Key));
    else keys.emplace_back();
  }
  return keys;
}

// Links table fields to structure fields by name and kind once, then appends `count` records
// starting from `first` and posts each one. With first 10 and count 4 it reads records 10 to 13.
// If record 12 is missing, 10 and 11 have already been posted and are not undone here.
void AppendFromStruct(int32_t number, int32_t structId, int32_t first, int32_t count) {
  WithTable(number, -62, [&](TDataSetSlot& s, db::TDataset& ds) {
    Writable(s);
    // The field list is needed for the linking below, so a closed table is opened; it stays open
    // afterwards.
    if (!ds.Active()) ds.Open();
    if (ds.Fields().empty()) {
      // No fields means nothing to link. The operation's failure code is set directly, without an
      // exception and so without a message.
      Kbde().LastCode = -62;
      return;
    }
    TSetsStores* stores = SetsStores();
    // Missing stores, a missing structure store and an unknown number all end in the same error.
    TStructDesc* desc = stores && stores->Structs ? stores->Structs->FindStruct(structId) : nullptr;
    if (!desc) throw db::TDbError(platform::FromUtf8("Структура не существует: ") + std::to_string(structId));
    // Field is the dataset's index from 0, and Source points into the structure's own description,
    // so links must not outlive it. Kind also fixes how the bytes are read below: 11 is an 8-byte
    // double, 12 a 4-byte integer, 13 a string with its length in the first byte.
    struct TLink {
      int32_t Field;
      uint8_t Kind;
      const TStructField* Source;
    };
    std::vector<TLink> links;
    for (size_t f = 0; f < ds.Fields().size(); ++f) {
      using T = db::TFieldType;
      const T t = ds.Fields()[f].type;
      uint8_t kind = 0;
      // Dates, times and booleans are linked to string fields of the structure and travel as text.
      if (t == T::String || t == T::Boolean || t == T::Date || t == T::Time || t == T::DateTime || t == T::WideString) kind = 13;
      else if (t == T::Smallint) kind = 12;
      else if (t == T::Integer || t == T::Word || t == T::Float || t == T::AutoInc || t == T::Largeint) kind = 11;
      // A field of another type is passed over, and the appended records get no value for it.
      if (!kind) continue;
      const std::string& name = ds.Fields()[f].name;
      // The position found counts from 1 and 0 means not found, hence the `found - 1` below.
      const int at = name.empty() ? 0 : StructFindField(desc->Fields.data(), desc->FieldCount, kind, name);
      // The store's integers are 32-bit; an INTEGER field feeds a Smallint or an Integer too.
      int found = at;
      // Remembers the kind that really matched. For a Float field without a kind 11 partner but
      // with a kind 12 one of the same name, it becomes 12, and the copy reads 4 bytes instead of
      // 8. Strings have no second try.
      uint8_t used = kind;
      if (!found && kind != 13) {
        used = kind == 11 ? 12 : 11;
        found = StructFindField(desc->Fields.data(), desc->FieldCount, used, name);
      }
      if (found) links.push_back({static_cast<int32_t>(f), used, &desc->Fields[static_cast<size_t>(found - 1)]});
    }
    // A record still being edited is posted before the first new one is started.
    if (ds.State() != db::TDatasetState::Browse) ds.Post();
    std::vector<uint8_t> record(desc->RecSize);
    for (int32_t r = 0; r < count; ++r) {
      // ErrorByte is borrowed to learn whether GetElement succeeded: it is cleared, tested and
      // then put back. A missing record is thus reported by the exception, and the program's
      // earlier error byte survives.
      const uint8_t saved = ErrorByte;
      ErrorByte = 0;
      stores->Structs->GetElement(structId, first + r, record.data());
      const bool ok = ErrorByte == 0;
      ErrorByte = saved;
      if (!ok) throw db::TDbError(platform::FromUtf8("Нет записи структуры ") + std::to_string(first + r));
      ds.Append();
      for (const TLink& l : links) {
        const uint8_t* p = record.data() + l.Source->Offset;
        if (l.Kind == 11) {
          double v;
          // A field can start at any byte of the record, so the number is copied out rather than
          // read through a cast pointer that might be misaligned.
          std::memcpy(&v, p, 8);
          ds.SetFieldText(l.Field, KbdeNumberText(v, 15));
        } else if (l.Kind == 12) {
          int32_t v;
          std::memcpy(&v, p, 4);
          ds.SetFieldText(l.Field, std::to_string(v));
        } else {
          // The stored length is capped by the declared one, so a length byte of 200 in a field of
          // 20 copies 20 characters and does not run into the next field.
          const size_t len = std::min<size_t>(p[0], l.Source->Length);
          ds.SetFieldText(l.Field, std::string(reinterpret_cast<const char*>(p + 1), len));
        }
      }
      ds.Post();
    }
  });
}

// Triples {field ";" value} from cell i into the write list.
void ReadPairs(TStatement& st, int i) {
  // Each round takes three cells. The operands "name" ; "bolt" 2 ; 5 give one entry named "name"
  // with the text "bolt" and one for field number 2 with the number 5 as text. No operands leave
  // the list empty, which is how "append" starts a blank record.
  WriteList().clear();
  while (st.HasAt(i)) {
    TWriteParam p;
    if (st.IsStringAt(i)) p.Name = st.TakeStringAt(i);
    else if (st.IsNumberAt(i)) p.Number = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
    else Fail(err::kbde::FieldByNumberOrName);
    ++i;
    st.Semicolon(i);
    ++i;
    if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
    if (st.IsStringAt(i)) p.Text = st.TakeStringAt(i);
    else if (st.IsNumberAt(i)) p.Text = KbdeNumberText(st.NumberAt(i), 11);
    else Fail(err::kbde::FieldByNumberOrName);
    ++i;
    WriteList().push_back(std::move(p));
  }
}

// Reads all operands before creating anything, so a statement with a syntax error leaves no table
// behind. The database word or the alias must come first; the options after it may stand in any
// order.
void TableAssign(TStatement& st, int32_t n, int i) {
  st.Semicolon(i);
  ++i;
  int32_t database = -99;
  std::string alias, tableName;
  if (st.IsTagAt(i, kWordDb)) database = st.WordNumber(i, 1, kMaxNumber, err::kbde::OutOfRange);
  else if (st.IsStringAt(i)) alias = st.TakeStringAt(i);
  else Fail(err::kbde::DatabaseByWordOrName);
  ++i;
  bool readOnly = false, cached = false;
  while (st.HasAt(i)) {
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    // Steps to the cell after the option's name; options with a value move further themselves.
    const std::string option = st.TakeName(i++);
    if (option == "tablename") {
      st.Semicolon(i);
      ++i;
      if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
      tableName = st.TakeStringAt(i++);
    } else if (option == "readonly") {
      readOnly = true;
    } else if (option == "cachedupdates") {
      cached = true;
    } else if (option == "timeout") {
      if (!st.IsTagAt(i, kSemicolon)) Fail(err::kbde::ExpectedEquals);
      i += 2;
    } else {
      Fail(err::kbde::ExtraOperand);
    }
  }
  // The one option that cannot be left out; an empty string counts as missing too.
  if (tableName.empty()) Fail(err::kbde::NoTableName);
  KbdeTableCreate(n, database, alias, cached, readOnly, tableName);
}

// Handles the methods that take no operands. "destroy" goes first, then the navigation shared with
// other dataset kinds, then the table's own methods, each with its own code. Methods that change
// stored data check Writable before acting, while "cancel", "cancelupdates" and the searches do
// not need it.
void PlainMethod(int32_t n, const std::string& m) {
  using DS = db::TDataset;
  auto run = [&](int32_t code, auto f) { WithTable(n, code, [&](TDataSetSlot& s, DS& ds) { f(s, ds); }); };
  // Search results go into LastCode as 1 or 0, which keeps "nothing found" apart from the negative
  // operation codes.
  auto found = [&](bool b) { Kbde().LastCode = b ? 1 : 0; };
  if (m == "destroy") return KbdeTableDestroy(n);
  // True means the name was a navigation method and has been dealt with.
  if (KbdeNavigate(TKind::Table, n, m)) return;
  // For back ends other than ADO this succeeds without touching the dataset.
  if (m == "fetchall") return run(-45, [](TDataSetSlot& s, DS&) { if (s.BackEnd == TBackEnd::Ado) NotForAdo(); });
  if (m == "post") return run(-49, [](TDataSetSlot& s, DS& ds) { Writable(s); ds.Post(); });
  if (m == "cancel") return run(-50, [](TDataSetSlot&, DS& ds) { ds.Cancel(); });
  if (m == "delete") return run(-51, [](TDataSetSlot& s, DS& ds) { Writable(s); ds.Delete(); });
  if (m == "refresh") return run(-52, [](TDataSetSlot&, DS& ds) { ds.Refresh(); });
  if (m == "findfirst") return run(-30, [&](TDataSetSlot&, DS& ds) { found(ds.FindFirst()); });
  if (m == "findlast") return run(-31, [&](TDataSetSlot&, DS& ds) { found(ds.FindLast()); });
  if (m == "findnext") return run(-32, [&](TDataSetSlot&, DS& ds) { found(ds.FindNext()); });
  if (m == "findprior") return run(-33, [&](TDataSetSlot&, DS& ds) { found(ds.FindPrior()); });
  if (m == "emptytable") return run(-59, [](TDataSetSlot& s, DS& ds) { Writable(s); ds.EmptyTable(); });
  if (m == "deletetable") return run(-60, [](TDataSetSlot& s, DS& ds) { Writable(s); ds.DropTable(); });
  if (m == "applyupdates") return run(-63, [](TDataSetSlot& s, DS& ds) { Writable(s); ds.ApplyUpdates(); });
  if (m == "cancelupdates") return run(-64, [](TDataSetSlot&, DS& ds) { ds.CancelUpdates(); });
  // Every known name has returned by now.
  Fail(err::kbde::UnknownMethod);
}

}  // namespace

// Reads the table number, then picks the form by the next cell: a semicolon starts the transfer
// from a structure, a colon starts GET, UPDATE or a named method, and the rest goes to the value
// forms. Operands are checked before the table is touched.
void KbdeTableStatement(TStatement& st) {
  int i = st.Word + 1;
  const bool get = st.IsTagAt(i, kWordGet);
  const bool update = st.IsTagAt(i, kWordUpdate);
  // The GET and UPDATE words stand in the place of the number and carry it themselves, so the same
  // cell is read below in all three cases.
  if (!get && !update && !st.IsNumberAt(i)) Fail(err::kbde::TableNumberNotNumber);
  const int32_t n = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (st.IsTagAt(i, kSemicolon)) {
    ++i;
    int32_t structId = 0;
    if (st.IsTagAt(i, kWordStruct) || st.IsNumberAt(i)) structId = st.Int(i, 1, 32767, err::kbde::OutOfRange);
    else Fail(err::kbde::UnknownStatement);
    // Both operands may be left out: with a structure number alone, record 1 is appended once.
    const int32_t first = st.HasAt(i + 1) ? st.Int(i + 1, 1, 65534, err::kbde::OutOfRange) : 1;
    const int32_t count = st.HasAt(i + 2) ? st.Int(i + 2, 1, kMaxNumber, err::kbde::OutOfRange) : 1;
    AppendFromStruct(n, structId, first, count);
    return;
  }
  if (!st.IsTagAt(i, kColon)) {
    KbdeValueForms(st, TKind::Table, n, i, false);
    return;
  }
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (get) {
    KbdeGetForm(st, i, [&](int32_t field, const std::string& name, std::string& text, double& value) {
      KbdeFieldValue(TKind::Table, n, -1, field, name, text, value);
    });
    return;
  }
  if (update) {
    // ReadPairs accepts an empty list, so the check for a missing pair has to be made here.
    if (!st.HasAt(i + 1)) Fail(err::kbde::OperandMissing);
    ReadPairs(st, i);
    EditWith(n, -46, 0);
    return;
  }
  if (!st.IsStringAt(i)) Fail(err::kbde::FieldByNumberOrName);
  const std::string m = st.TakeName(i++);
  if (m == "assign") return TableAssign(st, n, i);
  if (m == "open" || m == "close") {
    if (st.HasAt(i)) {
      if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
      // The word "exclusive" is the one operand let through, and it must be the last.
      if (st.TakeName(i) != "exclusive" || st.HasAt(i + 1)) Fail(err::kbde::ExtraOperand);
    }
    if (m == "open") WithTable(n, -40, [](TDataSetSlot&, db::TDataset& ds) { ds.Open(); });
    else WithTable(n, -41, [](TDataSetSlot&, db::TDataset& ds) { ds.Close(); });
    return;
  }
  // They differ in the code and in where the new record goes; the pairs are optional for both.
  if (m == "append" || m == "insert") {
    ReadPairs(st, i);
    EditWith(n, m == "append" ? -47 : -48, m == "append" ? 1 : 2);
    return;
  }
  if (m == "locate") return KbdeLocateForm(st, TKind::Table, n, i);
  if (m == "filter") return KbdeFilterForm(st, TKind::Table, n, i);
  if (m == "indexfieldnames") {
    std::string names;
    for (; st.HasAt(i); ++i) {
      if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
      // Operands "name" and "id" become "name;id". Without operands an empty string is passed on.
      names += (names.empty() ? "" : ";") + st.TakeStringAt(i);
    }
    WithTable(n, -53, [&](TDataSetSlot&, db::TDataset& ds) { ds.SetIndexFieldNames(names); });
    return;
  }
  if (m == "findkey" || m == "findnearest") {
    // This form fills the shared list itself, so it must also clear it.
    WriteList().clear();
    if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
    for (; st.HasAt(i); ++i) {
      TWriteParam p;
      if (st.IsStringAt(i)) {
        p.Name = "s";
        p.Text = st.TakeStringAt(i);
      } else if (st.IsNumberAt(i)) {
        p.Name = "i";
        p.Key = st.NumberAt(i);
      } else {
        Fail(err::kbde::FieldByNumberOrName);
      }
      WriteList().push_back(std::move(p));
    }
    const bool key = m == "findkey";
    WithTable(n, key ? -54 : -55, [&](TDataSetSlot& s, db::TDataset& ds) {
      // The back end is known only once the slot is found, so the refusal is made here and not
      // while the operands are read.
      if (s.BackEnd == TBackEnd::Ado) NotForAdo();
      if (s.BackEnd == TBackEnd::InterBase)
        throw db::TDbError(platform::FromUtf8("Данная операция не поддерживается для таблиц IB"));
      if (key) Kbde().LastCode = ds.FindKey(KeyValues()) ? 1 : 0;
      else ds.FindNearest(KeyValues());
    });
    return;
  }
  if (m == "addindex") {
    st.Semicolon(i);
    ++i;
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    const std::string name = st.TakeStringAt(i++);
    std::string fields;
    // Each word sets its own bit, so order and repetition do not matter: "primary" with
    // "descending" gives 1 + 4 = 5.
    uint32_t options = 0;
    while (st.HasAt(i)) {
      if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
      const std::string o = st.TakeName(i++);
      if (o == "fields" || o == "descfields") {
        st.Semicolon(i);
        ++i;
        if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
        const std::string text = st.TakeStringAt(i++);
        if (o == "fields") fields = text;
      } else if (o == "primary") options |= 1;
      else if (o == "unique") options |= 2;
      else if (o == "descending") options |= 4;
      else if (o == "caseinsensitive") options |= 8;
      else if (o == "expression") options |= 16;
      else if (o == "nonmaintained") options |= 32;
      else Fail(err::kbde::ExtraOperand);
    }
    if (fields.empty()) Fail(err::kbde::NoIndexFields);
    WithTable(n, -57, [&](TDataSetSlot& s, db::TDataset& ds) {
      if (s.BackEnd == TBackEnd::Ado) NotForAdo();
      Writable(s);
      ds.AddIndex(name, fields, options);
    });
    return;
  }
  // These three share one shape, a single string operand, and part only in what they do with it.
  if (m == "indexname" || m == "deleteindex" || m == "renametable") {
    if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    const std::string text = st.TakeStringAt(i);
    if (m == "indexname") {
      WithTable(n, -53, [&](TDataSetSlot&, db::TDataset& ds) { ds.SetIndexName(text); });
    } else if (m == "deleteindex") {
      WithTable(n, -58, [&](TDataSetSlot& s, db::TDataset& ds) {
        if (s.BackEnd == TBackEnd::Ado) NotForAdo();
        Writable(s);
        ds.DeleteIndex(text);
      });
    } else {
      WithTable(n, -61, [&](TDataSetSlot& s, db::TDataset& ds) {
        if (s.BackEnd == TBackEnd::Ado) throw db::TDbError(platform::FromUtf8("Данная операция не поддерживается для ADO таблиц"));
        // An InterBase table is refused by its back end; for others the connection itself says
        // whether it can rename.
        if (s.BackEnd == TBackEnd::InterBase || !ds.Connection()->CanRenameTables())
          throw db::TDbError(platform::FromUtf8("Данная операция не поддерживается для IB таблиц"));
        Writable(s);
        ds.RenameTable(text);
      });
    }
    return;
  }
  if (m == "blockreadsize" || m == "recno" || m == "moveby") {
    st.Semicolon(i);
    ++i;
    if (!st.IsNumberAt(i)) Fail(err::kbde::ExpectedNumber);
    // The only one of the three that takes zero or a negative number; the other two start from 1.
    if (m == "moveby") {
      KbdeMoveBy(TKind::Table, n, st.Int(i, -kMaxNumber, kMaxNumber, err::kbde::OutOfRange));
    } else {
      const int32_t v = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
      if (m == "recno") WithTable(n, -65, [&](TDataSetSlot&, db::TDataset& ds) { ds.SetRecNo(v); });
      else KbdeSetBlockReadSize(TKind::Table, n, v);
    }
    return;
  }
  // Methods with operands have returned above, so a leftover operand is an error, raised before
  // the method runs.
  if (st.HasAt(i)) Fail(err::kbde::ExtraOperand);
  PlainMethod(n, m);
}

// Answers with text. A string operand is tried as a property first and then as a field name; other
// operands go to the value forms shared with the numeric statement, with the last argument set to
// true.
void KbdeTableStringStatement(TStatement& st) {
  int i = st.Word + 1;
  if (!st.IsNumberAt(i)) Fail(err::kbde::TableNumberNotNumber);
  const int32_t n = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (st.IsStringAt(i)) {
    const std::string written = st.TakeStringAt(i);
    // The lower-case copy serves the comparison alone. If no property matches, the name goes on as
    // it was written.
    const std::string name = platform::AnsiLowerCase(written);
    if (name == "fieldname" || name == "fieldtype") {
      // A property wins over a field of the same name, so "fieldname" without a number fails here
      // even if the table has such a field.
      if (!st.HasAt(i + 1)) Fail(err::kbde::OperandMissing);
      if (!st.IsNumberAt(i + 1)) Fail(err::kbde::ExpectedNumber);
      const int32_t k = st.Int(i + 1, 1, kMaxNumber, err::kbde::OutOfRange);
      if (st.HasAt(i + 2)) Fail(err::kbde::ExtraOperand);
      int32_t size = 0;
      st.ReturnText(name == "fieldname" ? KbdeFieldName(TKind::Table, n, k) : KbdeFieldTypeName(TKind::Table, n, k, size));
      return;
    }
    if (st.HasAt(i + 1)) Fail(err::kbde::UnknownProperty);
    if (name == "getindexnames") {
      std::string out;
      WithTable(n, -56, [&](TDataSetSlot&, db::TDataset& ds) {
        const auto names = ds.IndexNames();
        for (const auto& x : names) out += (out.empty() ? "" : ";") + x;
        // The program gets the number of indexes here and their names, joined by ";", as the text.
        Kbde().LastCode = static_cast<int32_t>(names.size());
      });
      st.ReturnText(out);
      return;
    }
    std::string text;
    double mode = 0;
    KbdeFieldValue(TKind::Table, n, -1, -1, written, text, mode);
    st.ReturnText(text);
    return;
  }
  KbdeValueForms(st, TKind::Table, n, i, true);
}

}  // namespace kv::kbde
