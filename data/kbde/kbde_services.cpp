// What other subsystems and libraries reach of the KBDE objects: the field access the SETS
// module uses, and the exports by number.
#include "core/error_byte.h"
#include "core/object_handles.h"
#include "data/kbde/kbde_datasets.h"
#include "data/kbde/kbde_grids.h"
#include "data/kbde/kbde_services.h"
#include "platform/ansi_text.h"
#include "platform/export.h"
#include "runtime/sets/sets_database.h"

namespace kv::kbde {

namespace {

// Lets the SETS module work with queries and tables by number. It holds no data: the methods fix
// the kind and pass on to the shared dataset functions, except the two Find methods, which return
// a slot index or -1.
class TKbdeFieldAccess final : public TKbdeServices {
 public:
  int32_t KbdeFindQuery(int32_t number) override { return Kbde().Queries.Find(number); }
  int32_t KbdeFindTable(int32_t number) override { return Kbde().Tables.Find(number); }
  int32_t KbdeQueryFieldCount(int32_t number) override { return KbdeFieldCount(TKind::Query, number); }
  int32_t KbdeTableFieldCount(int32_t number) override { return KbdeFieldCount(TKind::Table, number); }
  std::string KbdeQueryFieldName(int32_t number, int32_t n) override { return KbdeFieldName(TKind::Query, number, n); }
  std::string KbdeTableFieldName(int32_t number, int32_t n) override { return KbdeFieldName(TKind::Table, number, n); }
  std::string KbdeQueryFieldTypeName(int32_t number, int32_t n, int32_t& size) override {
    return KbdeFieldTypeName(TKind::Query, number, n, size);
  }
  std::string KbdeTableFieldTypeName(int32_t number, int32_t n, int32_t& size) override {
    return KbdeFieldTypeName(TKind::Table, number, n, size);
  }
  void KbdeQueryFieldValue(int32_t number, tFieldMark& mark, std::string& text, double& value) override {
    // A name wins over a number: a mark with Number 3 and Name "CITY" is looked up by name, with
    // -1 as the number; with an empty name it reads field 3.
    KbdeFieldValue(TKind::Query, number, -1, mark.Name.empty() ? mark.Number : -1, mark.Name, text, value);
  }
  void KbdeTableFieldValue(int32_t number, tFieldMark& mark, std::string& text, double& value) override {
    KbdeFieldValue(TKind::Table, number, -1, mark.Name.empty() ? mark.Number : -1, mark.Name, text, value);
  }
  int32_t KbdeQueryEof(int32_t number) override { return Eof(TKind::Query, number); }
  int32_t KbdeTableEof(int32_t number) override { return Eof(TKind::Table, number); }
  void KbdeQueryNext(int32_t number) override { KbdeNavigate(TKind::Query, number, "next"); }
  void KbdeTableNext(int32_t number) override { KbdeNavigate(TKind::Table, number, "next"); }

 private:
  static int32_t Eof(TKind kind, int32_t number) {
    // -1 stays as the result when KbdeProperty writes nothing into v.
    double v = -1;
    KbdeProperty(kind, number, "eof", v);
    return static_cast<int32_t>(v);
  }
};

}  // namespace

// The address is only compared, not followed, so a pointer to something else gives nullptr. On a
// miss *backEnd keeps the caller's value.
platform::db::TDataset* KbdeKnownDataSet(const void* object, TBackEnd* backEnd) {
  // Slots without a DataSet hold a null, which a null object would match.
  if (!object) return nullptr;
  for (auto* table : {&Kbde().Queries, &Kbde().Tables})
    for (auto& s : table->Items)
      if (s.DataSet.get() == object) {
        if (backEnd) *backEnd = s.BackEnd;
        return s.DataSet.get();
      }
  for (auto& q : Kbde().OutsideQueries)
    if (q.DataSet.get() == object) {
      if (backEnd) *backEnd = q.BackEnd;
      return q.DataSet.get();
    }
  return nullptr;
}

// The first live BDE slot with this name wins. `out` is overwritten whole on a match and left as
// it was on false.
bool KbdeSessionDatabase(std::string_view name, TKbdeSessionDatabase& out) {
  for (const TDatabaseSlot& d : Kbde().Databases.Items) {
    if (d.Number < 0 || d.BackEnd != TBackEnd::Bde || platform::AnsiCompareText(d.Name, name) != 0) continue;
    out = {d.Exclusive, d.KeepConnection, d.ReadOnly, d.LoginPrompt, {}};
    if (!d.User.empty()) out.Params.push_back("USER NAME=" + d.User);
    return true;
  }
  return false;
}

void InstallKbdeServices() {
  // Static, because SetKbdeServices is given its address and the object must outlast this call.
  static TKbdeFieldAccess access;
  SetKbdeServices(&access);
}

}  // namespace kv::kbde

using namespace kv::kbde;

// Exceptions stop at this boundary and turn into -1, the same answer as for an unknown number, a
// missing connection or an ADO database.
KV_EXPORT int32_t KBDE_GetDatabaseHandle(int32_t number) {
  try {
    const TDatabaseSlot* d = Kbde().Databases.At(Kbde().Databases.Find(number));
    if (!d || !d->Connection || d->BackEnd == TBackEnd::Ado) return -1;
    return d->Connection->NativeHandle();
  } catch (...) {
    return -1;
  }
}

// Answers only for an InterBase database whose HasTransaction is set. The handle is that of the
// database's connection; a query's own transaction lives in its OwnConnection.
KV_EXPORT int32_t KBDE_GetTransactionHandle(int32_t number) {
  try {
    const TDatabaseSlot* d = Kbde().Databases.At(Kbde().Databases.Find(number));
    if (!d || !d->Connection || d->BackEnd != TBackEnd::InterBase || !d->HasTransaction) return -1;
    return d->Connection->NativeTransactionHandle();
  } catch (...) {
    return -1;
  }
}

// The slot keeps ownership, so the pointer holds only until the query is destroyed. A slot whose
// creation failed gives nullptr too.
KV_EXPORT void* KBDE_GetQuery(int32_t number) {
  TDataSetSlot* s = Kbde().Queries.At(Kbde().Queries.Find(number));
  return s ? s->DataSet.get() : nullptr;
}

KV_EXPORT void* KBDE_GetTable(int32_t number) {
  TDataSetSlot* s = Kbde().Tables.At(Kbde().Tables.Find(number));
  return s ? s->DataSet.get() : nullptr;
}

// A pointer does not fit the int32 result: the grid travels as its handle.
KV_EXPORT int32_t KV_GetDBGrid(int32_t number) {
  try {
    return kv::ObjectHandle(KbdeGridControl(number));
  } catch (...) {
    return 0;
  }
}

// The grid control itself, for the process's other libraries that reach the run-time by name:
// a handle of KV_GetDBGrid names the grid only inside the run-time library.
KV_EXPORT void* KV_GetDBGridControl(int32_t number) {
  try {
    return KbdeGridControl(number);
  } catch (...) {
    return nullptr;
  }
}

// Makes a query without SQL on the connection of a known dataset. The module's state owns it; the
// caller gets a borrowed pointer.
KV_EXPORT void* QEL_CreateQuery(void* dataset) {
  try {
    TBackEnd backEnd = TBackEnd::Bde;
    kv::platform::db::TDataset* ds = KbdeKnownDataSet(dataset, &backEnd);
    if (!ds) return nullptr;
    // Growing the vector moves only the unique_ptrs, so query pointers handed out earlier stay
    // valid.
    auto& q = Kbde().OutsideQueries.emplace_back();
    q.DataSet = std::make_unique<kv::platform::db::TDataset>(ds->Connection());
    q.BackEnd = backEnd;
    return q.DataSet.get();
  } catch (...) {
    return nullptr;
  }
}

KV_EXPORT void QEL_SetSqlProperty(void* query, const char* text) {
  try {
    // A null text becomes an empty one, and an unknown pointer is ignored.
    if (kv::platform::db::TDataset* ds = KbdeKnownDataSet(query)) ds->SetSql(text ? text : "");
  } catch (...) {
  }
}
