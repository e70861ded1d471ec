// The process-planning metadata: LoadTPClassList of 500 classes with 20 attributes and 3
// documents of 4 states each, beside the floor of the same statements run as one isql-fb
// script on the same database (the load must stay within twice the floor: counter
// ratio_vs_isql); and the user lists of every rights kind built for 200 users, beside a hash
// join of the same global rows with the same objects (within three times: ratio_vs_hash_join).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "planning/metadata/methadata.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "platform/md5_digest.h"
#include "tests/support/build_path.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::planning;

constexpr int kClasses = 500, kAttrs = 20, kDocs = 3, kStates = 4;
constexpr int kFloorSession = 999999;

std::string Code(const char* prefix, int i) { return prefix + std::to_string(i); }

// The database of the run: a copy of the schema's with the classes, in a folder of its own.
struct TDatabase {
  fs::path folder, file, floorScript;
  TDatabase() {
    char pattern[] = "/tmp/bench_planning_metadata-XXXXXX";
    folder = mkdtemp(pattern);
    file = folder / "planning.fdb";
    fs::copy_file(KV_TAVIK_DATABASE, file);
    std::ofstream(folder / "aliases.ini") << "[PLANNING]\nDriver=FIREBIRD\nPath=" << file.string() << "\nUser=PLANNER\n";
    setenv("KV_DB_ALIASES", (folder / "aliases.ini").c_str(), 1);
    std::string sql = "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
                      StoredDigest(kv::platform::Md5Hex("secret")) + "');\n"
                      "insert into SESSIONS (CUR_CONNECT, KOD_USER) values (" + std::to_string(kFloorSession) + ", 'ADMIN');\n"
                      "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('STRING', 'String');\n";
    for (int c = 0; c < kClasses; ++c) {
      const std::string kc = Code("C", c);
      sql += "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('" + kc + "', 'Class " + kc + "', " +
             std::to_string(c % 7) + ");\n";
      for (int a = 0; a < kAttrs; ++a)
        sql += "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, KOD_TYPE, VALUE_ATTR) values ('" + kc + "', '" +
               Code("A", a) + "', 'Attribute', 'STRING', 'v');\n";
      for (int d = 0; d < kDocs; ++d) {
        const std::string kd = Code("D", d);
        sql += "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('" + kc + "', '" + kd + "', 'Document');\n";
        for (int s = 0; s < kStates; ++s) {
          sql += "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values ('" + kc + "', '" + kd +
                 "', '" + Code("S", s) + "', " + (s == 0 ? "1" : "0") + ");\n";
          if (s > 0)
            sql += "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS) values ('" + kc + "', '" +
                   kd + "', '" + Code("S", s - 1) + "', '" + Code("S", s) + "');\n";
        }
      }
    }
    sql += "commit;\n";
    Isql(sql, folder / "fixture.sql", folder / "fixture.out");
    floorScript = folder / "floor.sql";
    WriteFloorScript();
  }
  ~TDatabase() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // The statements LoadTPClassList runs, with the values it binds written in.
  void WriteFloorScript() const {
    std::ofstream out(floorScript);
    const std::string user = "'ADMIN'", session = std::to_string(kFloorSession);
    out << "select t.* from DEF_TEMPLATE_CLASS t order by t.KOD_TEMPLATE_CLASS;\n"
           "select t.* from BLANK t order by t.KOD_BLANK;\nselect * from DEF_TYPE;\nselect * from DEF_LINKS;\n"
           "select * from METHODS;\n"
           "select c.* from DEF_CLASS(" << session << ") c order by ORDER_, NAME_CLASS;\n";
    for (int c = 0; c < kClasses; ++c) {
      const std::string kc = "'" + Code("C", c) + "'";
      out << "select * from GET_CLASS_RIGHTS(" << kc << ", " << user << ");\n"
          << "select * from DEF_ATTR_CLASS where KOD_CLASS = " << kc << ";\n";
      for (int a = 0; a < kAttrs; ++a)
        out << "select * from GET_ATTR_RIGHTS(" << kc << ", '" << Code("A", a) << "', " << user << ");\n";
      out << "select * from DOC_CLASS_ where KOD_CLASS = " << kc << ";\n";
      for (int d = 0; d < kDocs; ++d) {
        const std::string where = " where KOD_CLASS = " + kc + " and KOD_ATTR = '" + Code("D", d) + "';\n";
        out << "select * from ATTR_BLANK" << where << "select * from DEF_STATUS_DOC" << where;
        for (int s = 0; s < kStates; ++s)
          out << "select * from GET_DOC_RIGHTS_W_STATUS(" << kc << ", '" << Code("D", d) << "', " << user << ", '"
              << Code("S", s) << "');\n";
        out << "select * from STRUCT_STATUS_DOC" << where << "select * from BLANK_REC" << where
            << "select * from DEF_BUTTON" << where << "select * from BLANK_FIELD" << where;
      }
      out << "select * from DEF_PAGE where KOD_CLASS = " << kc << ";\n";
    }
    out << "select sc.* from STRUCT_CLASS sc, CLASS_ c where sc.KOD_SUBCLASS = c.KOD_CLASS order by sc.KOD_CLASS, c.ORDER_;\n"
           "select * from BLANK order by NAME_BLANK;\nselect * from attr_blank;\n";
  }
  void Isql(const std::string& script, const fs::path& input, const fs::path& output) const {
    std::ofstream(input) << script;
    RunScript(input, output);
  }
  int RunScript(const fs::path& input, const fs::path& output) const {
    const std::string command = std::string(KV_ISQL) + " -q -bail -user PLANNER -i '" + input.string() + "' '" +
                                file.string() + "' >'" + output.string() + "' 2>&1";
    return std::system(command.c_str());
  }
};

TDatabase& Database() {
  static TDatabase db;
  return db;
}

double gLoadSeconds = 0;

void BM_LoadTPClassList(benchmark::State& state) {
  Database();
  if (InitTav("Alias=PLANNING") != 1 || ConnectTav() != 1 || !LoadUserList() || Login("ADMIN", "secret", 0, 0) <= 0) {
    state.SkipWithError("no session on the database");
    return;
  }
  double seconds = 0;
  int32_t classes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TTPClassList* list = LoadTPClassList();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!list) {
      state.SkipWithError("the load failed");
      break;
    }
    classes = list->Count();
  }
  DestroyTav();
  gLoadSeconds = seconds / static_cast<double>(state.iterations());
  state.counters["classes"] = classes;
}
BENCHMARK(BM_LoadTPClassList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IsqlScriptFloor(benchmark::State& state) {
  const TDatabase& db = Database();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (db.RunScript(db.floorScript, db.folder / "floor.out") != 0) state.SkipWithError("isql-fb failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double floor = seconds / static_cast<double>(state.iterations());
  if (gLoadSeconds > 0 && floor > 0) state.counters["ratio_vs_isql"] = gLoadSeconds / floor;
}
BENCHMARK(BM_IsqlScriptFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// An in-memory root for the user lists: 200 users, 40 classes of 10 attributes and 2
// documents of 3 states with 3 records and 2 fields, 10 methods of 5 actions, 20 links of 3
// attributes, and a stored row for every third user and object of each kind.
constexpr int kUsers = 200;

struct TRightsRoot {
  std::unique_ptr<TTPMethadata> root = std::make_unique<TTPMethadata>("");
  TRightsRoot() {
    TTPMethadata& r = *root;
    for (int u = 0; u < kUsers; ++u) r.Users->AddItem(new TUser(r.Users, Code("U", u)));
    for (int c = 0; c < 40; ++c) {
      auto* cls = new TTPClass(r.Classes, Code("C", c));
      TTPMethaList::AddItem(r.Classes, cls);
      for (int a = 0; a < 10; ++a) cls->Attrs->AddItem(new TTPClassAttr(cls->Attrs, Code("A", a)));
      for (int d = 0; d < 2; ++d) {
        auto* doc = new TTPClassDocument(cls->Documents, Code("D", d));
        cls->Documents->AddItem(doc);
        for (int s = 0; s < 3; ++s) doc->Statuses->AddItem(new TTPDocumentStatus(doc->Statuses, Code("S", s)));
        for (int k = 0; k < 3; ++k) doc->Records->AddItem(new TTPRecord(doc->Records, Code("R", k)));
        for (int k = 0; k < 2; ++k) doc->Fields->AddItem(new TTPField(doc->Fields, Code("F", k)));
      }
    }
    for (int m = 0; m < 10; ++m) {
      auto* method = new TTPMethod(r.Methods, Code("M", m));
      TTPMethaList::AddItem(r.Methods, method);
      for (int a = 0; a < 5; ++a) method->Actions->AddItem(new TTPAction(method->Actions, Code("X", a)));
    }
    for (int l = 0; l < 20; ++l) {
      auto* link = new TTPLink(r.Links, Code("L", l));
      TTPMethaList::AddItem(r.Links, link);
      for (int a = 0; a < 3; ++a) {
        auto* attr = new TTPLinkAttr(link->Attrs);
        attr->SetKod(Code("A", a));
        link->Attrs->AddItem(attr);
      }
    }
    // Every third user's rows, built through the lists' own walk of the objects.
    for (int u = 0; u < kUsers; u += 3) {
      const std::string user = Code("U", u);
      Store(*r.ClassRights, user);
      Store(*r.AttrRights, user);
      Store(*r.DocRights, user);
      Store(*r.DocRightsWithStatus, user);
      Store(*r.ActionRights, user);
      Store(*r.LinkRights, user);
      Store(*r.LinkAttrRights, user);
      Store(*r.RecordRights, user);
      Store(*r.RecordRightsWithStatus, user);
      Store(*r.FieldRights, user);
      Store(*r.FieldRightsWithStatus, user);
    }
  }
  template <class List>
  static void Store(List& global, const std::string& user) {
    std::unique_ptr<TCommonList> rows(global.BuildForUser(user));
    auto& list = static_cast<TTPRightsList<typename List::EntryType>&>(*rows);
    for (int32_t i = 0; i < list.Count(); ++i) {
      auto* e = new typename List::EntryType();
      e->AssignFrom(*list.GetEntry(i), true);
      TTPMethaList::AddItem(&global, e);
    }
  }
};

TRightsRoot& RightsRoot() {
  static TRightsRoot r;
  return r;
}

template <class List>
void BuildEvery(List& global, benchmark::State& state) {
  for (int u = 0; u < kUsers; ++u) {
    std::unique_ptr<TCommonList> list(global.BuildForUser(Code("U", u)));
    benchmark::DoNotOptimize(list->Count());
    if (list->Count() == 0) state.SkipWithError("an empty user list");
  }
}

double gBuildSeconds = 0;

void BM_BuildForUserEveryKind(benchmark::State& state) {
  TTPMethadata& r = *RightsRoot().root;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    BuildEvery(*r.ClassRights, state);
    BuildEvery(*r.AttrRights, state);
    BuildEvery(*r.DocRights, state);
    BuildEvery(*r.DocRightsWithStatus, state);
    BuildEvery(*r.ActionRights, state);
    BuildEvery(*r.LinkRights, state);
    BuildEvery(*r.LinkAttrRights, state);
    BuildEvery(*r.RecordRights, state);
    BuildEvery(*r.RecordRightsWithStatus, state);
    BuildEvery(*r.FieldRights, state);
    BuildEvery(*r.FieldRightsWithStatus, state);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  gBuildSeconds = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildForUserEveryKind)->Unit(benchmark::kMillisecond);

// The object codes of an entry, joined.
std::string ObjectKey(const TTPUserClassRights& e) { return e.KodClass; }
std::string ObjectKey(const TTPUserClassAttrRights& e) { return e.KodClass + '\1' + e.KodAttr; }
std::string ObjectKey(const TTPUserClassDocumentRights& e) { return e.KodClass + '\1' + e.KodAttr; }
std::string ObjectKey(const TTPUserClassDocumentRightsWithStatus& e) {
  return e.KodClass + '\1' + e.KodAttr + '\1' + e.KodStatus;
}
std::string ObjectKey(const TTPUserActionRights& e) { return e.KodMethod + '\1' + e.KodAction; }
std::string ObjectKey(const TTPUserLinkRights& e) { return e.KodLink; }
std::string ObjectKey(const TTPUserLinkAttrRights& e) { return e.KodLink + '\1' + e.KodAttr; }
std::string ObjectKey(const TTPUserRecordRights& e) { return e.KodClass + '\1' + e.KodAttr + '\1' + e.KodRec; }
std::string ObjectKey(const TTPUserRecordRightsWithStatus& e) {
  return e.KodClass + '\1' + e.KodAttr + '\1' + e.KodRec + '\1' + e.KodStatus;
}
std::string ObjectKey(const TTPUserFieldRights& e) { return e.KodClass + '\1' + e.KodAttr + '\1' + e.KodField; }
std::string ObjectKey(const TTPUserFieldRightsWithStatus& e) {
  return e.KodClass + '\1' + e.KodAttr + '\1' + e.KodField + '\1' + e.KodStatus;
}

// The same rows joined by a hash of their codes: for each user and object (walked once, as the
// lists walk them), the stored row's copy or a default entry, into a vector.
template <class List>
void HashJoinEvery(List& global) {
  using Entry = typename List::EntryType;
  std::unordered_map<std::string, const Entry*> rows;
  rows.reserve(static_cast<size_t>(global.Count()));
  for (int32_t i = 0; i < global.Count(); ++i)
    rows.emplace(ObjectKey(*global.GetEntry(i)) + '\2' + global.GetEntry(i)->KodUser, global.GetEntry(i));
  std::vector<std::string> objects;
  {
    std::unique_ptr<TCommonList> one(global.BuildForUser("ANY"));
    auto& list = static_cast<TTPRightsList<Entry>&>(*one);
    for (int32_t i = 0; i < list.Count(); ++i) objects.push_back(ObjectKey(*list.GetEntry(i)) + '\2');
  }
  for (int u = 0; u < kUsers; ++u) {
    const std::string user = Code("U", u);
    std::vector<Entry> out(objects.size());
    for (size_t o = 0; o < objects.size(); ++o) {
      const auto found = rows.find(objects[o] + user);
      if (found != rows.end()) out[o].AssignFrom(*found->second, true);
    }
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_HashJoinEveryKind(benchmark::State& state) {
  TTPMethadata& r = *RightsRoot().root;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    HashJoinEvery(*r.ClassRights);
    HashJoinEvery(*r.AttrRights);
    HashJoinEvery(*r.DocRights);
    HashJoinEvery(*r.DocRightsWithStatus);
    HashJoinEvery(*r.ActionRights);
    HashJoinEvery(*r.LinkRights);
    HashJoinEvery(*r.LinkAttrRights);
    HashJoinEvery(*r.RecordRights);
    HashJoinEvery(*r.RecordRightsWithStatus);
    HashJoinEvery(*r.FieldRights);
    HashJoinEvery(*r.FieldRightsWithStatus);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double join = seconds / static_cast<double>(state.iterations());
  if (gBuildSeconds > 0 && join > 0) state.counters["ratio_vs_hash_join"] = gBuildSeconds / join;
}
BENCHMARK(BM_HashJoinEveryKind)->Unit(benchmark::kMillisecond);

}  // namespace
