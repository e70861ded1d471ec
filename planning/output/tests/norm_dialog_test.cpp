// The norm dialog's description fitted to the methods' actions: the walk, what is left alone,
// failures that keep the file as it was, and a program run on a database whose file xmllint
// then reads.
#include <gtest/gtest.h>

#include <memory>

#include "planning/metadata/methadata.h"
#include "planning/metadata/methods.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tests/planning_database.h"
#include "planning/output/norm_dialog.h"
#include "planning/output/tests/output_run.h"
#include "platform/codepage.h"
#include "platform/md5_digest.h"
#include "tests/support/command_output.h"

namespace kv::planning {
namespace {

// PRINT offers NEW and OPEN; EDIT offers nothing.
std::unique_ptr<TTPMethadata> Root() {
  auto r = std::make_unique<TTPMethadata>("");
  platform::TXmlDocument doc;
  doc.LoadFromBytes(R"(<Methadata><TPDocTemplateClassList/><TPDocumentTemplateList/><TPTypeList/><TPLinkList/>
<TPClassList EXCEPT="0"/>
<TPMethodList EXCEPT="0">
  <TPMethod Kod="PRINT" Name="Print" Path=""><TPActionList EXCEPT="0">
    <TPAction Kod="NEW" Name="New"/><TPAction Kod="OPEN" Name="Open"/>
  </TPActionList></TPMethod>
  <TPMethod Kod="EDIT" Name="Edit" Path=""><TPActionList EXCEPT="0"/></TPMethod>
</TPMethodList></Methadata>)");
  // doc lives only inside this function, while the returned metadata is used by the tests long
  // after it, so whatever they compare must have been loaded into r here.
  r->LoadFromXML(doc.Root());
  return r;
}

// The preset values are chosen so that a wrong step shows. The root asks for PRINT's NEW, which
// would give 1, but starts at 7; the Group and the EDIT button start at 1 and must turn to 0. Two
// buttons have no Visible at all, so theirs has to be added. The last button sits under a Label
// without a LargeImage and is reached only if the walk goes on below elements it leaves alone.
const char* kDialog =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Form LargeImage=\"PRINT\" ElForm=\"NEW\" Visible=\"7\">\n"
    "  <Group LargeImage=\"PRINT\" ElForm=\"GONE\" Visible=\"1\">\n"
    "    <Button LargeImage=\"PRINT\" ElForm=\"OPEN\"/>\n"
    "    <Button LargeImage=\"EDIT\" ElForm=\"NEW\" Visible=\"1\"/>\n"
    "  </Group>\n"
    "  <Button LargeImage=\"NOSUCH\" ElForm=\"NEW\" Visible=\"5\"/>\n"
    "  <Label Caption=\"x\"><Button LargeImage=\"print\" ElForm=\"new\"/></Label>\n"
    "</Form>\n";

TEST(NormDialog, DepthFirstBelowTheRootFromTheMethodsActions) {
  const auto root = Root();
  platform::TXmlDocument doc;
  doc.LoadFromBytes(kDialog);
  // The 4 are the elements that receive a value: the Group, its two buttons and the button inside
  // the Label. The root, the Label and the NOSUCH button are not counted. The Group itself becomes
  // 0, yet its children are still processed.
  EXPECT_EQ(SetDialogElementsVisible(doc.Root(), *root->Methods), 4);
  // Starts from "-", which no element here carries, so a read that finds no attribute and leaves v
  // alone cannot pass for a 0 or a 1.
  const auto visible = [](platform::TXmlNode n) {
    std::string v = "-";
    n.Attribute("Visible").Value(v);
    return v;
  };
  const platform::TXmlNode group = doc.Root().FirstChild();
  EXPECT_EQ(visible(doc.Root()), "7") << "the document element is not processed";
  EXPECT_EQ(visible(group), "0") << "an action the method does not offer";
  EXPECT_EQ(visible(group.FirstChild()), "1");
  EXPECT_EQ(visible(group.FirstChild().Next()), "0") << "a method without actions";
  EXPECT_EQ(visible(group.Next()), "5") << "a method the list does not have: unchanged";
  EXPECT_EQ(visible(group.Next().Next().FirstChild()), "1") << "codes compare as the metadata's keys";
}

TEST(NormDialog, FailuresShowTheirWarningAndKeepTheFile) {
  const auto root = Root();
  kv::test::TempDir dir;
  // The first text is not well-formed, its Button is never closed. The second is well-formed but
  // carries a document type declaration, and must be refused with the same exception.
  const std::string broken = "<Form><Button LargeImage=\"PRINT\" ElForm=\"NEW\"></Form>";
  const std::string withType = "<?xml version=\"1.0\"?><!DOCTYPE Form SYSTEM \"http://example.invalid/f.dtd\"><Form/>";
  for (const std::string& bytes : {broken, withType}) {
    // Written anew in each pass, so the second case does not depend on what the first one left in
    // the file.
    kv::test::WriteFileBytes(dir / "f.xml", bytes);
    EXPECT_THROW(SetNormDialogFileVisible((dir / "f.xml").string(), root->Methods), platform::XmlDocumentError);
    EXPECT_EQ(kv::test::ReadFileBytes(dir / "f.xml"), bytes);
  }
  EXPECT_EQ(NormDialogFailureText("why"),
            platform::FromUtf8("При работе модуля KavroTP.dll:SetNormTPDlgElementsVisible произошла ошибка: why"));
}

// A planner whose group may not run PRINT's OPEN: the program's call hides what the database
// does not offer, and the file read by xmllint shows it.
TEST(NormDialogProgram, TheFileRewrittenFromTheDatabasesActions) {
  // Only PRINT is inserted as a method. EDIT is unknown to this database, so its button keeps its
  // 1, whereas in the first test, where EDIT exists without actions, it becomes 0.
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(
      "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PL', 'P', 'USER', '" +
          StoredDigest(platform::Md5Hex("pw")) + "');\n"
          "insert into METHODS (KOD_METHOD, NAME_METHOD) values ('PRINT', 'Print');\n"
          "insert into ACTION_ (KOD_METHOD, KOD_ACTION, CAPTION) values ('PRINT', 'NEW', 'New');\n"
          "insert into ACTION_ (KOD_METHOD, KOD_ACTION, CAPTION) values ('PRINT', 'OPEN', 'Open');\n"
          "insert into RIGHT_ACTION (KOD_USER, KOD_METHOD, KOD_ACTION, RIGHT_EXECUTE) values ('PL', 'PRINT', 'OPEN', 0);\n"
          "commit;\n",
      &code);
  // Without these rows the login and the rights below mean nothing, so the test stops here and
  // shows the SQL tool's output.
  ASSERT_EQ(code, 0) << out;
  kv::test::WriteFileBytes(db.Folder() / "dialog.xml", kDialog);
  kv::test::WriteFileBytes(db.Folder() / "broken.xml", "<Form>");
  // The file names are relative because RunOutputProgram changes to the database's folder before
  // starting the program. The password given to Login has to be the one hashed into PASSHASH
  // above. The broken file comes after the good one, and the "done" printed at the end proves that
  // its failure does not stop the program.
  const test::TOutputRun run = test::RunOutputProgram(db.Folder(), R"(NN : INTEGER
ZZ : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("PL", "pw", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
RUNDLL "KavroTP.dll":SetNormTPDlgElementsVisible("dialog.xml")
RUNDLL "KavroTP.dll":SetNormTPDlgElementsVisible("broken.xml")
RUNDLL NN = "Tavik.dll":DestroyTav()
PRINT "done"
END
)");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  // With an empty reason the function gives just the fixed beginning of the warning, so the
  // parser's own wording, which follows it, is not pinned down.
  EXPECT_NE(run.err.find(platform::ToUtf8(NormDialogFailureText(""))), std::string::npos)
      << "the broken file's warning: " << run.err;
  EXPECT_EQ(kv::test::ReadFileBytes(db.Folder() / "broken.xml"), "<Form>");
  int rc = 0;
  // The query takes Visible only from elements that have a LargeImage, which leaves the Label out,
  // and xmllint lists them in document order.
  const std::string visible = kv::test::CommandOutput(
      std::string("'") + kv::test::BuildPath("KV_XMLLINT") + "' --xpath \"//*[@LargeImage]/@Visible\" '" +
          (db.Folder() / "dialog.xml").string() + "'",
      rc);
  EXPECT_EQ(rc, 0) << visible;
  // In order: Form 7, Group 0, OPEN 0, EDIT 1, NOSUCH 5 and the nested print/new button 1. OPEN
  // had no Visible in kDialog, so its 0 was added by the call.
  EXPECT_EQ(visible, " Visible=\"7\"\n Visible=\"0\"\n Visible=\"0\"\n Visible=\"1\"\n Visible=\"5\"\n Visible=\"1\"\n")
      << "root kept, GONE and OPEN (refused) hidden, EDIT (no method of the database) and NOSUCH kept";
}

}  // namespace
}  // namespace kv::planning
