// The grid viewer: the query texts that sorting and filtering make (one ORDER BY, the filter
// section before it and replaced, values bound, names checked), the qualifier and hidden-field
// rules, and the viewer on a copy of the process-planning database: sorting, a quoted value
// found, FIELD_DIC captions, DBGrid.ini read back, and a program calling it through RUNDLL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "planning/common/button_row.h"
#include "planning/common/grid_query.h"
#include "planning/common/grid_viewer.h"
#include "planning/common/tests/scenes/window_scenes.h"
#include "planning/common/tests/windows/program_run.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

// The qualifier comes back in capitals with its dot, or empty when the field stands bare or the
// text is no SELECT. With SELECT * it is taken from the WHERE part. In the last case KOD_ZAG gives
// B., so a.KOD, whose name is only the beginning of it, must not count as a match.
TEST(GridQuery, TableQualifiers) {
  struct TCase {
    const char* Query;
    const char* Field;
    const char* Qualifier;
  };
  for (const TCase& c : {TCase{"SELECT T.NAME, T.KOD FROM TOOLS T", "NAME", "T."},
                         TCase{"select t.name from tools t", "NAME", "T."},
                         TCase{"SELECT NAME FROM TOOLS", "NAME", ""},
                         TCase{"SELECT * FROM TOOLS T WHERE T.KOD = 1", "KOD", "T."},  // from the query text
                         TCase{"UPDATE T SET T.NAME = 1", "NAME", ""},
                         TCase{"SELECT a.KOD, b.KOD_ZAG FROM A a, B b", "KOD_ZAG", "B."}})
    EXPECT_EQ(TableQualifier(c.Query, c.Field), c.Qualifier) << c.Query;
}

// The first argument is the list of hidden names. A field is hidden when its name is found there
// followed by a comma or the end of the text; what stands before it is not looked at. So FULLNAME
// hides NAME, and a blank after a comma does no harm, but NAMES does not hide NAME because an S
// follows.
TEST(GridQuery, HiddenFieldsAreSubstringTests) {
  EXPECT_TRUE(HiddenByText("NAME", "NAME"));
  EXPECT_TRUE(HiddenByText("A,NAME", "A"));
  EXPECT_TRUE(HiddenByText("A,NAME", "NAME"));
  EXPECT_TRUE(HiddenByText("FULLNAME,X", "NAME")) << "kept as the rule gives it";
  EXPECT_TRUE(HiddenByText("X, NAME", "NAME"));
  EXPECT_FALSE(HiddenByText("name", "NAME")) << "letter case counts";
  EXPECT_FALSE(HiddenByText("NAMES", "NAME"));
}

TEST(GridQuery, SortingLeavesOneOrderByAndChecksTheNames) {
  const std::string q = "SELECT T.A, T.B FROM T";
  const std::string once = WithOrderBy(q, {{"T.A", false}});
  EXPECT_EQ(once, "SELECT T.A, T.B FROM T ORDER BY T.A");
  // The text before the old clause keeps its blank.
  const std::string twice = WithOrderBy(once, {{"T.A", true}, {"T.B", false}});
  // The two blanks are one left from the text before the old clause and one that the new clause
  // brings. A descending mark adds DESC and a blank, which is why a blank stands before the comma.
  // Callers that compare query texts depend on this exact spacing.
  EXPECT_EQ(twice, "SELECT T.A, T.B FROM T  ORDER BY T.A DESC , T.B");
  EXPECT_EQ(WithOrderBy(twice, {}), "SELECT T.A, T.B FROM T  ") << "no marks: no clause";
  // Column names go into the query as text and cannot be bound like values, so whatever is not a
  // name with at most one qualifier is refused by throwing. A leading digit, a second dot, a blank
  // or an empty name is enough; Cyrillic letters are accepted.
  for (const char* bad : {"T.A; DROP TABLE T", "A B", "1A", "T.A.B", "A--", ""})
    EXPECT_THROW(WithOrderBy(q, {{bad, false}}), std::runtime_error) << bad;
  EXPECT_TRUE(IsCheckedOrigin(FromUtf8("Т.ИМЯ")));
}

TEST(GridQuery, TheFilterSectionGoesBeforeOrderByAndIsReplaced) {
  // An empty filter text adds no condition, so A is missing. A % in the text turns the comparison
  // into LIKE. The values keep the order of their question marks, which binding relies on.
  const TFilterCondition c = FilterCondition({{"A", "", false}, {"T.B", "x'y", false}, {"T.C", "ab%", false},
                                              {"N", "5", true}});
  EXPECT_EQ(c.Text, "(T.B = ?) AND (T.C LIKE ?) AND (N = ?)");
  EXPECT_EQ(c.Values, (std::vector<std::string>{"x'y", "ab%", "5"})) << "values are bound, quotes and all";
  const std::string q = "SELECT * FROM T WHERE A = 1 ORDER BY B";
  // The two comment marks enclose the section so that a later call can find it, replace it or,
  // with an empty condition, take it out and get the first query back to the letter. The section
  // begins with AND where the query has a WHERE and brings its own WHERE where it has none. It
  // goes before GROUP BY as well as ORDER BY.
  const std::string once = WithFilter(q, "(B = ?)");
  EXPECT_EQ(once, "SELECT * FROM T WHERE A = 1 /*<FILTER>*/AND (B = ?)/*</FILTER>*/ORDER BY B");
  EXPECT_EQ(WithFilter(once, "(C = ?)"), "SELECT * FROM T WHERE A = 1 /*<FILTER>*/AND (C = ?)/*</FILTER>*/ORDER BY B");
  EXPECT_EQ(WithFilter(once, ""), q);
  EXPECT_EQ(WithFilter("SELECT * FROM T", "(B = ?)"), "SELECT * FROM T/*<FILTER>*/WHERE (B = ?)/*</FILTER>*/");
  EXPECT_EQ(WithFilter("SELECT K, COUNT(*) FROM T GROUP BY K ORDER BY K", "(K = ?)"),
            "SELECT K, COUNT(*) FROM T /*<FILTER>*/WHERE (K = ?)/*</FILTER>*/GROUP BY K ORDER BY K");
  EXPECT_THROW(FilterCondition({{"A) OR (1=1", "x", false}}), std::runtime_error);
}

TEST(GridViewer, TheFindButtonNamesItsKey) {
  TfrmDBGrid w;
  EXPECT_EQ(w.ButtonHint(FromUtf8("Поиск")), FromUtf8("Поиск (Ctrl+F)"));
}

TEST(ButtonRow, CaptionsAndMetrics) {
  // Captions are parted by commas and trimmed. An empty one between commas is kept and so keeps
  // its place in the numbering, while the comma at the end adds none.
  EXPECT_EQ(ButtonCaptions(" OK , ,Cancel,"), (std::vector<std::string>{"OK", "", "Cancel"}));
  EXPECT_TRUE(ButtonCaptions("").empty());
  const TButtonRowMetrics m = ButtonRowMetrics({"OK"}, platform::TFont{});
  // One width serves the whole row, so a single long caption widens it for the short OK too.
  const TButtonRowMetrics wide = ButtonRowMetrics({"OK", std::string(40, 'W')}, platform::TFont{});
  EXPECT_GT(m.Width, 40);
  EXPECT_GT(m.Spacing, 0);
  EXPECT_GT(wide.Width, m.Width) << "the widest caption plus 12";
}

// A copy of the schema's database with a few FIELD_DIC rows, named by the alias PLANNING.
class GridViewerDatabase : public ::testing::Test {
 protected:
  // MakeGridDatabase answers with an empty text when it succeeds; anything else is printed by the
  // failed assertion and the test's body is skipped.
  void SetUp() override { ASSERT_EQ(test::MakeGridDatabase(dir_.path()), ""); }
  // Environment variables outlive a test, so the two are cleared to keep the next one from being
  // led to this test's folder, which is removed with dir_.
  void TearDown() override {
    unsetenv("KV_DB_ALIASES");
    unsetenv("TMPDIR");
  }
  static constexpr const char* kSql = "SELECT F.KOD_FIELD, F.NAME_FIELD, F.FIELD_WIDTH FROM FIELD_DIC F";
  kv::test::TempDir dir_;
};

TEST_F(GridViewerDatabase, SortingFilteringAndTheLayoutFile) {
  TfrmDBGrid w;
  // The query must be open before the origins can be set, and the columns are shown after that.
  // The clicks below write each column's origin into ORDER BY.
  ASSERT_TRUE(w.Open("PLANNING", "", kSql));
  w.SetOrigins();
  w.ShowColumns();
  ASSERT_EQ(w.Columns().size(), 3u);
  EXPECT_EQ(w.Columns()[1].Origin, "F.NAME_FIELD");
  w.ClickTitle(1);  // NAME_FIELD ascending
  w.ClickTitle(1);  // descending
  // The clause follows the order of the clicks, not of the columns: NAME_FIELD comes first
  // although KOD_FIELD stands to its left.
  w.ClickTitle(0);  // then KOD_FIELD ascending
  const auto count = [](const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(w.Sql(), "ORDER BY"), 1) << w.Sql();
  EXPECT_TRUE(w.Sql().ends_with(" ORDER BY F.NAME_FIELD DESC , F.KOD_FIELD")) << w.Sql();
  w.Dataset().First();
  EXPECT_EQ(w.Dataset().ValueByName("NAME_FIELD").AsText(), FromUtf8("Название")) << "the greatest first";
  // A filter value with a quote finds its row; applying again replaces the section.
  w.SetShowFilter(true);
  // The name is typed as an SQL literal, in quotes with the inner quote doubled, and must still
  // find the one row that holds it.
  w.FilterEdits()[1]->SetText("'O''Brien'");
  w.SetApplyFilter(true);
  EXPECT_EQ(w.Dataset().RecordCount(), 1);
  EXPECT_EQ(w.Dataset().ValueByName("KOD_FIELD").AsText(), "A1");
  w.FilterEdits()[1]->SetText("B%");
  // New text in a filter edit does not change the query by itself; ApplyFilter builds it again.
  // The % now makes the condition a LIKE, and the sorting chosen before stays behind the section.
  w.ApplyFilter();
  EXPECT_EQ(count(w.Sql(), "/*<FILTER>*/"), 1) << w.Sql();
  EXPECT_NE(w.Sql().find("/*<FILTER>*/WHERE (F.NAME_FIELD LIKE ?)/*</FILTER>*/ORDER BY F.NAME_FIELD DESC"),
            std::string::npos)
      << w.Sql();
  EXPECT_EQ(w.Dataset().RecordCount(), 2);
  // Released: the query goes without it, the filter row keeps the text.
  w.SetApplyFilter(false);
  // Looks for the bare word, so the marks must be gone along with the condition. The 5 rows below
  // are the whole table again.
  EXPECT_EQ(w.Sql().find("FILTER"), std::string::npos);
  EXPECT_EQ(w.FilterEdits()[1]->Text(), "B%");
  EXPECT_EQ(w.Dataset().RecordCount(), 5);
  // Ctrl+F's search: the first row from the current one that shows the text in any case.
  w.Dataset().First();
  // The search begins at the current row, so First goes before it. A failed search must not move
  // the row, which the next two checks show with C3.
  EXPECT_TRUE(w.Find("bush"));
  EXPECT_EQ(w.Dataset().ValueByName("KOD_FIELD").AsText(), "C3");
  EXPECT_FALSE(w.Find("nothing like it"));
  EXPECT_EQ(w.Dataset().ValueByName("KOD_FIELD").AsText(), "C3") << "the row stays";

  platform::IniFile ini;
  // The viewer is still alive here, so the file must already have been written while it was in
  // use, not when it closes.
  ASSERT_TRUE(ini.Load(dir_ / "DBGrid.ini"));
  for (const char* section : {"GridLayout", "ColumnsLayout", "Columns", "Origin", "Filter"})
    EXPECT_TRUE(ini.SectionExists(section)) << section;
  EXPECT_EQ(ini.ReadString("Origin", "NAME_FIELD", ""), "F.NAME_FIELD");
  EXPECT_EQ(ini.ReadString("Columns", "NAME_FIELD", ""), "NAME_FIELD");
  EXPECT_EQ(ini.ReadString("Filter", "NAME_FIELDFilter", ""), "B%");
  // The sort mark 2 stands for descending, after the two clicks on this column's title. The filter
  // text B% is in the file too, although the filter was released before.
  EXPECT_EQ(ini.ReadString("ColumnsLayout", "NAME_FIELD", ""), "90,2,1") << "width, sort mark, visible";
  const std::string text = kv::test::ReadFileBytes(dir_ / "DBGrid.ini");
  EXPECT_EQ(text.find("PASSWORD"), std::string::npos);
}

TEST_F(GridViewerDatabase, CaptionsFromTheDictionaryHideFieldsWithoutARow) {
  TfrmDBGrid w;
  // FIELD_DIC plays both parts here: it is the table shown and the dictionary that the captions
  // and widths come from. KOD_FIELD and NAME_FIELD have rows describing them, FIELD_WIDTH has
  // none.
  ASSERT_TRUE(w.Open("PLANNING", "", "SELECT KOD_FIELD, NAME_FIELD, FIELD_WIDTH FROM FIELD_DIC"));
  w.CaptionsFromDictionary();
  EXPECT_EQ(w.Columns()[0].Title, FromUtf8("Код поля"));
  EXPECT_EQ(w.Columns()[1].Width, 160);
  EXPECT_FALSE(w.Columns()[2].Visible) << "FIELD_WIDTH has no row";
}

TEST_F(GridViewerDatabase, TheGridWithItsFilterRowAndSortMarkers) {
  EXPECT_TRUE(kv::test::MatchesGolden(test::GridScene()->Picture(), "planning_windows_grid.png"));
}

// The program comes in three pieces so that the last run can change the query in the middle one
// alone. After the window has closed, the accessors still read the row it was left on, until
// DestroyDBGrid, after which the count is 0. Field number 4 lies past the three fields and gives
// an empty name, and FieldExists ignores letter case.
TEST_F(GridViewerDatabase, AProgramShowsTheGridAndReadsTheRowItLeft) {
  test::TProgramRun run;
  const std::string head = R"(SYSTEM SETS
DEFINE STRUCT 1: "Caption" = STRING 40, "Width" = INTEGER
STRUCT 1, 2: "Caption" = "Имя"
STRUCT 1, 2: "Width" = 200
NN : INTEGER
SS : INTEGER
ZZ : INTEGER
II : INTEGER
SS = 1
ZZ = 0
R$ = "x"
V$ = ""
)";
  // FIELD_WIDTH is passed as hidden, yet GetFieldCount still gives 3: hiding a column does not
  // take its field out of the count.
  const std::string show = std::string("RUNDLL \"KavCommon.dll\":ShowModalDBGrid(^R$, SS, ZZ, \"PLANNING\", \"\", \"") + kSql +
                           "\", \"FIELD_WIDTH\", \"Поля\", \"Выбрать, Отмена\", \"\")\n";
  const std::string read = R"(RUNDLL NN = "KavCommon.dll":GetFieldCount()
RUNDLL "KavCommon.dll":GetValueByField(^V$, "KOD_FIELD")
PRINT R$, "|", NN, "|", V$
II = 4
RUNDLL "KavCommon.dll":GetFieldName(^V$, II)
PRINT "[", V$, "]"
RUNDLL NN = "KavCommon.dll":FieldExists("name_field")
PRINT NN
RUNDLL "KavCommon.dll":DestroyDBGrid()
RUNDLL NN = "KavCommon.dll":GetFieldCount()
PRINT NN
END
)";
  const std::string env = "KV_DB_ALIASES='" + (dir_ / "aliases.ini").string() + "' TMPDIR='" + run.Dir().string() + "'";
  // The keys show the filter row, type B% into the name's edit, apply it, and sort by the name
  // twice, that is descending. Of the two rows left C3 comes first. The title is pressed as Имя,
  // the caption the structure gives to the second column. Without sorting or filter, the runs
  // below stay on the row KOD_FIELD.
  EXPECT_EQ(run.Run(head + show + read, env + " KV_KEYS='{Press Показать фильтр}{Tab}B%{Press Применить фильтр}{Press Имя}{Press Имя}{Press Выбрать}'"),
            "Выбрать|3|C3\n[]\n1\n0\n")
      << run.Errors();
  // The answer is the button's number counted from 1, so 2 is Отмена. Closing without a button
  // gives that same text.
  EXPECT_EQ(run.Run(head + show + read, env + " KV_ANSWERS='2'"), "Отмена|3|KOD_FIELD\n[]\n1\n0\n") << run.Errors();
  EXPECT_EQ(run.Run(head + show + read, env), "Отмена|3|KOD_FIELD\n[]\n1\n0\n") << "closed without a button\n"
                                                                                   << run.Errors();
  // No rows: no window, the accessors see the query's fields.
  std::string empty = show;
  // The 16 is the length of "FROM FIELD_DIC F", so the condition goes in right after the table. R$
  // then receives EmptyResultSet in place of a caption, the field count is still 3 and the value
  // read is empty.
  empty.replace(empty.find("FROM FIELD_DIC F"), 16, "FROM FIELD_DIC F WHERE 1 = 0");
  EXPECT_EQ(run.Run(head + empty + read, env), "EmptyResultSet|3|\n[]\n1\n0\n") << run.Errors();
}

}  // namespace
}  // namespace kv::planning
