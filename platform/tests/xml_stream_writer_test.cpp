#include "platform/xml_stream_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/xml_document.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

TEST(XmlStreamWriter, WritesWindows1251IndentedWithTextKeptLiteral) {
  std::string bytes;
  TXmlStreamWriter out(bytes);
  out.StartElement("Root");
  out.StartElement("A");
  out.Attribute("name", "\xD1\xEB\xEE\xE9 \"1\" <&>\n");  // Слой
  out.Attribute("ctl", std::string("a\x01" "b\tc", 5));
  out.EndElement();
  out.StartElement("T");
  out.Text("\nline &amp; <x>\n\n");
  out.EndElement();
  out.StartElement("Empty");
  out.Text("");
  out.EndElement();
  out.StartElement("Outer");
  out.StartElement("Inner");
  EXPECT_THROW(out.StartElement("bad name"), XmlDocumentError);
  EXPECT_THROW(out.Attribute("", "v"), XmlDocumentError);
  ASSERT_TRUE(out.Finish());  // closes what is open

  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
            "<Root>\n"
            "  <A name=\"\xD1\xEB\xEE\xE9 &quot;1&quot; &lt;&amp;&gt;&#10;\" ctl=\"a?b&#9;c\"/>\n"
            "  <T>\nline &amp;amp; &lt;x&gt;\n\n</T>\n"
            "  <Empty/>\n"
            "  <Outer>\n"
            "    <Inner/>\n"
            "  </Outer>\n"
            "</Root>\n");

  TXmlDocument doc;
  doc.LoadFromBytes(bytes);
  std::string text;
  ASSERT_TRUE(doc.Root().Child("A").Attribute("name").Value(text));
  EXPECT_EQ(text, "\xD1\xEB\xEE\xE9 \"1\" <&>\n");
  ASSERT_TRUE(doc.Root().Child("T").Value(text));
  EXPECT_EQ(text, "\nline &amp; <x>\n\n");
}

TEST(XmlStreamWriter, AttributesAfterContentFail) {
  std::string bytes;
  TXmlStreamWriter out(bytes);
  out.StartElement("Root");
  out.Text("x");
  out.Attribute("late", "1");
  EXPECT_FALSE(out.Finish());
}

TEST(XmlStreamWriter, WritesIntoAFileReplacement) {
  test::TempDir dir;
  const std::string file = (dir / "doc.xml").string();
  test::WriteFileBytes(file, "old");
  {
    TFileReplacement replacement(file);
    TXmlStreamWriter out(replacement);
    out.StartElement("Root");
    ASSERT_TRUE(out.Finish());
    EXPECT_EQ(test::ReadFileBytes(file), "old");  // until it is committed
    ASSERT_TRUE(replacement.Commit());
  }
  EXPECT_EQ(test::ReadFileBytes(file), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Root/>\n");
}

}  // namespace
}  // namespace kv::platform
