// QUERY and QUERY$: numbered queries over a database object or a BDE name.
#include "core/error_byte.h"
#include "data/kbde/kbde_connection.h"
#include "data/kbde/kbde_datasets.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "errors/kbde.h"

namespace kv::kbde {

namespace db = platform::db;

namespace {

// Creates query `number` on a numbered database, or on its own connection to `alias` when
// `database` is -99. A taken number or an unknown database sets ErrorByte and returns before a
// slot is touched; engine failures are recorded under -12.
void KbdeQueryCreate(int32_t number, int32_t database, const std::string& alias) {
  ClearLast();
  TKbdeState& k = Kbde();
  if (k.Queries.Find(number) >= 0) {
    ErrorByte = err::kbde::QueryExists;
    return;
  }
  TDatabaseSlot* d = nullptr;
  if (database != -99) {
    d = k.Databases.At(k.Databases.Find(database));
    if (!d) {
      ErrorByte = err::kbde::DatabaseMissing;
      return;
    }
  }
  TDataSetSlot* slot = nullptr;
  for (auto& s : k.Queries.Items)
    if (s.Number == -1) {
      slot = &s;
      break;
    }
  if (!slot) slot = &k.Queries.Items.emplace_back();
  k.Queries.ResetCache();
  *slot = TDataSetSlot{};
  // The number is set before the guarded work: if that work fails, the slot keeps it with no
  // DataSet, and a second assign of the number gets QueryExists.
  slot->Number = number;
  slot->Database = database;
  Guarded(-12, [&] {
    if (!d) {
      if (alias.empty()) throw db::TDbError(platform::FromUtf8("не найден объект Database или не указан алиас!"));
      slot->BackEnd = TBackEnd::Bde;
      slot->OwnConnection = KbdeBdeConnection(alias);
      slot->DataSet = std::make_unique<db::TDataset>(slot->OwnConnection.get());
    } else {
      if (!d->Connection) throw db::TDbError(platform::FromUtf8("не найден объект Database или не указан алиас!"));
      slot->BackEnd = d->BackEnd;
      slot->ReadOnlyEngine = d->ReadOnly;
      db::TDbConnection* conn = d->Connection.get();
      if (d->BackEnd == TBackEnd::InterBase && k.OwnQueryTransactions) {
        // The query's statements run in a transaction of its own, which goes with the query.
        slot->OwnConnection = conn->NewTransactionBranch();
        // Without a branch the query stays on the database's connection and OwnTransaction stays
        // false, so "close" leaves the shared transaction alone.
        if (slot->OwnConnection) {
          slot->OwnTransaction = true;
          conn = slot->OwnConnection.get();
        }
      }
      slot->DataSet = std::make_unique<db::TDataset>(conn);
    }
  });
}

void KbdeQueryDestroy(int32_t number) { KbdeDestroyDataSet(TKind::Query, number, -13); }

// `code` tells the failing operations apart: -14 for setting or executing SQL, -15 for open, -17
// for close and the two update methods.
void WithQuery(int32_t number, int32_t code, const TDataSetWork& work) {
  KbdeWithDataSet(TKind::Query, number, code, work);
}

void KbdeQueryExecSql(int32_t number, const std::string& text) {
  WithQuery(number, -14, [&](TDataSetSlot& s, db::TDataset& ds) {
    ds.SetSql(text);
    db::TDbConnection* c = ds.Connection();
    if (!c->Connected()) c->Open();
    const int64_t rows = c->Execute(text);
    // Only for ADO does the row count go into LastCode; the other back ends leave it alone here.
    if (s.BackEnd == TBackEnd::Ado) Kbde().LastCode = static_cast<int32_t>(rows);
    // With the text emptied, a later applyupdates or cancelupdates finds no SQL and does not
    // reopen the dataset with this statement.
    ds.SetSql({});
  });
}

// Ends the transaction first, then closes and reopens the dataset so that it reads its rows anew.
// A query without its own transaction works on the database's connection, so this also ends the
// transaction for the other queries there.
void KbdeQueryUpdates(int32_t number, bool apply) {
  WithQuery(number, -17, [&](TDataSetSlot& s, db::TDataset& ds) {
    if (s.BackEnd != TBackEnd::InterBase)
      throw db::TDbError(platform::FromUtf8("Операция неприменима к данному типу Query"));
    db::TDbConnection* c = ds.Connection();
    if (c->InTransaction()) {
      if (apply) c->Commit();
      else c->Rollback();
    }
    ds.Close();
    if (!ds.Sql().empty()) ds.Open();
  });
}

// Reads the operands after the method name, starting at the ";" cell. A DB word with 3 gives
// database 3 and an empty alias; a string "DATA" leaves the database at -99 and becomes the alias.
void Assign(TStatement& st, int32_t n, int i) {
  st.Semicolon(i);
  ++i;
  int32_t database = -99;
  std::string alias;
  if (st.IsTagAt(i, kWordDb)) database = st.WordNumber(i, 1, kMaxNumber, err::kbde::OutOfRange);
  else if (st.IsStringAt(i)) alias = st.TakeStringAt(i);
  else Fail(err::kbde::DatabaseByWordOrName);
  ++i;
  if (st.HasAt(i)) {
    // One option at most; the rest is not read.
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    const std::string option = st.TakeName(i);
    if (option == "timeout") {
      if (!st.IsTagAt(i + 1, kSemicolon)) Fail(err::kbde::ExpectedEquals);
    } else if (option != "unidirectional" && option != "requestlive") {
      Fail(err::kbde::ExtraOperand);
    }
  }
  KbdeQueryCreate(n, database, alias);
}

}  // namespace

// The query number comes from the GET word's cell or from a plain number cell. After ":" follows a
// method name or, with GET, the variable and field triples; without ":" the operands go to
// KbdeValueForms.
void KbdeQueryStatement(TStatement& st) {
  int i = st.Word + 1;
  const bool get = st.IsTagAt(i, kWordGet);
  if (!get && !st.IsNumberAt(i)) Fail(err::kbde::QueryNumberNotNumber);
  const int32_t n = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (st.IsTagAt(i, kColon)) {
    ++i;
    if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
    if (get) {
      KbdeGetForm(st, i, [&](int32_t field, const std::string& name, std::string& text, double& value) {
        KbdeFieldValue(TKind::Query, n, -1, field, name, text, value);
      });
      return;
    }
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    const std::string methodText = st.TakeName(i++);
    const std::string_view method = methodText;  // compared as a view: a length, then bytes
    if (method == "assign") return Assign(st, n, i);
    if (method == "applyupdates" || method == "cancelupdates") return KbdeQueryUpdates(n, method == "applyupdates");
    if (method == "execsql") {
      st.Semicolon(i);
      ++i;
      if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
      if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
      return KbdeQueryExecSql(n, st.TakeStringAt(i));
    }
    if (method == "sql") {
      st.Semicolon(i);
      ++i;
      std::string text;
      for (bool first = true; st.HasAt(i); first = false) {
        if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
        const std::string piece = st.TakeStringAt(i++);
        // Pieces are joined by a space, except after a quote, where it would get into the literal:
        // "select *" and "from t" give "select * from t", but "where n='" and "abc'" give "where
        // n='abc'".
        if (!first && !text.empty() && text.back() != '"' && text.back() != '\'') text += ' ';
        text += piece;
      }
      WithQuery(n, -14, [&](TDataSetSlot&, db::TDataset& ds) { ds.SetSql(text); });
      return;
    }
    if (method == "locate") return KbdeLocateForm(st, TKind::Query, n, i);
    if (method == "filter") return KbdeFilterForm(st, TKind::Query, n, i);
    if (method == "blockreadsize" || method == "moveby") {
      st.Semicolon(i);
      ++i;
      if (!st.IsNumberAt(i)) Fail(err::kbde::ExpectedNumber);
      if (method == "moveby") KbdeMoveBy(TKind::Query, n, st.Int(i, -kMaxNumber, kMaxNumber, err::kbde::OutOfRange));
      else KbdeSetBlockReadSize(TKind::Query, n, st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange));
      return;
    }
    // The methods below take no operands, so one check serves them all.
    if (st.HasAt(i)) Fail(err::kbde::ExtraOperand);
    // Navigation names are tried first; on false the tests below go on with the name.
    if (KbdeNavigate(TKind::Query, n, methodText)) return;
    if (method == "destroy") return KbdeQueryDestroy(n);
    if (method == "open") return WithQuery(n, -15, [](TDataSetSlot&, db::TDataset& ds) { ds.Open(); });
    if (method == "close")
      return WithQuery(n, -17, [](TDataSetSlot& s, db::TDataset& ds) {
        // Only a transaction the query owns is rolled back; one shared through the database's
        // connection stays open.
        if (s.OwnTransaction && ds.Connection()->InTransaction()) ds.Connection()->Rollback();
        ds.Close();
      });
    Fail(err::kbde::UnknownMethod);
  }
  if (get) Fail(err::kbde::ExpectedEquals);
  KbdeValueForms(st, TKind::Query, n, i, false);
}

// Returns a text: a field's name or type by its number, or the value of the field named by a lone
// string. Other operands go to KbdeValueForms.
void KbdeQueryStringStatement(TStatement& st) {
  int i = st.Word + 1;
  if (!st.IsNumberAt(i)) Fail(err::kbde::QueryNumberNotNumber);
  const int32_t n = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (st.IsStringAt(i)) {
    const std::string written = st.TakeStringAt(i);
    const std::string lowered = platform::AnsiLowerCase(written);
    const std::string_view name = lowered;  // compared as a view: a length, then bytes
    if (name == "fieldname" || name == "fieldtype") {
      if (!st.HasAt(i + 1)) Fail(err::kbde::OperandMissing);
      if (!st.IsNumberAt(i + 1)) Fail(err::kbde::ExpectedNumber);
      const int32_t k = st.Int(i + 1, 1, kMaxNumber, err::kbde::OutOfRange);
      if (st.HasAt(i + 2)) Fail(err::kbde::ExtraOperand);
      int32_t size = 0;
      st.ReturnText(name == "fieldname" ? KbdeFieldName(TKind::Query, n, k) : KbdeFieldTypeName(TKind::Query, n, k, size));
      return;
    }
    if (st.HasAt(i + 1)) Fail(err::kbde::ExtraOperand);
    std::string text;
    // Zero on entry asks for the text instead of the number, as in ReadField.
    double mode = 0;
    KbdeFieldValue(TKind::Query, n, -1, -1, written, text, mode);
    st.ReturnText(text);
    return;
  }
  KbdeValueForms(st, TKind::Query, n, i, true);
}

}  // namespace kv::kbde
