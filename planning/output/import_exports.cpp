// The table imports write rows through the run-time's structure accessors; the drawing import
// hands the file to the first import library that loads.
#include <filesystem>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/output/imports.h"
#include "planning/output/output_exports.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_loop.h"
#include "platform/paths.h"

namespace kv::planning {
namespace {

namespace db = platform::db;

void WriteRow(int32_t handle, int32_t n, const TSpecRow& row) {
  CallPutStructFldInt(handle, n, "ITEM", row.Item);
  PutStructFldLStr(handle, n, "SHEETS", row.Sheets);
  PutStructFldLStr(handle, n, "ZONA", row.Zona);
  PutStructFldLStr(handle, n, "DESIGNAT", row.Designat);
  PutStructFldLStr(handle, n, "DESCRIPT", row.Descript);
  PutStructFldLStr(handle, n, "REMARK", row.Remark);
  CallPutStructFldInt(handle, n, "SECTION", row.Section);
  CallPutStructFldReal(handle, n, "QUANTITY", row.Quantity);
  if (row.Weight) CallPutStructFldReal(handle, n, "WEIGHT", *row.Weight);
}

// The drawing import's end, told by the import library through the callback.
bool gAcadDone = false;
int32_t gAcadResult = -1;
void AcadFinished(int32_t result) {
  gAcadResult = result;
  gAcadDone = true;
}

using TImportInteractive = int32_t (*)(const char*, const char*, void (*)(int32_t), int32_t);

// One library's try: its result, -1 when it cannot be loaded or has no import function (those
// failures are not shown: the next name is tried).
int32_t TryAcadLibrary(const std::string& name, const char* file, const char* text) {
  platform::HMODULE library = platform::LoadLibrary(name);
  if (!library) return -1;
  int32_t result = -1;
  try {
    auto run = reinterpret_cast<TImportInteractive>(platform::GetProcAddress(library, "acaxImportInteractive"));
    if (run) {
      gAcadDone = false;
      const int32_t r = run(file ? file : "", text ? text : "", &AcadFinished, 0);
      if (r > 0) {
        while (!gAcadDone && !platform::ApplicationTerminated()) platform::HandleMessage();
        result = gAcadDone ? gAcadResult : -1;
      } else {
        result = r;
      }
    }
  } catch (...) {
    result = -1;
  }
  platform::FreeLibrary(library);
  return result;
}

}  // namespace
}  // namespace kv::planning

using namespace kv::planning;

KV_EXPORT int32_t ImportTechnoPro(int32_t handle, const char* databaseFile) {
  return Guarded<int32_t>(-1, [&] {
    try {
      // The file is opened by its path: no connection text is ever made from it.
      auto jet = db::NewJetConnection(kv::platform::NativePath(InText(databaseFile)));
      jet->Open();
      const db::TDbResult data = jet->Query("SELECT * FROM DATA ORDER BY [@ORDER]");
      const std::vector<TSpecRow> rows = TechnoProRows(data);
      for (size_t i = 0; i < rows.size(); ++i) WriteRow(handle, static_cast<int32_t>(i + 1), rows[i]);
      return static_cast<int32_t>(rows.size());
    } catch (const std::exception&) {
      return -1;
    }
  });
}

KV_EXPORT int32_t ImportAVS(int32_t handle, const char* tableFile) {
  return Guarded<int32_t>(-1, [&] {
    try {
      const std::string file = InText(tableFile);
      const std::string table = AvsTableName(file);
      const std::filesystem::path folder = std::filesystem::path(kv::platform::NativePath(file)).parent_path();
      auto dbase = db::NewSqliteConnection(":memory:", folder.empty() ? std::string(".") : folder.string());
      dbase->Open();
      dbase->Execute("PRAGMA query_only = 1");
      const db::TDbResult result = dbase->Query("SELECT * FROM " + dbase->QuoteIdentifier(table));
      std::vector<TSpecRow> rows;
      const bool complete = AvsRows(result, rows);
      for (size_t i = 0; i < rows.size(); ++i) WriteRow(handle, static_cast<int32_t>(i + 1), rows[i]);
      return complete ? static_cast<int32_t>(rows.size()) : -1;
    } catch (const std::exception&) {
      return -1;
    }
  });
}

KV_EXPORT int32_t AcadImport(const char* file, const char* text) {
  return Guarded<int32_t>(-1, [&] {
    int32_t result = -1;
    for (const char* name : {"acax19Import.dll", "acax18Import.dll", "acax17Import.dll", "acax16Import.dll"}) {
      result = TryAcadLibrary(name, file, text);
      if (result >= 0) break;
    }
    return result;
  });
}
