#pragma once
// A dataset over a connection: the rows of a query, or of a table with editing. The rows are
// read whole when it opens; navigation, record numbers, locate, filters and key searches
// work on them. A table's rows carry the engine's row identity (SQLite rowid, Firebird
// RDB$DB_KEY), so posting an edit or a delete changes exactly the row the dataset shows.
// With cached updates, edits stay in the dataset until ApplyUpdates writes them all in one
// transaction (a failure rolls every one of them back and keeps them cached).
//
// A query is read-only, except with cached updates when it reads one table (a simple
// SELECT): its edits are then written to that table, each meeting the one row whose fields
// are all as read, or the whole write fails.
//
// Rows: rows_ in the order read (appended rows at the end or where inserted); visible_ the
// indexes of the rows that pass the filter and are not deleted, in display order; cur_ an
// index into visible_ (0 when empty).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/database.h"
#include "platform/dataset_filter.h"

namespace kv::platform::db {

enum class TDatasetState : uint8_t { Inactive = 0, Browse = 1, Edit = 2, Insert = 3 };

class TDataset {
 public:
  // A query (SQL text) or a table (by name) over `connection`, which outlives the dataset.
  explicit TDataset(TDbConnection* connection) : conn_(connection) {}

  TDbConnection* Connection() const { return conn_; }
  void SetConnection(TDbConnection* c) {
    LetGoOfStatements();
    conn_ = c;
  }
  void SetSql(std::string sql) { Close(); sql_ = std::move(sql); }
  // The values of the query's "?" parameters, in their places.
  std::vector<TDbValue> SqlParams;
  const std::string& Sql() const { return sql_; }
  void SetTableName(std::string name) { Close(); table_ = std::move(name); }
  // A table's rows narrowed and ordered in SQL: `where` and `orderBy` are SQL texts of
  // quoted names with "?" for each of `params` (the table is "t" in them).
  void SetTableSelection(std::string where, std::vector<TDbValue> params, std::string orderBy) {
    Close();
    where_ = std::move(where);
    whereParams_ = std::move(params);
    orderBy_ = std::move(orderBy);
  }
  const std::string& TableName() const { return table_; }
  bool IsTable() const { return !table_.empty(); }
  bool ReadOnly = false;
  bool CachedUpdates = false;

  void Open();
  void Close();
  bool Active() const { return state_ != TDatasetState::Inactive; }
  TDatasetState State() const { return state_; }
  // Reads the rows again, staying on the same record number where it can.
  void Refresh();

  const std::vector<TDbField>& Fields() const { return fields_; }
  int32_t FieldIndex(std::string_view name) const;  // -1 when unknown (letter case ignored)
  // Field i of the current record (the edit buffer while editing); throws when not open.
  const TDbValue& Value(int32_t field) const;
  const TDbValue& ValueByName(std::string_view name) const;

  int32_t RecordCount() const { return static_cast<int32_t>(visible_.size()); }
  int32_t RecNo() const;  // 1-based, 0 when empty
  void SetRecNo(int32_t n);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return visible_.empty(); }
  void First();
  void Last();
  void Next();
  void Prior();
  int32_t MoveBy(int32_t distance);  // the distance moved

  // Key fields separated by ";", one value per field.
  bool Locate(std::string_view keyFields, const std::vector<std::string>& values, bool caseInsensitive,
              bool partialKey);
  // An empty text switches filtering off.
  void SetFilter(std::string_view text, bool caseInsensitive, bool noPartialCompare);
  bool FindFirst();
  bool FindLast();
  bool FindNext();
  bool FindPrior();

  void Edit();
  void Append();
  void Insert();
  void SetFieldText(int32_t field, std::string text);
  void Post();
  // The current row of a table read again from the table by its identity (after a write, for
  // what the engine made of the values); false when the row has left the table or the
  // selection, and then it leaves the view too.
  bool RereadCurrent();
  void Cancel();
  void Delete();
  bool CanModify() const;
  void ApplyUpdates();
  void CancelUpdates();
  bool HasCachedUpdates() const;

  // Index: the fields that order the rows and that key searches compare.
  void SetIndexFieldNames(std::string names);
  void SetIndexName(std::string name);
  std::vector<std::string> IndexNames() const;
  // options: bit 1 primary, 2 unique, 4 descending, 8 case-insensitive.
  void AddIndex(std::string_view name, std::string_view fields, uint32_t options);
  void DeleteIndex(std::string_view name);
  bool FindKey(const std::vector<TDbValue>& keys);
  void FindNearest(const std::vector<TDbValue>& keys);

  void EmptyTable();
  void DropTable();
  void RenameTable(std::string_view newName);

 private:
  enum class TRowStatus : uint8_t { Clean, Modified, Inserted, Deleted };
  struct TRow {
    std::vector<TDbValue> values;
    TDbValue id;
    TRowStatus status = TRowStatus::Clean;
  };

  void RequireOpen() const;
  void RequireBrowse() const;
  void RequireTable() const;
  void Rebuild(std::optional<size_t> keep);
  bool RowMatches(const TRow& row) const;
  bool QueryEditable() const { return !IsTable() && CachedUpdates && !updateTable_.empty(); }
  const std::string& WriteTable() const { return IsTable() ? table_ : updateTable_; }
  std::string MatchingRow(const TRow& before, std::vector<TDbValue>& params) const;
  static void RequireOneRow(int64_t affected);
  TDbValue Typed(int32_t field, std::string text) const;
  void WriteRow(const TRow& row, const TRow* before);
  std::string Quoted(std::string_view name) const { return conn_->QuoteIdentifier(name); }
  std::vector<int32_t> KeyFields() const;
  int CompareKey(const TRow& row, const std::vector<TDbValue>& keys, const std::vector<int32_t>& fields) const;
  void SortByIndex();
  void Move(int32_t to);

  // Write statements prepared for the fields they write, kept until the dataset closes.
  struct TKeptWrite {
    std::unique_ptr<TDbStatement> statement;
    std::vector<bool> fields;
  };
  void LetGoOfStatements();
  TKeptWrite insert_, update_;
  std::vector<bool> written_;  // the fields a write writes
  std::unique_ptr<TDbStatement> reread_, delete_;

  TDbConnection* conn_;
  std::string sql_, table_, indexFields_, indexName_, where_, orderBy_;
  std::string updateTable_;  // the one table a query reads, empty when it reads no single one
  int64_t nextQueryRow_ = 0;
  std::vector<TDbValue> whereParams_;
  std::vector<TDbField> fields_;
  // The names asked for since the fields were last set, as the program wrote them, with what
  // they found: a program's loop asks for the same few names on every row.
  mutable std::vector<std::pair<std::string, int32_t>> askedNames_;
  std::vector<TRow> rows_;
  std::vector<size_t> visible_;
  int32_t cur_ = 0;
  bool bof_ = true, eof_ = true;
  TDatasetState state_ = TDatasetState::Inactive;
  TRow buffer_;            // the record being edited or inserted
  int32_t insertAt_ = 0;   // visible position of an inserted record
  std::optional<TFilter> filter_;
  bool filterCi_ = false, filterPartial_ = true;
  std::vector<TRow> originals_;
};

}  // namespace kv::platform::db
