// dBASE tables from outside bytes, read as a folder database reads them: the table is read
// whole or refused with a reason, and never gives more rows than its file holds records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "platform/database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("dbase");
  if (!kvfuzz::WriteInput(folder.path + "/T.dbf", data, size)) return 0;
  try {
    auto connection = kv::platform::db::NewSqliteConnection(":memory:", folder.path);
    connection->Open();
    const kv::platform::db::TDbResult rows = connection->Query("SELECT * FROM T");
    // Each row is a record of the file: a header of at least 32 bytes and one byte a record.
    if (!rows.rows.empty() && (size < 32 || rows.rows.size() > size - 32)) std::abort();
  } catch (const kv::platform::db::TDbError&) {
    // refused with its reason
  }
  return 0;
}
