/*
 * Tests TXMLWriter by the bytes it puts in a file, by reading them back with libxml2 and by
 * unpacking the compressed form with zlib. The writer has a fixed order of use: name and indent
 * are set while it is inactive, SetActive(true) creates the file, StartNode and EndNode nest the
 * elements, and SetActive(false) or the destructor completes the document. Text passed in is
 * Windows-1251, and so are the messages of XmlWriterError, which is why expected messages go
 * through FromUtf8. The last test covers the library check that ends the process.
 */
#include "runtime/model/xml_writer.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/model/xml_library.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using platform::FromUtf8;

// "Привет" in Windows-1251.
const char kHello1251[] = "\xCF\xF0\xE8\xE2\xE5\xF2";

// Needs an active writer. The same calls serve the indented, flat and compressed outputs, so a
// change here means changing both golden texts.
void WriteSample(TXMLWriter& w) {
  TXMLAttribute attrs[] = {{"name", kHello1251}, {"q", "a<b & \"c\"\t\n'd'>"}};
  TXMLAttributeList list{2, attrs};
  // WriteElement leaves root open, so the later nodes fall inside it and the last EndNode closes
  // it.
  w.WriteElement("root", &list);
  w.StartNode("child");
  // Has to come before the next StartNode, while child is still the node being opened.
  w.WriteAttribute("x", "1");
  w.StartNode("leaf");
  w.EndNode();
  w.EndNode();
  w.StartNode(kHello1251);  // a Cyrillic element name is a well-formed name
  w.EndNode();
  w.EndNode();
}

std::string WriteSampleFile(const std::filesystem::path& file, bool indent, int compression = 0) {
  TXMLWriter w(compression);
  w.SetFileName(file.string());
  w.SetIndent(indent);
  w.SetActive(true);
  WriteSample(w);
  // The file is complete only after this; reading it earlier could miss buffered output.
  w.SetActive(false);
  return test::ReadFileBytes(file);
}

std::string Gunzip(const std::filesystem::path& file) {
  gzFile gz = gzopen(file.c_str(), "rb");
  std::string out;
  char buf[4096];
  // A failed open leaves gz null and yields an empty text, which the caller's comparison then
  // reports. Both the end of data (0) and a read error (-1) stop the loop.
  for (int n; gz && (n = gzread(gz, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  if (gz) gzclose(gz);
  return out;
}

// Each level is indented by one space. The tab and the newline in q are written as &#9; and &#10;
// because an XML reader turns the raw characters into spaces in an attribute. The apostrophes stay
// as they are, since the value is in double quotes.
const std::string kIndented =
    "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\n"
    "<root name=\"\xCF\xF0\xE8\xE2\xE5\xF2\" q=\"a&lt;b &amp; &quot;c&quot;&#9;&#10;'d'&gt;\">\n"
    " <child x=\"1\">\n"
    "  <leaf/>\n"
    " </child>\n"
    " <\xCF\xF0\xE8\xE2\xE5\xF2/>\n"
    "</root>\n";

// Without indenting, the line ends after the declaration and after the root element still remain.
const std::string kFlat =
    "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\n"
    "<root name=\"\xCF\xF0\xE8\xE2\xE5\xF2\" q=\"a&lt;b &amp; &quot;c&quot;&#9;&#10;'d'&gt;\">"
    "<child x=\"1\"><leaf/></child><\xCF\xF0\xE8\xE2\xE5\xF2/></root>\n";

TEST(XmlWriter, OutputMatchesGoldenText) {
  test::TempDir dir;
  EXPECT_EQ(WriteSampleFile(dir / "indented.xml", true), kIndented);
  EXPECT_EQ(WriteSampleFile(dir / "flat.xml", false), kFlat);
}

TEST(XmlWriter, ReaderGetsTheValuesBack) {
  test::TempDir dir;
  WriteSampleFile(dir / "a.xml", true);
  xmlDocPtr doc = xmlReadFile((dir / "a.xml").c_str(), nullptr, 0);
  ASSERT_NE(doc, nullptr);
  xmlNodePtr root = xmlDocGetRootElement(doc);
  auto attr = [&](const char* name) {
    // xmlGetProp returns a copy that the caller must free.
    xmlChar* v = xmlGetProp(root, reinterpret_cast<const xmlChar*>(name));
    std::string s = v ? reinterpret_cast<const char*>(v) : "<none>";
    xmlFree(v);
    return s;
  };
  // libxml2 hands out UTF-8 whatever the file's encoding, so the expected text is the UTF-8
  // literal and not kHello1251.
  EXPECT_EQ(attr("name"), "Привет");
  EXPECT_EQ(attr("q"), "a<b & \"c\"\t\n'd'>");
  xmlFreeDoc(doc);
}

TEST(XmlWriter, CompressedOutputHoldsTheSameDocument) {
  test::TempDir dir;
  const std::string gz = WriteSampleFile(dir / "a.xml.gz", true, 9);
  ASSERT_GE(gz.size(), 2u);
  // The gzip signature is checked separately because gzread passes plain files through unchanged,
  // and Gunzip alone would accept uncompressed output.
  EXPECT_EQ(gz.substr(0, 2), "\x1f\x8b");
  EXPECT_EQ(Gunzip(dir / "a.xml.gz"), kIndented);
}

TEST(XmlWriter, DestroyingAnActiveWriterCompletesTheFile) {
  test::TempDir dir;
  {
    TXMLWriter w;
    w.SetFileName((dir / "a.xml").string());
    w.SetActive(true);
    w.StartNode("root");
    // Neither node gets an EndNode: the destructor has to close both, innermost first, before the
    // file is read after the scope.
    w.StartNode("open");
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "a.xml"),
            "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\n<root><open/></root>\n");
}

TEST(XmlWriter, FileNameIsTakenLiterally) {
  test::TempDir dir;
  // A Windows-1251 path text with a backslash and an escape-like sequence: no URI decoding.
  const std::string name = std::string("a%41 ") + kHello1251 + ".xml";
  TXMLWriter w;
  // The directory is converted to path text first, so that the whole name is in one encoding, and
  // it is joined with a backslash, which the writer must treat as a separator.
  w.SetFileName(platform::PathTextFromNative(dir.path().string()) + "\\" + name);
  w.SetActive(true);
  w.StartNode("r");
  w.SetActive(false);
  EXPECT_TRUE(std::filesystem::exists(dir / "a%41 Привет.xml"));
  EXPECT_FALSE(std::filesystem::exists(dir / "aA Привет.xml"));
}

TEST(XmlWriter, MisuseRaisesTheWritersMessages) {
  test::TempDir dir;
  struct Case {
    const char* what;
    bool active;
    std::function<void(TXMLWriter&)> call;
    std::string message;
  } cases[] = {
      {"StartNode inactive", false, [](TXMLWriter& w) { w.StartNode("a"); }, "Писалка не активна!"},
      {"WriteElement inactive", false, [](TXMLWriter& w) { w.WriteElement("a", nullptr); },
       "Писалка не активна!"},
      {"WriteAttribute inactive", false, [](TXMLWriter& w) { w.WriteAttribute("a", "b"); },
       "Писалка не активна!"},
      {"EndNode inactive", false, [](TXMLWriter& w) { w.EndNode(); }, "Писалка не активна!"},
      {"file name while active", true, [](TXMLWriter& w) { w.SetFileName("b.xml"); }, "Поезд ушел!"},
      {"indent change while active", true, [](TXMLWriter& w) { w.SetIndent(true); },
       "Can't set a property value while the writer is active..."},
      {"nameless node", true, [](TXMLWriter& w) { w.StartNode(""); },
       "Не буду создавать безымянную ноду!"},
      {"name that would break the markup", true, [](TXMLWriter& w) { w.StartNode("a b=\"1\""); },
       "Недопустимое имя в XML: a b=\"1\""},
      {"attribute name that would break the markup", true,
       [](TXMLWriter& w) {
         // An open node is needed first, so that the attribute's name is the only thing left to
         // object to.
         w.StartNode("a");
         w.WriteAttribute("x/><y", "1");
       },
       "Недопустимое имя в XML: x/><y"},
      {"empty attribute name", true,
       [](TXMLWriter& w) {
         w.StartNode("a");
         w.WriteAttribute("", "1");
       },
       "Недопустимое имя в XML: "},
  };
  for (const auto& c : cases) {
    // A new writer for each case, so that the state left by one raised error cannot affect the
    // next.
    TXMLWriter w;
    w.SetFileName((dir / "misuse.xml").string());
    if (c.active) w.SetActive(true);
    try {
      c.call(w);
      // Reached only when the call returned normally; the catch below would otherwise have taken
      // over.
      ADD_FAILURE() << c.what << ": nothing raised";
    } catch (const XmlWriterError& e) {
      EXPECT_EQ(e.what(), FromUtf8(c.message)) << c.what;
    }
  }
}

TEST(XmlWriter, SameIndentWhileActiveChangesNothing) {
  test::TempDir dir;
  TXMLWriter w;
  w.SetFileName((dir / "a.xml").string());
  w.SetIndent(true);
  w.SetActive(true);
  // Only a change is refused while active. Setting the value already in force is accepted, and so
  // is activating twice.
  EXPECT_NO_THROW(w.SetIndent(true));
  EXPECT_NO_THROW(w.SetActive(true));
  EXPECT_TRUE(w.GetIndent());
  EXPECT_TRUE(w.GetActive());
}

TEST(XmlWriter, UnwritableFileRaisesAndStaysInactive) {
  test::TempDir dir;
  TXMLWriter w;
  // The directory "missing" is never created, so the file cannot be opened.
  w.SetFileName((dir / "missing" / "a.xml").string());
  try {
    w.SetActive(true);
    ADD_FAILURE() << "nothing raised";
  } catch (const XmlWriterError& e) {
    EXPECT_EQ(e.what(), FromUtf8("Не могу создать файл (") + (dir / "missing" / "a.xml").string() + ")");
  }
  // The failed activation must leave the writer inactive, so the next StartNode raises as well.
  EXPECT_FALSE(w.GetActive());
  EXPECT_THROW(w.StartNode("a"), XmlWriterError);
}

TEST(XmlWriter, FullDiskIsReportedWhenTheDocumentCloses) {
  // Linux's /dev/full can be opened, but every write to it fails as if the disk were full. Systems
  // without it skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TXMLWriter w;
  w.SetFileName("/dev/full");
  w.SetActive(true);
  w.StartNode("root");
  // StartNode passes and the failure surfaces on closing. Even then the writer ends up inactive.
  EXPECT_THROW(w.SetActive(false), XmlWriterError);
  EXPECT_FALSE(w.GetActive());
}

// Supplies the library name that the expected message shows in brackets.
std::string MissingLibxml() { return "libxml2.so.2"; }

TEST(XmlLibraryDeathTest, UnusableLibraryEndsWithTheMessage) {
  // Set before the death test so that the child process that calls StartXmlLibrary sees it. Only
  // the child exits; this process goes on and removes the check below. The expected code is masked
  // with 0xFF because an exit status keeps only its low 8 bits.
  SetXmlLibraryCheck(&MissingLibxml);
  // The message box goes to standard error (in UTF-8) when nobody answers it.
  EXPECT_EXIT(StartXmlLibrary(), testing::ExitedWithCode(kXmlLibraryMissingExitCode & 0xFF),
              "\\[Критическая ошибка\\] Не найдена библиотека \\(libxml2\\.so\\.2\\)\\. "
              "Продолжение невозможно\\.");
  SetXmlLibraryCheck(nullptr);
}

}  // namespace
}  // namespace kv
