// JEXAssignDB and JEX3RAssignDB: a document library's own database object takes over the
// switches of a program's database of the same name, so that it connects the way the program
// does. The parameter lines handed back never hold the password.
#include <string>

#include "core/long_string.h"
#include "data/kbde/kbde_services.h"
#include "platform/export.h"
#include "platform/jex_document.h"

namespace kv::jex {

namespace {

using platform::jex::TJexDatabase;

// `text` into the long string `target` the caller owns.
void SetText(PLongStr* target, std::string_view text) {
  if (!target) return;
  PLongStr fresh = LongStrNew(text);
  LongStrRelease(*target);
  *target = fresh;
}

bool IsDatabase(const TJexDatabase* db) { return db && db->Size == static_cast<int32_t>(sizeof(TJexDatabase)); }

// A BDE database: the switches of the program's database named `name`. An unknown name
// changes nothing but the parameter text, which comes back empty.
void AssignBde(TJexDatabase& db, const char* name, PLongStr* params) {
  kbde::TKbdeSessionDatabase found;
  if (!kbde::KbdeSessionDatabase(LongStrView(name), found)) {
    SetText(params, "");
    return;
  }
  db.Exclusive = found.Exclusive;
  db.KeepConnection = found.KeepConnection;
  db.ReadOnly = found.ReadOnly;
  db.LoginPrompt = found.LoginPrompt;
  db.TransIsolation = platform::jex::kDirtyRead;  // what every program database uses
  db.Temporary = 0;
  std::string lines;
  for (const std::string& p : found.Params) lines += p + "\r\n";
  SetText(params, lines);
}

template <class F>
void Guarded(F f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

}  // namespace kv::jex

using namespace kv;
using kv::platform::jex::TJexDatabase;

KV_EXPORT void JEXAssignDB(TJexDatabase* db, PLongStr name, PLongStr* params) {
  jex::Guarded([&] {
    if (jex::IsDatabase(db) && db->Kind == platform::jex::kDatabaseBde) jex::AssignBde(*db, name, params);
  });
}

KV_EXPORT void JEX3RAssignDB(TJexDatabase* db, PLongStr name, PLongStr* params) {
  jex::Guarded([&] {
    if (!jex::IsDatabase(db)) return;
    switch (db->Kind) {
      case platform::jex::kDatabaseBde: jex::AssignBde(*db, name, params); break;
      case platform::jex::kDatabaseAdo:
        jex::SetText(&db->ConnectionString, LongStrView(name));
        jex::SetText(params, "");
        break;
      case platform::jex::kDatabaseInterBase:
        jex::SetText(&db->DatabaseName, LongStrView(name));
        jex::SetText(params, LongStrView(db->Params));
        break;
      default: break;
    }
  });
}
