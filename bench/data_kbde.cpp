// KBDE query fetches beside the same fetch through the engine's own API, in one run:
// 100,000 rows of (integer, text, real) from SQLite and from embedded Firebird, and
// "recordcount" on the Firebird rows.
#include <benchmark/benchmark.h>
#include <ibase.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "data/kbde/kbde_datasets.h"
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

}  // namespace

BENCHMARK(SqliteDirect)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FetchThroughKbde, Sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(FirebirdDirect)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FetchThroughKbde, Firebird, true)->Unit(benchmark::kMillisecond);
BENCHMARK(FirebirdRecordCount)->Unit(benchmark::kMillisecond);
