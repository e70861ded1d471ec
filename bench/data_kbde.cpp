// KBDE query fetches beside the same fetch through the engine's own API, in one run:
// 100,000 rows of (integer, text, real) from SQLite and from embedded Firebird, and
// "recordcount" on the Firebird rows. The resident memory of 100,000 single inserts into
// embedded Firebird, each its own statement text, as a program's ExecSQL gives them and
// through the engine's own API with the engine's default page cache, which grows with the
// pages written until it holds 2048 of them. A program's table appends beside the same rows
// inserted as ExecSQL does.
#include <benchmark/benchmark.h>
#include <ibase.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/kbde/kbde_datasets.h"
#include "data/kbde/kbde_statement.h"
#include "platform/database.h"
#include "platform/dataset.h"

namespace {

namespace db = kv::platform::db;
using namespace kv::kbde;

constexpr int kRows = 100000;
const char* kSelect = "select id, name, w from parts";

std::string Folder() {
  static const std::string folder = [] {
    auto p = std::filesystem::temp_directory_path() / ("kv_bench_kbde_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return folder;
}

void Fill(db::TDbConnection& c) {
  c.Execute("create table parts (id integer, name varchar(20), w double precision)");
  c.StartTransaction();
  for (int i = 0; i < kRows; ++i)
    c.Execute("insert into parts values (?, ?, ?)",
              {db::TDbValue::Of(int64_t{i}), db::TDbValue::Of("part " + std::to_string(i)), db::TDbValue::Of(i * 0.5)});
  c.Commit();
}

db::TDbConnection& Database(bool firebird) {
  static std::unique_ptr<db::TDbConnection> sqlite, fb;
  auto& c = firebird ? fb : sqlite;
  if (!c) {
    c = firebird ? db::NewFirebirdConnection(Folder() + "/bench.fdb", "SYSDBA", "", true)
                 : db::NewSqliteConnection(Folder() + "/bench.sqlite");
    c->Open();
    Fill(*c);
  }
  return *c;
}

// The query as a program's QUERY 1 over database 1.
void KbdeQuery(bool firebird) {
  TKbdeState& k = Kbde();
  k.Queries.Clear();
  TDataSetSlot& q = k.Queries.Items.emplace_back();
  q.Number = 1;
  q.BackEnd = firebird ? TBackEnd::InterBase : TBackEnd::Bde;
  q.DataSet = std::make_unique<db::TDataset>(&Database(firebird));
  q.DataSet->SetSql(kSelect);
}

void FetchThroughKbde(benchmark::State& state, bool firebird) {
  Database(firebird);
  for (auto _ : state) {
    KbdeQuery(firebird);
    Kbde().Queries.Items[0].DataSet->Open();
    double sum = 0;
    std::string text;
    for (double eof = 0; KbdeProperty(TKind::Query, 1, "eof", eof), eof == 0;) {
      double value = 1;
      KbdeFieldValue(TKind::Query, 1, -1, 1, "", text, value);
      sum += value;
      value = 0;
      KbdeFieldValue(TKind::Query, 1, -1, 2, "", text, value);
      value = 1;
      KbdeFieldValue(TKind::Query, 1, -1, 3, "", text, value);
      sum += value;
      if (Kbde().Queries.Items[0].DataSet->RecNo() == kRows) break;
      KbdeNavigate(TKind::Query, 1, "next");
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void SqliteDirect(benchmark::State& state) {
  Database(false);
  sqlite3* h = nullptr;
  sqlite3_open((Folder() + "/bench.sqlite").c_str(), &h);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, kSelect, -1, &st, nullptr);
    double sum = 0;
    std::string text;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int64(st, 0) + sqlite3_column_double(st, 2);
      text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(h);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void FirebirdDirect(benchmark::State& state) {
  Database(true);
  ISC_STATUS_ARRAY status{};
  isc_db_handle h = 0;
  const std::string path = Folder() + "/bench.fdb";
  const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
  isc_attach_database(status, 0, path.c_str(), &h, sizeof dpb, dpb);
  for (auto _ : state) {
    isc_tr_handle tr = 0;
    isc_start_transaction(status, &tr, 1, &h, 0, nullptr);
    isc_stmt_handle st = 0;
    isc_dsql_allocate_statement(status, &h, &st);
    std::vector<char> block(XSQLDA_LENGTH(3));
    auto* out = reinterpret_cast<XSQLDA*>(block.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 3;
    isc_dsql_prepare(status, &tr, &st, 0, kSelect, 3, out);
    int32_t id = 0;
    char name[22] = {};
    double w = 0;
    short nulls[3] = {};
    out->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    out->sqlvar[1].sqldata = name;
    out->sqlvar[2].sqldata = reinterpret_cast<char*>(&w);
    for (int i = 0; i < 3; ++i) out->sqlvar[i].sqlind = &nulls[i];
    isc_dsql_execute(status, &tr, &st, 1, nullptr);
    double sum = 0;
    std::string text;
    while (isc_dsql_fetch(status, &st, 1, out) == 0) {
      sum += id + w;
      short len = 0;
      std::memcpy(&len, name, 2);
      text.assign(name + 2, static_cast<size_t>(len));
    }
    isc_dsql_free_statement(status, &st, DSQL_drop);
    isc_commit_transaction(status, &tr);
    benchmark::DoNotOptimize(sum);
  }
  isc_detach_database(status, &h);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void FirebirdRecordCount(benchmark::State& state) {
  Database(true);
  for (auto _ : state) {
    KbdeQuery(true);
    Kbde().Queries.Items[0].DataSet->Open();
    double count = 0;
    KbdeProperty(TKind::Query, 1, "recordcount", count);
    benchmark::DoNotOptimize(count);
  }
}

// Resident memory in kB.
double ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024;
}

constexpr int kInserts = 100000, kSettled = 10000;

std::string InsertText(int i) { return "insert into parts values (" + std::to_string(i) + ", 'bolt', 2.5)"; }

// The memory after the first 10^4 inserts and after all of them; growth in percent.
template <typename Insert>
void MeasureInserts(benchmark::State& state, Insert insert) {
  double settled = 0, last = 0;
  for (int i = 1; i <= kInserts; ++i) {
    insert(i);
    if (i == kSettled) settled = ResidentKb();
  }
  last = ResidentKb();
  state.counters["rss_1e4_kB"] = settled;
  state.counters["rss_1e5_kB"] = last;
  state.counters["growth_percent"] = settled > 0 ? (last - settled) * 100 / settled : 0;
}

std::string FreshFirebird(const char* name) {
  const std::string path = Folder() + "/" + name;
  std::filesystem::remove(path);
  return path;
}

// QUERY n : "ExecSQL" = text, autocommitted, as KBDE runs it.
void FirebirdExecSqlMemory(benchmark::State& state) {
  for (auto _ : state) {
    auto c = db::NewFirebirdConnection(FreshFirebird("execsql.fdb"), "SYSDBA", "", true);
    c->Open();
    c->Execute("create table parts (id integer, name varchar(20), w double precision)");
    db::TDataset ds(c.get());
    MeasureInserts(state, [&](int i) {
      const std::string text = InsertText(i);
      ds.SetSql(text);
      c->Execute(text);
      ds.SetSql({});
    });
    c->Close();
  }
}

// The same statements through the engine's API: each prepared, run and dropped in a
// transaction of its own, the database opened with the engine's default cache.
void FirebirdDirectInsertMemory(benchmark::State& state) {
  for (auto _ : state) {
    const std::string path = FreshFirebird("direct.fdb");
    {
      auto c = db::NewFirebirdConnection(path, "SYSDBA", "", true);
      c->Open();
      c->Execute("create table parts (id integer, name varchar(20), w double precision)");
      c->Close();
    }
    ISC_STATUS_ARRAY status{};
    isc_db_handle h = 0;
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
    isc_attach_database(status, 0, path.c_str(), &h, sizeof dpb, dpb);
    MeasureInserts(state, [&](int i) {
      isc_tr_handle tr = 0;
      isc_start_transaction(status, &tr, 1, &h, 0, nullptr);
      isc_stmt_handle st = 0;
      isc_dsql_allocate_statement(status, &h, &st);
      const std::string text = InsertText(i);
      isc_dsql_prepare(status, &tr, &st, 0, text.c_str(), 3, nullptr);
      isc_dsql_execute(status, &tr, &st, 1, nullptr);
      isc_dsql_free_statement(status, &st, DSQL_drop);
      isc_commit_transaction(status, &tr);
    });
    isc_detach_database(status, &h);
  }
}

constexpr int kAppends = 100000;

db::TDbConnection& FreshAppendTable(bool firebird, std::unique_ptr<db::TDbConnection>& c) {
  const std::string path = Folder() + (firebird ? "/append.fdb" : "/append.sqlite");
  std::filesystem::remove(path);
  c = firebird ? db::NewFirebirdConnection(path, "SYSDBA", "", true) : db::NewSqliteConnection(path);
  c->Open();
  c->Execute("create table parts (id integer, name varchar(20), w double precision)");
  return *c;
}

// A program's table appends: APPEND, three field values and POST a row, 10^5 rows in one
// transaction. The values reach the table as the module hands a structure's fields to it: an
// integer's digits, the text, a real as its 15-digit text.
void TableAppend(benchmark::State& state, bool firebird) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<db::TDbConnection> c;
    FreshAppendTable(firebird, c);
    db::TDataset table(c.get());
    table.SetTableName("parts");
    table.Open();
    state.ResumeTiming();
    c->StartTransaction();
    for (int i = 0; i < kAppends; ++i) {
      table.Append();
      table.SetFieldText(0, std::to_string(i));
      table.SetFieldText(1, "part " + std::to_string(i));
      table.SetFieldText(2, KbdeNumberText(i * 0.5, 15));
      table.Post();
    }
    c->Commit();
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}

// The floor: the same rows as the module's ExecSQL inserts them, one transaction.
void ExecSqlAppend(benchmark::State& state, bool firebird) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<db::TDbConnection> c;
    FreshAppendTable(firebird, c);
    state.ResumeTiming();
    c->StartTransaction();
    for (int i = 0; i < kAppends; ++i)
      c->Execute("insert into parts (id, name, w) values (?, ?, ?)",
                 {db::TDbValue::Of(int64_t{i}), db::TDbValue::Of("part " + std::to_string(i)), db::TDbValue::Of(i * 0.5)});
    c->Commit();
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}

}  // namespace

BENCHMARK_CAPTURE(TableAppend, Sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ExecSqlAppend, Sqlite, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(TableAppend, Firebird, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ExecSqlAppend, Firebird, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SqliteDirect)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FetchThroughKbde, Sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(FirebirdDirect)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FetchThroughKbde, Firebird, true)->Unit(benchmark::kMillisecond);
BENCHMARK(FirebirdRecordCount)->Unit(benchmark::kMillisecond);
BENCHMARK(FirebirdExecSqlMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FirebirdDirectInsertMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
