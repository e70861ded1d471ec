/*
 * Runs SQL with named parameters against database components that queries find by name. A
 * TDatabase enters a process-wide list when constructed and reaches its attachment either through
 * a connection it owns or through another component it borrows from. A TQuery turns its lines into
 * positional SQL, fills the places from its parameter map, looks the component up at each run and
 * keeps the whole result in memory. Fields are views into that result, bound to the current row
 * when they are looked up.
 */
#include "platform/bde.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/database_aliases.h"

namespace kv::platform::bde {

namespace {

// Newest last: a name looks for the last component that has it.
std::vector<TDatabase*>& Components() {
  // Built by the first TDatabase constructor to run, so the list outlives even components that are
  // themselves static.
  static std::vector<TDatabase*> list;
  return list;
}

bool RemotePath(const std::string& path) {
  // "/file", "C:/file" and "C:\file" are files; "host:path" and "host/port:path" servers.
  const size_t colon = path.find(':');
  if (colon == std::string::npos) return false;
  // A colon at index 1 followed by a slash is a drive letter: "C:/base.fdb" is a file, while
  // "srv:/data/base.fdb", with its colon at index 3, is on a server.
  return !(colon == 1 && path.size() > 2 && (path[2] == '/' || path[2] == '\\'));
}

bool NameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // The bytes from 0xC0 up are the Russian letters of Windows-1251, where the letter Yo sits apart
  // at 0xA8 and 0xB8.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

}  // namespace

TDatabase::TDatabase(std::string databaseName) : name_(std::move(databaseName)) { Components().push_back(this); }

TDatabase::~TDatabase() {
  // A destructor must not throw, and the erase below has to run whatever Close does, or Find would
  // return a dead component.
  try {
    Close();
  } catch (...) {
  }
  std::erase(Components(), this);
}

TDatabase* TDatabase::Find(std::string_view databaseName) {
  const auto& list = Components();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (AnsiSameText((*it)->name_, databaseName)) return *it;
  return nullptr;
}

void TDatabase::Open() {
  if (Connected()) return;
  // Reached with a borrowing still set when the lender has closed since; the component then goes
  // on with an attachment of its own.
  borrowed_ = nullptr;
  const auto alias = db::FindAlias(AliasName);
  if (!alias) throw db::TDbError(FromUtf8("Неизвестный алиас базы данных: \"") + AliasName + "\"");
  std::string user = alias->user;
  // The loop does not stop at a match, so the last non-empty "USER NAME" wins; an empty one leaves
  // the alias's account in force.
  for (const auto& [key, value] : Params)
    if (AnsiSameText(key, "USER NAME") && !value.empty()) user = value;
  std::unique_ptr<db::TDbConnection> connection;
  if (alias->driver == db::TDbDriver::Firebird) {
    connection = db::NewFirebirdConnection(alias->path, user, db::ReadAliasPassword(*alias), false, alias->role);
  } else {
    connection = db::NewConnection(alias->driver, alias->path, user, {});
  }
  // Opened before it is stored, so a failed attachment leaves the component closed.
  connection->Open();
  own_ = std::move(connection);
  remote_ = alias->driver == db::TDbDriver::Firebird && RemotePath(alias->path);
}

void TDatabase::Close() {
  borrowed_ = nullptr;
  if (own_) {
    // Taken out of own_ first, so the component already counts as closed if the connection's Close
    // throws.
    auto connection = std::move(own_);
    connection->Close();
  }
  remote_ = false;
}

bool TDatabase::Connected() const {
  if (borrowed_) return borrowed_->Connected();
  return own_ && own_->Connected();
}

void TDatabase::OpenOnHandle(int32_t nativeHandle, int32_t nativeTransaction) {
  Close();
  own_ = db::FirebirdConnectionInTransaction(nativeHandle, nativeTransaction);
}

void TDatabase::Borrow(TDatabase& other) {
  if (&other == this) return;
  // Closing before the check also rules out a ring: if other borrows from this component, directly
  // or through others, it now reads as not connected and the call throws, instead of Connection
  // recursing without end.
  Close();
  if (!other.Connected()) throw db::TDbError("database " + other.name_ + " is not open");
  borrowed_ = &other;
  remote_ = other.remote_;
}

db::TDbConnection& TDatabase::Connection() {
  if (borrowed_) return borrowed_->Connection();
  if (!own_ || !own_->Connected()) throw db::TDbError("database " + name_ + " is not open");
  return *own_;
}

bool TField::IsNull() const { return !value_ || value_->IsNull(); }
std::string TField::AsString() const { return value_ ? value_->AsText() : std::string(); }
int64_t TField::AsInteger() const {
  if (!value_ || value_->IsNull()) return 0;
  // Integers skip the double, which cannot hold every value above 2^53; other kinds go through it
  // and lose their fraction, 2.9 giving 2.
  if (value_->kind == db::TDbValue::Kind::Integer) return value_->integer;
  return static_cast<int64_t>(value_->AsNumber());
}
double TField::AsFloat() const { return value_ ? value_->AsNumber() : 0.0; }

std::pair<std::string, std::vector<std::string>> PositionalParameters(std::string_view sql) {
  std::string out;
  std::vector<std::string> names;
  for (size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    // A doubled quote needs no case of its own: 'it''s' is copied as two adjacent literals. An
    // unclosed literal runs to the end of the text.
    if (c == '\'' || c == '"') {
      const size_t end = sql.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const size_t end = std::min(sql.find('\n', i), sql.size());
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      const size_t stop = end == std::string_view::npos ? sql.size() : end + 2;
      out.append(sql.substr(i, stop - i));
      // A name cannot begin with a digit. "A = :KOD or B = :KOD" becomes "A = ? or B = ?" with KOD
      // listed twice, one entry per place.
      i = stop;
    } else if (c == ':' && i + 1 < sql.size() && NameChar(sql[i + 1]) && !(sql[i + 1] >= '0' && sql[i + 1] <= '9')) {
      size_t end = i + 1;
      while (end < sql.size() && NameChar(sql[end])) ++end;
      names.emplace_back(sql.substr(i + 1, end - i - 1));
      out += '?';
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return {std::move(out), std::move(names)};
}

void TQuery::SetSQL(std::initializer_list<std::string_view> lines) {
  Close();
  SQL.assign(lines.begin(), lines.end());
}

void TQuery::Prepare() {
  std::string text;
  for (size_t i = 0; i < SQL.size(); ++i) text += (i ? "\n" : "") + SQL[i];
  // ParamByName, Open and ExecSQL all come through here, so unchanged text must keep the values
  // already set.
  if (text == prepared_ && !positional_.empty()) return;
  auto [positional, names] = PositionalParameters(text);
  std::map<std::string, TParam> params;
  order_.clear();
  for (const std::string& n : names) {
    std::string key = AnsiUpperCase(n);
    // A value set under the old text carries over when the new text has the same name; names no
    // longer used are dropped. The map is rebuilt, so references from ParamByName do not survive a
    // change of text.
    if (auto it = params_.find(key); it != params_.end()) params[key] = it->second;
    params.try_emplace(key);
    order_.push_back(std::move(key));
  }
  params_ = std::move(params);
  prepared_ = std::move(text);
  positional_ = std::move(positional);
}

TParam& TQuery::ParamByName(std::string_view name) {
  Prepare();
  const auto it = params_.find(AnsiUpperCase(name));
  if (it == params_.end()) throw db::TDbError("Parameter '" + std::string(name) + "' not found");
  return it->second;
}

std::vector<db::TDbValue> TQuery::Values() const {
  std::vector<db::TDbValue> values;
  for (const std::string& n : order_) values.push_back(params_.at(n).value);
  return values;
}

db::TDbConnection& TQuery::Target() const {
  TDatabase* database = TDatabase::Find(DatabaseName);
  if (!database) throw db::TDbError("Unknown database: " + DatabaseName);
  return database->Connection();
}

namespace {

// The engine's refusal of a duplicate key reads as the Database Engine's did, so that callers
// that look for "Key violation" find it.
template <class Run>
auto KeyViolationsNamed(Run&& run) {
  try {
    return run();
  } catch (const db::TDbError& e) {
    const std::string text = e.what();
    if (text.find("violation of PRIMARY or UNIQUE KEY constraint") != std::string::npos ||
        text.find("UNIQUE constraint failed") != std::string::npos)
      throw db::TDbError("Key violation.\n" + text);
    throw;
  }
}

}  // namespace

void TQuery::Open() {
  Close();
  Prepare();
  // The query was closed first, so a failure here leaves it inactive and without rows.
  result_ = KeyViolationsNamed([&] { return Target().Query(positional_, Values()); });
  fields_.clear();
  for (const auto& f : result_.fields) {
    TField field;
    field.name_ = f.name;
    field.type_ = f.type;
    fields_.push_back(std::move(field));
  }
  row_ = 0;
  active_ = true;
}

int64_t TQuery::ExecSQL() {
  Close();
  Prepare();
  return KeyViolationsNamed([&] { return Target().Execute(positional_, Values()); });
}

void TQuery::Close() {
  // The prepared text and the parameter values stay, so a later Open runs with them again.
  active_ = false;
  result_ = {};
  fields_.clear();
  row_ = 0;
}

void TQuery::Next() {
  if (!Eof()) ++row_;
}

const TField* TQuery::FindField(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (!AnsiSameText(fields_[i].name_, name)) continue;
    // The field entry is shared and rebound at each lookup: after Next, a field obtained earlier
    // still shows the old row until its name is looked up again. Past the last row it reads as
    // null.
    fields_[i].value_ = row_ < result_.rows.size() && i < result_.rows[row_].size() ? &result_.rows[row_][i] : nullptr;
    return &fields_[i];
  }
  return nullptr;
}

const TField& TQuery::FieldByName(std::string_view name) const {
  if (const TField* f = FindField(name)) return *f;
  throw db::TDbError("Field '" + std::string(name) + "' not found");
}

}  // namespace kv::platform::bde
