// Firebird databases through the client library: a file path opens the database with the
// embedded engine (no server), "host:path" reaches a server. Statements are prepared with
// their values bound; outside an explicit transaction each runs in one of its own, committed
// when it succeeds and rolled back when it fails.
#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/ansi_text.h"
#include "platform/client_library.h"
#include "platform/database.h"
#include "platform/leak_suppressions.h"

namespace kv::platform::db {

namespace {

// The client library is loaded when a program first opens a Firebird database
// (client_library.h); its functions are called through this table.
#define KV_FB_FUNCTIONS(X) \
  X(fb_interpret) \
  X(isc_attach_database) \
  X(isc_close_blob) \
  X(isc_commit_transaction) \
  X(isc_create_blob2) \
  X(isc_create_database) \
  X(isc_decode_sql_date) \
  X(isc_decode_sql_time) \
  X(isc_decode_timestamp) \
  X(isc_detach_database) \
  X(isc_dsql_allocate_statement) \
  X(isc_dsql_describe) \
  X(isc_dsql_describe_bind) \
  X(isc_dsql_execute) \
  X(isc_dsql_execute2) \
  X(isc_dsql_fetch) \
  X(isc_dsql_free_statement) \
  X(isc_dsql_prepare) \
  X(isc_dsql_sql_info) \
  X(isc_get_segment) \
  X(isc_open_blob2) \
  X(isc_put_segment) \
  X(isc_rollback_transaction) \
  X(isc_start_transaction) \
  X(isc_vax_integer)

// A further client call needs its name in the list above, which gives it a pointer here and a
// lookup in Fb().
struct TFbClient {
  KV_FB_FUNCTIONS(KV_CLIENT_POINTER)
  // Declared in the client's namespace, so out of the list above.
  decltype(&Firebird::fb_get_master_interface) fb_get_master_interface = nullptr;
};

// The table; throws TDbError when the library or one of its functions is missing.
const TFbClient& Fb() {
  static constexpr auto find = [](void* library, TFbClient& api, std::string& failure) {
    return true KV_FB_FUNCTIONS(KV_CLIENT_FIND) &&
           FindClientFunction(library, "fb_get_master_interface", api.fb_get_master_interface, failure);
  };
  const auto& library = LoadClientLibrary<TFbClient>("libfbclient.so.2", find);
  if (!library.loaded) throw TDbError("the Firebird client library cannot be used: " + library.failure);
  return library.api;
}

// Each fb_interpret call writes one message and moves `p` along the status vector, returning 0 at
// its end, so a chain of errors becomes one line per message. `p` is a copy because the call
// changes it.
std::string StatusText(const ISC_STATUS* status) {
  std::string text;
  char buf[512];
  const ISC_STATUS* p = status;
  while (Fb().fb_interpret(buf, sizeof buf, &p) > 0) {
    if (!text.empty()) text += "\n";
    text += buf;
  }
  return text.empty() ? std::string("Firebird error") : text;
}

// An error vector begins with 1 and a code that is not 0. After success, with or without warnings,
// the second element is 0, so nothing is thrown.
void Check(const ISC_STATUS* status) {
  if (status[0] == 1 && status[1] != 0) throw TDbError(StatusText(status));
}

// Catalogue names come from blank-padded CHAR columns: "ORDERS   " becomes "ORDERS". Tabs and
// other characters stay.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// XSQLDA of n columns with a buffer per column.
struct TSqlda {
  // XSQLDA ends in an array of variable length, so it lives in a raw block sized by XSQLDA_LENGTH.
  // The variables point into `data` and `nulls`; a move keeps those addresses valid, whereas a
  // copy would still point into the source.
  std::vector<char> block;
  std::vector<std::vector<char>> data;
  std::vector<short> nulls;
  // `sqln` is the room for variables, while the engine sets `sqld` to the number it needs. At
  // least one is reserved, because the structure itself contains one.
  explicit TSqlda(int n) : block(XSQLDA_LENGTH(n < 1 ? 1 : n), 0) {
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<ISC_SHORT>(n < 1 ? 1 : n);
  }
  XSQLDA* get() { return reinterpret_cast<XSQLDA*>(block.data()); }
  // Buffers for the described output columns.
  void Allocate() {
    // Must follow the describe call, which fills in the types and lengths that size the buffers.
    XSQLDA* d = get();
    data.assign(static_cast<size_t>(d->sqld), {});
    nulls.assign(static_cast<size_t>(d->sqld), 0);
    for (int i = 0; i < d->sqld; ++i) {
      XSQLVAR& v = d->sqlvar[i];
      const int type = v.sqltype & ~1;
      size_t size = v.sqllen;
      // A VARYING value is preceded by its length in two bytes, which sqllen does not count.
      if (type == SQL_VARYING) size += 2;
      // The extra byte gives a column of length 0 a real buffer as well.
      data[static_cast<size_t>(i)].assign(size + 1, 0);
      v.sqldata = data[static_cast<size_t>(i)].data();
      v.sqlind = &nulls[static_cast<size_t>(i)];
      // The low bit of sqltype says that the null indicator is in use. Setting it for each column
      // lets Row test sqlind without asking whether the column was declared nullable.
      v.sqltype = static_cast<ISC_SHORT>(type | 1);
    }
  }
};

TDbField FieldOf(const XSQLVAR& v) {
  TDbField f;
  f.name = std::string(v.aliasname, static_cast<size_t>(v.aliasname_length));
  // The low bit is only the nullable flag, so it is masked off before types are compared.
  const int type = v.sqltype & ~1;
  switch (type) {
    case SQL_TEXT:
    case SQL_VARYING: f.type = TFieldType::String; f.size = v.sqllen; break;
    // A negative scale marks a NUMERIC or DECIMAL kept as a whole number, for example 123.45 as
    // 12345 with scale -2. Such a column is reported as BCD whatever its storage width.
    case SQL_SHORT: f.type = v.sqlscale < 0 ? TFieldType::BCD : TFieldType::Smallint; break;
    case SQL_LONG: f.type = v.sqlscale < 0 ? TFieldType::BCD : TFieldType::Integer; break;
    case SQL_INT64: f.type = v.sqlscale < 0 ? TFieldType::BCD : TFieldType::Largeint; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: f.type = TFieldType::Float; break;
    case SQL_TYPE_DATE: f.type = TFieldType::Date; break;
    case SQL_TYPE_TIME: f.type = TFieldType::Time; break;
    case SQL_TIMESTAMP: f.type = TFieldType::DateTime; break;
    case SQL_BLOB: f.type = v.sqlsubtype == 1 ? TFieldType::Memo : TFieldType::Blob; break;
    case SQL_BOOLEAN: f.type = TFieldType::Boolean; break;
    default: f.type = TFieldType::Unknown; break;
  }
  return f;
}

std::string DateText(const tm& t) {
  char buf[40];
  // tm counts months from 0 and years from 1900, so day 5, month 2, year 124 gives "05.03.2024".
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  return buf;
}
std::string TimeText(const tm& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

// Undoes the decimal scale: 12345 with scale -2 leaves 123.45 in `real`. The return value is the
// unscaled number.
int64_t Scaled(int64_t v, int scale, double& real) {
  real = static_cast<double>(v);
  for (int i = 0; i < -scale; ++i) real /= 10;
  return v;
}

// The client loads its engine and character-set plugins when it needs them and unloads them
// again; under the leak checker they are loaded for good before the client first reaches for
// them (see KeepLibrariesLoadedForLeakChecker). Other builds need not ask for the folders.
void KeepClientPluginsForLeakChecker() {
  if (!LeakCheckerRuns()) return;
  static std::once_flag once;
  // If the work throws, call_once leaves the flag unset and the next Open tries again.
  std::call_once(once, [] {
    Firebird::IConfigManager* config = Fb().fb_get_master_interface()->getConfigManager();
    for (unsigned folder : {Firebird::IConfigManager::DIR_PLUGINS, Firebird::IConfigManager::DIR_INTL}) {
      if (const char* path = config->getDirectory(folder)) KeepLibrariesLoadedForLeakChecker(path);
    }
  });
}

// The pages the embedded engine keeps of a database it opens; KV_FIREBIRD_CACHE_PAGES sets it.
// The engine's own default (2048 pages) fills as the database grows and keeps the pages for
// as long as the database is open, so a run that writes row after row grows by the pages it
// writes; a small cache holds a run's memory flat, and the files' pages stay in the system's.
int EmbeddedCachePages() {
  constexpr long kDefault = 256, kFewest = 50;
  const char* text = std::getenv("KV_FIREBIRD_CACHE_PAGES");
  if (!text || !*text) return kDefault;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // The whole text must be a number within the limits: "300" gives 300, while "300x" and "49" give
  // 256. An overflowing number is clamped by strtol to a value outside the limits and gives 256
  // too.
  return static_cast<int>(*end == 0 && n >= kFewest && n <= 1'000'000 ? n : kDefault);
}

class TFirebirdConnection final : public TDbConnection {
 public:
  // Only stores the settings; the attachment is made by Open.
  TFirebirdConnection(std::string database, std::string user, std::string password, bool create, std::string role)
      : database_(std::move(database)), user_(std::move(user)), password_(std::move(password)), role_(std::move(role)),
        create_(create) {}
  // An attachment opened elsewhere, used and never detached here.
  explicit TFirebirdConnection(isc_db_handle attached) : create_(false), db_(attached), foreign_(true) {}
  // That attachment and its open transaction: statements run in it, and it is neither ended nor
  // rolled back here.
  TFirebirdConnection(isc_db_handle attached, isc_tr_handle transaction)
      : create_(false), db_(attached), tr_(transaction), foreign_(true), foreignTr_(transaction != 0) {}
  // A branch: the attachment of `parent` with a transaction of its own.
  explicit TFirebirdConnection(TFirebirdConnection* parent) : create_(false), parent_(parent), branch_(true) {
    parent_->branches_.push_back(this);
  }
  // Close may throw when detaching fails, and an exception must not leave a destructor. Afterwards
  // the links in both directions are cut, so that surviving branches and statements find no
  // connection instead of following a dangling pointer.
  ~TFirebirdConnection() override {
    try {
      Close();
    } catch (...) {
    }
    if (parent_) std::erase(parent_->branches_, this);
    for (TFirebirdConnection* b : branches_) b->parent_ = nullptr;
    for (TStatement* st : statements_) st->c_ = nullptr;
  }

  std::unique_ptr<TDbConnection> NewTransactionBranch() override {
    // A branch made from a branch is attached to the same parent, because Db() looks only one
    // level up.
    return std::make_unique<TFirebirdConnection>(parent_ ? parent_ : this);
  }

  void Open() override {
    if (parent_) return parent_->Open();
    // Opening twice is harmless: an existing attachment is kept.
    if (db_) return;
    KeepLeakSuppressions();
    KeepClientPluginsForLeakChecker();
    std::vector<char> dpb{isc_dpb_version1};
    // Each entry of the parameter block is a tag, one length byte and the value, with no
    // terminator.
    auto add = [&](char item, std::string_view value) {
      dpb.push_back(item);
      dpb.push_back(static_cast<char>(value.size()));
      dpb.insert(dpb.end(), value.begin(), value.end());
    };
    add(isc_dpb_user_name, user_.empty() ? "SYSDBA" : user_);
    if (!password_.empty()) add(isc_dpb_password, password_);
    if (!role_.empty()) add(isc_dpb_sql_role_name, role_);
    add(isc_dpb_lc_ctype, "WIN1251");
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    // A colon normally separates host and path, except as the second character before a slash:
    // "C:/db/a.fdb" is local, "host:/db/a.fdb" is a server.
    const bool local = database_.find(':') == std::string::npos || database_.find(":/") == 1;
    // A server keeps its own cache; the embedded engine takes the size with the first attachment.
    if (local) add(isc_dpb_config, "DefaultDbCachePages = " + std::to_string(EmbeddedCachePages()));
    // Only a local file can be tested for existence here, so `create` has no effect on a server
    // path.
    if (create_ && local && !std::filesystem::exists(database_)) {
      add(isc_dpb_set_db_charset, "WIN1251");
      Fb().isc_create_database(status, 0, database_.c_str(), &db, static_cast<short>(dpb.size()), dpb.data(), 0);
    } else {
      Fb().isc_attach_database(status, 0, database_.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
    }
    Check(status);
    db_ = db;
  }

  // The order matters: branch transactions end first, then kept statements are freed, then this
  // connection's transaction is rolled back, and only then is the attachment given up.
  void Close() override {
    // A branch owns nothing but its transaction; the attachment stays with the parent.
    if (IsBranch()) {
      RollbackQuietly();
      return;
    }
    if (!db_) return;
    ISC_STATUS_ARRAY status{};
    // The attachment cannot go while a branch's transaction is open.
    for (TFirebirdConnection* b : branches_) b->RollbackQuietly();
    // Statement handles belong to the attachment and have to be freed while it still exists.
    LetGoOfStatements();
    // Forgetting a borrowed transaction keeps the rollback below from ending it under its owner.
    // One begun here on a borrowed attachment is still rolled back.
    if (foreignTr_) tr_ = 0;
    if (tr_) {
      Fb().isc_rollback_transaction(status, &tr_);
      tr_ = 0;
    }
    if (foreign_) {
      db_ = 0;
      return;
    }
    Fb().isc_detach_database(status, &db_);
    // Cleared before the check, so the connection counts as closed even when detaching reports an
    // error.
    db_ = 0;
    Check(status);
  }
  bool Connected() const override { return Db() != 0; }

  void StartTransaction() override {
    // A borrowed transaction also counts as active, so none can be started beside it.
    if (tr_) throw TDbError("transaction is already active");
    tr_ = Begin();
  }
  void Commit() override {
    if (!tr_) throw TDbError("transaction is not active");
    if (foreignTr_) throw TDbError("the transaction is another connection's");
    ISC_STATUS_ARRAY status{};
    Fb().isc_commit_transaction(status, &tr_);
    // Checked before the handle is cleared: after a failed commit the transaction is still active
    // here and the caller can roll it back.
    Check(status);
    tr_ = 0;
  }
  void Rollback() override {
    if (!tr_) throw TDbError("transaction is not active");
    if (foreignTr_) throw TDbError("the transaction is another connection's");
    ISC_STATUS_ARRAY status{};
    Fb().isc_rollback_transaction(status, &tr_);
    Check(status);
    tr_ = 0;
  }
  bool InTransaction() const override { return tr_ != 0; }

  int64_t Execute(std::string_view sql, const std::vector<TDbValue>& params) override {
    int64_t count = 0;
    Run(sql, params, nullptr, &count);
    return count;
  }
  TDbResult Query(std::string_view sql, const std::vector<TDbValue>& params) override {
    TDbResult out;
    Run(sql, params, &out, nullptr);
    return out;
  }
  TDbValue InsertReturningRowId(std::string_view sql, const std::vector<TDbValue>& params) override {
    TDbResult out;
    // With RETURNING the INSERT has an output column, so ExecuteIn takes its one-row path. The key
    // is a string of raw bytes, not readable text.
    Run(std::string(sql) + " RETURNING RDB$DB_KEY", params, &out, nullptr);
    return out.rows.empty() || out.rows[0].empty() ? TDbValue{} : out.rows[0][0];
  }

  std::unique_ptr<TDbStatement> Prepare(std::string sql, bool returningRowId) override {
    // TStatement is used only on a connection that is no branch; a branch takes the base class's
    // general form.
    if (IsBranch()) return TDbConnection::Prepare(std::move(sql), returningRowId);
    if (returningRowId) sql += " RETURNING RDB$DB_KEY";
    return std::make_unique<TStatement>(this, std::move(sql));
  }

  std::vector<std::string> TableNames() override {
    std::vector<std::string> names;
    // Views are relations too; a table is told apart by having no view definition (RDB$VIEW_BLR).
    for (auto& row : Query("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                           "AND RDB$VIEW_BLR IS NULL ORDER BY 1", {}).rows)
      names.push_back(TrimRight(row[0].AsText()));
    return names;
  }
  std::vector<std::string> IndexNames(std::string_view table) override {
    std::vector<std::string> names;
    // The table name is upper-cased to match the catalogue. The engine names the indexes it makes
    // for unnamed constraints with the prefix RDB$, and these are left out along with system ones.
    for (auto& row : Query("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = ? AND "
                           "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$' ORDER BY 1",
                           {TDbValue::Of(AnsiUpperCase(table))}).rows)
      names.push_back(TrimRight(row[0].AsText()));
    return names;
  }

  std::vector<std::string> IndexFields(std::string_view index) override {
    std::vector<std::string> names;
    // Sorted by position, since the order of the fields is part of what the index is.
    for (auto& row : Query("SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = ? "
                           "ORDER BY RDB$FIELD_POSITION", {TDbValue::Of(AnsiUpperCase(index))}).rows)
      names.push_back(TrimRight(row[0].AsText()));
    return names;
  }
  std::string IndexSql(std::string_view name, std::string_view table, const std::vector<std::string>& fields,
                       bool unique, bool descending) const override {
    // For a unique descending index IX on T over a and b this gives CREATE UNIQUE DESCENDING INDEX
    // "IX" ON "T" ("A", "B"). A name that fails the identifier check throws before any text is
    // returned.
    std::string sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + (descending ? "DESCENDING " : "") +
                      "INDEX " + QuoteIdentifier(name) + " ON " + QuoteIdentifier(table) + " (";
    for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + QuoteIdentifier(fields[i]);
    return sql + ")";
  }

  // Unquoted names in program SQL are upper case in the catalogue; quoting the upper-case
  // form finds the same object.
  std::string QuoteIdentifier(std::string_view name) const override {
    return "\"" + AnsiUpperCase(CheckedIdentifier(name)) + "\"";
  }
  std::string RowIdColumn() const override { return "RDB$DB_KEY"; }
  bool CanRenameTables() const override { return false; }

  // Handles are unsigned in the client library and 0 means none, which callers see as -1.
  int32_t NativeHandle() const override { return Db() ? static_cast<int32_t>(Db()) : -1; }
  int32_t NativeTransactionHandle() const override { return tr_ ? static_cast<int32_t>(tr_) : -1; }

 private:
  struct TPrepared;
  // Prepared on its first run and kept, in the attachment, until the connection closes or a
  // connection of the process changes a table's structure (which a kept statement would hold
  // up).
  class TStatement final : public TDbStatement {
   public:
    // Entered in two lists: the connection's, used when it closes, and the one for the process,
    // used before a change of structure. Nothing is prepared yet.
    TStatement(TFirebirdConnection* c, std::string sql) : c_(c), sql_(std::move(sql)) {
      c_->statements_.push_back(this);
      KeepingStatements().push_back(this);
    }
    ~TStatement() override {
      // `c_` is null when the connection went first; the process list still has to lose this
      // pointer.
      if (c_) std::erase(c_->statements_, this);
      std::erase(KeepingStatements(), this);
    }
    int64_t Execute(const std::vector<TDbValue>& params) override {
      int64_t n = 0;
      Owner().RunPrepared(*this, params, nullptr, &n);
      return n;
    }
    TDbResult Query(const std::vector<TDbValue>& params) override {
      TDbResult r;
      Owner().RunPrepared(*this, params, &r, nullptr);
      return r;
    }
    TDbValue InsertReturningRowId(const std::vector<TDbValue>& params) override {
      const TDbResult r = Query(params);
      return r.rows.empty() || r.rows[0].empty() ? TDbValue{} : r.rows[0][0];
    }

   private:
    friend class TFirebirdConnection;
    TFirebirdConnection& Owner() const {
      // A statement that outlived its connection ends here with an error on its next run.
      if (!c_) throw TDbError("database is not open");
      return *c_;
    }
    // Not owned; the connection's destructor sets it to null.
    TFirebirdConnection* c_;
    std::string sql_;
    // Null until the first run, and again after the statement has been let go. `sql_` remains, so
    // the next run can prepare it anew.
    std::unique_ptr<TPrepared> p_;
  };

  void LetGoOfStatements() {
    TFirebirdConnection& owner = parent_ ? *parent_ : *this;
    for (TStatement* st : owner.statements_) st->p_.reset();
  }
  // Every connection of the process: another attachment's kept statement holds up a change
  // of structure as much as one of this attachment. Connections serve the user-interface
  // thread only, as SQLite's do, so the list takes no lock.
  static void LetGoOfEveryStatement() {
    for (TStatement* st : KeepingStatements()) st->p_.reset();
  }
  static std::vector<TStatement*>& KeepingStatements() {
    static std::vector<TStatement*> all;
    return all;
  }

  // Prepares the statement if it is not held, then runs it in the transaction that InTransaction
  // supplies. The prepared form survives that transaction, so later runs skip the preparation.
  void RunPrepared(TStatement& s, const std::vector<TDbValue>& params, TDbResult* out, int64_t* count) {
    InTransaction([&](isc_tr_handle& tr) {
      if (!s.p_) {
        auto p = std::make_unique<TPrepared>();
        PrepareIn(tr, s.sql_, *p);
        // The kind of statement is known only once it is prepared. A change of structure is run
        // from the local `p` and never kept: it is freed when this block ends, before an own
        // transaction commits, and `s.p_` stays null, so the line below does not run it again.
        if (p->type == isc_info_sql_stmt_ddl) {
          LetGoOfEveryStatement();
          ExecuteIn(tr, *p, params, out, count);
        } else {
          s.p_ = std::move(p);
        }
      }
      if (s.p_) ExecuteIn(tr, *s.p_, params, out, count);
    });
  }

  bool IsBranch() const { return branch_; }
  // Returns a reference because the client functions take the handle's address. A branch whose
  // parent has gone sees its own `db_`, which is 0, and so counts as not connected.
  isc_db_handle& Db() { return parent_ ? parent_->db_ : db_; }
  isc_db_handle Db() const { return parent_ ? parent_->db_ : db_; }
  // For closing, where an error could not be acted on: the status is dropped and the handle is
  // cleared in either case.
  void RollbackQuietly() {
    if (!tr_) return;
    ISC_STATUS_ARRAY status{};
    Fb().isc_rollback_transaction(status, &tr_);
    tr_ = 0;
  }

  isc_tr_handle Begin() {
    if (!Db()) throw TDbError("database is not open");
    // Read committed with record versions: a statement sees what others have committed by then and
    // reads the last committed version of a row instead of waiting for its writer. With wait, a
    // conflicting write waits for the other transaction to end.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_wait};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    Fb().isc_start_transaction(status, &tr, 1, &Db(), static_cast<unsigned short>(sizeof tpb), tpb);
    Check(status);
    return tr;
  }

  void Run(std::string_view sql, const std::vector<TDbValue>& params, TDbResult* out, int64_t* count) {
    InTransaction([&](isc_tr_handle& tr) { RunIn(tr, sql, params, out, count); });
  }

  // Runs `work` in the open transaction, or in one of its own committed after it (rolled back
  // when it throws). A branch's transaction starts with its first statement and lasts until
  // commit or rollback.
  template <typename Work>
  void InTransaction(Work&& work) {
    if (!Db()) throw TDbError("database is not open");
    // Done before `own` is worked out, so a branch's new transaction is treated as an open one and
    // is not committed after the statement.
    if (IsBranch() && !tr_) tr_ = Begin();
    const bool own = tr_ == 0;
    // An own transaction lives in the local handle only, so `tr_` stays 0 and the connection does
    // not appear to be in a transaction.
    isc_tr_handle tr = own ? Begin() : tr_;
    try {
      work(tr);
    } catch (...) {
      if (own) {
        ISC_STATUS_ARRAY status{};
        Fb().isc_rollback_transaction(status, &tr);
      }
      // In an open transaction a failure is only passed on. Earlier statements stay pending, and
      // the caller decides between commit and rollback.
      throw;
    }
    if (own) {
      ISC_STATUS_ARRAY status{};
      Fb().isc_commit_transaction(status, &tr);
      Check(status);
    }
  }

  struct TStatementHandle {
    isc_stmt_handle h = 0;
    // DSQL_drop releases the statement itself, unlike DSQL_close, which only ends its cursor. The
    // status is ignored because a destructor must not throw.
    ~TStatementHandle() {
      if (h) {
        ISC_STATUS_ARRAY status{};
        Fb().isc_dsql_free_statement(status, &h, DSQL_drop);
      }
    }
  };

  // A statement prepared on the attachment: its output buffers and its input as described
  // (each run binds a copy, the values changing the variables' types).
  struct TPrepared {
    TStatementHandle st;
    // Room for 20 columns at first; PrepareIn replaces it when a statement has more.
    TSqlda outDa{20};
    std::vector<char> inDescribed;
    int inCount = 0;
    int type = 0;
  };

  // Fills `p` in steps that depend on each other: allocate the handle, prepare the text, describe
  // the output, describe the input, then ask for the statement type. If a step throws, the
  // handle's destructor frees what was allocated.
  void PrepareIn(isc_tr_handle& tr, std::string_view sql, TPrepared& p) {
    ISC_STATUS_ARRAY status{};
    Fb().isc_dsql_allocate_statement(status, &Db(), &p.st.h);
    Check(status);
    // The length 0 passed below means text ended by a zero byte, which a string_view does not
    // promise, hence the copy.
    const std::string text(sql);
    // The 3 is the SQL dialect. In it double quotes enclose identifiers, which the output of
    // QuoteIdentifier relies on.
    Fb().isc_dsql_prepare(status, &tr, &p.st.h, 0, text.c_str(), 3, p.outDa.get());
    Check(status);
    // With 25 columns the first call has room for 20 and reports 25; a structure of that size is
    // then described again. The input below is handled likewise.
    if (p.outDa.get()->sqld > p.outDa.get()->sqln) {
      TSqlda wider(p.outDa.get()->sqld);
      Fb().isc_dsql_describe(status, &p.st.h, 1, wider.get());
      Check(status);
      p.outDa = std::move(wider);
    }
    p.outDa.Allocate();
    TSqlda inDa(20);
    Fb().isc_dsql_describe_bind(status, &p.st.h, 1, inDa.get());
    Check(status);
    if (inDa.get()->sqld > inDa.get()->sqln) {
      TSqlda wider(inDa.get()->sqld);
      Fb().isc_dsql_describe_bind(status, &p.st.h, 1, wider.get());
      Check(status);
      inDa = std::move(wider);
    }
    p.inCount = inDa.get()->sqld;
    // Only the description is kept, with no value buffers; ExecuteIn supplies those for each run.
    p.inDescribed = inDa.block;
    p.type = StatementType(p.st.h);
  }

  // Runs a prepared statement once in one of three ways: a SELECT through a cursor, other
  // statements with output columns as a single row, and the rest without output. Rows are
  // converted here because reading their blobs needs the transaction still open.
  void ExecuteIn(isc_tr_handle& tr, TPrepared& p, const std::vector<TDbValue>& params, TDbResult* out,
                 int64_t* count) {
    ISC_STATUS_ARRAY status{};
    // The count must match before binding, since the loop below indexes the described variables by
    // the position of the value.
    if (!params.empty() && p.inCount != static_cast<int>(params.size()))
      throw TDbError("the statement takes " + std::to_string(p.inCount) + " values, " + std::to_string(params.size()) +
                     " given");
    TSqlda inDa(static_cast<int>(params.size()));
    // Sized in advance, because the variables keep pointers to these buffers and null flags until
    // the statement has run.
    std::vector<std::vector<char>> inData(params.size());
    std::vector<short> inNulls(params.size(), 0);
    if (!params.empty()) {
      inDa.block = p.inDescribed;
      for (size_t i = 0; i < params.size(); ++i) Bind(tr, inDa.get()->sqlvar[i], params[i], inData[i], inNulls[i]);
    }
    XSQLDA* in = params.empty() ? nullptr : inDa.get();
    const int columns = p.outDa.get()->sqld;
    // The fields are set before any row is fetched, so a SELECT that finds nothing still reports
    // its columns.
    if (out) {
      out->fields.clear();
      for (int i = 0; i < columns; ++i) out->fields.push_back(FieldOf(p.outDa.get()->sqlvar[i]));
    }
    if (p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd) {
      Fb().isc_dsql_execute(status, &tr, &p.st.h, 1, in);
      Check(status);
      for (;;) {
        const ISC_STATUS rc = Fb().isc_dsql_fetch(status, &p.st.h, 1, p.outDa.get());
        // 100 is the fetch code for the end of the rows, not an error.
        if (rc == 100) break;
        if (status[0] == 1 && status[1] != 0) {
          // The cursor is closed so that the statement can run again. A separate status vector
          // keeps the fetch error intact for Check.
          ISC_STATUS_ARRAY ignored{};
          Fb().isc_dsql_free_statement(ignored, &p.st.h, DSQL_close);
          Check(status);
        }
        if (out) out->rows.push_back(Row(tr, p.outDa.get()));
      }
      // The cursor closed, the statement stays prepared for its next run.
      Fb().isc_dsql_free_statement(status, &p.st.h, DSQL_close);
    } else if (columns > 0) {
      // INSERT with RETURNING comes this way: the values go straight to the output buffers, and
      // there is no cursor to fetch from or to close.
      Fb().isc_dsql_execute2(status, &tr, &p.st.h, 1, in, p.outDa.get());
      Check(status);
      if (out) out->rows.push_back(Row(tr, p.outDa.get()));
    } else {
      Fb().isc_dsql_execute(status, &tr, &p.st.h, 1, in);
      Check(status);
    }
    if (count) *count = AffectedRows(p.st.h);
  }

  void RunIn(isc_tr_handle& tr, std::string_view sql, const std::vector<TDbValue>& params, TDbResult* out,
             int64_t* count) {
    // Lives for this one run only, and its handle is freed on return, before InTransaction commits
    // an own transaction.
    TPrepared p;
    PrepareIn(tr, sql, p);
    // A change of structure cannot be made while this attachment keeps a statement on it.
    if (p.type == isc_info_sql_stmt_ddl) LetGoOfEveryStatement();
    ExecuteIn(tr, p, params, out, count);
  }

  // The reply is the item code, a two-byte length and then the number in that many bytes, least
  // significant first. With length 4 the number is read from bytes 3 to 6.
  int StatementType(isc_stmt_handle& h) {
    ISC_STATUS_ARRAY status{};
    const char items[] = {isc_info_sql_stmt_type};
    char buf[16] = {};
    Fb().isc_dsql_sql_info(status, &h, sizeof items, items, sizeof buf, buf);
    Check(status);
    // Without the expected item the type is 0, which matches neither the SELECT nor the structure
    // tests.
    if (buf[0] != isc_info_sql_stmt_type) return 0;
    const short len = static_cast<short>(Fb().isc_vax_integer(buf + 1, 2));
    return static_cast<int>(Fb().isc_vax_integer(buf + 3, len));
  }

  // Adds up inserted, updated and deleted rows. The engine also counts selected rows, which are
  // skipped, so an UPDATE that reads 10 rows and changes 3 gives 3. If the engine gives no answer,
  // the result is 0 and no error, as the statement has already run.
  int64_t AffectedRows(isc_stmt_handle& h) {
    ISC_STATUS_ARRAY status{};
    const char items[] = {isc_info_sql_records};
    char buf[64] = {};
    Fb().isc_dsql_sql_info(status, &h, sizeof items, items, sizeof buf, buf);
    if (status[1] || buf[0] != isc_info_sql_records) return 0;
    int64_t total = 0;
    // Skips the outer item code and its two-byte length; what follows are groups of code, length
    // and count up to isc_info_end.
    const char* p = buf + 3;
    while (p < buf + sizeof buf && *p != isc_info_end) {
      const char item = *p++;
      const short len = static_cast<short>(Fb().isc_vax_integer(p, 2));
      p += 2;
      const int64_t n = Fb().isc_vax_integer(p, len);
      p += len;
      if (item == isc_info_req_update_count || item == isc_info_req_delete_count ||
          item == isc_info_req_insert_count)
        total += n;
    }
    return total;
  }

  // A text for a blob parameter is written as a blob of its own first: the server's
  // conversion of a text parameter stops at 32 KB.
  ISC_QUAD PutBlob(isc_tr_handle& tr, std::string_view bytes) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    Fb().isc_create_blob2(status, &Db(), &tr, &blob, &id, 0, nullptr);
    Check(status);
    for (size_t at = 0; at < bytes.size();) {
      // A segment's length is passed as an unsigned short, so the text goes in pieces: 70000 bytes
      // are written as 32768, 32768 and 4464. An empty text writes none and makes an empty blob,
      // not a null.
      const size_t n = std::min<size_t>(bytes.size() - at, 32768);
      Fb().isc_put_segment(status, &blob, static_cast<unsigned short>(n), bytes.data() + at);
      if (status[0] == 1 && status[1] != 0) {
        const std::string text = StatusText(status);
        ISC_STATUS_ARRAY ignored{};
        // The message was taken beforehand, and closing uses a vector of its own, so the caller
        // learns of the failed write.
        Fb().isc_close_blob(ignored, &blob);
        throw TDbError(text);
      }
      at += n;
    }
    // Closing completes the blob; only then is its id of use as a parameter value.
    Fb().isc_close_blob(status, &blob);
    Check(status);
    return id;
  }

  // Describes the value as it is, overwriting the type the engine had given, and leaves the
  // conversion to the column's type to the engine. `data` and `null` belong to the caller and must
  // live until the statement has run.
  void Bind(isc_tr_handle& tr, XSQLVAR& v, const TDbValue& value, std::vector<char>& data, short& null) {
    v.sqlind = &null;
    switch (value.kind) {
      case TDbValue::Kind::Null:
        null = -1;
        // A null keeps the described type. Its buffer is sized for that type, with two bytes more
        // for a VARYING length.
        data.assign(static_cast<size_t>(v.sqllen) + 2, 0);
        v.sqltype = static_cast<ISC_SHORT>((v.sqltype & ~1) | 1);
        break;
      case TDbValue::Kind::Integer:
        data.resize(8);
        std::memcpy(data.data(), &value.integer, 8);
        v.sqltype = SQL_INT64 | 1;
        // The described scale must go: 5 sent to a NUMERIC(9,2) column with scale -2 would mean
        // 0.05 instead of 5.
        v.sqlscale = 0;
        v.sqllen = 8;
        break;
      case TDbValue::Kind::Real:
        data.resize(8);
        std::memcpy(data.data(), &value.real, 8);
        v.sqltype = SQL_DOUBLE | 1;
        v.sqlscale = 0;
        v.sqllen = 8;
        break;
      case TDbValue::Kind::Text:
        // Tests the described type, which is still in place because each run starts from a fresh
        // copy of the description.
        if ((v.sqltype & ~1) == SQL_BLOB) {
          const ISC_QUAD id = PutBlob(tr, value.text);
          data.resize(sizeof id);
          std::memcpy(data.data(), &id, sizeof id);
          v.sqltype = SQL_BLOB | 1;
          v.sqllen = sizeof id;
          break;
        }
        data.assign(value.text.begin(), value.text.end());
        // An empty vector may have no address to give; the length below stays 0, so the byte is
        // not part of the value.
        if (data.empty()) data.push_back(0);
        v.sqltype = SQL_TEXT | 1;
        v.sqllen = static_cast<ISC_SHORT>(value.text.size());
        break;
    }
    // Set last, since filling `data` may have moved its memory.
    v.sqldata = data.data();
  }

  TDbValue BlobText(isc_tr_handle& tr, ISC_QUAD id) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    Fb().isc_open_blob2(status, &Db(), &tr, &blob, &id, 0, nullptr);
    Check(status);
    std::string text;
    char buf[4096];
    for (;;) {
      unsigned short got = 0;
      const ISC_STATUS rc = Fb().isc_get_segment(status, &blob, &got, sizeof buf, buf);
      // isc_segment means that the segment is longer than the buffer and the next call continues
      // it. A segment of 10000 bytes arrives as 4096, 4096 and 1808.
      if (rc != 0 && rc != isc_segment) break;
      text.append(buf, got);
    }
    Fb().isc_close_blob(status, &blob);
    return TDbValue::Of(std::move(text));
  }

  // Copies the current row out of the buffers, which the next fetch overwrites.
  std::vector<TDbValue> Row(isc_tr_handle& tr, XSQLDA* d) {
    std::vector<TDbValue> row(static_cast<size_t>(d->sqld));
    for (int i = 0; i < d->sqld; ++i) {
      const XSQLVAR& v = d->sqlvar[i];
      // A negative indicator means null; the value then stays as it was made, which is null.
      if (*v.sqlind < 0) continue;
      const char* p = v.sqldata;
      TDbValue& x = row[static_cast<size_t>(i)];
      double real = 0;
      switch (v.sqltype & ~1) {
        // CHAR values keep their padding to the full length; the catalogue methods trim it
        // themselves.
        case SQL_TEXT: x = TDbValue::Of(std::string(p, static_cast<size_t>(v.sqllen))); break;
        case SQL_VARYING: {
          short len = 0;
          std::memcpy(&len, p, 2);
          // The first two bytes are the length and the text follows them, so "abc" takes five
          // bytes of the buffer.
          x = TDbValue::Of(std::string(p + 2, static_cast<size_t>(len)));
          break;
        }
        case SQL_SHORT: case SQL_LONG: case SQL_INT64: {
          int64_t n = 0;
          if ((v.sqltype & ~1) == SQL_SHORT) { int16_t s; std::memcpy(&s, p, 2); n = s; }
          else if ((v.sqltype & ~1) == SQL_LONG) { int32_t l; std::memcpy(&l, p, 4); n = l; }
          else std::memcpy(&n, p, 8);
          if (v.sqlscale < 0) {
            // Scaled numbers are returned as reals: a stored 12345 with scale -2 comes out as
            // 123.45.
            Scaled(n, v.sqlscale, real);
            x = TDbValue::Of(real);
          } else {
            x = TDbValue::Of(n);
          }
          break;
        }
        case SQL_FLOAT: { float f; std::memcpy(&f, p, 4); x = TDbValue::Of(static_cast<double>(f)); break; }
        case SQL_DOUBLE: case SQL_D_FLOAT: std::memcpy(&real, p, 8); x = TDbValue::Of(real); break;
        case SQL_TYPE_DATE: { tm t{}; Fb().isc_decode_sql_date(reinterpret_cast<const ISC_DATE*>(p), &t); x = TDbValue::Of(DateText(t)); break; }
        case SQL_TYPE_TIME: { tm t{}; Fb().isc_decode_sql_time(reinterpret_cast<const ISC_TIME*>(p), &t); x = TDbValue::Of(TimeText(t)); break; }
        case SQL_TIMESTAMP: {
          tm t{};
          Fb().isc_decode_timestamp(reinterpret_cast<const ISC_TIMESTAMP*>(p), &t);
          x = TDbValue::Of(DateText(t) + " " + TimeText(t));
          break;
        }
        // The column holds only the blob's id; the content is fetched with further calls in the
        // same transaction.
        case SQL_BLOB: { ISC_QUAD q; std::memcpy(&q, p, sizeof q); x = BlobText(tr, q); break; }
        // TDbValue has no kind for booleans, so they are returned as 0 or 1.
        case SQL_BOOLEAN: x = TDbValue::Of(static_cast<int64_t>(*p != 0)); break;
        // A type not listed here leaves the value null, and FieldOf reports its field as Unknown.
        default: break;
      }
    }
    return row;
  }

  std::string database_, user_, password_, role_;
  bool create_;
  isc_db_handle db_ = 0;
  // 0 when no explicit, branch or borrowed transaction is open. The transaction of a single
  // statement is never stored here.
  isc_tr_handle tr_ = 0;
  TFirebirdConnection* parent_ = nullptr;
  bool branch_ = false;  // its parent may be gone first: then it has no attachment
  bool foreign_ = false;  // the attachment is another connection's: never detached here
  bool foreignTr_ = false;  // so is the transaction: never ended here
  // Not owned: branches enter themselves when made and leave when destroyed.
  std::vector<TFirebirdConnection*> branches_;
  // Not owned either; the callers of Prepare hold the statements.
  std::vector<TStatement*> statements_;
};

}  // namespace

std::unique_ptr<TDbConnection> FirebirdConnectionOnHandle(int32_t nativeHandle) {
  // Also refuses the -1 that NativeHandle returns for a closed connection.
  if (nativeHandle <= 0) throw TDbError("no open Firebird attachment");
  return std::make_unique<TFirebirdConnection>(static_cast<isc_db_handle>(nativeHandle));
}

std::unique_ptr<TDbConnection> FirebirdConnectionInTransaction(int32_t nativeHandle, int32_t nativeTransaction) {
  if (nativeHandle <= 0) throw TDbError("no open Firebird attachment");
  // Without a transaction to join, each statement outside an explicit transaction gets one of its
  // own on that attachment.
  if (nativeTransaction <= 0) return FirebirdConnectionOnHandle(nativeHandle);
  return std::make_unique<TFirebirdConnection>(static_cast<isc_db_handle>(nativeHandle),
                                               static_cast<isc_tr_handle>(nativeTransaction));
}

std::unique_ptr<TDbConnection> NewFirebirdConnection(std::string database, std::string user, std::string password,
                                                     bool create, std::string role) {
  return std::make_unique<TFirebirdConnection>(std::move(database), std::move(user), std::move(password), create,
                                               std::move(role));
}

}  // namespace kv::platform::db
