// EXPORTXML: a segment as an XML document, read back with xmllint and the document reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphicsdb/exchange/dog_xml_export.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "platform/process.h"
#include "platform/export.h"
#include "platform/xml_document.h"

// Declared here because one test calls the entry point directly, to pass per-kind flags that the
// EXPORTXML statement is not given in these tests. The signature is repeated by hand and has to
// follow any change to the definition.
KV_EXPORT void doExportXML(const kv::ShortString* file, uint8_t points, int32_t pointsLayer, uint8_t circles,
                           int32_t circlesLayer, uint8_t contours, int32_t contoursLayer, const uint8_t* kinds);

namespace kv::test {
namespace {

class XmlExport : public VezTest {
 protected:
  // The inherited setup goes first, since the output path is built from its directory. DogXml is
  // reset and recording switched off so that a document base or recording state left by an earlier
  // test cannot influence the export.
  void SetUp() override {
    VezTest::SetUp();
    DogXml.Base.reset();
    DogSetRecording(false);
    file = (dir_ / "out.xml").string();
  }
  // The names and attributes of the children of a node, "name a=v b=v".
  static std::vector<std::string> Children(const platform::TXmlNode& parent) {
    // Attributes are joined in document order and values are added unquoted, so comparing a whole
    // line also pins the order in which the exporter writes them. Only direct children are listed;
    // primitives below an element need a second call on that element's node.
    std::vector<std::string> out;
    for (platform::TXmlNode c = parent.FirstChild(); c; c = c.Next()) {
      // Whitespace and other text between elements would otherwise count as children and upset the
      // size checks.
      if (!c.IsElement()) continue;
      std::string line = c.Name();
      for (platform::TXmlNode a = c.FirstAttribute(); a; a = a.Next()) {
        std::string v;
        a.Value(v);
        line += " " + a.Name() + "=" + v;
      }
      out.push_back(line);
    }
    return out;
  }
  std::string file;
};

TEST_F(XmlExport, ElementsCarryTheirFieldsAndTheirPrimitives) {
  // 2.5 and -0.125 are exact binary fractions, so they come through the stored reals without
  // rounding and can be compared as text.
  TDogCut line = Line(0, 0, 2.5, -0.125);
  // A colour without a name is written as x and its decimal number, here x20, while 7 in the table
  // below comes out as clGray and the text's 0 as clBlack.
  line.Head.Color = 20;
  Append(line);
  TDogTable table{};
  table.Head.Code = kDogTable;
  table.Head.Layer = 1;
  table.Head.Color = 7;
  table.Columns = 3;
  table.Rows = 1;
  // Three different widths show which attribute each column goes to: the first is expected as
  // stepX1, the second as stepX3 and the third as stepX2.
  table.Width[0] = 10, table.Width[1] = 20, table.Width[2] = 30;
  table.Height[0] = 8;
  Append(table);
  TDogString text{};
  text.Head.Code = kDogString;
  text.Head.Layer = 1;
  text.Height = Real48Encode(2.5);
  text.Text = std::string("a\x01\xA0");  // a control byte and an 866 letter
  Append(text);
  ASSERT_EQ((TVezStatement(vez::kExportXml) << StrCell(file)).Run(), 0);

  // A parser independent of the project's own reader judges whether the file is well formed; exit
  // code 0 means it is.
  const int64_t pid = platform::StartProcess({"xmllint", "--noout", file});
  ASSERT_GE(pid, 0);
  EXPECT_EQ(platform::WaitProcess(pid, 50, [] {}), 0);
  platform::TXmlDocument doc;
  doc.LoadFromFile(file);
  const platform::TXmlNode root = doc.Root();
  ASSERT_TRUE(root.NameIs("Root"));
  const std::vector<std::string> layers = Children(root.Child("Layers"));
  ASSERT_FALSE(layers.empty());
  // The first 15 characters end inside the next attribute's name, so the layer's number is checked
  // but not what follows it.
  EXPECT_EQ(layers.front().substr(0, 15), "Layer num=1 nam") << "layers in use only";
  // The trailing blank keeps a layer such as 20 from being taken for layer 2.
  for (const std::string& l : layers) EXPECT_EQ(l.find("num=2 "), std::string::npos) << "layer 2 is not in use";
  const std::vector<std::string> data = Children(root.Child("Data"));
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[0], "cut Layer=1 color=x20 lineType=1 x1=0 y1=0 x2=2.5 y2=-0.125");
  EXPECT_EQ(data[1], "gTabl Layer=1 color=clGray a1=3 a2=1 x1=0 y1=0 stepX1=10 stepX3=20 stepX2=30 stepY1=8");
  // The first 52 characters end just behind "tx1=", so the rest of the line, compared next, is the
  // text value alone.
  EXPECT_EQ(data[2].substr(0, 52), "text Layer=1 color=clBlack x1=0 y1=0 a1=0 h=2.5 tx1=");
  EXPECT_EQ(data[2].substr(52), "a%01\xE0") << "the control byte in the %XX form, the letter in 1251";
  // An element's node has its drawn primitives as children; a line is drawn by one that is also
  // named cut.
  const std::vector<std::string> drawn = Children(root.Child("Data").FirstChild());
  ASSERT_FALSE(drawn.empty()) << "the line's primitive";
  EXPECT_EQ(drawn.front().substr(0, 4), "cut ");
}

// A contour and a pattern hatching name their own fields, behind the layer and colour of every
// node.
TEST_F(XmlExport, ContoursAndPatternHatchingsNameTheirFields) {
  TDogKont contour{};
  // As the expected node shows, the fourth value of the head is the layer, the fifth the colour
  // and the eighth the line type: 2, 7 and 3 become Layer=2, clGray and lineType=3.
  contour.Head = {kDogKont, 0, 0, 2, 7, 0, 0, 3};
  Append(contour);
  TDogStroke stroke{};
  stroke.Head = {kDogStroke, 0, 0, 1, 7, 0};
  stroke.Step = Real48Encode(2);
  Append(stroke);
  TDogStrokeU pattern{};
  pattern.Head = {kDogStrokeU, 0, 0, 1, 14, 0};
  pattern.Angle = Real48Encode(0.25);
  pattern.Pattern = std::string("ANSI31");
  pattern.Scale = Real48Encode(1);
  Append(pattern);
  ASSERT_EQ((TVezStatement(vez::kExportXml) << StrCell(file)).Run(), 0);

  platform::TXmlDocument doc;
  doc.LoadFromFile(file);
  const std::vector<std::string> data = Children(doc.Root().Child("Data"));
  // The blank after the name makes it match in full, so asking for "stroke" would not return a
  // strokeU node. A missing node gives an empty string, which fails the comparison instead of
  // stopping the test.
  auto node = [&](const std::string& name) {
    for (const std::string& d : data)
      if (d.rfind(name + " ", 0) == 0) return d;
    return std::string();
  };
  EXPECT_EQ(node("kont"), "kont Layer=2 color=clGray lineType=3");
  // The whole node is compared, so the pattern's scale of 1 is expected to add no attribute.
  EXPECT_EQ(node("strokeU"), "strokeU Layer=1 color=clYellow a1=0.25 name=ANSI31");
}

TEST_F(XmlExport, KindsLeftOutTakeNoNode) {
  Append(Line(0, 0, 1, 1));
  TDogCrk c{};
  c.Head = {kDogCrk, 0, 0, 1, 7, 0, 0, 1};
  c.Radius = Real48Encode(2);
  Append(c);
  uint8_t kinds[17];
  // Each flag is one byte, so memset with 1 switches on all 17 kinds before a single one is
  // cleared.
  std::memset(kinds, 1, sizeof kinds);
  kinds[10] = 0;  // lines
  ShortString name;
  name = file;
  doExportXML(&name, 1, 0, 1, 0, 1, 0, kinds);
  platform::TXmlDocument doc;
  doc.LoadFromFile(file);
  const std::vector<std::string> data = Children(doc.Root().Child("Data"));
  // Two elements were appended and only the circle remains. Its single child shows that the
  // drawing of the skipped line was dropped too, not attached to whichever node was at hand.
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].substr(0, 4), "crk ");
  const std::vector<std::string> drawn = Children(doc.Root().Child("Data").FirstChild());
  ASSERT_EQ(drawn.size(), 1u) << "the line's primitive does not land on the circle";
}

// A hatch's stored lines met after other elements still draw into the hatch's node, and the
// elements between keep their own primitives.
TEST_F(XmlExport, HatchLinesLaterInTheSegmentLandOnTheirHatch) {
  TDogHatch hatch{};
  hatch.Head = {kDogHatch, 0, 0, 1, 7, 0};
  hatch.Step = Real48Encode(1);
  // Append returns the address of the stored hatch; the lines below carry it as their owner, which
  // is how the export finds their node again after the cut in between.
  const TDogAddress owner = Append(hatch);
  Append(Line(0, 0, 1, 1));
  // The two lines run from x 0 to 5 at y 0 and y 1, so the second child of the hatch is expected
  // as x1=0 y1=1 x2=5 y2=1.
  for (int i = 0; i < 2; ++i) {
    TDogHatchLine cut = HatchLineOf(owner);
    cut.X1 = Real48Encode(0), cut.Y1 = Real48Encode(i), cut.X2 = Real48Encode(5), cut.Y2 = Real48Encode(i);
    Append(cut);
  }
  Append(Line(2, 2, 3, 3));
  ASSERT_EQ((TVezStatement(vez::kExportXml) << StrCell(file)).Run(), 0);
  platform::TXmlDocument doc;
  doc.LoadFromFile(file);
  const platform::TXmlNode data = doc.Root().Child("Data");
  const std::vector<std::string> nodes = Children(data);
  // Five records were appended, but the two hatch lines get no node of their own under Data: the
  // hatch and the two cuts remain.
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].substr(0, 6), "hatch ");
  const std::vector<std::string> lines = Children(data.FirstChild());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "cut lineType=2 x1=0 y1=1 x2=5 y2=1");
  EXPECT_EQ(Children(data.FirstChild().Next()).size(), 1u);
}

// Each fixture base's root segment exports to the bytes kept beside it (KV_UPDATE_GOLDEN=1
// writes them again).
TEST_F(XmlExport, FixtureBasesExportAsKept) {
  for (const char* name : {"elements", "contours", "hatches", "models", "segments", "texts_tables"}) {
    SCOPED_TRACE(name);
    const std::string data = std::string(KV_TEST_DATA) + "/dog/";
    const std::string copy = (dir_ / (std::string(name) + ".dog")).string();
    // The base is opened from a copy, so nothing done to it can reach the kept file.
    std::filesystem::copy_file(data + name + ".dog", copy, std::filesystem::copy_options::overwrite_existing);
    // Slot 1 is used for every base, so the previous one is closed before the next is opened.
    DogCloseBase(1);
    DogOpenBase(1, copy);
    ASSERT_TRUE(Dog.Base[1].Open);
    DogReadPage(0);
    // The export takes no segment argument; it works on the current one, here 0, the root.
    Dog.Segment = 0;
    ASSERT_TRUE(DogExportXml(file));
    const std::string kept = data + name + ".xml";
    // Only a value that begins with 1 rewrites the kept files. That run compares nothing for them,
    // so the new files should be looked over before they are kept.
    if (const char* update = std::getenv("KV_UPDATE_GOLDEN"); update && *update == '1') {
      std::ofstream(kept, std::ios::binary) << ReadFileBytes(file);
      continue;
    }
    // Compared byte for byte: attribute order, whitespace and number formatting all count.
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(kept));
  }
}

TEST_F(XmlExport, OperandErrors) {
  // A missing operand and an empty file name give the same code, a number in place of the name
  // another. The last path names a folder that was not created, so there the file itself cannot be
  // written.
  EXPECT_EQ(TVezStatement(vez::kExportXml).Run(), 114);
  EXPECT_EQ((TVezStatement(vez::kExportXml) << StrCell("")).Run(), 114);
  EXPECT_EQ((TVezStatement(vez::kExportXml) << NumCell(1)).Run(), 113);
  EXPECT_EQ((TVezStatement(vez::kExportXml) << StrCell((dir_ / "no" / "x.xml").string())).Run(), 137);
}

}  // namespace
}  // namespace kv::test
