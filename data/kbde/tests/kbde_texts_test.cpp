// Connection texts, number texts and field type names of the KBDE module.
#include <gtest/gtest.h>

#include "data/kbde/kbde_connection.h"
#include "data/kbde/kbde_statement.h"
#include "platform/database.h"
#include "platform/database_aliases.h"

namespace kv::kbde {
namespace {

namespace db = platform::db;

// Each row gives a text and the parts it must split into. "BDE SHOP" fills two of them: the whole
// text stays the database and SHOP becomes the alias. The ADO prefix alone decides nothing, since
// "ADO x" falls back to Bde with its full text as the database.
TEST(KbdeConnectionText, PrefixesAndTrimming) {
  struct Case {
    const char* text;
    TBackEnd backEnd;
    const char* database;
    const char* alias;
    const char* ado;
  } cases[] = {
      {"IB   base.fdb  ", TBackEnd::InterBase, "base.fdb", "", ""},
      {"  IB host:/d/b.fdb", TBackEnd::InterBase, "host:/d/b.fdb", "", ""},
      {"ib base.fdb", TBackEnd::Bde, "ib base.fdb", "", ""},  // lower case is no prefix
      {"BDE SHOP", TBackEnd::Bde, "BDE SHOP", "SHOP", ""},
      {"ADO Provider=X;Data Source=y", TBackEnd::Ado, "", "", "Provider=X;Data Source=y"},
      {"ADO DATA SOURCE", TBackEnd::Ado, "", "", "DATA SOURCE"},
      {"ADO data source", TBackEnd::Bde, "ADO data source", "", ""},  // the words count in upper case only
      {"ADO x", TBackEnd::Bde, "ADO x", "", ""},
      {"plain", TBackEnd::Bde, "plain", "", ""},
  };
  for (const Case& c : cases) {
    const TConnectionSpec s = KbdeClassifyConnectionText(c.text);
    EXPECT_EQ(s.BackEnd, c.backEnd) << c.text;
    EXPECT_EQ(s.Database, c.database) << c.text;
    EXPECT_EQ(s.Alias, c.alias) << c.text;
    EXPECT_EQ(s.AdoText, c.ado) << c.text;
  }
}

TEST(KbdeConnectionText, AdoValuesCannotAddKeys) {
  // A password holding ";Data Source=..." stays a password.
  const std::string password = "x;Data Source=/etc/other.fdb";
  // Unquoted, the semicolon in the password would end the value and start a second Data Source
  // pair. The lookup of "data source" also shows that keys are found whatever their case.
  const std::string text = "Data Source=base.fdb;Password=" + db::QuoteConnectionValue(password);
  const db::TConnectionPairs pairs = db::ParseConnectionString(text);
  EXPECT_EQ(db::ConnectionValue(pairs, "data source"), "base.fdb");
  EXPECT_EQ(db::ConnectionValue(pairs, "Password"), password);
  EXPECT_EQ(db::QuoteConnectionValue("plain"), "plain");
  // Values with the blanks and tabs the reader skips come back whole.
  for (const std::string value : {" lead", "\tlead", "trail ", "\t"}) {
    // The size check matters as much as the value: a badly quoted blank or tab could also show up
    // as a missing or an extra pair.
    const db::TConnectionPairs back = db::ParseConnectionString("K=" + db::QuoteConnectionValue(value));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].second, value);
  }
  // Inside quotes a doubled quote stands for one and a semicolon is plain text. Blanks before the
  // separator and before the next key are skipped.
  EXPECT_EQ(db::ConnectionValue(db::ParseConnectionString("A='it''s; here' ; B=2"), "a"), "it's; here");
  // An unclosed quote and a piece without "=" both throw, so a caller never gets a partly read
  // list.
  EXPECT_THROW(db::ParseConnectionString("A=\"open"), db::TDbError);
  EXPECT_THROW(db::ParseConnectionString("novalue"), db::TDbError);
}

TEST(KbdeNumberText, ElevenDigits) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {1.0 / 3, 11, "0.33333333333"},
      {2.0 / 3, 11, "0.66666666667"},
      {1e20, 11, "100000000000000000000"},
      {1.5e15, 11, "1500000000000000"},
      {12345, 11, "12345"},
      {0.00123, 11, "0.00123"},
      {0, 11, "0"},
      {-2.5, 11, "-2.5"},
      {99999999999.9, 11, "100000000000"},  // every kept digit a nine
      {0.0999999999999, 11, "0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(KbdeNumberText(c.value, c.digits), c.text) << c.value;
}

// Numbers outside 0 to 35 give an empty text on both sides and do not throw. That is distinct from
// number 0, whose name is "Unknown".
TEST(KbdeFieldTypes, NamesByNumber) {
  EXPECT_EQ(db::FieldTypeName(0), "Unknown");
  EXPECT_EQ(db::FieldTypeName(1), "String");
  EXPECT_EQ(db::FieldTypeName(14), "AutoInc");
  EXPECT_EQ(db::FieldTypeName(25), "Largeint");
  EXPECT_EQ(db::FieldTypeName(35), "Guid");
  EXPECT_EQ(db::FieldTypeName(36), "");
  EXPECT_EQ(db::FieldTypeName(-1), "");
}

// A name comes back unchanged or the call throws; it is never repaired. Digits and underscores are
// accepted, but not a digit in first place.
TEST(KbdeIdentifiers, OnlyPlainNamesReachSql) {
  EXPECT_EQ(db::CheckedIdentifier("parts_2"), "parts_2");
  EXPECT_EQ(db::CheckedIdentifier("\xC4\xE5\xF2\xE0\xEB\xE8"), "\xC4\xE5\xF2\xE0\xEB\xE8");  // Cyrillic letters
  for (const char* bad : {"", "2parts", "parts; drop table x", "a\"b", "a b", "a-b"})
    EXPECT_THROW(db::CheckedIdentifier(bad), db::TDbError) << bad;
}

}  // namespace
}  // namespace kv::kbde
