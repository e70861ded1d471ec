#pragma once
// Databases for programs: connections to Firebird (embedded by file path, or a server by
// "host:path") and to SQLite files, with statements whose values are always bound
// parameters. Names that go into SQL text pass `QuoteIdentifier`, which refuses anything but
// a plain identifier. Texts are Windows-1251 bytes on both sides; file names are native.
//
// Every failure of the engine is a TDbError carrying the engine's message; a failed
// statement changes nothing (each runs inside the open transaction or in one of its own).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform::db {

// Field types in the data-access library's numbering (0 Unknown .. 35 Guid).
enum class TFieldType : uint8_t {
  Unknown = 0, String = 1, Smallint = 2, Integer = 3, Word = 4, Boolean = 5, Float = 6,
  Currency = 7, BCD = 8, Date = 9, Time = 10, DateTime = 11, Bytes = 12, VarBytes = 13,
  AutoInc = 14, Blob = 15, Memo = 16, Graphic = 17, FmtMemo = 18, ParadoxOle = 19,
  DBaseOle = 20, TypedBinary = 21, Cursor = 22, FixedChar = 23, WideString = 24,
  Largeint = 25, ADT = 26, Array = 27, Reference = 28, DataSet = 29, OraBlob = 30,
  OraClob = 31, Variant = 32, Interface = 33, IDispatch = 34, Guid = 35,
};
// "String", "Smallint", ...; the empty text above 35.
std::string_view FieldTypeName(int type);

class TDbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One value: null, a whole number, a real or a text (dates travel as text "dd.mm.yyyy",
// times as "hh:mm:ss", both together for a timestamp).
struct TDbValue {
  enum class Kind : uint8_t { Null, Integer, Real, Text };
  Kind kind = Kind::Null;
  int64_t integer = 0;
  double real = 0;
  std::string text;

  static TDbValue Of(int64_t v) { TDbValue x; x.kind = Kind::Integer; x.integer = v; return x; }
  static TDbValue Of(double v) { TDbValue x; x.kind = Kind::Real; x.real = v; return x; }
  static TDbValue Of(std::string v) { TDbValue x; x.kind = Kind::Text; x.text = std::move(v); return x; }
  bool IsNull() const { return kind == Kind::Null; }
  // The value as a number (a text that is no number gives 0) and as a text (reals with up
  // to 15 significant digits, "." as the separator; null is empty).
  double AsNumber() const;
  std::string AsText() const;
};

struct TDbField {
  std::string name;
  TFieldType type = TFieldType::Unknown;
  int32_t size = 0;  // bytes of a text field, 0 for the others
};

struct TDbResult {
  std::vector<TDbField> fields;
  std::vector<std::vector<TDbValue>> rows;
};

// A table name or field name for SQL text: letters of the Latin alphabet or Windows-1251,
// digits, "_" and "$", not beginning with a digit, at most 63 bytes. Throws TDbError
// ("Недопустимое имя: ...") for anything else.
std::string CheckedIdentifier(std::string_view name);

// A statement prepared once and run again with new values: the engine's own prepared form
// where it keeps one (Firebird), the text run again through the connection otherwise (SQLite
// keeps its recent statements prepared by their text). It belongs to the connection that made
// it and is let go with it; a table changed in structure through that connection is prepared
// again on the next run.
class TDbStatement {
 public:
  virtual ~TDbStatement() = default;
  virtual int64_t Execute(const std::vector<TDbValue>& params) = 0;
  virtual TDbResult Query(const std::vector<TDbValue>& params) = 0;
  // An INSERT prepared with `returningRowId`: the new row's identity.
  virtual TDbValue InsertReturningRowId(const std::vector<TDbValue>& params) = 0;
};

class TDbConnection {
 public:
  virtual ~TDbConnection() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Connected() const = 0;

  // An explicit transaction; without one each statement commits on its own.
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // Rows affected.
  virtual int64_t Execute(std::string_view sql, const std::vector<TDbValue>& params = {}) = 0;
  virtual TDbResult Query(std::string_view sql, const std::vector<TDbValue>& params = {}) = 0;
  // User tables, sorted, without the engine's own.
  virtual std::vector<std::string> TableNames() = 0;
  // Index names of a table (user indexes, not the engine's own) and the fields of one.
  virtual std::vector<std::string> IndexNames(std::string_view table) = 0;
  virtual std::vector<std::string> IndexFields(std::string_view index) = 0;
  // CREATE INDEX text for checked names.
  virtual std::string IndexSql(std::string_view name, std::string_view table,
                               const std::vector<std::string>& fields, bool unique,
                               bool descending) const = 0;

  // The checked name quoted as the engine wants it.
  virtual std::string QuoteIdentifier(std::string_view name) const = 0;
  // The select-list item that gives a row's identity ("rowid", "RDB$DB_KEY").
  virtual std::string RowIdColumn() const = 0;
  // Inserts a row and returns its identity.
  virtual TDbValue InsertReturningRowId(std::string_view sql, const std::vector<TDbValue>& params) = 0;
  virtual bool CanRenameTables() const = 0;
  // `sql` prepared for runs to come (an INSERT that is to give its row's identity with
  // `returningRowId`). It must not outlive the connection.
  virtual std::unique_ptr<TDbStatement> Prepare(std::string sql, bool returningRowId = false);

  // A second transaction on the same attachment: statements through the returned connection
  // run in a transaction of its own, begun by the first of them and kept until Commit or
  // Rollback (Close and the destructor roll it back). It may outlive this connection, and then
  // has no attachment. nullptr for engines with one transaction per connection.
  virtual std::unique_ptr<TDbConnection> NewTransactionBranch() { return nullptr; }

  // The engine's own handles (Firebird attachment and transaction); -1 when there is none.
  virtual int32_t NativeHandle() const { return -1; }
  virtual int32_t NativeTransactionHandle() const { return -1; }
};

// A SQLite database file (made when missing). With `dbaseFolder`, the folder's dBASE files
// are tables of the connection too.
std::unique_ptr<TDbConnection> NewSqliteConnection(std::string path, std::string dbaseFolder = {});
// A Jet file (.mdb), read whole when it opens; it cannot be written: every statement but a
// SELECT fails saying so.
std::unique_ptr<TDbConnection> NewJetConnection(std::string path);
// A Firebird database: a file path (embedded engine) or "host:path" (a server). The text
// encoding is WIN1251. A missing file is made on Open when `create` is set.
// Statements in transactions of their own on an attachment that another connection opened
// (its NativeHandle); closing it leaves the attachment open.
std::unique_ptr<TDbConnection> FirebirdConnectionOnHandle(int32_t nativeHandle);
// The same, with the statements in that connection's open transaction (its
// NativeTransactionHandle), which is left open; without one (-1) as FirebirdConnectionOnHandle.
std::unique_ptr<TDbConnection> FirebirdConnectionInTransaction(int32_t nativeHandle, int32_t nativeTransaction);
// `role` is the SQL role the attachment takes (one granted to the account; the server ignores another).
std::unique_ptr<TDbConnection> NewFirebirdConnection(std::string database, std::string user,
                                                     std::string password, bool create = false, std::string role = {});

}  // namespace kv::platform::db
