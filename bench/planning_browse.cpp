// The object browser on bench_planning_tree's project (10^4 objects in four classes of 10, 90,
// 900 and 9000, ten attribute values and ten documents each): every class page opened at page
// size 1000, 100 objects expanded into their components, and a filter search (an attribute
// condition "содержит" and a document state on the largest class, every page loaded again),
// each beside the same statements with the same values run by isql-fb on the same database in
// the same run (counter ratio_vs_isql, to stay within 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>

#include "planning/browser/obj_filter.h"
#include "planning/browser/obj_list.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/module/data_module.h"
#include "platform/codepage.h"
#include "platform/md5_digest.h"
#include "tests/support/build_path.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::planning;

constexpr int kObjects = 10000, kAttrs = 10, kDocs = 10, kExpanded = 100;

struct TDatabase {
  fs::path folder, file;
  TDatabase() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/bench_planning_browse-XXXXXX";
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
      sql += "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values (" + c + ", 'D0', 'S1', 1);\n";
      for (int a = 0; a < kAttrs; ++a)
        sql += "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, KOD_TYPE, PUBLIC_) values (" + c + ", 'A" +
               std::to_string(a) + "', 'Attribute', 'STRING', 1);\n";
    }
    for (int l = 0; l < 3; ++l)
      sql += "insert into STRUCT_CLASS (KOD_CLASS, KOD_SUBCLASS, KOD_LINK, PM_CHANGE) values ('L" + std::to_string(l) +
             "', 'L" + std::to_string(l + 1) + "', 'HOLDS', 1);\n";
    sql += "set term ^;\n"
           "execute block as\n"
           "declare i integer = 0; declare k integer; declare lv integer; declare p integer;\n"
           "begin\n"
           "  while (i < " + std::to_string(kObjects) + ") do begin\n"
           "    lv = iif(i < 10, 0, iif(i < 100, 1, iif(i < 1000, 2, 3)));\n"
           "    insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD, SUBOBJ_COUNT) values ('O' || :i, 'L' || :lv, 'Object ' || :i, 1, iif(:lv < 3, 1, 0));\n"
           "    k = 0;\n"
           "    while (k < " + std::to_string(kAttrs) + ") do begin\n"
           "      insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('O' || :i, 'L' || :lv, 'A' || :k, 'value ' || mod(:i + :k, 7));\n"
           "      k = k + 1;\n"
           "    end\n"
           "    k = 0;\n"
           "    while (k < " + std::to_string(kDocs) + ") do begin\n"
           "      insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR, KOD_STATUS) values ('O' || :i, 'L' || :lv, 'D0', :k, 'Doc', iif(mod(:i, 3) = 0, 'S1', null));\n"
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
    if (RunScript(folder / "fixture.sql") != 0) {
      std::ifstream in(folder / "isql.out");
      std::fprintf(stderr, "the fixture failed: %s\n", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
    }
    // Every class a page of 1000.
    std::ofstream(folder / "user.ini") << "[FilterClass]\nL0=1\nL0_PageSize=1000\nL1=1\nL1_PageSize=1000\nL2=1\n"
                                          "L2_PageSize=1000\nL3=1\nL3_PageSize=1000\n";
  }
  ~TDatabase() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  int RunScript(const fs::path& input) const {
    const std::string command = std::string(KV_ISQL) + " -q -bail -user PLANNER -i '" + input.string() + "' '" +
                                file.string() + "' >'" + (folder / "isql.out").string() + "' 2>&1";
    return std::system(command.c_str());
  }
  // Seconds isql-fb takes for the statements.
  double Floor(const std::string& statements, const char* name) const {
    const fs::path script = folder / name;
    std::ofstream(script) << statements;
    const auto start = std::chrono::steady_clock::now();
    if (RunScript(script) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

TDatabase& Database() {
  static TDatabase db;
  return db;
}

// The page statements of every class as the frame runs them, with `condition` before the
// class's own and its values written in.
std::string PageStatements(const std::string& condition) {
  std::string out;
  for (int l = 0; l < 4; ++l) {
    const std::string c = "(o.KOD_CLASS = 'L" + std::to_string(l) + "')";
    const std::string where = "where o.ISDELETED = 0 and (" + (condition.empty() ? c : condition + " and " + c) + ")";
    out += "select count(distinct o.KOD_OBJ||'<~@#~>'||o.KOD_CLASS) from OBJ o " + where + ";\n";
    out += "select first 1000 skip 0 distinct o.* from OBJ o " + where + " order by o.KOD_OBJ;\n";
  }
  return out;
}

struct TSession {
  TSession() {
    Database();
    ok = InitTav("Alias=PLANNING") == 1 && ConnectTav() == 1 && LoadUserList() && Login("ADMIN", "secret", 0, 0) > 0 &&
         LoadTPClassList();
    if (!ok) return;
    call = std::make_unique<TProjectCall>(std::string("PLANNING"));
    call->DM().dbProject.Open();
    TBrowserSettings& s = BrowserSettings();
    s = TBrowserSettings{};
    s.Methadata = GetTPMethadata();
    s.ClassList = s.Methadata->Classes;
    s.UserIni = (Database().folder / "user.ini").string();
  }
  ~TSession() {
    call.reset();
    DestroyTav();
  }
  std::unique_ptr<TObjList> Frame() {
    auto f = std::make_unique<TObjList>();
    BrowserSettings().ProjectDatabaseName = call->DM().dbProject.DatabaseName();
    f->SetBounds(0, 0, 800, 600);
    return f;
  }
  bool ok = false;
  std::unique_ptr<TProjectCall> call;
};

void Report(benchmark::State& state, double seconds, double floor) {
  if (floor < 0) return state.SkipWithError("isql-fb failed on the statements");
  const double each = seconds / static_cast<double>(state.iterations());
  state.counters["isql_seconds"] = floor;
  if (floor > 0) state.counters["ratio_vs_isql"] = each / floor;
}

void BM_OpenClassPages(benchmark::State& state) {
  auto held = std::make_unique<TSession>();
  TSession& session = *held;
  if (!session.ok) return state.SkipWithError("no session on the database");
  double seconds = 0;
  int shown = 0;
  for (auto _ : state) {
    auto frame = session.Frame();
    const auto start = std::chrono::steady_clock::now();
    frame->SetListMode(false);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    shown = 0;
    for (const TFilterClass& e : frame->Classes) shown += e.Item ? static_cast<int>(e.Item->Count()) : 0;
  }
  if (shown != 10 + 90 + 900 + 1000) state.SkipWithError("the pages did not load whole");
  state.counters["objects_shown"] = shown;
  held.reset();  // the embedded engine lets isql-fb open the file only once it is closed here
  Report(state, seconds, Database().Floor(PageStatements(""), "pages.sql"));
}
BENCHMARK(BM_OpenClassPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExpandObjects(benchmark::State& state) {
  auto held = std::make_unique<TSession>();
  TSession& session = *held;
  if (!session.ok) return state.SkipWithError("no session on the database");
  double seconds = 0;
  size_t children = 0;
  std::string floor;
  for (auto _ : state) {
    auto frame = session.Frame();
    frame->SetListMode(false);
    TTPClassItem* level2 = frame->Classes[2].Item;
    floor.clear();
    children = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kExpanded; ++i) frame->TreeObj.Expand(level2->Child(static_cast<size_t>(i)), false);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < kExpanded; ++i) {
      auto* item = static_cast<TTPObjectItem*>(level2->Child(static_cast<size_t>(i)));
      children += item->Count();
      floor += "select o.*, so.KOD_LINK, so.N_ from STRUCT_OBJ so left join OBJ o on (so.KOD_SUBOBJ = o.KOD_OBJ"
               " and so.KOD_SUBCLASS = o.KOD_CLASS), CLASS_ c where c.KOD_CLASS = so.KOD_SUBCLASS and so.KOD_CLASS = 'L2'"
               " and so.KOD_OBJ = '" + item->ObjectData->GetKod() +
               "' and o.ISDELETED = 0 order by so.KOD_LINK, c.ORDER_, so.N_, so.KOD_SUBOBJ;\n";
    }
  }
  if (children != static_cast<size_t>(kExpanded) * 10) state.SkipWithError("the components did not load");
  state.counters["components"] = static_cast<double>(children);
  held.reset();  // the embedded engine lets isql-fb open the file only once it is closed here
  Report(state, seconds, Database().Floor(floor, "expand.sql"));
}
BENCHMARK(BM_ExpandObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterSearch(benchmark::State& state) {
  auto held = std::make_unique<TSession>();
  TSession& session = *held;
  if (!session.ok) return state.SkipWithError("no session on the database");
  double seconds = 0;
  int found = 0;
  for (auto _ : state) {
    auto frame = session.Frame();
    frame->SetListMode(false);
    TTPFilter& filter = *frame->Filter;
    TTPFilterClass* c = filter.AddFilterClass(filter.ClassFilters, "L3");
    auto* attr = static_cast<TTPFilterCommonPropCond*>(c->AttrList->Child(1));
    attr->SetCondition(0);
    attr->SetValue("value 3");
    attr->Checked = true;
    auto* state3 = static_cast<TTPFilterCommonPropCond*>(c->DocStatusList->Child(0));
    state3->SetCondition(3);
    state3->SetValue("S1");
    state3->Checked = true;
    const auto start = std::chrono::steady_clock::now();
    frame->ToolButApplyFiltClick(true);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    found = frame->Classes[3].Total;
  }
  // Objects i >= 1000 with (i + 1) mod 7 = 3 and i mod 3 = 0.
  int expected = 0;
  for (int i = 1000; i < kObjects; ++i) expected += ((i + 1) % 7 == 3 && i % 3 == 0) ? 1 : 0;
  if (found != expected) state.SkipWithError("the filter found other objects");
  state.counters["found"] = found;
  const std::string condition =
      "((o.KOD_CLASS = 'L3') and (((exists (select ao1.KOD_OBJ from ATTR_OBJ ao1 where ao1.KOD_OBJ = o.KOD_OBJ and "
      "ao1.KOD_CLASS = 'L3' and ao1.KOD_ATTR = 'A1' and ao1.VALUE_ATTR containing 'value 3'))) and ((exists (select "
      "do1.KOD_OBJ from DOC_OBJ do1 where do1.KOD_OBJ = o.KOD_OBJ and do1.KOD_CLASS = 'L3' and do1.KOD_ATTR = 'D0' "
      "and do1.KOD_STATUS = 'S1')))))";
  held.reset();  // the embedded engine lets isql-fb open the file only once it is closed here
  Report(state, seconds, Database().Floor(PageStatements(condition), "filter.sql"));
}
BENCHMARK(BM_FilterSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
