/*
 * Checks the streaming XML writer by the exact bytes it produces, in Windows-1251 with two-space
 * indents. Expected bytes come either from literals or from a second writer built on libxml2,
 * which gets the same calls and must end with an identical string. One document is also parsed
 * back, to show that escaping loses nothing. Calls nest as a stack: attributes go before content,
 * and Finish closes whatever is still open and reports success.
 */
#include "platform/xml_stream_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/xml_document.h"
#include "platform/xml_library.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

TEST(XmlStreamWriter, WritesWindows1251IndentedWithTextKeptLiteral) {
  std::string bytes;
  TXmlStreamWriter out(bytes);
  out.StartElement("Root");
  out.StartElement("A");
  out.Attribute("name", "\xD1\xEB\xEE\xE9 \"1\" <&>\n");  // Слой
  // The literal is split so that the hex escape does not swallow the b. Of its 5 bytes, 0x01
  // becomes '?' and the tab becomes &#9;.
  out.Attribute("ctl", std::string("a\x01" "b\tc", 5));
  out.EndElement();
  out.StartElement("T");
  // Text is taken as plain characters, never as ready markup, so the &amp; given here is written
  // as &amp;amp;.
  out.Text("\nline &amp; <x>\n\n");
  out.EndElement();
  out.StartElement("Empty");
  out.Text("");
  out.EndElement();
  out.StartElement("Outer");
  out.StartElement("Inner");
  // A refused name throws and leaves no trace in the output: Inner still ends as an empty element
  // below.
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

  // The newline in the attribute survives parsing only because it was written as &#10;; a parser
  // turns a bare one into a space.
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
  // The late attribute does not throw; the failure is kept and shows up in the result of Finish.
  out.Attribute("late", "1");
  EXPECT_FALSE(out.Finish());
}

// libxml2's own text writer driven the way the writer's documents are made, encoding into
// Windows-1251 through iconv: the bytes the writer must write.
class TLibxmlWriter {
 public:
  // The string is borrowed and must outlive the writer. No encoder is given to the buffer, since
  // naming the encoding in StartDocument sets the conversion.
  explicit TLibxmlWriter(std::string& bytes) {
    xmlOutputBufferPtr out = Xml().xmlOutputBufferCreateIO(
        [](void* to, const char* data, int size) {
          static_cast<std::string*>(to)->append(data, static_cast<size_t>(size));
          return size;
        },
        nullptr, &bytes, nullptr);
    writer_ = Xml().xmlNewTextWriter(out);
    Xml().xmlTextWriterStartDocument(writer_, "1.0", "windows-1251", nullptr);
  }
  ~TLibxmlWriter() { Xml().xmlFreeTextWriter(writer_); }
  void StartElement(std::string_view name) {
    if (!open_.empty()) {
      open_.back().children = true;
      // A parent that already holds text gets no indent, which would become part of that text. The
      // depth is taken before the push, so a child of the root gets 2 spaces.
      if (!open_.back().text) Indent(open_.size());
    }
    Xml().xmlTextWriterStartElement(writer_, X(ToUtf8(name)));
    open_.push_back({});
  }
  void Attribute(std::string_view name, std::string_view value) {
    Xml().xmlTextWriterWriteAttribute(writer_, X(ToUtf8(name)), X(Held(value)));
  }
  void Text(std::string_view text) {
    // Returning before the flag is set keeps an empty text from switching off the indents of later
    // children.
    if (text.empty() || open_.empty()) return;
    open_.back().text = true;
    Xml().xmlTextWriterWriteString(writer_, X(Held(text)));
  }
  void EndElement() {
    const TOpen closing = open_.back();
    open_.pop_back();
    // Runs after the pop, so the end tag lines up with its start tag: depth 0 for the root gives a
    // bare newline.
    if (closing.children && !closing.text) Indent(open_.size());
    Xml().xmlTextWriterEndElement(writer_);
  }
  // Closes elements through EndElement rather than leaving them to EndDocument, which would not
  // add these indents.
  void Finish() {
    while (!open_.empty()) EndElement();
    Xml().xmlTextWriterEndDocument(writer_);
    Xml().xmlTextWriterFlush(writer_);
  }

 private:
  struct TOpen {
    bool children = false, text = false;
  };
  // The pointer is good only while the string lives; a temporary passed in lasts until the end of
  // the calling expression.
  static const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
  // UTF-8 with what XML cannot hold made '?'.
  static std::string Held(std::string_view text) {
    std::string utf8 = ToUtf8(text);
    // Going byte by byte cannot damage a multibyte character, as all its bytes are 0x80 or above.
    for (char& c : utf8)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
    return utf8;
  }
  void Indent(size_t depth) {
    const std::string space = "\n" + std::string(2 * depth, ' ');
    Xml().xmlTextWriterWriteRaw(writer_, X(space));
  }
  xmlTextWriterPtr writer_;
  std::vector<TOpen> open_;
};

// The same document through the writer and through libxml2's writer: the same bytes, for
// every byte in values and texts and for the shapes of nesting, empty elements and texts.
TEST(XmlStreamWriter, WritesTheBytesOfLibxml2sTextWriter) {
  std::string all;
  // Starts at 1 because the libxml2 side passes C strings, which a zero byte would cut short.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::vector<std::function<void(TXmlStreamWriter&, TLibxmlWriter&)>> documents = {
      [](TXmlStreamWriter&, TLibxmlWriter&) {},
      [&](TXmlStreamWriter& a, TLibxmlWriter& b) {
        a.StartElement("Root"), b.StartElement("Root");
        for (int k = 1; k < 256; ++k) {
          const std::string one(1, static_cast<char>(k)), name = "e" + std::to_string(k);
          a.StartElement(name), b.StartElement(name);
          a.Attribute("v", one + "x" + one), b.Attribute("v", one + "x" + one);
          a.Text(one + one), b.Text(one + one);
          a.EndElement(), b.EndElement();
        }
        a.StartElement("All"), b.StartElement("All");
        a.Attribute("v", all), b.Attribute("v", all);
        a.Attribute("w", ""), b.Attribute("w", "");
        a.StartElement("Inner"), b.StartElement("Inner");
        a.EndElement(), b.EndElement();
        a.StartElement("\xD1\xEB\xEE\xE9"), b.StartElement("\xD1\xEB\xEE\xE9");  // Слой
        a.Text(all), b.Text(all);
        // Four elements stay open here, so each writer's Finish has to close them, including one
        // whose parent holds text.
        a.StartElement("AfterText"), b.StartElement("AfterText");
      },
      [](TXmlStreamWriter& a, TLibxmlWriter& b) {
        // Enough to be handed on in pieces.
        a.StartElement("Data"), b.StartElement("Data");
        for (int k = 0; k < 20000; ++k) {
          a.StartElement("cut"), b.StartElement("cut");
          a.Attribute("x1", std::to_string(k * 0.25)), b.Attribute("x1", std::to_string(k * 0.25));
          // Every third element gets a child, so both <cut .../> and the form with a separate end
          // tag occur throughout.
          if (k % 3 == 0) a.StartElement("p"), b.StartElement("p"), a.EndElement(), b.EndElement();
          a.EndElement(), b.EndElement();
        }
      },
  };
  for (size_t d = 0; d < documents.size(); ++d) {
    std::string ours, theirs;
    {
      TXmlStreamWriter a(ours);
      TLibxmlWriter b(theirs);
      documents[d](a, b);
      EXPECT_TRUE(a.Finish());
      b.Finish();
    }
    // Equal sizes must be established first: std::mismatch below is given no end for the second
    // string.
    ASSERT_EQ(ours.size(), theirs.size()) << "document " << d;
    EXPECT_TRUE(ours == theirs) << "document " << d << " differs at "
                                << std::mismatch(ours.begin(), ours.end(), theirs.begin()).first - ours.begin();
  }
}

TEST(XmlStreamWriter, WritesIntoAFileReplacement) {
  test::TempDir dir;
  const std::string file = (dir / "doc.xml").string();
  test::WriteFileBytes(file, "old");
  {
    // Declared before the writer, so it is destroyed after it. Finish comes before Commit, so that
    // the complete document is what replaces the file.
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
