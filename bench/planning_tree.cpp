// The process-planning object model: LoadBySelection of a generated project of 10^4 objects in
// a four-level tree (10, 90, 900 and 9000 objects), each with 10 attribute values and 10
// documents (10^5 DOC_OBJ rows), with attributes, documents and child links loaded down the
// tree, beside the same statements with the same values run as one isql-fb script on the same
// database (the load should stay within twice that: counter ratio_vs_isql, each statement
// committing on its own; ratio_in_transaction_vs_isql with the load in one transaction, as the
// script runs and as ExportTPObjectsEx runs it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/module/data_module.h"
#include "planning/module/object_model.h"
#include "platform/md5_digest.h"
#include "tests/support/build_path.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::planning;

constexpr int kObjects = 10000, kAttrs = 10, kDocs = 10;

int LevelOf(int i) { return i < 10 ? 0 : i < 100 ? 1 : i < 1000 ? 2 : 3; }

struct TDatabase {
  fs::path folder, file, floorScript;
  TDatabase() {
    char pattern[] = "/tmp/bench_planning_tree-XXXXXX";
    folder = mkdtemp(pattern);
    file = folder / "planning.fdb";
    fs::copy_file(KV_TAVIK_DATABASE, file);
    std::ofstream(folder / "aliases.ini") << "[PLANNING]\nDriver=FIREBIRD\nPath=" << file.string() << "\nUser=PLANNER\n";
    setenv("KV_DB_ALIASES", (folder / "aliases.ini").c_str(), 1);
    std::string sql = "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
                      StoredDigest(kv::platform::Md5Hex("secret")) + "');\n"
                      "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('STRING', 'String');\n"
                      "insert into DEF_LINKS (KOD_LINK, NAME_LINK) values ('HOLDS', 'Holds');\n";
    for (int l = 0; l < 4; ++l) {
      const std::string c = "'L" + std::to_string(l) + "'";
      sql += "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values (" + c + ", 'Level', " + std::to_string(l) + ");\n";
      sql += "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values (" + c + ", 'D0', 'Document');\n";
      for (int a = 0; a < kAttrs; ++a)
        sql += "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, KOD_TYPE) values (" + c + ", 'A" +
               std::to_string(a) + "', 'Attribute', 'STRING');\n";
    }
    // The rows are made by the engine itself: a loop over the objects.
    sql += "set term ^;\n"
           "execute block as\n"
           "declare i integer = 0; declare k integer; declare lv integer; declare p integer;\n"
           "begin\n"
           "  while (i < " + std::to_string(kObjects) + ") do begin\n"
           "    lv = iif(i < 10, 0, iif(i < 100, 1, iif(i < 1000, 2, 3)));\n"
           "    insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('O' || :i, 'L' || :lv, 'Object ' || :i, 1);\n"
           "    k = 0;\n"
           "    while (k < " + std::to_string(kAttrs) + ") do begin\n"
           "      insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('O' || :i, 'L' || :lv, 'A' || :k, 'value ' || :k);\n"
           "      k = k + 1;\n"
           "    end\n"
           "    k = 0;\n"
           "    while (k < " + std::to_string(kDocs) + ") do begin\n"
           "      insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR) values ('O' || :i, 'L' || :lv, 'D0', :k, 'Doc');\n"
           "      k = k + 1;\n"
           "    end\n"
           "    if (lv > 0) then begin\n"
           "      p = iif(lv = 1, (i - 10) / 9, iif(lv = 2, 10 + (i - 100) / 10, 100 + (i - 1000) / 10));\n"
           "      insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK)\n"
           "        values ('O' || :p, 'L' || (:lv - 1), 'O' || :i, 'L' || :lv, 0, 'HOLDS');\n"
           "    end\n"
           "    i = i + 1;\n"
           "  end\n"
           "end^\n"
           "set term ;^\ncommit;\n";
    std::ofstream(folder / "fixture.sql") << sql;
    RunScript(folder / "fixture.sql", folder / "fixture.out");
    floorScript = folder / "floor.sql";
    WriteFloorScript();
  }
  ~TDatabase() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // The statements LoadBySelection runs, with the values it binds written in.
  void WriteFloorScript() const {
    std::ofstream out(floorScript);
    out << "select distinct o.* from OBJ o where o.ISDELETED = 0 and (o.KOD_CLASS = 'L0') order by o.KOD_OBJ;\n";
    for (int i = 0; i < kObjects; ++i) {
      const std::string o = "'O" + std::to_string(i) + "'", c = "'L" + std::to_string(LevelOf(i)) + "'";
      out << "select KOD_ATTR, VALUE_ATTR from GET_ATTR_OBJ_LIST(" << c << ", " << o << ");\n"
          << "select * from DOC_OBJ where KOD_CLASS = " << c << " and KOD_OBJ = " << o << ";\n"
          << "select o.*, so.KOD_LINK, so.N_ from STRUCT_OBJ so left join OBJ o on (so.KOD_SUBOBJ = o.KOD_OBJ"
             " and so.KOD_SUBCLASS = o.KOD_CLASS), CLASS_ c where c.KOD_CLASS = so.KOD_SUBCLASS and so.KOD_CLASS = "
          << c << " and so.KOD_OBJ = " << o << " and o.ISDELETED = 0 order by so.KOD_LINK, c.ORDER_, so.N_, so.KOD_SUBOBJ;\n";
    }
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

double gLoadSeconds = 0, gLoadInTransactionSeconds = 0;

// state.range(0) 1: the load runs in one transaction of the project database, as the script does;
// 0: each statement commits on its own, as an export runs it.
void BM_LoadTree(benchmark::State& state) {
  Database();
  if (InitTav("Alias=PLANNING") != 1 || ConnectTav() != 1 || !LoadUserList() || Login("ADMIN", "secret", 0, 0) <= 0 ||
      !LoadTPClassList()) {
    state.SkipWithError("no session on the database");
    return;
  }
  double seconds = 0;
  int32_t objects = 0, documents = 0;
  {
    TProjectCall call(std::string("PLANNING"));
    call.DM().dbProject.Open();
    auto q = call.DM().NewQuery();
    if (state.range(0)) call.DM().dbProject.Connection().StartTransaction();
    for (auto _ : state) {
      TTPObjectList list(GetTPMethadata());
      const auto start = std::chrono::steady_clock::now();
      list.LoadBySelection(*q, "o.KOD_CLASS = 'L0'", 1, 0, 0, loAttr | loDoc | loChild | loChildRecursive);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      objects = list.Count();
      documents = 0;
      for (int32_t i = 0; i < list.Count(); ++i) documents += list.GetObject(i)->Documents->Count();
    }
  }
  DestroyTav();
  if (objects != kObjects || documents != kObjects * kDocs) state.SkipWithError("the tree did not load whole");
  (state.range(0) ? gLoadInTransactionSeconds : gLoadSeconds) = seconds / static_cast<double>(state.iterations());
  state.counters["objects"] = objects;
  state.counters["documents"] = documents;
}
BENCHMARK(BM_LoadTree)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_IsqlScriptFloor(benchmark::State& state) {
  const TDatabase& db = Database();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (db.RunScript(db.floorScript, db.folder / "floor.out") != 0) state.SkipWithError("isql-fb failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double floor = seconds / static_cast<double>(state.iterations());
  state.counters["isql_seconds"] = floor;
  if (gLoadSeconds > 0 && floor > 0) state.counters["ratio_vs_isql"] = gLoadSeconds / floor;
  if (gLoadInTransactionSeconds > 0 && floor > 0)
    state.counters["ratio_in_transaction_vs_isql"] = gLoadInTransactionSeconds / floor;
}
BENCHMARK(BM_IsqlScriptFloor)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
