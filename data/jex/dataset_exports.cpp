// What the document libraries call back on the datasets a program handed them: kind tests,
// re-opening with another table or SQL text, and SortDS. Nothing escapes: a dataset that
// cannot be opened ends closed, SortDS puts back the text it had.
#include <string>

#include "core/long_string.h"
#include "data/jex/sort_ds.h"
#include "data/kbde/kbde_services.h"
#include "platform/dataset.h"
#include "platform/export.h"

namespace kv::jex {

namespace db = platform::db;
using kbde::TBackEnd;

namespace {

// The dataset when it is one the document library may use: JEX3.DLL's are the BDE ones.
db::TDataset* DataSet(const void* object, bool anyBackEnd) {
  TBackEnd backEnd = TBackEnd::Bde;
  db::TDataset* ds = kbde::KbdeKnownDataSet(object, &backEnd);
  return ds && (anyBackEnd || backEnd == TBackEnd::Bde) ? ds : nullptr;
}

bool IsTable(const void* object, bool anyBackEnd) {
  const db::TDataset* ds = DataSet(object, anyBackEnd);
  return ds && ds->IsTable();
}
bool IsQuery(const void* object, bool anyBackEnd) {
  const db::TDataset* ds = DataSet(object, anyBackEnd);
  return ds && !ds->IsTable();
}

template <class TSet>
void Reopen(db::TDataset* ds, TSet set) {
  if (!ds) return;
  try {
    ds->Close();
    set(*ds);
    ds->Open();
  } catch (...) {
    try {
      ds->Close();
    } catch (...) {
    }
  }
}

void TableActive(void* table, const char* name, bool anyBackEnd) {
  db::TDataset* ds = DataSet(table, anyBackEnd);
  if (!ds || !ds->IsTable()) return;
  Reopen(ds, [&](db::TDataset& d) { d.SetTableName(std::string(LongStrView(name))); });
}

void QueryActive(void* query, const char* sql, bool anyBackEnd) {
  db::TDataset* ds = DataSet(query, anyBackEnd);
  if (!ds || ds->IsTable()) return;
  Reopen(ds, [&](db::TDataset& d) { d.SetSql(std::string(LongStrView(sql))); });
}

bool TryOpen(db::TDataset& ds, const std::string& sql) {
  try {
    ds.Close();
    ds.SetSql(sql);
    ds.Open();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

}  // namespace kv::jex

using namespace kv;

KV_EXPORT bool JEXIsTable(void* object) { return jex::IsTable(object, false); }
KV_EXPORT bool JEXIsQuery(void* object) { return jex::IsQuery(object, false); }
KV_EXPORT void JEXTableActive(void* table, PLongStr name) { jex::TableActive(table, name, false); }
KV_EXPORT void JEXQueryActive(void* query, PLongStr sql) { jex::QueryActive(query, sql, false); }
KV_EXPORT bool JEX3RIsTable(void* object) { return jex::IsTable(object, true); }
KV_EXPORT bool JEX3RIsQuery(void* object) { return jex::IsQuery(object, true); }
KV_EXPORT void JEX3RTableActive(void* table, PLongStr name) { jex::TableActive(table, name, true); }
KV_EXPORT void JEX3RQueryActive(void* query, PLongStr sql) { jex::QueryActive(query, sql, true); }

// One export serves both document libraries.
KV_EXPORT void SortDS(void* query, PLongStr fieldName, bool descending) {
  try {
    platform::db::TDataset* ds = jex::DataSet(query, true);
    if (!ds || ds->IsTable()) return;
    const int32_t k = ds->FieldIndex(LongStrView(fieldName));
    if (k < 0) return;
    const std::string tail = descending ? " DESCENDING" : "";
    const std::string old = ds->Sql();
    if (jex::TryOpen(*ds, jex::SortedSql(old, "ORDER BY " + std::string(LongStrView(fieldName)) + tail))) return;
    if (jex::TryOpen(*ds, jex::SortedSql(old, "ORDER BY " + std::to_string(k + 1) + tail))) return;
    jex::TryOpen(*ds, old);
  } catch (...) {
  }
}
