#include "platform/xml_document.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

std::vector<std::string> ChildNames(const TXmlNode& node) {
  std::vector<std::string> names;
  for (TXmlNode c = node.FirstChild(); c; c = c.Next()) names.push_back(c.Name());
  return names;
}

TEST(XmlDocument, ReadsWindows1251AndWalksElementsAndAttributes) {
  TXmlDocument doc;
  doc.LoadFromBytes(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
      "<Root>\n  <!-- note -->\n  <A x=\"1\" name=\"\xD1\xEB\xEE\xE9 1\" y=\"&lt;&amp;&#10;\"/>\n"
      "  <B>text <![CDATA[<raw>]]> more</B>\n  <A/>\n</Root>\n");
  const TXmlNode root = doc.Root();
  ASSERT_TRUE(root.IsElement());
  EXPECT_TRUE(root.NameIs("Root"));
  EXPECT_FALSE(root.NameIs("root"));
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(root.ChildCount(), 3u);

  const TXmlNode a = root.Child("A");
  std::vector<std::string> attributes;
  for (TXmlNode at = a.FirstAttribute(); at; at = at.Next()) {
    EXPECT_TRUE(at.IsAttribute());
    attributes.push_back(at.Name());
  }
  EXPECT_EQ(attributes, (std::vector<std::string>{"x", "name", "y"}));
  std::string text;
  ASSERT_TRUE(a.Attribute("name").Value(text));
  EXPECT_EQ(text, "\xD1\xEB\xEE\xE9 1");
  ASSERT_TRUE(a.Attribute("y").Value(text));
  EXPECT_EQ(text, "<&\n");
  EXPECT_FALSE(a.Attribute("z"));
  EXPECT_FALSE(a.Value(text));  // no text: null
  ASSERT_TRUE(root.Child("B").Value(text));
  EXPECT_EQ(text, "text <raw> more");
  EXPECT_FALSE(root.Value(text));  // holds elements
  EXPECT_FALSE(a.Child("B"));
}

TEST(XmlDocument, RefusesWhatItMustNotRead) {
  const char* cases[] = {
      "<Root><A></Root>",
      "",
      "<Root/><Second/>",
      // A document type declaration is refused whole: no entity of it is expanded, no
      // outside file is read.
      "<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
      "<Root>&b;</Root>",
      "<!DOCTYPE Root SYSTEM \"/etc/passwd\"><Root/>",
      "<!DOCTYPE Root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Root>&x;</Root>",
      "<Root>&undefined;</Root>",
  };
  for (const char* bytes : cases) {
    TXmlDocument doc;
    EXPECT_THROW(doc.LoadFromBytes(bytes), XmlDocumentError) << bytes;
    EXPECT_FALSE(doc.Root());
  }
  TXmlDocument doc;
  try {
    doc.LoadFromBytes("<!DOCTYPE Root [<!ENTITY a \"x\">]><Root>&a;</Root>");
    FAIL();
  } catch (const XmlDocumentError& e) {
    EXPECT_NE(std::string(e.what()).find("\xCE\xE1\xFA\xFF\xE2\xEB\xE5\xED\xE8\xE5"), std::string::npos);  // "Объявление"
  }
  try {
    doc.LoadFromBytes("<Root>\n<A>\n</Root>");
    FAIL();
  } catch (const XmlDocumentError& e) {
    EXPECT_NE(std::string(e.what()).find("3"), std::string::npos) << e.what();  // the line
  }
}

// libxml2 is no library of the executable: it comes with the first document. Checked in a
// process of its own (the death test's threadsafe style starts the test program again), which
// no other test has read XML in.
TEST(XmlDocumentDeathTest, LoadsTheLibraryWithTheFirstDocument) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto loaded = [] {
    void* handle = dlopen("libxml2.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  };
  EXPECT_EXIT(
      {
        if (loaded()) std::exit(1);
        TXmlDocument doc;
        doc.LoadFromBytes("<A b=\"c\"/>");
        std::exit(loaded() && doc.Root().NameIs("A") ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(XmlDocument, ReadsFiles) {
  test::TempDir dir;
  const std::string file = (dir / "doc.xml").string();
  test::WriteFileBytes(file, "<Root v=\"1\"/>");
  TXmlDocument doc;
  doc.LoadFromFile(file);
  std::string v;
  ASSERT_TRUE(doc.Root().Attribute("v").Value(v));
  EXPECT_EQ(v, "1");
  EXPECT_THROW(doc.LoadFromFile((dir / "missing.xml").string()), XmlDocumentError);
  EXPECT_FALSE(doc.Root());
}

// A changed attribute written back in the document's own encoding; the rest as it was.
TEST(XmlDocument, AttributesSetAndTheFileWrittenBack) {
  test::TempDir dir;
  const std::string file = (dir / "doc.xml").string();
  test::WriteFileBytes(file, FromUtf8("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Root v=\"1\"><!-- note -->"
                                      "<Item Name=\"Окно\"/></Root>\n"));
  TXmlDocument doc;
  doc.LoadFromFile(file);
  TXmlNode item = doc.Root().FirstChild();
  ASSERT_TRUE(item.SetAttribute("Visible", "0"));
  ASSERT_TRUE(doc.Root().SetAttribute("v", FromUtf8("два")));
  EXPECT_FALSE(item.Attribute("Name").SetAttribute("x", "y")) << "an attribute has no attributes";
  doc.SaveToFile(file);
  EXPECT_EQ(test::ReadFileBytes(file),
            FromUtf8("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Root v=\"два\"><!-- note -->"
                     "<Item Name=\"Окно\" Visible=\"0\"/></Root>\n"));
  EXPECT_THROW(doc.SaveToFile((dir / "no" / "such" / "d.xml").string()), XmlDocumentError);
}

// A file declared Windows-1251 is read through the code page's table, bytes through the
// parser's own conversion: the two give the same document, the same written file and the same
// errors, for every byte of the code page in values, texts and names.
TEST(XmlDocument, AWindows1251FileReadsAsTheSameBytesDo) {
  test::TempDir dir;
  const std::string file = (dir / "doc.xml").string(), saved = (dir / "saved.xml").string();
  std::string every;
  for (int b = 0x20; b < 0x100; ++b)
    if (b != 0x98 && b != '<' && b != '&' && b != '"') every += static_cast<char>(b);
  const std::string head = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n";
  const std::string text = head + "<Root v=\"" + every + "\">\n  <\xD1\xEB\xEE\xE9 n=\"&quot;&#1025;\">" + every +
                           "</\xD1\xEB\xEE\xE9>\n</Root>\n";
  test::WriteFileBytes(file, text);
  TXmlDocument fromFile, fromBytes;
  fromFile.LoadFromFile(file);
  fromBytes.LoadFromBytes(text);
  std::string a, b;
  ASSERT_TRUE(fromFile.Root().Attribute("v").Value(a));
  ASSERT_TRUE(fromBytes.Root().Attribute("v").Value(b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, every);
  const TXmlNode inner = fromFile.Root().Child("\xD1\xEB\xEE\xE9");
  ASSERT_TRUE(inner);
  ASSERT_TRUE(inner.Value(a));
  EXPECT_EQ(a, every);
  ASSERT_TRUE(inner.Attribute("n").Value(a));
  EXPECT_EQ(a, "\"\xA8");
  fromFile.SaveToFile(saved);
  const std::string fileSaved = test::ReadFileBytes(saved);
  fromBytes.SaveToFile(saved);
  EXPECT_EQ(fileSaved, test::ReadFileBytes(saved));
  EXPECT_EQ(fileSaved.substr(0, head.size()), head);
  // The byte the code page lacks, and a document that is not well formed: the same errors.
  for (const std::string& bad : {head + "<Root v=\"\x98\"/>\n", head + "<Root>\n<A>\xC0</B>\n</Root>\n"}) {
    test::WriteFileBytes(file, bad);
    std::string fileError, bytesError;
    try {
      fromFile.LoadFromFile(file);
    } catch (const XmlDocumentError& e) {
      fileError = e.what();
    }
    try {
      fromBytes.LoadFromBytes(bad);
    } catch (const XmlDocumentError& e) {
      bytesError = e.what();
    }
    EXPECT_FALSE(fileError.empty());
    EXPECT_EQ(fileError, bytesError);
  }
}

}  // namespace
}  // namespace kv::platform
