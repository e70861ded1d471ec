// Exchange with plug-ins as a program runs it through kvrun: an export to a plug-in that takes
// the list (its load options from the option structure), a missing plug-in, refusals that store
// nothing, an edit stored back, and an import of an assembly with three ordered parts read back
// with isql-fb, the list queries and the release of the plug-in's list.
#include <gtest/gtest.h>

#include <sstream>

#include "planning/module/tests/planning_session.h"
#include "tests/support/build_path.h"

namespace kv::planning {
namespace {

// Joins the words of isql's output with single blanks, so that column padding, blank lines and
// line ends do not matter in a comparison: "A1   Gearbox", an empty line and "P1  Shaft" become
// "A1 Gearbox P1 Shaft". Leading blanks of a stored value are lost as well; empty output gives an
// empty string.
std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string word, joined;
  while (in >> word) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

TEST(TPExchangeProgram, ExportsImportsAndTheListQueries) {
  test::TPlanningDatabase db;
  int code = 0;
  // X1 and X2 are the only parts before the import, so a PART filter selects exactly two objects.
  // Z9 is a bolt and shows that the filter holds.
  const std::string out = db.Isql(test::ModelFixture() +
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X1', 'PART', 'Pin');\n"
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X2', 'PART', 'Key');\n"
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('Z9', 'BOLT', 'Other');\n"
                                      "commit;\n",
                                  &code);
  ASSERT_EQ(code, 0) << out;
  const std::string dir = kv::test::BuildPath("KV_TP_PLUGIN_DIR");
  // Gives the path with its double quotes, because the result is spliced into the program text as
  // a string literal.
  const auto plugin = [&](const char* name) { return "\"" + dir + "/" + name + ".dll\""; };
  // Structure 3 carries the alias, 4 the load options and 5 receives the mapped links. Row 3 of
  // structure 5 is given LinkOrder 9 beforehand: MapObjectToStruct has to overwrite it, and the 2
  // printed later proves that it did.
  const std::string program = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
OO : INTEGER
ZZ = 0
V$ = ""
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("ADMIN", "secret", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
DEFINE STRUCT 4: "loAll" = INTEGER, "loAttr" = INTEGER, "loDoc" = INTEGER, "loChild" = INTEGER, "loOwners" = INTEGER, "loChildRecursive" = INTEGER, "loLinkAttr" = INTEGER, "loSelfAttr" = INTEGER, "loOnlySpecifiedChild" = INTEGER
DEFINE STRUCT 5: "KOD_OWNERCLASS" = STRING 32, "KOD_OWNEROBJ" = STRING 32, "NAME_OWNEROBJ" = STRING 254, "SHOW_OWNERKOD" = INTEGER, "KOD_LINK" = STRING 32, "KOD_CLASS" = STRING 32, "KOD_OBJ" = STRING 32, "NAME_OBJ" = STRING 254, "LinkOrder" = INTEGER
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 4, 1: "loAttr" = 1
STRUCT 5, 3: "LinkOrder" = 9
STRUCT 4, 1: "loOnlySpecifiedChild" = 1
HH = 3
OO = 4
RUNDLL NN = "KavroTP.dll":kvExportTPObjectsEx(HH, OO, "o.KOD_CLASS = 'PART'", )" + plugin("TPtake") + R"()
PRINT NN
RUNDLL NN = "KavroTP.dll":ExportTPObjects(HH, "", )" + plugin("TPnosuch") + R"()
PRINT NN
RUNDLL NN = "KavroTP.dll":ExportTPObjects(HH, "o.KOD_OBJ = 'X1'", "./TPtake.dll")
PRINT NN
RUNDLL NN = "KavroTP.dll":ExportTPObjects(HH, "o.KOD_OBJ = 'X1'", )" + plugin("TPrefuse") + R"()
PRINT NN
RUNDLL NN = "KavroTP.dll":ExportImportTPObjects(HH, "o.KOD_CLASS = 'PART'", )" + plugin("TPrefuse") + R"()
PRINT NN
RUNDLL NN = "KavroTP.dll":ExportImportTPObjects(HH, "o.KOD_OBJ = 'X2'", )" + plugin("TPedit") + R"()
PRINT NN
RUNDLL NN = "KavroTP.dll":ImportKvKonstr(HH, )" + plugin("TPbuild") + R"()
PRINT NN
RUNDLL NN = "KavroTP.dll":ImportKvKonstr(HH, )" + plugin("TPbuild") + R"()
PRINT NN
RUNDLL NN = "KavroTP.dll":GetTPObjectListCount()
PRINT NN
ONE : INTEGER
TWO : INTEGER
ONE = 1
TWO = 2
RUNDLL "KavroTP.dll":GetObjectAttrValue(^V$, TWO, "MAT")
PRINT V$
RUNDLL "KavroTP.dll":GetObjectAttrValue(^V$, TWO, "NOSUCH")
PRINT "[", V$, "]"
RUNDLL "KavroTP.dll":GetLinkAttrValue(^V$, ONE, ONE, "POSITION")
PRINT V$
RUNDLL "KavroTP.dll":GetLinkObjectAttrValue(^V$, ONE, ONE, "MAT")
PRINT V$
HH = 5
RUNDLL NN = "KavroTP.dll":MapObjectToStruct(HH, ONE)
PRINT NN
PRINT STRUCT$(5, 1, "KOD_OWNEROBJ"), " ", STRUCT$(5, 1, "KOD_OBJ"), " ", STRUCT(5, 3, "LinkOrder"), " ", STRUCT$(5, 3, "NAME_OBJ")
RUNDLL "KavroTP.dll":DestroyTPObjectList()
RUNDLL NN = "KavroTP.dll":GetTPObjectListCount()
PRINT NN
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";
  const test::TProgramRun run = test::RunProgram(db.Folder(), "exchange.kav", program);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The first nine numbers are 2 parts exported, four failures (no such plug-in, a relative path
  // with no plug-in in the run's folder, two refusals), 1 object edited, 4 objects for each of the
  // two imports and 4 in the list. Object 2 is P1 while link 1 leads to P2: objects keep their own
  // order and links follow LinkOrder. After the release the list counts 0.
  EXPECT_EQ(run.out, "2\n-1\n-1\n-1\n-1\n1\n4\n4\n4\nsteel P1\n[]\n1\nsteel P2\n3\nA1 P2 2 Shaft\n0\n") << run.err;
  EXPECT_EQ(run.err, "") << "a missing plug-in and a refusal show nothing";
  // One line for each list that reached a plug-in. The first export passes structure 4 and its
  // objects show 100; those without an options structure show 111. The refusing plug-in notes its
  // list before it answers, so its two calls are here, while the two that found no plug-in left no
  // line. The two closing lines belong to the two imports' lists.
  EXPECT_EQ(kv::test::ReadFileBytes(db.Folder() / "plugin.txt"),
            "2 X1:100 X2:100\n1 X1:111\n2 X1:111 X2:111\n1 X2:111\ndestroyed\ndestroyed\n");
  // X1 went only to plug-ins that take or refuse and keeps its name; X2 was edited. The second
  // import added nothing twice: there are three links, numbered 0 to 2 in the order P2, P3, P1,
  // although the objects themselves sort P1, P2, P3.
  EXPECT_EQ(Words(db.Isql("set heading off;\n"
                          "select KOD_OBJ, NAME_OBJ from OBJ order by KOD_OBJ;\n"
                          "select KOD_OBJ, KOD_SUBOBJ, N_ from STRUCT_OBJ order by N_;\n"
                          "select KOD_OBJ, VALUE_ATTR from ATTR_OBJ where KOD_ATTR = 'MAT' order by KOD_OBJ;\n")),
            "A1 Gearbox P1 Shaft P2 Gear P3 Cover X1 Pin X2 Key edited Z9 Other "
            "A1 P2 0 A1 P3 1 A1 P1 2 "
            "P1 steel P1 P2 steel P2 P3 steel P3 X2 edited");
}

}  // namespace
}  // namespace kv::planning

namespace kv::planning {
namespace {

// A planner who may not see bolts nor create parts: the export leaves the bolts out, and the
// import fails at the first part with the rights message and writes no part.
TEST(TPExchangeProgram, RightsDecideWhatIsHandedOverAndStored) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() +
                                      "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, "
                                      "RIGHT_DELETE) values ('PL', 'BOLT', 0, 0, 0, 0);\n"
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X1', 'PART', 'Pin');\n"
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('Z9', 'BOLT', 'Hidden');\n"
                                      "commit;\n",
                                  &code);
  ASSERT_EQ(code, 0) << out;
  const std::string dir = kv::test::BuildPath("KV_TP_PLUGIN_DIR");
  // An empty filter selects every class, so it is the planner's rights alone that keep Z9 out of
  // the export.
  const test::TProgramRun run = test::RunProgram(db.Folder(), "rights.kav", R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("PL", "pw", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
HH = 3
RUNDLL NN = "KavroTP.dll":ExportTPObjects(HH, "", ")" + dir + R"(/TPtake.dll")
PRINT NN
RUNDLL NN = "KavroTP.dll":ImportKvKonstr(HH, ")" + dir + R"(/TPbuild.dll")
PRINT NN
RUNDLL NN = "KavroTP.dll":GetTPObjectListCount()
PRINT NN
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)");
  // 1 is X1 alone, -1 the failed import, and 0 shows that the failed import leaves no list behind
  // for the queries.
  EXPECT_EQ(run.out, "1\n-1\n0\n") << run.err;
  // The quoted word is the name of the class, not of the object that could not be created.
  EXPECT_NE(run.err.find("[Ошибка] У Вас нет прав на создание объекта типа \"Part\"."), std::string::npos)
      << "the failure box, as the run reports it: " << run.err;
  EXPECT_EQ(kv::test::ReadFileBytes(db.Folder() / "plugin.txt"), "1 X1:111\ndestroyed\n")
      << "the bolt is not handed over; after the failure the plug-in's list is destroyed";
  // The two objects are X1 and Z9 from the setup, there is no link, and the one part is X1.
  EXPECT_EQ(Words(db.Isql("set heading off;\nselect count(*) from OBJ;\nselect count(*) from STRUCT_OBJ;\n"
                          "select count(*) from OBJ where KOD_CLASS = 'PART';\n")),
            "2 0 1")
      << "the import is stored whole or not at all: not the assembly either, though the planner may create it";
}

// The planner may edit assemblies but not parts: the edited list fails at the part, and the
// assemblies stored before it are taken back with it.
TEST(TPExchangeProgram, AnEditedListIsStoredWholeOrNotAtAll) {
  test::TPlanningDatabase db;
  int code = 0;
  // X1 follows A1 and A2 by order of insertion, by key and by class name alike, so with any of
  // these orders at least two assemblies are stored before the part fails. Without them the test
  // could not tell a rollback from a store that never began.
  const std::string out = db.Isql(test::ModelFixture() +
                                      "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, "
                                      "RIGHT_DELETE) values ('PL', 'ASM', 1, 1, 1, 1);\n"
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A1', 'ASM', 'One');\n"
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A2', 'ASM', 'Two');\n"
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X1', 'PART', 'Pin');\n"
                                      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A3', 'ASM', 'Three');\n"
                                      "commit;\n",
                                  &code);
  ASSERT_EQ(code, 0) << out;
  const std::string dir = kv::test::BuildPath("KV_TP_PLUGIN_DIR");
  // The filter is empty so that assemblies and the part travel in one list; a list of assemblies
  // alone would not meet the missing right.
  const test::TProgramRun run = test::RunProgram(db.Folder(), "edit.kav", R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("PL", "pw", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
HH = 3
RUNDLL NN = "KavroTP.dll":ExportImportTPObjects(HH, "", ")" + dir + R"(/TPedit.dll")
PRINT NN
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)");
  // A single -1 stands for the whole list; the caller gets no count of the objects that went
  // through before the failure.
  EXPECT_EQ(run.out, "-1\n") << run.err;
  EXPECT_NE(run.err.find("[Ошибка] У Вас нет прав на редактирование"), std::string::npos) << run.err;
  // An edited object would read "One edited", as X2 did in the first test, so the plain names show
  // that A1 and A2 were taken back.
  EXPECT_EQ(Words(db.Isql("set heading off;\nselect KOD_OBJ, NAME_OBJ from OBJ order by KOD_OBJ;\n")),
            "A1 One A2 Two A3 Three X1 Pin");
}

}  // namespace
}  // namespace kv::planning
