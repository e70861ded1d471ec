// Jet files (.mdb) through mdbtools, which reads them and cannot write them. Opening reads
// every user table whole into a private in-memory SQLite database that accepts no change;
// SQL over the file runs there. Every write fails saying that the file is read-only.
#include <glib.h>  // first: the header below includes it inside extern "C"
#include <mdbtools.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/client_library.h"
#include "platform/codepage.h"
#include "platform/database.h"

namespace kv::platform::db {

namespace {

// mdbtools is loaded when a program first opens a Jet file (client_library.h); its
// functions are called through this table.
#define KV_MDB_FUNCTIONS(X) \
  X(mdb_bind_column) \
  X(mdb_close) \
  X(mdb_fetch_row) \
  X(mdb_free_tabledef) \
  X(mdb_is_system_table) \
  X(mdb_open) \
  X(mdb_read_catalog) \
  X(mdb_read_columns) \
  X(mdb_read_table) \
  X(mdb_rewind_table) \
  X(mdb_set_date_fmt)

struct TMdbTools {
  KV_MDB_FUNCTIONS(KV_CLIENT_POINTER)
};

// The table; throws TDbError when the library or one of its functions is missing.
const TMdbTools& Mdb() {
  static constexpr auto find = [](void* library, TMdbTools& api, std::string& failure) {
    return true KV_MDB_FUNCTIONS(KV_CLIENT_FIND);
  };
  const auto& library = LoadClientLibrary<TMdbTools>("libmdb.so.3", find);
  if (!library.loaded) throw TDbError("the Jet file library (mdbtools) cannot be used: " + library.failure);
  return library.api;
}

// A column name as Jet allows it (at most 64 characters, no control character and none of
// . ! ` [ ], "@ORDER" and "Кол-во" among them), quoted for the copy; a name outside that rule
// is a damaged definition.
std::string QuotedJetColumn(const std::string& name) {
  bool ok = !name.empty() && name.size() <= 64 && name[0] != ' ';
  for (const char c : name)
    ok = ok && static_cast<unsigned char>(c) >= 0x20 && c != '.' && c != '!' && c != '`' && c != '[' && c != ']';
  if (!ok) throw TDbError(FromUtf8("Недопустимое имя: ") + name.substr(0, 80));
  std::string out = "\"";
  for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

[[noreturn]] void ReadOnlyFile() { throw TDbError(FromUtf8("Файл Jet открыт только для чтения")); }

std::string DeclaredType(const MdbColumn& c) {
  switch (c.col_type) {
    case MDB_BOOL: return "BOOLEAN";
    case MDB_BYTE:
    case MDB_INT: return "SMALLINT";
    case MDB_LONGINT: return "INTEGER";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return "DOUBLE";
    case MDB_DATETIME: return "DATETIME";
    case MDB_TEXT: return "VARCHAR(" + std::to_string(c.col_size > 0 ? c.col_size / 2 : 255) + ")";
    case MDB_MEMO: return "TEXT";
    default: return "BLOB";
  }
}

bool Numeric(int type) {
  return type == MDB_BOOL || type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT || type == MDB_MONEY ||
         type == MDB_FLOAT || type == MDB_DOUBLE || type == MDB_NUMERIC;
}

struct TMdbClose {
  void operator()(MdbHandle* h) const { Mdb().mdb_close(h); }
};
struct TTableFree {
  void operator()(MdbTableDef* t) const { Mdb().mdb_free_tabledef(t); }
};

// mdbtools walks a table's data pages through its usage map and does not look whether it
// could read one: a damaged map would end the process.
bool UsageMapReadable(const MdbTableDef& t) { return t.usage_map && t.map_sz > 0; }

// The catalog table as mdbtools' own catalog read takes it (its definition on page 2).
bool CatalogReadable(MdbHandle* mdb) {
  MdbCatalogEntry catalog{};
  catalog.mdb = mdb;
  catalog.object_type = MDB_TABLE;
  catalog.table_pg = 2;
  std::snprintf(catalog.object_name, sizeof catalog.object_name, "%s", "MSysObjects");
  std::unique_ptr<MdbTableDef, TTableFree> table(Mdb().mdb_read_table(&catalog));
  return table && UsageMapReadable(*table);
}

class TJetConnection final : public TDbConnection {
 public:
  explicit TJetConnection(std::string path) : path_(std::move(path)) {}

  void Open() override {
    if (rows_) return;
    // mdbtools would say it on standard error as well.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) throw TDbError(FromUtf8("Файл Jet не найден: ") + path_);
    std::unique_ptr<MdbHandle, TMdbClose> mdb(Mdb().mdb_open(path_.c_str(), MDB_NOFLAGS));
    if (!mdb) throw TDbError(FromUtf8("Файл Jet не открывается: ") + path_);
    Mdb().mdb_set_date_fmt(mdb.get(), "%d.%m.%Y %H:%M:%S");
    if (!CatalogReadable(mdb.get()) || !Mdb().mdb_read_catalog(mdb.get(), MDB_TABLE)) throw TDbError(FromUtf8("Каталог файла Jet не читается: ") + path_);
    auto rows = NewSqliteConnection(":memory:");
    rows->Open();
    std::vector<std::string> names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      if (entry->object_type != MDB_TABLE || Mdb().mdb_is_system_table(entry)) continue;
      const std::string name = FromUtf8(entry->object_name);
      Copy(*entry, name, *rows);
      names.push_back(name);
    }
    rows->Execute("PRAGMA query_only = ON");
    rows_ = std::move(rows);
    names_ = std::move(names);
  }
  void Close() override { rows_.reset(); }
  bool Connected() const override { return rows_ != nullptr; }

  // Reading needs no transaction; there is nothing to commit.
  void StartTransaction() override { inTransaction_ = true; }
  void Commit() override { inTransaction_ = false; }
  void Rollback() override { inTransaction_ = false; }
  bool InTransaction() const override { return inTransaction_; }

  int64_t Execute(std::string_view, const std::vector<TDbValue>&) override { ReadOnlyFile(); }
  TDbResult Query(std::string_view sql, const std::vector<TDbValue>& params) override {
    return Rows().Query(sql, params);
  }
  std::vector<std::string> TableNames() override {
    Rows();
    std::vector<std::string> sorted = names_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }
  std::vector<std::string> IndexNames(std::string_view) override { return {}; }
  std::vector<std::string> IndexFields(std::string_view) override { return {}; }
  std::string IndexSql(std::string_view, std::string_view, const std::vector<std::string>&, bool,
                       bool) const override {
    ReadOnlyFile();
  }
  std::string QuoteIdentifier(std::string_view name) const override {
    return "\"" + CheckedIdentifier(name) + "\"";
  }
  std::string RowIdColumn() const override { return "rowid"; }
  TDbValue InsertReturningRowId(std::string_view, const std::vector<TDbValue>&) override { ReadOnlyFile(); }
  bool CanRenameTables() const override { return false; }

 private:
  TDbConnection& Rows() {
    if (!rows_) throw TDbError("database is not open");
    return *rows_;
  }

  // The table's rows as mdbtools reads them (texts), typed again for the copy.
  void Copy(MdbCatalogEntry& entry, const std::string& name, TDbConnection& rows) {
    std::unique_ptr<MdbTableDef, TTableFree> table(Mdb().mdb_read_table(&entry));
    if (!table) throw TDbError(FromUtf8("Таблица файла Jet не читается: ") + name);
    if (!UsageMapReadable(*table)) throw TDbError(FromUtf8("Таблица файла Jet повреждена: ") + name);
    // A Jet table has at most 255 columns; more is a damaged definition.
    GPtrArray* read = Mdb().mdb_read_columns(table.get());
    if (!read || read->len != table->num_cols || table->num_cols == 0 || table->num_cols > 255)
      throw TDbError(FromUtf8("Таблица файла Jet повреждена: ") + name);
    const unsigned n = table->num_cols;
    std::vector<MdbColumn*> columns(n);
    std::string create, marks;
    std::vector<std::vector<char>> buffers(n, std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lengths(n);
    for (unsigned c = 0; c < n; ++c) {
      columns[c] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
      create += (c ? ", " : "") + QuotedJetColumn(FromUtf8(columns[c]->name)) + " " + DeclaredType(*columns[c]);
      marks += c ? ", ?" : "?";
      Mdb().mdb_bind_column(table.get(), static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
    }
    rows.Execute("CREATE TABLE " + QuoteIdentifier(name) + " (" + create + ")");
    const std::string insert = "INSERT INTO " + QuoteIdentifier(name) + " VALUES (" + marks + ")";
    Mdb().mdb_rewind_table(table.get());
    rows.StartTransaction();
    while (Mdb().mdb_fetch_row(table.get())) {
      std::vector<TDbValue> values(n);
      for (unsigned c = 0; c < n; ++c) {
        if (lengths[c] <= 0) continue;  // null
        std::string text(buffers[c].data(), std::min<size_t>(static_cast<size_t>(lengths[c]), MDB_BIND_SIZE));
        const int type = columns[c]->col_type;
        if (Numeric(type)) values[c] = TDbValue::Of(TDbValue::Of(text).AsNumber());
        else values[c] = TDbValue::Of(type == MDB_TEXT || type == MDB_MEMO || type == MDB_DATETIME ? FromUtf8(text) : text);
      }
      rows.Execute(insert, values);
    }
    rows.Commit();
  }

  std::string path_;
  std::unique_ptr<TDbConnection> rows_;
  std::vector<std::string> names_;
  bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<TDbConnection> NewJetConnection(std::string path) {
  return std::make_unique<TJetConnection>(std::move(path));
}

}  // namespace kv::platform::db
