// Conditions and sort lists of TABLE and CHANNEL: field names become quoted identifiers and
// values bound parameters, so nothing of the program's data becomes SQL text.
#include "core/error_byte.h"
#include "platform/codepage.h"
#include "data/kdb/kdb_statement.h"
#include "errors/kdb.h"

namespace kv::kdb {

namespace db = platform::db;

namespace {

bool Fail(uint8_t number, const std::string& text = {}) {
  KdbError(number, text);
  return false;
}

}  // namespace

// Takes operands from st.Pos and appends to c without clearing it, so c should arrive empty. After
// false it may hold a partial condition.
bool KdbBuildCondition(TKdbStatement& st, TKdbAccess& access, TCondition& c) {
  db::TDbConnection* conn = access.CurrentBase() ? access.CurrentBase()->Connection.get() : nullptr;
  auto quote = [&](const std::string& name) {
    // A name refused while quoting surfaces as an exception, which the catch below turns into
    // DatabaseError. Without a current base the name is checked and quoted here.
    return "t." + (conn ? conn->QuoteIdentifier(name) : "\"" + db::CheckedIdentifier(name) + "\"");
  };
  try {
    if (st.AtTag(kWordWhere)) {
      ++st.Pos;
      while (st.Has()) {
        if (st.AtTag(kWordSorted)) break;
        if (st.AtTag(kWordNot)) {
          // In SQL, NOT covers just the comparison after it, so a field name must follow at once;
          // a second NOT is refused.
          c.Sql += " NOT";
          ++st.Pos;
          if (!st.AtString()) return Fail(err::kdb::BadOperand);
        }
        if (!st.AtString()) return Fail(err::kdb::BadOperand);
        const std::string field = st.TakeString();
        c.Sql += " " + quote(field);
        if (!st.Has()) return Fail(err::kdb::ExpectedComparison);
        const int16_t op = st.Cell(st.Pos).Tag;
        // The semicolon stands for equality. A tag outside this list leaves text null and ends the
        // statement with ExpectedComparison.
        const char* text = op == kLess ? " <" : op == kGreater ? " >" : op == kNotEqual ? " <>" : op == kGreaterEqual ? " >="
                         : op == kLessEqual ? " <=" : op == kSemicolon ? " =" : op == kWordLike ? " LIKE"
                         : op == kNotLike ? " NOT LIKE" : nullptr;
        if (!text) return Fail(err::kdb::ExpectedComparison);
        const bool like = op == kWordLike || op == kNotLike;
        ++st.Pos;
        if (!st.Has()) return Fail(err::kdb::BadOperand);
        if (st.AtString()) {
          std::string value = st.TakeString();
          if (like) {
            // B*? becomes B%_. With the other comparisons both signs stay literal.
            for (char& ch : value) ch = ch == '*' ? '%' : ch == '?' ? '_' : ch;
          }
          // A value compared with a date field is bound as that date.
          std::string date;
          // The decision rests on the text alone: 1-2-2019 is bound as 01.02.2019 whatever the
          // column's type.
          if (!like && KdbDateText(value, date)) value = date;
          c.Params.push_back(db::TDbValue::Of(std::move(value)));
        } else if (st.AtNumber()) {
          if (like) return Fail(err::kdb::BadOperand);
          c.Params.push_back(db::TDbValue::Of(st.Cell(st.Pos++).Number()));
        } else {
          return Fail(err::kdb::BadOperand);
        }
        // One value has been pushed for this mark, so the order of the marks is the order of
        // c.Params.
        c.Sql += std::string(text) + " ?";
        if (!st.Has() || st.AtTag(kWordSorted)) break;
        if (st.AtTag(kAnd)) c.Sql += " AND";
        else if (st.AtTag(kOr)) c.Sql += " OR";
        else return Fail(err::kdb::UnknownStatement, platform::FromUtf8(" Должен быть AND или OR "));
        ++st.Pos;
        if (!st.Has()) return Fail(err::kdb::BadOperand);  // a condition cannot end in AND or OR
      }
    }
    if (st.AtTag(kWordSorted)) {
      ++st.Pos;
      bool first = true;
      // The list runs to the last operand, so only field names may follow SORTED. With no name
      // OrderBy stays empty and that is no error.
      while (st.Has()) {
        if (!st.AtString()) return Fail(err::kdb::BadOperand);
        c.OrderBy += (first ? "" : ", ") + quote(st.TakeString());
        first = false;
      }
    }
  } catch (const std::exception& e) {
    return Fail(err::kdb::DatabaseError, platform::FromUtf8(" Ошибка при подготовке SQL-запроса KDB ") + e.what());
  }
  return true;
}

}  // namespace kv::kdb
