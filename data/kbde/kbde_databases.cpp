// DB, DB$, BDEDBLIST and BDEDBLIST$: database objects and the list of named databases.
#include "core/error_byte.h"
#include "data/kbde/kbde_connection.h"
#include "data/kbde/kbde_sets.h"
#include "data/kbde/kbde_statement.h"
#include "platform/codepage.h"
#include "platform/database_aliases.h"
#include "errors/kbde.h"

namespace kv::kbde {

namespace db = platform::db;

namespace {

// What an assign statement asks for, gathered before KbdeDbCreate makes the slot. The defaults
// stand for options that are not written.
struct TDbOptions {
  std::string User, Password;
  bool LoginPrompt = false, Exclusive = false, KeepConnection = false, ReadOnly = false;
  int32_t Timeout = -1;
};

// Not found (`notFound`), not created (3), else the slot.
TDatabaseSlot* DatabaseSlot(int32_t number, uint8_t notFound = 2) {
  TDatabaseSlot* d = Kbde().Databases.At(Kbde().Databases.Find(number));
  if (!d) {
    ErrorByte = notFound;
    return nullptr;
  }
  // A slot can be without a connection: KbdeDbCreate adds it before it tries to make one, and it
  // stays when that fails.
  if (!d->Connection) {
    ErrorByte = err::kbde::DatabaseNotCreated;
    return nullptr;
  }
  return d;
}

// Registers the number first and makes the connection afterwards. After a failure the number
// therefore stays taken, and a second create reports DatabaseExists until KbdeDbDestroy frees it.
// The connection is only built here; KbdeDbOpen opens it.
void KbdeDbCreate(int32_t number, const std::string& text, const TDbOptions& o) {
  ClearLast();
  TKbdeState& k = Kbde();
  if (k.Databases.Find(number) >= 0) {
    ErrorByte = err::kbde::DatabaseExists;
    return;
  }
  k.Databases.Items.emplace_back();
  k.Databases.ResetCache();
  TDatabaseSlot& slot = k.Databases.Items.back();
  slot.Number = number;
  const TConnectionSpec spec = KbdeClassifyConnectionText(text);
  slot.BackEnd = spec.BackEnd;
  // An ADO slot is named just "ADO", which keeps the connection string, and any password in it,
  // out of the name.
  slot.Name = spec.BackEnd == TBackEnd::Ado ? std::string("ADO") : spec.Database;
  slot.User = o.User;
  slot.Exclusive = o.Exclusive;
  slot.KeepConnection = o.KeepConnection;
  slot.LoginPrompt = o.LoginPrompt;
  Guarded(-1, [&] {
    bool readOnly = false;
    slot.Connection = KbdeMakeConnection(spec, o.User, o.Password, readOnly);
    // Either source is enough to make the slot read-only: the engine, as for a Jet file, or the
    // written option.
    slot.ReadOnly = readOnly || o.ReadOnly;
  });
}

void KbdeDbDestroy(int32_t number) {
  ClearLast();
  TKbdeState& k = Kbde();
  TDatabaseSlot* d = k.Databases.At(k.Databases.Find(number));
  if (!d) {
    ErrorByte = err::kbde::DatabaseMissing;
    return;
  }
  // The number is given up before the connection is looked at, so it can be assigned again even
  // when this call reports DatabaseNotCreated. The item itself stays in the list with the number
  // -1.
  d->Number = -1;
  k.Databases.ResetCache();
  if (!d->Connection) {
    ErrorByte = err::kbde::DatabaseNotCreated;
    return;
  }
  Guarded(-2, [&] {
    // An open transaction is rolled back while the connection still exists; destroying a database
    // never commits.
    if (d->Connection->Connected() && d->Connection->InTransaction()) d->Connection->Rollback();
    d->HasTransaction = false;
    d->Connection.reset();
  });
}

void KbdeDbOpen(int32_t number) {
  ClearLast();
  TDatabaseSlot* d = DatabaseSlot(number);
  if (!d) return;
  Guarded(-3, [&] {
    try {
      d->Connection->Open();
    } catch (...) {
      // A failed open may leave the connection half set up, so it is closed. An error of that
      // close is swallowed, so that the rethrow below reports the first one.
      try {
        d->Connection->Close();
      } catch (...) {
      }
      throw;
    }
    // The transaction is made once and reused by every further open.
    if (d->BackEnd == TBackEnd::InterBase) d->HasTransaction = true;
  });
}

void KbdeDbClose(int32_t number) {
  ClearLast();
  TDatabaseSlot* d = DatabaseSlot(number);
  if (!d) return;
  Guarded(-4, [&] { d->Connection->Close(); });
}

// `which` is 0 for start, 1 for commit and 2 for rollback, with the failure codes -5, -6 and -7.
void Transaction(int32_t number, int which) {
  ClearLast();
  TDatabaseSlot* d = DatabaseSlot(number);
  if (!d) return;
  const int32_t code = which == 0 ? -5 : which == 1 ? -6 : -7;
  Guarded(code, [&] {
    // Only InterBase slots have their transaction state checked here; for the others the call goes
    // straight to the connection, whose own errors are reported.
    if (d->BackEnd == TBackEnd::InterBase) {
      if (!d->HasTransaction) throw db::TDbError(platform::FromUtf8("Транзакция не создана: база данных не открыта"));
      const bool active = d->Connection->InTransaction();
      if (which == 0 && active) throw db::TDbError(platform::FromUtf8("Транзакция уже активна"));
      if (which != 0 && !active) {
        Kbde().LastCode = -6;  // both commit and rollback report -6 here
        throw db::TDbError(platform::FromUtf8("Транзакция не активна"));
      }
    }
    // Closing leaves HasTransaction set, so a start on an InterBase database that was opened once
    // and closed since passes the checks above and opens it again here. Other back ends are opened
    // on demand, even for the first time.
    if (!d->Connection->Connected()) d->Connection->Open();
    if (which == 0) d->Connection->StartTransaction();
    else if (which == 1) d->Connection->Commit();
    else d->Connection->Rollback();
  });
  // Guarded was given -7 for a rollback, so a rollback without an active transaction is recognised
  // by its text and gets -6, the same code as a commit.
  if (which == 2 && ErrorByte == 30 && platform::FromUtf8("Транзакция не активна") == Kbde().LastText)
    Kbde().LastCode = -6;
}

// Gives 1 or 0, or -1 when the slot is unusable or the question fails. A closed database answers 0
// without its transaction state being asked.
int32_t KbdeDbTransactionActive(int32_t number) {
  ClearLast();
  TDatabaseSlot* d = DatabaseSlot(number);
  if (!d) return -1;
  int32_t r = -1;
  Guarded(-8, [&] { r = d->Connection->Connected() && d->Connection->InTransaction() ? 1 : 0; });
  return r;
}

int32_t KbdeDbActive(int32_t number) {
  ClearLast();
  // A missing number reports 13 here, not the 2 that the other database calls give.
  TDatabaseSlot* d = DatabaseSlot(number, 13);
  if (!d) return -1;
  int32_t r = -1;
  Guarded(-99, [&] { r = d->Connection->Connected() ? 1 : 0; });
  return r;
}

// With checkConnected, a closed connection is an error unless the back end is BDE, which is opened
// on demand. Without it, any closed connection is opened.
std::vector<std::string> TableNames(TDatabaseSlot& d, bool checkConnected) {
  if (checkConnected && d.BackEnd != TBackEnd::Bde && !d.Connection->Connected())
    throw db::TDbError(platform::FromUtf8("Соединение не активно!"));
  if (!d.Connection->Connected()) d.Connection->Open();
  return d.Connection->TableNames();
}

std::string KbdeDbTableList(int32_t number) {
  ClearLast();
  TDatabaseSlot* d = DatabaseSlot(number);
  if (!d) return {};
  std::string out;
  Guarded(-74, [&] {
    std::string joined;
    // The names join with "|" and no bar at either end: A, B and C give "A|B|C".
    for (const std::string& n : TableNames(*d, true)) joined += (joined.empty() ? "" : "|") + n;
    out = joined;
  });
  return out;
}

// Unlike KbdeDbTableList, this opens a closed connection of any back end.
void KbdeDbTableListToSet(int32_t number, int32_t setId) {
  ClearLast();
  TDatabaseSlot* d = DatabaseSlot(number);
  if (!d) return;
  Guarded(-74, [&] { KbdeNamesToSet(setId, TableNames(*d, false)); });
}

std::string DriverName(db::TDbDriver d) {
  switch (d) {
    case db::TDbDriver::Firebird: return "FIREBIRD";
    case db::TDbDriver::Sqlite: return "SQLITE";
    case db::TDbDriver::Jet: return "JET";
    default: return "FOLDER";
  }
}

// One line per named database: name - path - type.
std::vector<std::string> KbdeBdeDatabaseList() {
  std::vector<std::string> lines;
  // KbdeDbListStringStatement cuts these lines at " - ", so the separator must change in both
  // places together.
  for (const db::TDbAlias& a : db::ReadAliases()) lines.push_back(a.name + " - " + a.path + " - " + DriverName(a.driver));
  return lines;
}

// Reads the operands of assign from position i: first the connection text, which is required, then
// options in any order. A repeated option with a value takes the last one written.
void DbAssign(TStatement& st, int32_t n, int i) {
  st.Semicolon(i);
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
  const std::string text = st.TakeStringAt(i++);
  TDbOptions o;
  while (st.HasAt(i)) {
    if (!st.IsStringAt(i)) Fail(err::kbde::ExtraOperand);
    const std::string name = st.TakeName(i++);
    if (name == "username" || name == "password") {
      st.Semicolon(i);
      ++i;
      // The error tells the two cases apart: 8 when something other than a string follows, 6 when
      // nothing does.
      if (!st.IsStringAt(i)) Fail(st.HasAt(i) ? 8 : 6);
      (name == "username" ? o.User : o.Password) = st.TakeStringAt(i++);
    } else if (name == "loginprompt") {
      o.LoginPrompt = true;
    } else if (name == "exclusive") {
      o.Exclusive = true;
    } else if (name == "keepconnection") {
      o.KeepConnection = true;
    } else if (name == "readonly") {
      o.ReadOnly = true;
    } else if (name == "timeout") {
      st.Semicolon(i, err::kbde::ExpectedEquals, err::kbde::ExpectedEquals);
      ++i;
      if (st.HasAt(i)) {
        const double v = st.NumberAt(i++);
        if (v >= 1 && v < static_cast<double>(kMaxNumber)) o.Timeout = static_cast<int32_t>(v);
      }
    } else {
      Fail(err::kbde::ExtraOperand);
    }
  }
  // The database is made only after the last operand has been read, so a statement with a wrong
  // option does not reach the slot table.
  KbdeDbCreate(n, text, o);
}

}  // namespace

// After the database number, a colon introduces a method and a bare string names a property, whose
// value is the statement's answer.
void KbdeDbStatement(TStatement& st) {
  int i = st.Word + 1;
  if (!st.IsNumberAt(i)) Fail(err::kbde::NumberNotNumber);
  const int32_t n = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (st.IsTagAt(i, kColon)) {
    ++i;
    if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    const std::string method = st.TakeName(i++);
    if (method == "assign") return DbAssign(st, n, i);
    if (method == "getlist") {
      st.Semicolon(i);
      ++i;
      int32_t setId = 0;
      // The target set may be written as the DB word with its number or as a plain number; both
      // end up in setId.
      if (st.IsTagAt(i, kWordDb)) setId = st.WordNumber(i, 1, kMaxNumber, err::kbde::OutOfRange);
      else if (st.IsNumberAt(i)) setId = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
      else Fail(err::kbde::OperandMissing);
      if (st.HasAt(i + 1)) Fail(err::kbde::ExtraOperand);
      KbdeDbTableListToSet(n, setId);
      return;
    }
    // The methods below take no operands. Checking this before the name means that a surplus
    // operand stops the statement before anything is opened, closed or committed.
    if (st.HasAt(i)) Fail(err::kbde::ExtraOperand);
    if (method == "destroy") KbdeDbDestroy(n);
    else if (method == "open") KbdeDbOpen(n);
    else if (method == "close") KbdeDbClose(n);
    else if (method == "starttransaction") Transaction(n, 0);
    else if (method == "commit") Transaction(n, 1);
    else if (method == "rollback") Transaction(n, 2);
    else if (method == "querytransactionoff") Kbde().OwnQueryTransactions = true;
    else Fail(err::kbde::UnknownMethod);
    return;
  }
  if (st.IsStringAt(i)) {
    const std::string name = st.TakeName(i);
    if (name == "active") {
      st.ReturnNumber(KbdeDbActive(n));
      return;
    }
    if (name == "intransaction") {
      if (st.HasAt(i + 1)) Fail(err::kbde::ExtraOperand);
      st.ReturnNumber(KbdeDbTransactionActive(n));
      return;
    }
    Fail(err::kbde::UnknownProperty);
  }
  Fail(err::kbde::ExpectedString);
}

// The text form knows one request, the table list of a database, and reports each departure from
// its shape as UnknownProperty.
void KbdeDbStringStatement(TStatement& st) {
  const int i = st.Word + 1;
  if (!st.IsNumberAt(i)) Fail(err::kbde::UnknownProperty);
  const double v = st.NumberAt(i);
  // The bounds lie half a unit outside 1 and half a unit above kMaxNumber. The negated form also
  // refuses a NaN, for which both comparisons are false.
  if (!(v >= 0.5 && v < static_cast<double>(kMaxNumber) + 0.5)) Fail(err::kbde::UnknownProperty);
  if (!st.IsStringAt(i + 1) || st.HasAt(i + 2)) Fail(err::kbde::UnknownProperty);
  if (st.TakeName(i + 1) != "getlist") Fail(err::kbde::UnknownProperty);
  st.ReturnText(KbdeDbTableList(st.Int(i, 1, kMaxNumber, err::kbde::UnknownProperty)));
}

void KbdeDbListStringStatement(TStatement& st) {
  ClearLast();
  std::string out;
  Guarded(-73, [&] {
    for (const std::string& line : KbdeBdeDatabaseList()) {
      const size_t a = line.find(" - ");
      const size_t b = a == std::string::npos ? a : line.find(" - ", a + 3);
      // The path between the two separators is dropped: "SALES - /data/s.fdb - FIREBIRD" is shown
      // as "SALES:FIREBIRD". A line without two separators is shown whole.
      const std::string shown = b == std::string::npos ? line : line.substr(0, a) + ":" + line.substr(b + 3);
      out += (out.empty() ? "" : "|") + shown;
    }
  });
  st.ReturnText(out);
}

// The set receives the full lines, path included, unlike the shortened text form. Set numbers end
// at 32767 here.
void KbdeDbListStatement(TStatement& st) {
  const int i = st.Word + 1;
  if (!st.IsNumberAt(i) || st.HasAt(i + 1)) Fail(err::kbde::OperandMissing);
  const int32_t setId = st.Int(i, 1, 32767, err::kbde::OutOfRange);
  KbdeNamesToSet(setId, KbdeBdeDatabaseList());
}

}  // namespace kv::kbde
