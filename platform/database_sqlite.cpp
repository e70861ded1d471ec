// SQLite databases: one file, statements prepared with bound values.
#include <algorithm>
#include <cctype>

#include "platform/client_library.h"
#include "platform/database.h"
#include "platform/database_dbase.h"
#include "platform/sqlite_library.h"

namespace kv::platform::db {

// Engine calls in this file go through the table returned here. A library that does not load
// becomes a TDbError carrying the loader's reason, thrown from the call that needed it.
const TSqlite& Sqlite() {
  static constexpr auto find = [](void* library, TSqlite& api, std::string& failure) {
    return true KV_SQLITE_FUNCTIONS(KV_CLIENT_FIND);
  };
  const auto& library = LoadClientLibrary<TSqlite>("libsqlite3.so.0", find);
  if (!library.loaded) throw TDbError("the SQLite library cannot be used: " + library.failure);
  return library.api;
}

namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The declared type of a column as a field type; the size of "VARCHAR(n)".
TDbField FieldOfDeclared(const char* name, const char* declared, int firstValueType) {
  TDbField f;
  f.name = name ? name : "";
  const std::string d = Upper(declared ? declared : "");
  auto sizeIn = [&](int def) {
    const size_t open = d.find('(');
    // "VARCHAR(40)" gives 40, since atoi stops at the closing bracket; "VARCHAR" gives def, and
    // "CHAR(0)" is raised to 1.
    return open == std::string::npos ? def : std::max(1, std::atoi(d.c_str() + open + 1));
  };
  // The tests run from longer names to the shorter ones they contain: BIGINT and SMALLINT before
  // INT, TIMESTAMP and DATETIME before DATE and TIME. Swapped, a "DATETIME" column would come out
  // as a plain Date.
  if (d.empty()) {
    // An expression: its first value says what it is.
    if (firstValueType == SQLITE_INTEGER) f.type = TFieldType::Integer;
    else if (firstValueType == SQLITE_FLOAT) f.type = TFieldType::Float;
    else if (firstValueType == SQLITE_BLOB) f.type = TFieldType::Blob;
    else { f.type = TFieldType::String; f.size = 255; }
  } else if (d.find("BIGINT") != std::string::npos) f.type = TFieldType::Largeint;
  else if (d.find("SMALLINT") != std::string::npos) f.type = TFieldType::Smallint;
  else if (d.find("INT") != std::string::npos) f.type = TFieldType::Integer;
  else if (d.find("BOOL") != std::string::npos) f.type = TFieldType::Boolean;
  else if (d.find("TIMESTAMP") != std::string::npos || d.find("DATETIME") != std::string::npos) f.type = TFieldType::DateTime;
  else if (d.find("DATE") != std::string::npos) f.type = TFieldType::Date;
  else if (d.find("TIME") != std::string::npos) f.type = TFieldType::Time;
  else if (d.find("CHAR") != std::string::npos) { f.type = TFieldType::String; f.size = sizeIn(255); }
  else if (d.find("TEXT") != std::string::npos || d.find("CLOB") != std::string::npos) f.type = TFieldType::Memo;
  else if (d.find("BLOB") != std::string::npos) f.type = TFieldType::Blob;
  else if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
           d.find("DOUB") != std::string::npos || d.find("NUM") != std::string::npos ||
           d.find("DEC") != std::string::npos) f.type = TFieldType::Float;
  else { f.type = TFieldType::String; f.size = 255; }
  return f;
}

class TSqliteConnection final : public TDbConnection {
 public:
  TSqliteConnection(std::string path, std::string dbaseFolder)
      : path_(std::move(path)), dbaseFolder_(std::move(dbaseFolder)) {}
  ~TSqliteConnection() override {
    Close();
    // Clearing c_ makes a TPreparedStatement that outlives the connection throw from Run and skip
    // its removal from prepared_, rather than follow a dangling pointer.
    for (TPreparedStatement* st : prepared_) st->c_ = nullptr;
  }

  void Open() override {
    if (db_) return;
    sqlite3* db = nullptr;
    // A connection serves the user-interface thread only: no locking inside the engine.
    const int rc = Sqlite().sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // A failed open usually still gives a handle that holds the message; without one the bare
      // code supplies the text. The message is copied before sqlite3_close, which frees the handle
      // and its buffer.
      const std::string message = db ? Sqlite().sqlite3_errmsg(db) : Sqlite().sqlite3_errstr(rc);
      Sqlite().sqlite3_close(db);
      throw TDbError(message + ": " + path_);
    }
    // Waits up to 2000 ms for another connection's lock before a call fails as busy.
    Sqlite().sqlite3_busy_timeout(db, 2000);
    // Set before the dBase tables are attached, so that Close in the catch below finds the handle
    // and releases it; a failed Open leaves the connection closed.
    db_ = db;
    if (!dbaseFolder_.empty()) {
      try {
        AttachDbaseTables(db_, dbaseFolder_);
      } catch (...) {
        Close();
        throw;
      }
    }
  }
  void Close() override {
    if (!db_) return;
    if (inTransaction_) Sqlite().sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    for (auto& [text, st] : kept_) Sqlite().sqlite3_finalize(st);
    kept_.clear();
    // Only the engine statements are finalized. The objects stay registered, and after a new Open
    // their next Run prepares the text again.
    for (TPreparedStatement* st : prepared_) st->LetGo();
    // close_v2 accepts a handle with a statement still running and frees it once that statement is
    // finalized, as Keep does when db_ is null.
    Sqlite().sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  bool Connected() const override { return db_ != nullptr; }

  void StartTransaction() override {
    Exec("BEGIN");
    // The flag follows the engine: Exec throws first when BEGIN, COMMIT or ROLLBACK is refused.
    // After a failed COMMIT it is still true, and Rollback or Close can end the transaction.
    inTransaction_ = true;
  }
  void Commit() override {
    Exec("COMMIT");
    inTransaction_ = false;
  }
  void Rollback() override {
    Exec("ROLLBACK");
    inTransaction_ = false;
  }
  bool InTransaction() const override { return inTransaction_; }

  int64_t Execute(std::string_view sql, const std::vector<TDbValue>& params) override {
    Statement st(*this, sql, params);
    while (st.Step()) {
    }
    return Sqlite().sqlite3_changes(db_);
  }

  TDbResult Query(std::string_view sql, const std::vector<TDbValue>& params) override {
    TDbResult out;
    Statement st(*this, sql, params);
    const TSqlite& api = Sqlite();
    const int n = api.sqlite3_column_count(st.stmt);
    bool first = true;
    while (st.Step()) {
      // The fields are described on the first row because a column without a declared type takes
      // it from the value under the cursor.
      if (first) {
        Describe(st.stmt, n, out);
        first = false;
      }
      std::vector<TDbValue>& row = out.rows.emplace_back(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) Column(api, st.stmt, i, row[static_cast<size_t>(i)]);
    }
    // No row came: the caller still gets the column list, which TDataset needs to show and append
    // to an empty table.
    if (first) Describe(st.stmt, n, out);
    return out;
  }

  TDbValue InsertReturningRowId(std::string_view sql, const std::vector<TDbValue>& params) override {
    Execute(sql, params);
    return TDbValue::Of(static_cast<int64_t>(Sqlite().sqlite3_last_insert_rowid(db_)));
  }

  std::vector<std::string> TableNames() override {
    std::vector<std::string> names;
    // Both schema tables are read, so temporary tables are listed with those of the file.
    for (auto& row : Query("SELECT name FROM (SELECT name, type FROM sqlite_master UNION ALL SELECT name, type FROM "
                           "sqlite_temp_master) WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", {}).rows)
      names.push_back(row[0].AsText());
    return names;
  }
  std::vector<std::string> IndexNames(std::string_view table) override {
    std::vector<std::string> names;
    // Indexes the engine made itself for UNIQUE and PRIMARY KEY have a null sql and are left out;
    // they cannot be dropped by name.
    for (auto& row : Query("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY name",
                           {TDbValue::Of(std::string(table))}).rows)
      names.push_back(row[0].AsText());
    return names;
  }

  std::vector<std::string> IndexFields(std::string_view index) override {
    std::vector<std::string> names;
    for (auto& row : Query("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {TDbValue::Of(std::string(index))}).rows)
      names.push_back(row[0].AsText());
    return names;
  }
  std::string IndexSql(std::string_view name, std::string_view table, const std::vector<std::string>& fields,
                       bool unique, bool descending) const override {
    std::string sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + QuoteIdentifier(name) + " ON " +
                      QuoteIdentifier(table) + " (";
    for (size_t i = 0; i < fields.size(); ++i)
      sql += (i ? ", " : "") + QuoteIdentifier(fields[i]) + (descending ? " DESC" : "");
    return sql + ")";
  }

  std::string QuoteIdentifier(std::string_view name) const override {
    // CheckedIdentifier throws on any byte that is not a letter, digit, _ or $, so the name holds
    // no quote that would need doubling.
    return "\"" + CheckedIdentifier(name) + "\"";
  }

  std::unique_ptr<TDbStatement> Prepare(std::string sql, bool) override {
    return std::make_unique<TPreparedStatement>(this, std::move(sql));
  }
  std::string RowIdColumn() const override { return "rowid"; }
  bool CanRenameTables() const override { return true; }

 private:
  static void BindAll(sqlite3_stmt* stmt, const std::vector<TDbValue>& params) {
    const TSqlite& api = Sqlite();
      for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1. Markers beyond the list stay unbound and read as NULL.
        const int k = static_cast<int>(i + 1);
        const TDbValue& v = params[i];
        switch (v.kind) {
          case TDbValue::Kind::Null: api.sqlite3_bind_null(stmt, k); break;
          case TDbValue::Kind::Integer: api.sqlite3_bind_int64(stmt, k, v.integer); break;
          case TDbValue::Kind::Real: api.sqlite3_bind_double(stmt, k, v.real); break;
          case TDbValue::Kind::Text:
            // SQLITE_TRANSIENT has the engine copy the bytes, so the bound value does not depend
            // on the life of params.
            api.sqlite3_bind_text(stmt, k, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
            break;
        }
      }
  }

  // A statement run with its parameters; it goes back among the kept ones after its run.
  struct Statement {
    TSqliteConnection& c;
    std::string text;
    sqlite3_stmt* stmt = nullptr;
    Statement(TSqliteConnection& conn, std::string_view sql, const std::vector<TDbValue>& params)
        : c(conn), text(sql) {
      if (!c.db_) throw TDbError("database is not open");
      // A kept statement leaves the list here, already reset and without bindings from the
      // destructor of its last run.
      stmt = c.TakeKept(sql);
      if (!stmt &&
          Sqlite().sqlite3_prepare_v2(c.db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw TDbError(Sqlite().sqlite3_errmsg(c.db_));
      BindAll(stmt, params);
    }
    ~Statement() {
      if (!stmt) return;
      // Reset ends the run and lets go of a read lock that an unfinished step would hold; clearing
      // the bindings keeps this run's values out of the next one.
      Sqlite().sqlite3_reset(stmt);
      Sqlite().sqlite3_clear_bindings(stmt);
      c.Keep(std::move(text), stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Step() {
      if (!stmt) return false;  // an empty statement (only blanks or a comment)
      const int rc = Sqlite().sqlite3_step(stmt);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      throw TDbError(Sqlite().sqlite3_errmsg(c.db_));
    }
  };

  // A statement of its own, prepared on its first run and kept until the connection closes
  // (the engine prepares it again itself when the schema changed).
  class TPreparedStatement final : public TDbStatement {
   public:
    TPreparedStatement(TSqliteConnection* c, std::string sql) : c_(c), sql_(std::move(sql)) { c_->prepared_.push_back(this); }
    ~TPreparedStatement() override {
      LetGo();
      if (c_) std::erase(c_->prepared_, this);
    }
    int64_t Execute(const std::vector<TDbValue>& params) override {
      Run(params, nullptr);
      return Sqlite().sqlite3_changes(c_->db_);
    }
    TDbResult Query(const std::vector<TDbValue>& params) override {
      TDbResult out;
      Run(params, &out);
      return out;
    }
    TDbValue InsertReturningRowId(const std::vector<TDbValue>& params) override {
      Run(params, nullptr);
      return TDbValue::Of(static_cast<int64_t>(Sqlite().sqlite3_last_insert_rowid(c_->db_)));
    }
    void LetGo() {
      if (stmt_) Sqlite().sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }

   private:
    friend class TSqliteConnection;
    // Shared by the three public methods. With a null out the rows are stepped over and dropped;
    // otherwise they are gathered, with the fields described on the first row, or after the last
    // step when none came.
    void Run(const std::vector<TDbValue>& params, TDbResult* out) {
      if (!c_ || !c_->db_) throw TDbError("database is not open");
      if (!stmt_ && Sqlite().sqlite3_prepare_v2(c_->db_, sql_.data(), static_cast<int>(sql_.size()), &stmt_, nullptr) !=
                        SQLITE_OK)
        throw TDbError(Sqlite().sqlite3_errmsg(c_->db_));
      if (!stmt_) return;  // only blanks or a comment
      // A guard, so that the statement is reset both on the normal way out and when a step throws.
      // A later Run then starts from the beginning and without old values.
      struct TReset {
        sqlite3_stmt* st;
        ~TReset() {
          Sqlite().sqlite3_reset(st);
          Sqlite().sqlite3_clear_bindings(st);
        }
      } reset{stmt_};
      BindAll(stmt_, params);
      const int n = Sqlite().sqlite3_column_count(stmt_);
      bool first = true;
      for (;;) {
        const int rc = Sqlite().sqlite3_step(stmt_);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw TDbError(Sqlite().sqlite3_errmsg(c_->db_));
        if (!out) continue;
        if (first) {
          Describe(stmt_, n, *out);
          first = false;
        }
        std::vector<TDbValue> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) Column(Sqlite(), stmt_, i, row[static_cast<size_t>(i)]);
        out->rows.push_back(std::move(row));
      }
      if (out && first) Describe(stmt_, n, *out);
    }
    TSqliteConnection* c_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
  };
  // Not owned: each TPreparedStatement enters itself on construction and leaves in its destructor.
  std::vector<TPreparedStatement*> prepared_;

  void Exec(const char* sql) {
    if (!db_) throw TDbError("database is not open");
    char* error = nullptr;
    if (Sqlite().sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // The text belongs to the engine: copy it first, then free it, then throw.
      const std::string message = error ? error : "";
      Sqlite().sqlite3_free(error);
      throw TDbError(message);
    }
  }

  // Where a column may be an expression, st must stand on a row: column_type looks at the current
  // value. A declared type takes precedence over it.
  static void Describe(sqlite3_stmt* st, int n, TDbResult& out) {
    out.fields.clear();
    for (int i = 0; i < n; ++i)
      out.fields.push_back(FieldOfDeclared(Sqlite().sqlite3_column_name(st, i), Sqlite().sqlite3_column_decltype(st, i),
                                           Sqlite().sqlite3_column_type(st, i)));
  }

  // The value of column i of the row st stands on, written into `v` (a null leaves it as made).
  static void Column(const TSqlite& api, sqlite3_stmt* st, int i, TDbValue& v) {
    switch (api.sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER:
        v.kind = TDbValue::Kind::Integer;
        v.integer = static_cast<int64_t>(api.sqlite3_column_int64(st, i));
        return;
      case SQLITE_FLOAT:
        v.kind = TDbValue::Kind::Real;
        v.real = api.sqlite3_column_double(st, i);
        return;
      case SQLITE_NULL: return;
      default: {
        // Text and blobs both arrive here as bytes. The length comes from column_bytes, so zero
        // bytes inside survive; a zero-length blob gives a null pointer, replaced by "".
        const auto* p = static_cast<const char*>(api.sqlite3_column_blob(st, i));
        v.kind = TDbValue::Kind::Text;
        v.text.assign(p ? p : "", static_cast<size_t>(api.sqlite3_column_bytes(st, i)));
      }
    }
  }

  std::string path_, dbaseFolder_;
  // Statements kept prepared, by their text, for their next run: a program's appends and
  // updates repeat a few texts row after row. One in use is out of the list, so a run of the
  // same text inside it prepares its own.
  static constexpr size_t kKeptStatements = 16;
  // Oldest use first: TakeKept removes an entry and Keep puts it back at the end, so the front has
  // been unused the longest. When 16 are held, the front is finalized to make room for the next.
  std::vector<std::pair<std::string, sqlite3_stmt*>> kept_;

  sqlite3_stmt* TakeKept(std::string_view sql) {
    for (auto i = kept_.begin(); i != kept_.end(); ++i)
      if (i->first == sql) {
        sqlite3_stmt* st = i->second;
        kept_.erase(i);
        return st;
      }
    return nullptr;
  }
  void Keep(std::string sql, sqlite3_stmt* st) {
    // The connection was closed while the statement was out of the list, so Close could not
    // finalize it.
    if (!db_) {
      Sqlite().sqlite3_finalize(st);
      return;
    }
    if (kept_.size() == kKeptStatements) {
      Sqlite().sqlite3_finalize(kept_.front().second);
      kept_.erase(kept_.begin());
    }
    kept_.emplace_back(std::move(sql), st);
  }

  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
};

}  // namespace

// The connection is returned closed; the database file is not touched until Open.
std::unique_ptr<TDbConnection> NewSqliteConnection(std::string path, std::string dbaseFolder) {
  return std::make_unique<TSqliteConnection>(std::move(path), std::move(dbaseFolder));
}

}  // namespace kv::platform::db
