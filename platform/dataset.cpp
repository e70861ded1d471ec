/*
 * Loads a table or the result of a query into memory and gives it a cursor, filter, sort order,
 * search and editing. rows_ holds the rows; visible_ holds, in ascending order, the positions in
 * rows_ that pass the filter, and cur_ indexes visible_, so inserting, erasing or sorting rows has
 * to be followed by a repair of both. Edits go to buffer_ and reach a row through Post, which
 * writes them to the database at once or, with CachedUpdates, marks the row for ApplyUpdates or
 * CancelUpdates.
 */
#include "platform/dataset.h"

#include <algorithm>
#include <charconv>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/sql_text.h"

namespace kv::platform::db {

namespace {

const TDbValue kNull{};

bool IsNumeric(TFieldType t) {
  switch (t) {
    case TFieldType::Smallint: case TFieldType::Integer: case TFieldType::Word: case TFieldType::Boolean:
    case TFieldType::Float: case TFieldType::Currency: case TFieldType::BCD: case TFieldType::AutoInc:
    case TFieldType::Largeint:
      return true;
    default:
      return false;
  }
}

bool SameName(std::string_view a, std::string_view b) { return AnsiUpperCase(a) == AnsiUpperCase(b); }

std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(";", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    if (!piece.empty()) out.emplace_back(piece);
    start = end + 1;
  }
  return out;
}

int CompareValues(const TDbValue& a, const TDbValue& b, bool numeric) {
  // Nulls sort before values and equal one another, so rows with a null key come first.
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : a.IsNull() ? -1 : 1;
  if (numeric) {
    const double x = a.AsNumber(), y = b.AsNumber();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const int c = a.AsText().compare(b.AsText());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

[[noreturn]] void Refuse(const char* utf8) { throw TDbError(FromUtf8(utf8)); }

}  // namespace

void TDataset::RequireOpen() const {
  if (state_ == TDatasetState::Inactive) Refuse("Набор данных закрыт");
}
void TDataset::RequireBrowse() const {
  RequireOpen();
  if (state_ != TDatasetState::Browse) Refuse("Набор данных в режиме правки");
}
void TDataset::RequireTable() const {
  if (!IsTable()) Refuse("Операция применима только к таблице");
}

void TDataset::Open() {
  if (Active()) return;
  if (!conn_) Refuse("Нет соединения с базой данных");
  if (!conn_->Connected()) conn_->Open();
  TDbResult result;
  rows_.clear();
  originals_.clear();
  if (IsTable()) {
    // The row's identity is selected first, ahead of t.*, and moved out of the values into row.id.
    // Its field description is erased too, so that field numbers and values stay in step.
    std::string sql = "SELECT t." + conn_->RowIdColumn() + ", t.* FROM " + Quoted(table_) + " t";
    if (!where_.empty()) sql += " WHERE " + where_;
    if (!orderBy_.empty()) sql += " ORDER BY " + orderBy_;
    result = conn_->Query(sql, whereParams_);
    if (!result.fields.empty()) result.fields.erase(result.fields.begin());
    rows_.reserve(result.rows.size());
    for (auto& r : result.rows) {
      TRow row;
      row.id = r.front();
      row.values.assign(std::make_move_iterator(r.begin() + 1), std::make_move_iterator(r.end()));
      rows_.push_back(std::move(row));
    }
  } else {
    result = conn_->Query(sql_, SqlParams);
    rows_.reserve(result.rows.size());
    // A query's rows are told apart by the order they came in; the engine's identity is not
    // in its select list.
    for (auto& r : result.rows)
      rows_.push_back(TRow{std::move(r), TDbValue::Of(static_cast<int64_t>(rows_.size())), TRowStatus::Clean});
    nextQueryRow_ = static_cast<int64_t>(rows_.size());
    updateTable_ = QueryBaseTable(sql_);
  }
  fields_ = std::move(result.fields);
  askedNames_.clear();
  // Browse has to be set before First, which refuses any other state; sorting comes before Rebuild
  // because visible_ holds row positions.
  state_ = TDatasetState::Browse;
  SortByIndex();
  Rebuild(std::nullopt);
  First();
}

void TDataset::Close() {
  // Cached changes and an open edit are dropped without being written.
  state_ = TDatasetState::Inactive;
  LetGoOfStatements();
  rows_.clear();
  visible_.clear();
  originals_.clear();
  cur_ = 0;
  bof_ = eof_ = true;
}

void TDataset::LetGoOfStatements() {
  insert_ = {};
  update_ = {};
  reread_.reset();
  delete_.reset();
}

void TDataset::Refresh() {
  RequireBrowse();
  const int32_t at = RecNo();
  // Open returns at once on an active dataset, so the state is lowered first; going through Close
  // would also drop the prepared statements.
  state_ = TDatasetState::Inactive;
  Open();
  // The place is kept by number, not by row: from record 7, a reload of 4 rows ends on record 4.
  if (at > 0) SetRecNo(std::min(at, RecordCount()));
}

int32_t TDataset::FieldIndex(std::string_view name) const {
  // Lookups are remembered by the exact spelling asked, misses as -1 too, so a repeated name
  // avoids the case-folding search. At most 16 are held; names beyond those are searched each
  // time.
  for (const auto& [asked, index] : askedNames_)
    if (asked == name) return index;
  int32_t found = -1;
  for (size_t i = 0; i < fields_.size() && found < 0; ++i)
    if (SameName(fields_[i].name, name)) found = static_cast<int32_t>(i);
  constexpr size_t kKept = 16;
  if (askedNames_.size() < kKept) askedNames_.emplace_back(name, found);
  return found;
}

const TDbValue& TDataset::Value(int32_t field) const {
  RequireOpen();
  if (field < 0 || field >= static_cast<int32_t>(fields_.size()))
    throw TDbError(FromUtf8("Нет поля с номером ") + std::to_string(field + 1));
  // During an edit or insert the buffer is read, so new values can be seen before Post.
  if (state_ != TDatasetState::Browse) return buffer_.values[static_cast<size_t>(field)];
  if (visible_.empty()) return kNull;
  return rows_[visible_[static_cast<size_t>(cur_)]].values[static_cast<size_t>(field)];
}

const TDbValue& TDataset::ValueByName(std::string_view name) const {
  const int32_t i = FieldIndex(name);
  if (i < 0) throw TDbError(FromUtf8("Поле не найдено: ") + std::string(name));
  return Value(i);
}

int32_t TDataset::RecNo() const { return visible_.empty() ? 0 : cur_ + 1; }

void TDataset::Move(int32_t to) {
  // The upper bound is held at 0 for an empty view, so cur_ stays 0 there; test visible_ before
  // indexing with it.
  cur_ = std::clamp(to, 0, std::max(0, RecordCount() - 1));
}

void TDataset::SetRecNo(int32_t n) {
  RequireBrowse();
  if (visible_.empty()) return;
  Move(n - 1);
  bof_ = eof_ = false;
}

void TDataset::First() {
  RequireBrowse();
  Move(0);
  bof_ = true;
  eof_ = visible_.empty();
}

void TDataset::Last() {
  RequireBrowse();
  Move(RecordCount() - 1);
  eof_ = true;
  bof_ = visible_.empty();
}

void TDataset::Next() { MoveBy(1); }
void TDataset::Prior() { MoveBy(-1); }

int32_t TDataset::MoveBy(int32_t distance) {
  RequireBrowse();
  if (visible_.empty()) {
    bof_ = eof_ = true;
    return 0;
  }
  // Added in 64 bits, since cur_ + distance can overflow an int32_t. With 5 rows and cur_ at 3, a
  // distance of 4 gives target 7: eof_ is set, the cursor stops at 4 and the result is 1.
  const int64_t target = static_cast<int64_t>(cur_) + distance;
  const int32_t last = RecordCount() - 1;
  const int32_t from = cur_;
  bof_ = eof_ = false;
  // The flags rise only on stepping past an end: arriving exactly on the last row leaves eof_
  // false, so a loop of Next until eof_ still sees that row.
  if (target > last) eof_ = true;
  if (target < 0) bof_ = true;
  Move(static_cast<int32_t>(std::clamp<int64_t>(target, 0, last)));
  return cur_ - from;
}

bool TDataset::RowMatches(const TRow& row) const {
  // A row deleted in the cache stays in rows_ for ApplyUpdates but does not show.
  if (row.status == TRowStatus::Deleted) return false;
  if (!filter_) return true;
  return filter_->Matches(
      [&](const std::string& name, bool& numeric) -> TDbValue {
        const int32_t i = FieldIndex(name);
        if (i < 0) throw TDbError(FromUtf8("Поле не найдено: ") + name);
        numeric = IsNumeric(fields_[static_cast<size_t>(i)].type);
        return row.values[static_cast<size_t>(i)];
      },
      filterCi_, filterPartial_);
}

// keep names a row by its position in rows_. If that row passes the filter, the cursor goes to it;
// otherwise cur_ keeps its number and is clamped to the new view.
void TDataset::Rebuild(std::optional<size_t> keep) {
  visible_.clear();
  int32_t at = -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!RowMatches(rows_[i])) continue;
    if (keep && *keep == i) at = static_cast<int32_t>(visible_.size());
    visible_.push_back(i);
  }
  if (at >= 0) cur_ = at;
  Move(cur_);
  eof_ = bof_ = visible_.empty();
}

bool TDataset::Locate(std::string_view keyFields, const std::vector<std::string>& values, bool caseInsensitive,
                      bool partialKey) {
  RequireBrowse();
  const std::vector<std::string> names = SplitNames(keyFields);
  if (names.empty() || names.size() != values.size()) Refuse("Число ключевых полей и значений не совпадает");
  std::vector<int32_t> fields;
  for (const auto& n : names) {
    const int32_t i = FieldIndex(n);
    if (i < 0) throw TDbError(FromUtf8("Поле не найдено: ") + n);
    fields.push_back(i);
  }
  std::vector<std::string> wanted = values;
  if (caseInsensitive)
    for (auto& w : wanted) w = AnsiUpperCase(w);
  for (size_t v = 0; v < visible_.size(); ++v) {
    const TRow& row = rows_[visible_[v]];
    bool all = true;
    for (size_t k = 0; all && k < fields.size(); ++k) {
      const TDbValue& value = row.values[static_cast<size_t>(fields[k])];
      if (value.IsNull()) {
        all = wanted[k].empty();
        continue;
      }
      if (IsNumeric(fields_[static_cast<size_t>(fields[k])].type) && !partialKey) {
        // Compared as numbers, "5.0" finds 5. The empty text is refused separately because
        // AsNumber makes it 0.
        all = value.AsNumber() == TDbValue::Of(wanted[k]).AsNumber() && !wanted[k].empty();
        continue;
      }
      std::string text = value.AsText();
      if (caseInsensitive) text = AnsiUpperCase(text);
      // A partial key matches the beginning, so "ab" finds "abc". Numeric fields come here too
      // when partialKey is set: "1" finds 12.
      all = partialKey ? text.compare(0, wanted[k].size(), wanted[k]) == 0 : text == wanted[k];
    }
    if (all) {
      Move(static_cast<int32_t>(v));
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

void TDataset::SetFilter(std::string_view text, bool caseInsensitive, bool noPartialCompare) {
  RequireOpen();
  if (state_ != TDatasetState::Browse) Post();
  if (text.empty()) {
    filter_.reset();
  } else {
    TFilter parsed(text);  // a malformed text leaves the old filter
    filter_.emplace(std::move(parsed));
  }
  filterCi_ = caseInsensitive;
  filterPartial_ = !noPartialCompare;
  cur_ = 0;
  // The first run of a new filter can throw, for instance on an unknown field name. The filter is
  // then removed altogether and the view rebuilt before the error is passed on, so visible_ is not
  // left half filled.
  try {
    Rebuild(std::nullopt);
  } catch (...) {
    filter_.reset();
    Rebuild(std::nullopt);
    throw;
  }
  First();
}

bool TDataset::FindFirst() {
  First();
  return !visible_.empty();
}
bool TDataset::FindLast() {
  Last();
  return !visible_.empty();
}
bool TDataset::FindNext() {
  RequireBrowse();
  // Unlike Next, this stays on the last row without setting eof_ and reports false.
  if (visible_.empty() || cur_ + 1 >= RecordCount()) return false;
  MoveBy(1);
  return true;
}
bool TDataset::FindPrior() {
  RequireBrowse();
  if (visible_.empty() || cur_ == 0) return false;
  MoveBy(-1);
  return true;
}

bool TDataset::CanModify() const { return (IsTable() || QueryEditable()) && !ReadOnly && Active(); }

void TDataset::Edit() {
  RequireOpen();
  if (state_ != TDatasetState::Browse) return;
  if (!CanModify()) Refuse("Набор данных только для чтения");
  if (visible_.empty()) {
    Append();
    return;
  }
  // A copy: the stored row is unchanged until Post, so Cancel has only to reset the state.
  buffer_ = rows_[visible_[static_cast<size_t>(cur_)]];
  state_ = TDatasetState::Edit;
}

void TDataset::Append() {
  RequireOpen();
  if (state_ != TDatasetState::Browse) Post();
  if (!CanModify()) Refuse("Набор данных только для чтения");
  // All values start null; WriteRow leaves nulls out of the INSERT, so the table's defaults apply
  // to them.
  buffer_ = TRow{std::vector<TDbValue>(fields_.size()), {}, TRowStatus::Inserted};
  insertAt_ = RecordCount();
  state_ = TDatasetState::Insert;
}

void TDataset::Insert() {
  Append();
  // Read after Append, which may first Post a pending row and so move cur_. The new row goes
  // before the current one.
  insertAt_ = visible_.empty() ? 0 : cur_;
}

TDbValue TDataset::Typed(int32_t field, std::string text) const {
  const TFieldType type = fields_[static_cast<size_t>(field)].type;
  if (!IsNumeric(type)) return TDbValue::Of(std::move(text));
  if (text.empty()) return {};
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return TDbValue::Of(std::move(text));  // the engine says why
  // A whole number typed into an integer field is stored as an integer: "5.0" becomes 5, while
  // "5.5" stays a double.
  if (type != TFieldType::Float && type != TFieldType::Currency && type != TFieldType::BCD &&
      v == static_cast<double>(static_cast<int64_t>(v)))
    return TDbValue::Of(static_cast<int64_t>(v));
  return TDbValue::Of(v);
}

void TDataset::SetFieldText(int32_t field, std::string text) {
  RequireOpen();
  if (field < 0 || field >= static_cast<int32_t>(fields_.size()))
    throw TDbError(FromUtf8("Нет поля с номером ") + std::to_string(field + 1));
  if (state_ == TDatasetState::Browse) Refuse("Набор данных не в режиме правки");
  buffer_.values[static_cast<size_t>(field)] = Typed(field, std::move(text));
}

// One row written to the table: an insert (before == nullptr) gets its identity back. The
// statements are prepared once for the fields they write and kept while those stay the same.
void TDataset::WriteRow(const TRow& row, const TRow* before) {
  std::vector<TDbValue> params;  // an insert of every field binds the row's own values
  // A member reused from row to row to save an allocation. It marks the columns this write names
  // and is compared with the fields of the kept statement to see whether that one still fits.
  std::vector<bool>& written = written_;
  written.assign(fields_.size(), false);
  if (!before) {
    bool all = true;
    for (size_t i = 0; i < fields_.size(); ++i) {
      written[i] = !row.values[i].IsNull();
      all = all && written[i];
    }
    // A row of every field binds its own values.
    if (!all) {
      params.reserve(fields_.size());
      for (size_t i = 0; i < fields_.size(); ++i)
        if (written[i]) params.push_back(row.values[i]);
    }
    const std::vector<TDbValue>& values = all ? row.values : params;
    // Fields A, B and C with B null give, quotes aside, INSERT INTO t (A, C) VALUES (?, ?). The
    // next row with the same pattern reuses the statement; another pattern prepares a new one.
    if (!insert_.statement || insert_.fields != written) {
      std::string names, marks;
      for (size_t i = 0; i < fields_.size(); ++i) {
        if (!written[i]) continue;
        names += (names.empty() ? "" : ", ") + Quoted(fields_[i].name);
        marks += marks.empty() ? "?" : ", ?";
      }
      const std::string table = Quoted(WriteTable());
      insert_.statement.reset();
      insert_.statement = conn_->Prepare(names.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                                       : "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")",
                                         IsTable());
      insert_.fields = written;
    }
    if (IsTable()) {
      // The id is written back through the const: the rows passed in for an insert, buffer_ and
      // the copy in ApplyUpdates, are not const objects themselves.
      const_cast<TRow&>(row).id = insert_.statement->InsertReturningRowId(values);
    } else {
      insert_.statement->Execute(values);
      const_cast<TRow&>(row).id = TDbValue::Of(nextQueryRow_++);
    }
    return;
  }
  params.reserve(fields_.size() + 1);
  bool any = false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    // The kind is compared besides the text, because null and empty text read the same through
    // AsText, and so do 5 and "5".
    const bool same = row.values[i].kind == before->values[i].kind && row.values[i].AsText() == before->values[i].AsText();
    if (same) continue;
    written[i] = any = true;
    params.push_back(row.values[i]);
  }
  if (!any) return;
  if (IsTable()) {
    params.push_back(row.id);
    if (!update_.statement || update_.fields != written) {
      std::string sets;
      for (size_t i = 0; i < fields_.size(); ++i)
        if (written[i]) sets += (sets.empty() ? "" : ", ") + Quoted(fields_[i].name) + " = ?";
      update_.statement.reset();
      update_.statement = conn_->Prepare("UPDATE " + Quoted(table_) + " SET " + sets + " WHERE " + conn_->RowIdColumn() + " = ?");
      update_.fields = written;
    }
    update_.statement->Execute(params);
    return;
  }
  std::string sets;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (written[i]) sets += (sets.empty() ? "" : ", ") + Quoted(fields_[i].name) + " = ?";
  // Appends its values to params after those of SET, the order in which the marks stand. The text
  // is not kept prepared, as its IS NULL parts vary from row to row.
  const std::string where = MatchingRow(*before, params);
  RequireOneRow(conn_->Execute("UPDATE " + Quoted(updateTable_) + " SET " + sets + " WHERE " + where, params));
}

bool TDataset::RereadCurrent() {
  RequireBrowse();
  RequireTable();
  if (visible_.empty()) return false;
  const size_t at = visible_[static_cast<size_t>(cur_)];
  if (!reread_) {
    std::string sql = "SELECT t.* FROM " + Quoted(table_) + " t WHERE t." + conn_->RowIdColumn() + " = ?";
    // Brackets are needed: without them an OR inside where_ would let in rows that do not have
    // this id.
    if (!where_.empty()) sql += " AND (" + where_ + ")";
    reread_ = conn_->Prepare(std::move(sql));
  }
  std::vector<TDbValue> params{rows_[at].id};
  params.insert(params.end(), whereParams_.begin(), whereParams_.end());
  TDbResult r = reread_->Query(params);
  if (r.rows.size() == 1 && r.rows[0].size() == fields_.size()) {
    rows_[at].values = std::move(r.rows[0]);
    // The fresh values may fail the filter now; the row then stays in rows_ but leaves the view
    // below.
    if (RowMatches(rows_[at])) return true;
  } else {
    // Gone from the table, or no longer of the channel's selection.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    for (size_t& v : visible_)
      if (v > at) --v;
  }
  visible_.erase(visible_.begin() + cur_);
  Move(cur_);
  eof_ = bof_ = visible_.empty();
  return false;
}

// A query's row in its table: every field as it was read (texts and numbers; blobs cannot be
// compared). The write must meet exactly that one row.
std::string TDataset::MatchingRow(const TRow& before, std::vector<TDbValue>& params) const {
  std::string where;
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].type == TFieldType::Blob || fields_[i].type == TFieldType::Memo) continue;
    where += (where.empty() ? "" : " AND ") + Quoted(fields_[i].name);
    // A read as 5 and B read as null give A = ? AND B IS NULL, with 5 appended to params. In SQL a
    // comparison with = does not hold for null, so it needs its own form.
    if (before.values[i].IsNull()) {
      where += " IS NULL";
    } else {
      where += " = ?";
      params.push_back(before.values[i]);
    }
  }
  if (where.empty()) Refuse("Запись нельзя найти в таблице");
  return where;
}

void TDataset::RequireOneRow(int64_t affected) {
  if (affected != 1)
    Refuse(affected == 0 ? "Запись изменена или удалена другим пользователем" : "Запись в таблице не единственна");
}

void TDataset::Post() {
  RequireOpen();
  if (state_ == TDatasetState::Browse) return;
  if (state_ == TDatasetState::Edit) {
    TRow& row = rows_[visible_[static_cast<size_t>(cur_)]];
    if (CachedUpdates) {
      // A row already Inserted or Modified keeps its status: an inserted one remains an insert,
      // and a second edit must not replace the first original.
      if (row.status == TRowStatus::Clean) {
        // The first cached change keeps the row as read, for the write and for a cancel.
        originals_.push_back(row);
        originals_.back().status = TRowStatus::Modified;
        buffer_.status = TRowStatus::Modified;
      }
    } else {
      // Written before the row in memory is replaced: if the database refuses, WriteRow throws and
      // the edit stays open with its buffer.
      WriteRow(buffer_, &row);
    }
    row = buffer_;
    state_ = TDatasetState::Browse;
    // The row stays where it is, or leaves the view when the filter no longer takes it.
    if (!RowMatches(row)) visible_.erase(visible_.begin() + cur_);
    Move(cur_);
    eof_ = bof_ = visible_.empty();
    return;
  }
  if (!CachedUpdates) WriteRow(buffer_, nullptr);
  buffer_.status = CachedUpdates ? TRowStatus::Inserted : TRowStatus::Clean;
  // insertAt_ is a place in the view, translated here to a position in rows_. A view of {0, 2, 5}
  // with insertAt_ 1 gives 2; an append gives the end of rows_.
  const size_t at = insertAt_ < RecordCount() ? visible_[static_cast<size_t>(insertAt_)] : rows_.size();
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(buffer_));
  state_ = TDatasetState::Browse;
  // The view moves past the new row as the rows did (nothing moves for an append), and takes
  // it, current, when the filter does.
  const auto from = visible_.empty() || visible_.back() < at ? visible_.end()
                                                             : std::lower_bound(visible_.begin(), visible_.end(), at);
  // In that example place is 1; the entries 2 and 5 become 3 and 6, and the new row makes the view
  // {0, 2, 3, 6} with cur_ at 1.
  const auto place = from - visible_.begin();
  for (auto i = from; i != visible_.end(); ++i) ++*i;
  if (RowMatches(rows_[at])) {
    visible_.insert(visible_.begin() + place, at);
    cur_ = static_cast<int32_t>(place);
  }
  Move(cur_);
  eof_ = bof_ = visible_.empty();
}

void TDataset::Cancel() {
  if (state_ == TDatasetState::Edit || state_ == TDatasetState::Insert) state_ = TDatasetState::Browse;
}

void TDataset::Delete() {
  RequireOpen();
  if (!CanModify()) Refuse("Набор данных только для чтения");
  if (state_ == TDatasetState::Insert) {
    Cancel();
    return;
  }
  state_ = TDatasetState::Browse;
  if (visible_.empty()) Refuse("Набор данных пуст");
  const size_t at = visible_[static_cast<size_t>(cur_)];
  TRow& row = rows_[at];
  if (CachedUpdates) {
    // A row inserted in the cache is not in the database yet, so it is simply removed. Others
    // stay, marked Deleted, until ApplyUpdates; a clean one is copied first so that CancelUpdates
    // can bring it back.
    if (row.status == TRowStatus::Inserted) {
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      if (row.status == TRowStatus::Clean) originals_.push_back(row);
      row.status = TRowStatus::Deleted;
    }
  } else {
    if (!delete_)
      delete_ = conn_->Prepare("DELETE FROM " + Quoted(table_) + " WHERE " + conn_->RowIdColumn() + " = ?");
    delete_->Execute({row.id});
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Positions after an erased row have shifted. The cursor keeps its number, so it stands on the
  // following row, or on the last.
  Rebuild(std::nullopt);
  bof_ = eof_ = visible_.empty();
}

bool TDataset::HasCachedUpdates() const {
  return std::any_of(rows_.begin(), rows_.end(), [](const TRow& r) { return r.status != TRowStatus::Clean; });
}

void TDataset::ApplyUpdates() {
  RequireOpen();
  if (state_ != TDatasetState::Browse) Post();
  if (!(IsTable() || QueryEditable()) || !HasCachedUpdates()) return;
  // Inside a caller's transaction none is begun here, and commit or rollback is left to the
  // caller.
  const bool own = !conn_->InTransaction();
  if (own) conn_->StartTransaction();
  // New ids are collected apart and put into rows_ only after the writes have succeeded, so a
  // failure halfway leaves the cache as it was for another try.
  std::vector<TDbValue> newIds(rows_.size());
  try {
    for (size_t i = 0; i < rows_.size(); ++i) {
      TRow& row = rows_[i];
      if (row.status == TRowStatus::Deleted) {
        if (IsTable()) {
          conn_->Execute("DELETE FROM " + Quoted(table_) + " WHERE " + conn_->RowIdColumn() + " = ?", {row.id});
        } else {
          // A query's row may have been edited before it was deleted, so its WHERE is built from
          // the values as read.
          const auto before = std::find_if(originals_.begin(), originals_.end(), [&](const TRow& r) {
            return r.id.kind == row.id.kind && r.id.AsText() == row.id.AsText();
          });
          std::vector<TDbValue> params;
          const std::string where = MatchingRow(before != originals_.end() ? *before : row, params);
          RequireOneRow(conn_->Execute("DELETE FROM " + Quoted(updateTable_) + " WHERE " + where, params));
        }
      } else if (row.status == TRowStatus::Inserted) {
        TRow copy = row;
        WriteRow(copy, nullptr);
        newIds[i] = copy.id;
      } else if (row.status == TRowStatus::Modified) {
        const auto before = std::find_if(originals_.begin(), originals_.end(), [&](const TRow& r) {
          return r.status == TRowStatus::Modified && r.id.kind == row.id.kind && r.id.AsText() == row.id.AsText();
        });
        if (before != originals_.end()) WriteRow(row, &*before);
      }
    }
    if (own) conn_->Commit();
  } catch (...) {
    if (own) {
      // A failing rollback must not hide the first error, which is rethrown below.
      try {
        conn_->Rollback();
      } catch (...) {
      }
    }
    throw;  // the rows stay cached
  }
  std::vector<TRow> kept;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].status == TRowStatus::Deleted) continue;
    if (rows_[i].status == TRowStatus::Inserted) rows_[i].id = newIds[i];
    rows_[i].status = TRowStatus::Clean;
    kept.push_back(std::move(rows_[i]));
  }
  rows_ = std::move(kept);
  originals_.clear();
  Rebuild(std::nullopt);
}

void TDataset::CancelUpdates() {
  RequireOpen();
  Cancel();
  std::vector<TRow> kept;
  for (TRow& row : rows_) {
    if (row.status == TRowStatus::Inserted) continue;
    if (row.status != TRowStatus::Clean) {
      const auto before = std::find_if(originals_.begin(), originals_.end(), [&](const TRow& r) {
        return r.id.kind == row.id.kind && r.id.AsText() == row.id.AsText();
      });
      // The status is set after this because the saved copy of an edited row carries Modified.
      if (before != originals_.end()) row = *before;
      row.status = TRowStatus::Clean;
    }
    kept.push_back(std::move(row));
  }
  rows_ = std::move(kept);
  originals_.clear();
  Rebuild(std::nullopt);
  First();
}

std::vector<int32_t> TDataset::KeyFields() const {
  std::vector<std::string> names;
  if (!indexFields_.empty()) names = SplitNames(indexFields_);
  else if (!indexName_.empty()) names = conn_->IndexFields(indexName_);
  if (names.empty()) Refuse("Не задан индекс");
  std::vector<int32_t> out;
  for (const auto& n : names) {
    const int32_t i = FieldIndex(n);
    if (i < 0) throw TDbError(FromUtf8("Поле не найдено: ") + n);
    out.push_back(i);
  }
  return out;
}

void TDataset::SortByIndex() {
  if (indexFields_.empty() && indexName_.empty()) return;
  // An index that is gone no longer orders the rows.
  if (indexFields_.empty() && conn_->IndexFields(indexName_).empty()) return;
  const std::vector<int32_t> fields = KeyFields();
  // The sort is stable, so rows with equal keys keep the order they had. It runs ascending
  // whichever way the index runs in the database.
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TRow& a, const TRow& b) {
    for (int32_t f : fields) {
      const int c = CompareValues(a.values[static_cast<size_t>(f)], b.values[static_cast<size_t>(f)],
                                  IsNumeric(fields_[static_cast<size_t>(f)].type));
      if (c != 0) return c < 0;
    }
    return false;
  });
}

void TDataset::SetIndexFieldNames(std::string names) {
  indexFields_ = std::move(names);
  indexName_.clear();
  if (Active() && state_ == TDatasetState::Browse) {
    // The sort moves the rows, so the positions in visible_ are stale until Rebuild. During an
    // edit only the setting changes, and the rows keep their order for now.
    SortByIndex();
    Rebuild(std::nullopt);
    First();
  }
}

void TDataset::SetIndexName(std::string name) {
  indexName_ = std::move(name);
  indexFields_.clear();
  if (Active() && state_ == TDatasetState::Browse) {
    SortByIndex();
    Rebuild(std::nullopt);
    First();
  }
}

std::vector<std::string> TDataset::IndexNames() const {
  RequireTable();
  if (!conn_->Connected()) conn_->Open();
  return conn_->IndexNames(table_);
}

void TDataset::AddIndex(std::string_view name, std::string_view fields, uint32_t options) {
  RequireTable();
  if (!conn_->Connected()) conn_->Open();
  const std::vector<std::string> names = SplitNames(fields);
  if (names.empty()) Refuse("Не заданы поля индекса");
  // Values 1 and 2 in options both ask for a unique index, 4 for a descending one: 5 gives a
  // unique descending index.
  conn_->Execute(conn_->IndexSql(name, table_, names, (options & 3) != 0, (options & 4) != 0));
}

void TDataset::DeleteIndex(std::string_view name) {
  RequireTable();
  if (!conn_->Connected()) conn_->Open();
  conn_->Execute("DROP INDEX " + Quoted(name));
  // A dropped index must not stay as the sort order: KeyFields would find no fields for it.
  if (AnsiUpperCase(name) == AnsiUpperCase(indexName_)) indexName_.clear();
}

int TDataset::CompareKey(const TRow& row, const std::vector<TDbValue>& keys, const std::vector<int32_t>& fields) const {
  // Fewer keys than index fields are allowed; only the leading fields are then compared. The
  // single key 5 matches both (5, 1) and (5, 2).
  for (size_t k = 0; k < keys.size() && k < fields.size(); ++k) {
    const int32_t f = fields[k];
    const int c = CompareValues(row.values[static_cast<size_t>(f)], keys[k], IsNumeric(fields_[static_cast<size_t>(f)].type));
    if (c != 0) return c;
  }
  return 0;
}

bool TDataset::FindKey(const std::vector<TDbValue>& keys) {
  RequireBrowse();
  const std::vector<int32_t> fields = KeyFields();
  for (size_t v = 0; v < visible_.size(); ++v) {
    if (CompareKey(rows_[visible_[v]], keys, fields) == 0) {
      Move(static_cast<int32_t>(v));
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

void TDataset::FindNearest(const std::vector<TDbValue>& keys) {
  RequireBrowse();
  const std::vector<int32_t> fields = KeyFields();
  for (size_t v = 0; v < visible_.size(); ++v) {
    // Relies on rows sorted by the key fields: among 10, 20 and 30 a search for 15 stops at 20,
    // while for 40 the loop runs out and the cursor goes to the last row.
    if (CompareKey(rows_[visible_[v]], keys, fields) >= 0) {
      Move(static_cast<int32_t>(v));
      bof_ = eof_ = false;
      return;
    }
  }
  Last();
}

void TDataset::EmptyTable() {
  RequireTable();
  if (!conn_->Connected()) conn_->Open();
  // The whole table is emptied, whatever where_ or the filter selected; cached changes and an open
  // edit go with it.
  conn_->Execute("DELETE FROM " + Quoted(table_));
  if (Active()) {
    rows_.clear();
    originals_.clear();
    state_ = TDatasetState::Browse;
    Rebuild(std::nullopt);
  }
}

void TDataset::DropTable() {
  RequireTable();
  Close();
  if (!conn_->Connected()) conn_->Open();
  conn_->Execute("DROP TABLE " + Quoted(table_));
}

void TDataset::RenameTable(std::string_view newName) {
  RequireTable();
  if (!conn_->CanRenameTables()) Refuse("Переименование таблиц не поддерживается");
  // Built before Close, so an error over the new name leaves the dataset open.
  const std::string target = Quoted(newName);
  Close();
  if (!conn_->Connected()) conn_->Open();
  conn_->Execute("ALTER TABLE " + Quoted(table_) + " RENAME TO " + target);
  // Changed only once the engine has renamed the table, so a failure leaves the old name in place.
  table_ = std::string(newName);
}

}  // namespace kv::platform::db
