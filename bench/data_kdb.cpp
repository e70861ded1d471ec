// KDB record statements beside SQLite itself, in one run: 1,000 sequential GET and UPDATE on
// a 10,000-row folder base against the same reads and updates by row id through SQLite, and
// a GET walk of 10,000 rows against the dataset layer's own walk, and 1,000 INSERTs, each
// committed on its own, against SQLite's own autocommitted inserts; the same inserts and a
// GET walk of 10,000 rows in an embedded Firebird base (isql-fb's side is run by
// tools/speed_table.py).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/error_byte.h"
#include "data/kdb/kdb_access.h"
#include "runtime/vm/error_reports.h"
#include "platform/database.h"
#include "platform/dataset.h"

namespace {

namespace db = kv::platform::db;
using kv::kdb::TKdbAccess;

// Ids run from 0 to 9999. The update benchmarks pass two rows a round, so their 1,000 rounds use
// only the first 2,000 rows.
constexpr int kRows = 10000;

// The static is set by a lambda that runs on the first call, so the base is built once per process
// and later calls only return its path. The process id in the name keeps two runs at the same time
// apart.
const std::string& Folder() {
  static const std::string folder = [] {
    auto p = std::filesystem::temp_directory_path() / ("kv_bench_kdb_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p / "base");
    auto c = db::NewSqliteConnection((p / "base" / "kavro.sqlite").string());
    c->Open();
    c->Execute("create table parts (id integer, name varchar(20), w double precision)");
    // One transaction spans the whole load; without it SQLite would commit each of the 10,000
    // inserts on its own.
    c->StartTransaction();
    for (int i = 0; i < kRows; ++i)
      c->Execute("insert into parts values (?, ?, ?)",
                 {db::TDbValue::Of(int64_t{i}), db::TDbValue::Of("part " + std::to_string(i)), db::TDbValue::Of(i * 0.5)});
    c->Commit();
    return p.string();
  }();
  return folder;
}

// A copy of the base of its own in Folder()/name, as the one file read and written by one
// benchmark: the engine's commits into a file another side just wrote cost differently.
std::string BaseCopy(const std::string& name) {
  const std::string folder = Folder() + "/" + name;
  // The old folder goes first because copy_file throws when its target exists. Each caller
  // therefore needs a name of its own, or it would delete the base of another.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(Folder() + "/base/kavro.sqlite", folder + "/kavro.sqlite");
  return folder;
}

TKdbAccess& Access() {
  static TKdbAccess a;
  // Opens the shared base on the first call only. It is the original and not a copy, so users of
  // this object must only read, or the walks would no longer see the same rows.
  if (a.Bases.empty()) a.OpenBase(Folder() + "/base");
  return a;
}

// Each round reads one row, steps on, updates the next and steps on again: round 0 reads row 0 and
// updates row 1, round 999 reads row 1998 and updates row 1999.
void KdbGetAndUpdate(benchmark::State& state) {
  int pass = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The object is destroyed at the end of the loop body with the clock running, so letting go of
    // the base is timed, as sqlite3_close is in SqliteGetAndUpdate.
    TKdbAccess a;
    a.OpenBase(BaseCopy("update_kdb"));
    state.ResumeTiming();
    a.OpenChannel({}, "parts", 0, {}, false);
    double sum = 0;
    ++pass;  // values of their own each pass: an unchanged value is not written
    for (int i = 0; i < 1000; ++i) {
      sum += a.Value(0, true).AsNumber() + a.Value(2, true).AsNumber();
      a.Next();
      // Row 2i+1 holds i + 0.5 in the fresh copy, and i + pass is a whole number, so the value
      // does change: in pass 1, round 4 turns the 4.5 of row 9 into 5.
      a.UpdateRecord({{2, db::TDbValue::Of(i * 1.0 + pass)}});
      if (kv::ErrorByte != 0) break;
      a.Next();
    }
    if (kv::ErrorByte != 0) state.SkipWithError(("UPDATE failed: " + kv::ErrorContext).c_str());
    // The error byte is global, so it is cleared here to keep a failure out of the benchmarks that
    // run later.
    kv::ErrorByte = 0;
    benchmark::DoNotOptimize(sum);
  }
}

void SqliteGetAndUpdate(benchmark::State& state) {
  int pass = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* h = nullptr;
    sqlite3_open((BaseCopy("update_sqlite") + "/kavro.sqlite").c_str(), &h);
    state.ResumeTiming();
    ++pass;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    // The row id is selected along with the data because the update finds its row by it; ids start
    // at 0 here while SQLite numbers the rows from 1.
    sqlite3_prepare_v2(h, "select rowid, id, w from parts", -1, &read, nullptr);
    sqlite3_prepare_v2(h, "update parts set w = ? where rowid = ?", -1, &write, nullptr);
    double sum = 0;
    for (int i = 0; i < 1000 && sqlite3_step(read) == SQLITE_ROW; ++i) {
      sum += sqlite3_column_int64(read, 1) + sqlite3_column_double(read, 2);
      // Moves to the row that the update will change, so that reads and writes alternate over rows
      // as in KdbGetAndUpdate.
      if (sqlite3_step(read) != SQLITE_ROW) break;
      sqlite3_bind_double(write, 1, i * 1.0 + pass);
      sqlite3_bind_int64(write, 2, sqlite3_column_int64(read, 0));
      sqlite3_step(write);
      // A stepped statement must be reset before new values can be bound to it; otherwise the
      // binds of the next round fail.
      sqlite3_reset(write);
    }
    // Both statements are finalized before the close, since sqlite3_close refuses a connection
    // that still has statements.
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(h);
    benchmark::DoNotOptimize(sum);
  }
}

// Opening the channel again puts each pass back on the first row. Ids and weights add up to
// 74,992,500 a pass, the same sum as in DatasetWalk.
void KdbGetWalk(benchmark::State& state) {
  TKdbAccess& a = Access();
  for (auto _ : state) {
    a.OpenChannel({}, "parts", 0, {}, false);
    double sum = 0;
    while (!a.AtEnd()) {
      sum += a.Value(0, true).AsNumber() + a.Value(2, true).AsNumber();
      // The text is fetched and dropped so that this walk reads all three columns, as the dataset
      // walk does.
      a.Value(1, true);
      a.Next();
    }
    benchmark::DoNotOptimize(sum);
  }
}

void DatasetWalk(benchmark::State& state) {
  Folder();
  auto c = db::NewSqliteConnection(Folder() + "/base/kavro.sqlite");
  c->Open();
  for (auto _ : state) {
    // A new dataset each pass restarts the walk, while the connection is opened once, outside the
    // timed loop.
    db::TDataset ds(c.get());
    ds.SetTableName("parts");
    ds.Open();
    double sum = 0;
    while (!ds.Eof()) {
      sum += ds.Value(0).AsNumber() + ds.Value(2).AsNumber();
      ds.Value(1).AsText();
      ds.Next();
    }
    benchmark::DoNotOptimize(sum);
  }
}

constexpr int kInserts = 1000;

// Gives each iteration an empty table, so rows of an earlier pass cannot affect the time. The
// local connection is gone by the time the caller opens the file.
std::string FreshInsertBase() {
  const std::string folder = Folder() + "/inserts";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  auto c = db::NewSqliteConnection(folder + "/kavro.sqlite");
  c->Open();
  c->Execute("create table parts (id integer, name varchar(20), w double precision)");
  return folder;
}

void KdbInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = FreshInsertBase();
    TKdbAccess a;
    a.OpenBase(folder);
    // Base and channel are opened while the clock is stopped, leaving the inserts themselves to be
    // timed.
    a.OpenChannel({}, "parts", 0, {}, false);
    state.ResumeTiming();
    for (int i = 0; i < kInserts; ++i)
      a.InsertRecord({{0, db::TDbValue::Of(int64_t{i})}, {1, db::TDbValue::Of("part " + std::to_string(i))},
                      {2, db::TDbValue::Of(i * 0.5)}});
    benchmark::DoNotOptimize(a.BaseRes);
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}

void SqliteInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = FreshInsertBase();
    sqlite3* h = nullptr;
    sqlite3_open((folder + "/kavro.sqlite").c_str(), &h);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(h, "insert into parts values (?, ?, ?)", -1, &insert, nullptr);
    state.ResumeTiming();
    for (int i = 0; i < kInserts; ++i) {
      const std::string name = "part " + std::to_string(i);
      sqlite3_bind_int64(insert, 1, i);
      // SQLITE_TRANSIENT makes SQLite copy the text; the string dies at the end of each round
      // while its binding stays in the statement.
      sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 3, i * 0.5);
      // No transaction is open, so each step commits its own row, which is the cost to be compared
      // with KdbInsert.
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(h);
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}

// The same inserts into an embedded Firebird base ("IB, path"), each committed on its own;
// tools/speed_table.py runs isql-fb's beside them.
std::string FreshFirebirdBase() {
  const std::string path = Folder() + "/inserts.fdb";
  // Removing a missing file is no error, so the first call works too. The Firebird benchmarks
  // share this path, and each starts by deleting the base of the one before.
  std::filesystem::remove(path);
  auto c = db::NewFirebirdConnection(path, "SYSDBA", "", true);
  c->Open();
  c->Execute("create table parts (id integer, name varchar(20), w double precision)");
  c->Close();
  return path;
}

void KdbInsertFirebird(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = FreshFirebirdBase();
    TKdbAccess a;
    a.OpenBase("IB, " + path);
    a.OpenChannel({}, "parts", 0, {}, false);
    state.ResumeTiming();
    for (int i = 0; i < kInserts; ++i)
      a.InsertRecord({{0, db::TDbValue::Of(int64_t{i})}, {1, db::TDbValue::Of("part " + std::to_string(i))},
                      {2, db::TDbValue::Of(i * 0.5)}});
    state.PauseTiming();
    // Counted off the clock: if fewer or more than 1,000 rows are there, the run is reported as an
    // error instead of as a time.
    if (a.RecordCount() != kInserts) state.SkipWithError("the channel does not hold every row");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}

// A GET walk of 10^4 rows of a Firebird base and an INSERT after every tenth GET: each
// insert is read back alone, not with the whole table.
void KdbGetAndInsertFirebird(benchmark::State& state) {
  const std::string path = FreshFirebirdBase();
  {
    // The block ends the loading connection before the record access opens the same file.
    auto c = db::NewFirebirdConnection(path, "SYSDBA", "");
    c->Open();
    c->StartTransaction();
    for (int i = 0; i < kRows; ++i)
      c->Execute("insert into parts values (?, ?, ?)",
                 {db::TDbValue::Of(int64_t{i}), db::TDbValue::Of("part " + std::to_string(i)), db::TDbValue::Of(i * 0.5)});
    c->Commit();
  }
  TKdbAccess a;
  a.OpenBase("IB, " + path);
  for (auto _ : state) {
    a.OpenChannel({}, "parts", 0, {}, false);
    double sum = 0;
    // The end is tested once per ten GETs; the 10,000 loaded rows make exactly 1,000 such groups.
    for (int i = 0; i < 1000 && !a.AtEnd(); ++i) {
      for (int k = 0; k < 10; ++k) {
        sum += a.Value(0, true).AsNumber() + a.Value(2, true).AsNumber();
        a.Next();
      }
      // Added rows get ids 0, -1, down to -999, and no value for column 2.
      a.InsertRecord({{0, db::TDbValue::Of(int64_t{-i})}, {1, db::TDbValue::Of(std::string("added"))}});
    }
    // Keeps an error of this pass from reaching KdbGetAndUpdate, which runs later and stops at a
    // nonzero byte.
    kv::ErrorByte = 0;
    benchmark::DoNotOptimize(sum);
  }
}

void KdbGetWalkFirebird(benchmark::State& state) {
  const std::string path = FreshFirebirdBase();
  {
    auto c = db::NewFirebirdConnection(path, "SYSDBA", "");
    c->Open();
    c->StartTransaction();
    for (int i = 0; i < kRows; ++i)
      c->Execute("insert into parts values (?, ?, ?)",
                 {db::TDbValue::Of(int64_t{i}), db::TDbValue::Of("part " + std::to_string(i)), db::TDbValue::Of(i * 0.5)});
    c->Commit();
  }
  TKdbAccess a;
  a.OpenBase("IB, " + path);
  for (auto _ : state) {
    a.OpenChannel({}, "parts", 0, {}, false);
    double sum = 0;
    while (!a.AtEnd()) {
      sum += a.Value(0, true).AsNumber() + a.Value(2, true).AsNumber();
      a.Value(1, true);
      a.Next();
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(KdbInsertFirebird)->Unit(benchmark::kMillisecond)->Iterations(1);
// Held to one iteration: the base is filled outside the loop and each pass inserts into it, so a
// second pass would walk a larger table.
BENCHMARK(KdbGetAndInsertFirebird)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(KdbGetWalkFirebird)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(KdbInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SqliteGetAndUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(KdbGetAndUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DatasetWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(KdbGetWalk)->Unit(benchmark::kMillisecond);
