#pragma once
// The SQLite library is loaded when a program first opens an SQLite database or a folder of
// dBASE tables (client_library.h); its functions are called through this table.
#include <sqlite3.h>

#include "platform/client_library.h"

namespace kv::platform::db {

#define KV_SQLITE_FUNCTIONS(X) \
  X(sqlite3_bind_double) \
  X(sqlite3_bind_int64) \
  X(sqlite3_bind_null) \
  X(sqlite3_bind_text) \
  X(sqlite3_busy_timeout) \
  X(sqlite3_changes) \
  X(sqlite3_clear_bindings) \
  X(sqlite3_close) \
  X(sqlite3_close_v2) \
  X(sqlite3_column_blob) \
  X(sqlite3_column_bytes) \
  X(sqlite3_column_count) \
  X(sqlite3_column_decltype) \
  X(sqlite3_column_double) \
  X(sqlite3_column_int64) \
  X(sqlite3_column_name) \
  X(sqlite3_column_type) \
  X(sqlite3_create_module) \
  X(sqlite3_declare_vtab) \
  X(sqlite3_errmsg) \
  X(sqlite3_errstr) \
  X(sqlite3_exec) \
  X(sqlite3_finalize) \
  X(sqlite3_free) \
  X(sqlite3_last_insert_rowid) \
  X(sqlite3_mprintf) \
  X(sqlite3_open_v2) \
  X(sqlite3_prepare_v2) \
  X(sqlite3_reset) \
  X(sqlite3_result_double) \
  X(sqlite3_result_int) \
  X(sqlite3_result_int64) \
  X(sqlite3_result_null) \
  X(sqlite3_result_text) \
  X(sqlite3_step) \
  X(sqlite3_value_double) \
  X(sqlite3_value_int) \
  X(sqlite3_value_int64) \
  X(sqlite3_value_text) \
  X(sqlite3_value_type)

struct TSqlite {
  KV_SQLITE_FUNCTIONS(KV_CLIENT_POINTER)
};

// The table; throws TDbError when the library or one of its functions is missing.
const TSqlite& Sqlite();

}  // namespace kv::platform::db
