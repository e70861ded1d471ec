#pragma once
// dBASE files of a folder of local tables, seen by SQLite as tables of the connection: each
// NAME.dbf becomes the temporary virtual table NAME, read and written through shapelib. A
// row's identity is its record number (1-based); a deleted record is marked, not removed.
#include <string>

struct sqlite3;

namespace kv::platform::db {

// Declares every .dbf file of `folder` on the open connection; throws TDbError when SQLite
// refuses one.
void AttachDbaseTables(sqlite3* db, const std::string& folder);

}  // namespace kv::platform::db
