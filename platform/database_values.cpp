/*
 * Turns stored values into numbers and text, names field types, and checks identifiers before they
 * enter SQL. It also gives connections that do not override Prepare a plain fallback: the
 * statement keeps the text and hands it back to the connection on each run. The conversions report
 * no error: text that is no number counts as 0 and null becomes empty text, whereas a bad
 * identifier throws.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/database.h"

namespace kv::platform::db {

namespace {

// Indexed by the field type's number in FieldTypeName, so the order is fixed.
constexpr std::string_view kTypeNames[] = {
    "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD",
    "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic",
    "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString",
    "Largeint", "ADT", "Array", "Reference", "DataSet", "OraBlob", "OraClob", "Variant",
    "Interface", "IDispatch", "Guid"};

bool IdentifierByte(unsigned char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  if (c >= 0xC0 || c == 0xA8 || c == 0xB8) return true;  // Cyrillic letters of 1251
  return !first && ((c >= '0' && c <= '9') || c == '$');
}

// The text run again through its connection.
class TTextStatement final : public TDbStatement {
 public:
  TTextStatement(TDbConnection* c, std::string sql) : c_(c), sql_(std::move(sql)) {}
  int64_t Execute(const std::vector<TDbValue>& params) override { return c_->Execute(sql_, params); }
  TDbResult Query(const std::vector<TDbValue>& params) override { return c_->Query(sql_, params); }
  TDbValue InsertReturningRowId(const std::vector<TDbValue>& params) override {
    return c_->InsertReturningRowId(sql_, params);
  }

 private:
  // Not owned; the connection must outlive this statement.
  TDbConnection* c_;
  std::string sql_;
};

}  // namespace

std::unique_ptr<TDbStatement> TDbConnection::Prepare(std::string sql, bool) {
  return std::make_unique<TTextStatement>(this, std::move(sql));
}

std::string_view FieldTypeName(int type) {
  // A number outside the table gives an empty name.
  if (type < 0 || type >= static_cast<int>(std::size(kTypeNames))) return {};
  return kTypeNames[type];
}

double TDbValue::AsNumber() const {
  switch (kind) {
    case Kind::Integer: return static_cast<double>(integer);
    case Kind::Real: return real;
    case Kind::Text: {
      std::string_view t = text;
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      // from_chars does not accept a leading plus.
      if (!t.empty() && t.front() == '+') t.remove_prefix(1);
      double v = 0;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      // The whole text must be a number: " +12.5 " gives 12.5, "12abc" gives 0.
      return ec == std::errc() && p == t.data() + t.size() ? v : 0;
    }
    default: return 0;
  }
}

std::string TDbValue::AsText() const {
  switch (kind) {
    case Kind::Integer: return std::to_string(integer);
    case Kind::Real: {
      char buf[40];
      // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3.
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, real, std::chars_format::general, 15);
      return ec == std::errc() ? std::string(buf, p) : std::string();
    }
    case Kind::Text: return text;
    default: return {};
  }
}

std::string CheckedIdentifier(std::string_view name) {
  // At most 63 bytes, not starting with a digit or $: "a1" passes, "1a" does not.
  bool ok = !name.empty() && name.size() <= 63;
  for (size_t i = 0; ok && i < name.size(); ++i)
    ok = IdentifierByte(static_cast<unsigned char>(name[i]), i == 0);
  if (!ok) throw TDbError(FromUtf8("Недопустимое имя: ") + std::string(name.substr(0, 80)));
  return std::string(name);
}

}  // namespace kv::platform::db
