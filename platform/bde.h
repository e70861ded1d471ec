#pragma once
// The Borland Database Engine as the process-planning libraries use it, over the platform's
// database layer (database.h): database components known by their database name, and
// queries bound to such a name, with ":NAME" parameters and fields read by name.
//
//   TDatabase db("RepTav");  db.AliasName = "PLANNING";  db.Open();
//   TQuery q;  q.DatabaseName = "RepTav";
//   q.SetSQL({"select u.* from DEF_USERS u", "where u.KOD_USER = :KOD_USER"});
//   q.ParamByName("KOD_USER").AsString("ADMIN");  q.Open();
//   for (; !q.Eof(); q.Next()) ... q.FieldByName("NAME_USER").AsString() ...
//
// The alias names an entry of the alias table (database_aliases.h); its account is the entry's
// `User` unless the component's "USER NAME" parameter gives one, and its password is read from
// the entry's `PasswordFile` when the component opens, used for the attachment and not kept.
// Every failure is a db::TDbError with the engine's message.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/database.h"

namespace kv::platform::bde {

class TDatabase {
 public:
  // Known by `databaseName` (letter case ignored) to every query of the process while it lives;
  // a later component of the same name hides an earlier one until it goes.
  explicit TDatabase(std::string databaseName);
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  const std::string& DatabaseName() const { return name_; }
  std::string AliasName;
  // Engine parameters by name: "USER NAME" is taken; a password is never a parameter.
  std::vector<std::pair<std::string, std::string>> Params;
  bool LoginPrompt = false;

  void Open();
  // Also ends a borrowing.
  void Close();
  bool Connected() const;
  // Works on `other`'s open attachment from now on, until Close; `other` must outlive that.
  void Borrow(TDatabase& other);
  // Works on the open Firebird attachment of that native handle (a numbered database's) until
  // Close, which leaves the attachment open; with a transaction handle (not -1), in that open
  // transaction, which Close leaves open too.
  void OpenOnHandle(int32_t nativeHandle, int32_t nativeTransaction = -1);
  // The open attachment; throws when the component is closed.
  db::TDbConnection& Connection();
  // Whether the attachment reaches a server ("host:path" or "host/port:path") rather than a file
  // opened with the embedded engine or a local table folder.
  bool Remote() const { return remote_; }

  static TDatabase* Find(std::string_view databaseName);

 private:
  std::string name_;
  std::unique_ptr<db::TDbConnection> own_;
  TDatabase* borrowed_ = nullptr;
  bool remote_ = false;
};

class TParam {
 public:
  void AsString(std::string text) { value = db::TDbValue::Of(std::move(text)); }
  void AsInteger(int64_t v) { value = db::TDbValue::Of(v); }
  void AsFloat(double v) { value = db::TDbValue::Of(v); }
  // "dd.mm.yyyy", or with " hh:mm:ss" after it.
  void AsDateTime(std::string text) { value = db::TDbValue::Of(std::move(text)); }
  // Bytes for a blob parameter.
  void AsBlob(std::string bytes) { value = db::TDbValue::Of(std::move(bytes)); }
  void Clear() { value = {}; }
  db::TDbValue value;
};

class TField {
 public:
  const std::string& FieldName() const { return name_; }
  db::TFieldType DataType() const { return type_; }
  bool IsNull() const;
  // Null reads as "", 0 and the empty blob.
  std::string AsString() const;
  int64_t AsInteger() const;
  double AsFloat() const;
  std::string AsBytes() const { return AsString(); }

 private:
  friend class TQuery;
  std::string name_;
  db::TFieldType type_ = db::TFieldType::Unknown;
  const db::TDbValue* value_ = nullptr;
};

class TQuery {
 public:
  std::string DatabaseName;
  // The statement's lines, joined by line breaks.
  std::vector<std::string> SQL;
  void SetSQL(std::initializer_list<std::string_view> lines);

  // The parameter of that name in the statement (letter case ignored); throws for a name the
  // statement does not have.
  TParam& ParamByName(std::string_view name);

  // Runs a statement that gives rows and stands on the first.
  void Open();
  // Runs one that gives none; the rows it changed.
  int64_t ExecSQL();
  void Close();
  bool Active() const { return active_; }
  bool Eof() const { return !active_ || row_ >= result_.rows.size(); }
  void Next();
  void First() { row_ = 0; }
  int RecordCount() const { return static_cast<int>(result_.rows.size()); }

  // Of the current row; throws for a name the result does not have.
  const TField& FieldByName(std::string_view name) const;
  const TField* FindField(std::string_view name) const;

 private:
  void Prepare();
  std::vector<db::TDbValue> Values() const;
  db::TDbConnection& Target() const;

  std::string prepared_;        // the text the parameters were read from
  std::string positional_;      // the same with "?" for each parameter
  std::vector<std::string> order_;  // parameter names in their places, upper case
  std::map<std::string, TParam> params_;
  db::TDbResult result_;
  size_t row_ = 0;
  bool active_ = false;
  mutable std::vector<TField> fields_;
};

// The text with each ":NAME" outside literals, quoted names and comments replaced by "?", and
// the names in their order (as written).
std::pair<std::string, std::vector<std::string>> PositionalParameters(std::string_view sql);

}  // namespace kv::platform::bde
