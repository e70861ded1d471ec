/*
 * Presents dBASE files to SQLite as virtual tables through a module of callbacks.
 * AttachDbaseTables registers the module and runs a CREATE VIRTUAL TABLE for each usable file,
 * which leads SQLite to Connect, where the file is opened and its fields become declared columns.
 * A scan goes through Open, Filter, Column and Next until Eof; the cursor holds a zero-based
 * record index and the table holds the shapelib handle its cursors share. Changes arrive in
 * Update, which checks a row before writing it to the file. A rowid is the record index plus one,
 * and Rowid and Update must agree on that.
 */
#include "platform/database_dbase.h"

#include <shapefil.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/client_library.h"
#include "platform/database.h"
#include "platform/sqlite_library.h"

namespace kv::platform::db {

namespace {

// shapelib is loaded when a program first opens a folder of dBASE tables
// (client_library.h); its functions are called through this table.
#define KV_SHP_FUNCTIONS(X) \
  X(DBFClose) \
  X(DBFGetFieldCount) \
  X(DBFGetFieldInfo) \
  X(DBFGetRecordCount) \
  X(DBFIsAttributeNULL) \
  X(DBFIsRecordDeleted) \
  X(DBFMarkRecordDeleted) \
  X(DBFOpen) \
  X(DBFReadDoubleAttribute) \
  X(DBFReadLogicalAttribute) \
  X(DBFReadStringAttribute) \
  X(DBFUpdateHeader) \
  X(DBFWriteAttributeDirectly) \
  X(DBFWriteDoubleAttribute) \
  X(DBFWriteIntegerAttribute) \
  X(DBFWriteLogicalAttribute) \
  X(DBFWriteNULLAttribute) \
  X(DBFWriteStringAttribute)

// One pointer per name in the list above. A further shapelib call needs its name added there,
// which provides both the pointer here and the lookup in Shp().
struct TShapelib {
  KV_SHP_FUNCTIONS(KV_CLIENT_POINTER)
};

// The table; throws TDbError when the library or one of its functions is missing.
const TShapelib& Shp() {
  static constexpr auto find = [](void* library, TShapelib& api, std::string& failure) {
    return true KV_SHP_FUNCTIONS(KV_CLIENT_FIND);
  };
  const auto& library = LoadClientLibrary<TShapelib>("libshp.so.2", find);
  if (!library.loaded) throw TDbError("the dBASE library (shapelib) cannot be used: " + library.failure);
  return library.api;
}

// `base` must stay the first member: SQLite receives its address and hands it back, and the
// callbacks cast that address to the whole table. Connect allocates the object and Disconnect
// frees it.
struct TDbfTable {
  sqlite3_vtab base{};
  DBFHandle dbf = nullptr;
  std::string path;
  // Why the table cannot be used; empty when it can.
  std::string damage;
};

// Here too `base` comes first for the cast. `record` counts from 0, and a value at or past the
// record count means the scan has ended.
struct TDbfCursor {
  sqlite3_vtab_cursor base{};
  int record = 0;
};

DBFHandle Handle(sqlite3_vtab* v) { return reinterpret_cast<TDbfTable*>(v)->dbf; }

// SQLite passes module arguments as they stand in the statement, quotes included, so '/data/A.dbf'
// arrives quoted and leaves as /data/A.dbf.
std::string Unquoted(const char* arg) {
  std::string s = arg ? arg : "";
  if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"')) s = s.substr(1, s.size() - 2);
  return s;
}

// Serves as both xCreate and xConnect. When it fails, SQLite has no table to disconnect, so each
// error path after the allocation must free `t` itself, and close the file if that was opened.
int Connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
  // The first three arguments are the module, database and table names; the file is the fourth.
  if (argc < 4) {
    *error = Sqlite().sqlite3_mprintf("a dBASE table needs its file");
    return SQLITE_ERROR;
  }
  auto* t = new TDbfTable;
  t->path = Unquoted(argv[3]);
  t->dbf = Shp().DBFOpen(t->path.c_str(), "rb+");
  // A file that cannot be opened for writing is tried for reading only, so its rows can still be
  // selected.
  if (!t->dbf) t->dbf = Shp().DBFOpen(t->path.c_str(), "rb");
  if (!t->dbf) {
    *error = Sqlite().sqlite3_mprintf("cannot open %s", t->path.c_str());
    delete t;
    return SQLITE_ERROR;
  }
  // The header's count is believed only as far as the file holds the records: a table cut
  // short, or one whose count was damaged, is refused when it is read or written rather than
  // read as empty rows. The folder's other tables stay usable.
  std::error_code ec;
  const auto size = static_cast<long long>(std::filesystem::file_size(t->path, ec));
  const long long claimed = t->dbf->nRecords;
  // With a 97-byte header and 10 claimed records of 20 bytes the file needs 297 bytes. If it has
  // 150, it holds (150 - 97) / 20 = 2 whole records, and the message says 2 of 10.
  const long long needed = t->dbf->nHeaderLength + claimed * t->dbf->nRecordLength;
  if (ec || claimed < 0 || size < needed) {
    const long long held = t->dbf->nRecordLength > 0 && !ec && size > t->dbf->nHeaderLength
                               ? (size - t->dbf->nHeaderLength) / t->dbf->nRecordLength
                               : 0;
    // The claimed count is shown unsigned, as it stands in the header: -1 reads as 4294967295.
    t->damage = "the dBASE table " + t->path + " holds " + std::to_string(held) + " of the " +
                std::to_string(static_cast<unsigned long long>(static_cast<uint32_t>(claimed))) +
                " records its header claims";
  }
  std::string sql = "CREATE TABLE x(";
  const int n = Shp().DBFGetFieldCount(t->dbf);
  for (int i = 0; i < n; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    const DBFFieldType type = Shp().DBFGetFieldInfo(t->dbf, i, name, &width, &decimals);
    std::string column = "\"";
    for (const char* p = name; *p; ++p) column += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    column += "\" ";
    switch (type) {
      // Nine digits always fit a 32-bit integer and ten may not, so wider fields are declared
      // BIGINT.
      case FTInteger: column += width > 9 ? "BIGINT" : "INTEGER"; break;
      case FTDouble: column += decimals > 0 ? "DOUBLE" : (width > 9 ? "BIGINT" : "INTEGER"); break;
      case FTLogical: column += "BOOLEAN"; break;
      case FTDate: column += "DATE"; break;
      default: column += "VARCHAR(" + std::to_string(width) + ")"; break;
    }
    sql += (i ? ", " : "") + column;
  }
  // SQLite needs at least one column, so a file without fields declares "dummy", for which Column
  // returns null.
  sql += n ? ")" : "dummy)";
  const int rc = Sqlite().sqlite3_declare_vtab(db, sql.c_str());
  if (rc != SQLITE_OK) {
    Shp().DBFClose(t->dbf);
    delete t;
    return rc;
  }
  *out = &t->base;
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* v) {
  auto* t = reinterpret_cast<TDbfTable*>(v);
  Shp().DBFClose(t->dbf);
  delete t;
  return SQLITE_OK;
}

// DROP TABLE deletes the file.
int Destroy(sqlite3_vtab* v) {
  // The path is copied first because Disconnect frees the table that holds it.
  const std::string path = reinterpret_cast<TDbfTable*>(v)->path;
  Disconnect(v);
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return SQLITE_OK;
}

int BestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
  // No constraint is claimed, so SQLite scans the whole table and tests the WHERE conditions
  // itself. The added 1 keeps the cost above zero for an empty table.
  info->estimatedCost = Shp().DBFGetRecordCount(Handle(v)) + 1.0;
  return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = &(new TDbfCursor)->base;
  return SQLITE_OK;
}
int Close(sqlite3_vtab_cursor* c) {
  delete reinterpret_cast<TDbfCursor*>(c);
  return SQLITE_OK;
}

// Moves to the first live record at or after the current one. With records 1 and 2 deleted, Next
// from record 0 steps to 1 and ends on 3. If none is left, it stops at the record count, which Eof
// reports as the end.
void SkipDeleted(TDbfCursor* c) {
  DBFHandle h = Handle(c->base.pVtab);
  while (c->record < Shp().DBFGetRecordCount(h) && Shp().DBFIsRecordDeleted(h, c->record)) ++c->record;
}

// SQLITE_CORRUPT with the table's damage as the statement's error; SQLITE_OK for a sound table.
int Damaged(sqlite3_vtab* v) {
  const auto* t = reinterpret_cast<TDbfTable*>(v);
  if (t->damage.empty()) return SQLITE_OK;
  // SQLite frees zErrMsg with sqlite3_free, so the new text has to come from sqlite3_mprintf, and
  // an earlier text is released before it is replaced.
  Sqlite().sqlite3_free(v->zErrMsg);
  v->zErrMsg = Sqlite().sqlite3_mprintf("%s", t->damage.c_str());
  return SQLITE_CORRUPT;
}

int Filter(sqlite3_vtab_cursor* c, int, const char*, int, sqlite3_value**) {
  // A damaged table is refused before its first row, so Next and Column need no check of their
  // own.
  if (const int rc = Damaged(c->pVtab)) return rc;
  auto* cur = reinterpret_cast<TDbfCursor*>(c);
  cur->record = 0;
  SkipDeleted(cur);
  return SQLITE_OK;
}
int Next(sqlite3_vtab_cursor* c) {
  auto* cur = reinterpret_cast<TDbfCursor*>(c);
  ++cur->record;
  SkipDeleted(cur);
  return SQLITE_OK;
}
int Eof(sqlite3_vtab_cursor* c) {
  auto* cur = reinterpret_cast<TDbfCursor*>(c);
  return cur->record >= Shp().DBFGetRecordCount(Handle(c->pVtab));
}

int Column(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int field) {
  DBFHandle h = Handle(c->pVtab);
  const int r = reinterpret_cast<TDbfCursor*>(c)->record;
  // The field number lies past the last field only for the "dummy" column of a file without
  // fields.
  if (field >= Shp().DBFGetFieldCount(h) || Shp().DBFIsAttributeNULL(h, r, field)) {
    Sqlite().sqlite3_result_null(ctx);
    return SQLITE_OK;
  }
  int width = 0, decimals = 0;
  const DBFFieldType type = Shp().DBFGetFieldInfo(h, field, nullptr, &width, &decimals);
  // A whole number field whose text reads as no 64-bit integer (1e999, a run of digits) gives
  // the number as it reads.
  const auto whole = [&] {
    const double v = Shp().DBFReadDoubleAttribute(h, r, field);
    // The upper bound is exclusive because 2^63 exists as a double but not as a 64-bit integer,
    // and casting it would be undefined.
    if (v >= -9223372036854775808.0 && v < 9223372036854775808.0)
      Sqlite().sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
      Sqlite().sqlite3_result_double(ctx, v);
  };
  switch (type) {
    case FTInteger: whole(); break;
    case FTDouble:
      if (decimals > 0) Sqlite().sqlite3_result_double(ctx, Shp().DBFReadDoubleAttribute(h, r, field));
      else whole();
      break;
    case FTLogical: {
      const char* l = Shp().DBFReadLogicalAttribute(h, r, field);
      Sqlite().sqlite3_result_int(ctx, l && std::strchr("TtYy", *l) != nullptr);
      break;
    }
    case FTDate: {
      const std::string d = Shp().DBFReadStringAttribute(h, r, field);
      // Stored 20240305 is shown as 05.03.2024; a text too short to be a date gives null.
      if (d.size() >= 8) {
        const std::string shown = d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4);
        Sqlite().sqlite3_result_text(ctx, shown.c_str(), -1, SQLITE_TRANSIENT);
      } else {
        Sqlite().sqlite3_result_null(ctx);
      }
      break;
    }
    // shapelib returns a buffer it uses again for later reads, so SQLITE_TRANSIENT is needed to
    // make SQLite take a copy.
    default: Sqlite().sqlite3_result_text(ctx, Shp().DBFReadStringAttribute(h, r, field), -1, SQLITE_TRANSIENT); break;
  }
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* c, sqlite3_int64* id) {
  *id = reinterpret_cast<TDbfCursor*>(c)->record + 1;
  return SQLITE_OK;
}

// Whether the value can be stored in the field: texts within the width, dates as dd.mm.yyyy.
bool Fits(DBFHandle h, int field, sqlite3_value* v) {
  if (Sqlite().sqlite3_value_type(v) == SQLITE_NULL) return true;
  int width = 0, decimals = 0;
  const DBFFieldType type = Shp().DBFGetFieldInfo(h, field, nullptr, &width, &decimals);
  const char* text = reinterpret_cast<const char*>(Sqlite().sqlite3_value_text(v));
  if (type == FTDate) {
    int d = 0, m = 0, y = 0;
    return text && std::sscanf(text, "%d.%d.%d", &d, &m, &y) == 3;
  }
  if (type == FTString) return !text || static_cast<int>(std::strlen(text)) <= width;
  return true;
}

bool WriteField(DBFHandle h, int r, int field, sqlite3_value* v) {
  if (Sqlite().sqlite3_value_type(v) == SQLITE_NULL) return Shp().DBFWriteNULLAttribute(h, r, field);
  int width = 0, decimals = 0;
  const DBFFieldType type = Shp().DBFGetFieldInfo(h, field, nullptr, &width, &decimals);
  const char* text = reinterpret_cast<const char*>(Sqlite().sqlite3_value_text(v));
  switch (type) {
    case FTInteger: return Shp().DBFWriteIntegerAttribute(h, r, field, Sqlite().sqlite3_value_int(v));
    case FTDouble: return Shp().DBFWriteDoubleAttribute(h, r, field, Sqlite().sqlite3_value_double(v));
    case FTLogical: return Shp().DBFWriteLogicalAttribute(h, r, field, Sqlite().sqlite3_value_int(v) ? 'T' : 'F');
    case FTDate: {
      // dd.mm.yyyy in, yyyymmdd stored
      int d = 0, m = 0, y = 0;
      // "5.3.2024" is stored as 20240305.
      if (!text || std::sscanf(text, "%d.%d.%d", &d, &m, &y) != 3) return false;
      char stored[16];
      std::snprintf(stored, sizeof stored, "%04d%02d%02d", y % 10000, m % 100, d % 100);
      return Shp().DBFWriteAttributeDirectly(h, r, field, stored);
    }
    default:
      if (text && static_cast<int>(std::strlen(text)) > width) return false;
      return Shp().DBFWriteStringAttribute(h, r, field, text ? text : "");
  }
}

// SQLite uses one callback for three jobs: a single argument deletes that rowid, a null first
// argument inserts, and anything else updates the row named by the first. The second argument is
// the new rowid, so the value of field f is argv[f + 2].
int Update(sqlite3_vtab* v, int argc, sqlite3_value** argv, sqlite3_int64* rowid) {
  if (const int rc = Damaged(v)) return rc;
  DBFHandle h = Handle(v);
  if (argc == 1) {
    // Rowids start at 1 and shapelib's records at 0.
    const int r = static_cast<int>(Sqlite().sqlite3_value_int64(argv[0])) - 1;
    if (!Shp().DBFMarkRecordDeleted(h, r, 1)) return SQLITE_ERROR;
    Shp().DBFUpdateHeader(h);
    return SQLITE_OK;
  }
  // Every value is checked before the first is written, so a refused row changes nothing.
  for (int f = 0; f < Shp().DBFGetFieldCount(h) && f + 2 < argc; ++f) {
    if (!Fits(h, f, argv[f + 2])) {
      v->zErrMsg = Sqlite().sqlite3_mprintf("value does not fit field %d of the dBASE table", f + 1);
      return SQLITE_CONSTRAINT;
    }
  }
  int r;
  if (Sqlite().sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    // Writing at the index one past the last record makes shapelib append. With 5 records the new
    // one has index 5 and rowid 6.
    r = Shp().DBFGetRecordCount(h);
    *rowid = r + 1;
  } else {
    r = static_cast<int>(Sqlite().sqlite3_value_int64(argv[0])) - 1;
  }
  for (int f = 0; f < Shp().DBFGetFieldCount(h) && f + 2 < argc; ++f) {
    if (!WriteField(h, r, f, argv[f + 2])) {
      v->zErrMsg = Sqlite().sqlite3_mprintf("value does not fit field %d of the dBASE table", f + 1);
      return SQLITE_CONSTRAINT;
    }
  }
  // Writes out the pending record and the header, so that the count in the file keeps up with the
  // records. Connect compares the two at the next opening.
  Shp().DBFUpdateHeader(h);
  return SQLITE_OK;
}

sqlite3_module MakeModule() {
  sqlite3_module m{};
  // Version 1 tells SQLite to look at no later members of the structure.
  m.iVersion = 1;
  m.xCreate = Connect;
  m.xConnect = Connect;
  m.xBestIndex = BestIndex;
  m.xDisconnect = Disconnect;
  m.xDestroy = Destroy;
  m.xOpen = Open;
  m.xClose = Close;
  m.xFilter = Filter;
  m.xNext = Next;
  m.xEof = Eof;
  m.xColumn = Column;
  m.xRowid = Rowid;
  m.xUpdate = Update;
  return m;
}

// SQLite keeps the pointer, not a copy, so the module must outlive the connections it is
// registered on.
const sqlite3_module kDbfModule = MakeModule();

}  // namespace

void AttachDbaseTables(sqlite3* db, const std::string& folder) {
  if (Sqlite().sqlite3_create_module(db, "kavro_dbf", &kDbfModule, nullptr) != SQLITE_OK) throw TDbError(Sqlite().sqlite3_errmsg(db));
  std::error_code ec;
  // A folder that cannot be opened gives an empty iteration, hence no tables and no error.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& p = entry.path();
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dbf" || !entry.is_regular_file()) continue;
    const std::string name = p.stem().string();
    try {
      CheckedIdentifier(name);  // a file whose name is no identifier stays out
    } catch (const TDbError&) {
      continue;
    }
    std::string path;
    for (char c : p.string()) path += c == '\'' ? std::string("''") : std::string(1, c);
    // In the temp schema the declarations last as long as the connection and are not saved in the
    // database file. SQLite looks there first, so an unqualified NAME finds the dBASE table before
    // one of that name in the main file.
    const std::string sql = "CREATE VIRTUAL TABLE temp.\"" + name + "\" USING kavro_dbf('" + path + "')";
    char* error = nullptr;
    // One refused file ends the loop with an exception. A table with a damaged record count does
    // not come to that, since Connect accepts it and leaves the refusal to its use.
    if (Sqlite().sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : "";
      Sqlite().sqlite3_free(error);
      throw TDbError(message);
    }
  }
}

}  // namespace kv::platform::db
