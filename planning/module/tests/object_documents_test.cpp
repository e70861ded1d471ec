// Documents of objects: stored rows, content uploaded zipped and read back (the archive a
// standard tool accepts), an unchanged local copy left alone, content kept when a row is updated
// without a local file, unknown packing refused, and the XML form's file paths kept inside the
// XML file's folder.
#include <gtest/gtest.h>

#include <fstream>

#include "planning/metadata/xml_writer.h"
#include "planning/module/tests/planning_session.h"
#include "platform/xml_document.h"
#include "tests/support/command_output.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

// Both helpers prepare input and store nothing themselves: a document made here exists in memory
// until the owning object is saved, and a local file is just bytes in the test database's folder.
// A test ties the two together by putting the returned path into FilePath before it calls
// SaveToDB.
class TPObjectDocuments : public test::TPlanningSession {
 protected:
  // The document kind DRAW is looked up on class PART whatever class `o` has, so pass a PART
  // object.
  TTPObjectDocument* NewDocument(TTPObject* o, int32_t id) {
    auto* d = new TTPObjectDocument(o->Documents, Class("PART")->Documents->DocumentByKey("DRAW"));
    d->IdAttr = id;
    o->Documents->AddItem(d);
    return d;
  }
  // The stream is a temporary, so the file is flushed and closed before the path is returned and
  // can be read at once. Binary mode keeps line ends and zero bytes as given, and a second call
  // with the same name replaces the content.
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path file = db_.Folder() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file.string();
  }
};

TEST_F(TPObjectDocuments, ContentGoesUpZippedAndComesBackAsItWas) {
  Start("ADMIN", "secret");
  TTPObject* o = NewObject("PART", "P1", "Shaft");
  TTPObjectDocument* d = NewDocument(o, 1);
  EXPECT_EQ(d->Name, "Drawing");
  ASSERT_NE(d->State, nullptr);
  EXPECT_EQ(d->State->Kod, "NEW") << "the first state";
  std::string content;
  for (int i = 0; i < 2000; ++i) content += "line " + std::to_string(i) + "\n";
  // The length 3 is needed because the literal starts with a zero byte: without it the string
  // would be empty. With these bytes the content is no longer plain text, so a text-mode or
  // zero-terminated copy on the way would show.
  content += std::string("\0\x01\xff", 3);
  d->FilePath = Write("drawing.jexx", content);
  o->SaveToDB(*query_, 0);

  // A second list is filled from the database, so the checks below see stored rows and not the
  // objects still held in memory.
  TTPObjectList loaded(&Root());
  loaded.LoadBySelection(*query_, "", 1, 0, 0, loDoc);
  ASSERT_EQ(loaded.Count(), 1);
  ASSERT_EQ(loaded.GetObject(0)->Documents->Count(), 1) << Rows("select KOD_OBJ, KOD_ATTR, ID_ATTR, ISZIPPED from DOC_OBJ;");
  TTPObjectDocument* back = loaded.GetObject(0)->Documents->GetDocument(0);
  EXPECT_TRUE(back->IsZipped);
  EXPECT_EQ(back->State->Kod, "NEW");
  const std::string plain = (db_.Folder() / "plain.jexx").string();
  ASSERT_EQ(back->LoadToFile(plain, true), 1);
  EXPECT_EQ(back->FilePath, plain);
  EXPECT_EQ(kv::test::ReadFileBytes(plain), content);
  const std::string archive = (db_.Folder() / "stored.zip").string();
  // With false the content is written as it is stored, so this file is the zip archive itself. The
  // text is 18893 bytes of near-identical lines, which makes the size comparison below a real sign
  // of compression.
  ASSERT_EQ(back->LoadToFile(archive, false), 1);
  EXPECT_LT(kv::test::ReadFileBytes(archive).size(), content.size()) << "deflated";
  int rc = 0;
  const std::string tested = kv::test::CommandOutput("unzip -t '" + archive + "'", rc);
  EXPECT_EQ(rc, 0) << tested;
  EXPECT_NE(tested.find("testing: drawing.jexx"), std::string::npos) << "one entry under its bare name: " << tested;

  // Stored again without a local file: the row changes, the content stays.
  back->FilePath.clear();
  back->SetName("Drawing 2");
  loaded.GetObject(0)->SaveToDB(*query_, 0);
  EXPECT_EQ(back->LoadToFile(plain, true), 1);
  EXPECT_EQ(kv::test::ReadFileBytes(plain), content);

  // The XML form puts the content beside the XML file and names it relative to its folder.
  const std::string xmlFile = (db_.Folder() / "exchange.xml").string();
  std::string bytes;
  // The XML text goes into `bytes`, while the path tells the writer where to put the content
  // files. Here that gives exchange.xml.files, then PART_P1 from class and code, then DRAW_1 from
  // kind and IdAttr, with the extension kept.
  TTPXmlWriter w(bytes, xmlFile);
  w.StartElement("Objects");
  loaded.SaveToXML(w);
  ASSERT_TRUE(w.Finish());
  EXPECT_NE(bytes.find("FilePath=\"exchange.xml.files/PART_P1/DRAW_1.jexx\""), std::string::npos) << bytes;
  EXPECT_EQ(kv::test::ReadFileBytes(xmlFile + ".files/PART_P1/DRAW_1.jexx"), content);
  platform::TXmlDocument doc;
  doc.LoadFromBytes(bytes);
  TTPObjectList again(&Root());
  // The path has to be set before LoadFromXML, which resolves the relative FilePath values against
  // this file's folder.
  again.XmlDocumentFile = xmlFile;
  again.LoadFromXML(doc.Root());
  ASSERT_EQ(again.GetObject(0)->Documents->Count(), 1);
  EXPECT_EQ(again.GetObject(0)->Documents->GetDocument(0)->FilePath, xmlFile + ".files/PART_P1/DRAW_1.jexx");
  EXPECT_EQ(Rows("select NAME_ATTR, ISZIPPED, KOD_STATUS, FILE_ is not null from DOC_OBJ;"), "Drawing 2 1 NEW <true>");
}

TEST_F(TPObjectDocuments, NoContentDeletesTheLocalFileAndAMatchingDigestLeavesItAlone) {
  // Row 2 carries the digest of "local bytes" although it stores 'stored bytes'. The mismatch is
  // deliberate: if the content were fetched after all, the local file would read 'stored bytes'
  // and the test would notice.
  Start("ADMIN", "secret",
        "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('P1', 'PART', 'Shaft');\n"
        "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR) values ('P1', 'PART', 'DRAW', 1, 'Empty');\n"
        "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR, ISZIPPED, FILE_, MD5BLOB)"
        " values ('P1', 'PART', 'DRAW', 2, 'Same', 0, 'stored bytes', '" + platform::Md5Hex("local bytes") + "');\n"
        "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR, ISZIPPED, FILE_)"
        " values ('P1', 'PART', 'DRAW', 3, 'Odd', 2, 'whatever');\n"
        "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR, ISZIPPED, FILE_)"
        " values ('P1', 'PART', 'NOKIND', 1, 'Other kind', 0, 'x');\ncommit;\n");
  list_->LoadBySelection(*query_, "", 1, 0, 0, loDoc);
  ASSERT_EQ(list_->GetObject(0)->Documents->Count(), 3) << "a row of a kind the class lacks is skipped";
  TTPObjectDocumentList& docs = *list_->GetObject(0)->Documents;
  const std::string file = Write("local.jexx", "local bytes");
  // The result is 1 although nothing is written: a local file that already matches the digest
  // counts as loaded.
  EXPECT_EQ(docs.GetDocument(1)->LoadToFile(file, true), 1);
  EXPECT_EQ(kv::test::ReadFileBytes(file), "local bytes") << "the digest matches: untouched";
  EXPECT_EQ(docs.GetDocument(2)->LoadToFile(file, true), 0) << "unknown packing";
  EXPECT_EQ(kv::test::ReadFileBytes(file), "local bytes") << "the target stays";
  EXPECT_EQ(docs.GetDocument(2)->FilePath, "");
  // This document comes last because loading it deletes the file that the checks above rely on.
  // The next SaveFromFile then uses the same path as its missing file.
  EXPECT_EQ(docs.GetDocument(0)->LoadToFile(file, true), 0);
  EXPECT_FALSE(fs::exists(file)) << "no content: the local file goes";
  EXPECT_EQ(docs.GetDocument(0)->SaveFromFile(file, false), 0) << "a missing file";
}

TEST_F(TPObjectDocuments, TheXmlFormKeepsFilePathsInsideTheXmlFilesFolder) {
  Start("ADMIN", "secret");
  list_->XmlDocumentFile = (db_.Folder() / "exchange.xml").string();
  platform::TXmlDocument doc;
  // Document a stays in the folder, b climbs out of it, c is absolute, and d enters sub but ends
  // one level above the folder, as sub/../../x comes down to ../x.
  doc.LoadFromBytes(
      "<Objects><TTPObject Kod=\"P1\" Name=\"Shaft\" KodClass=\"PART\"><TTPObjectDocList>"
      "<TTPObjectDocument Kod=\"DRAW\" Name=\"a\" IdAttr=\"1\" StatusOrder=\"NEW\" FilePath=\"exchange.xml.files/PART_P1/DRAW_1.jexx\"/>"
      "<TTPObjectDocument Kod=\"DRAW\" Name=\"b\" IdAttr=\"2\" FilePath=\"../../etc/passwd\"/>"
      "<TTPObjectDocument Kod=\"DRAW\" Name=\"c\" IdAttr=\"3\" FilePath=\"/etc/passwd\"/>"
      "<TTPObjectDocument Kod=\"DRAW\" Name=\"d\" IdAttr=\"4\" FilePath=\"sub/../../x\"/>"
      "<TTPObjectDocument Kod=\"NOKIND\" Name=\"e\" IdAttr=\"5\"/>"
      "</TTPObjectDocList></TTPObject></Objects>");
  list_->LoadFromXML(doc.Root());
  ASSERT_EQ(list_->Count(), 1);
  const TTPObjectDocumentList& docs = *list_->GetObject(0)->Documents;
  // A refused path costs the document its FilePath and not its place in the list, so b, c and d
  // are still counted. Only the element of unknown kind is dropped.
  ASSERT_EQ(docs.Count(), 4);
  EXPECT_EQ(docs.GetDocument(0)->FilePath, (db_.Folder() / "exchange.xml.files/PART_P1/DRAW_1.jexx").string());
  for (int i = 1; i < 4; ++i) EXPECT_EQ(docs.GetDocument(i)->FilePath, "") << docs.GetDocument(i)->Name;

  doc.LoadFromBytes("<Objects><TTPObject Kod=\"P1\" Name=\"Shaft\" KodClass=\"PART\"><TTPObjectDocList>"
                    "<TTPObjectDocument Kod=\"DRAW\" Name=\"a\"/></TTPObjectDocList></TTPObject></Objects>");
  EXPECT_THROW(list_->LoadFromXML(doc.Root()), std::exception) << "IdAttr is required";
}

}  // namespace
}  // namespace kv::planning
