// Tree XML files: written, read back and checked by xmllint; damaged and hostile files.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/heap_string.h"
#include "shell/tree/kv_tree_list.h"
#include "shell/tree/tests/tree_test_support.h"
#include "shell/tree/tree_texts.h"

namespace kv {
namespace {

using namespace treetest;
namespace fs = std::filesystem;

// Works on a TKvTreeList without the module: failures go through Record into Reported(), which the
// tests read instead of ErrorByte.
class TreeXml : public ::testing::Test {
 protected:
  void SetUp() override {
    Reported().clear();
    // The process id keeps test runs that go on at the same time out of one another's files.
    dir = fs::path(::testing::TempDir()) / ("tree_xml_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  // The temporary stream closes at the end of the statement, so the text is written out before a
  // load opens the file.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
  std::string Read(const std::string& name) const {
    std::ifstream f(dir / name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Shape and values in pre-order: "id:value(children)".
  static std::string Shape(TKvTree& t, const TKvTreeNode* n) {
    // A zero or missing value gives empty text, so a root of 0 over a 0 with child 9 and a 7 reads
    // ((9),7).
    std::string s = t.ValueText(n, 0, 0);
    if (n->FirstChild) {
      s += "(";
      for (const TKvTreeNode* c = n->FirstChild; c; c = c->Next) s += Shape(t, c) + (c->Next ? "," : "");
      s += ")";
    }
    return s;
  }
  fs::path dir;
  TKvTreeList list{&Record};
};

TEST_F(TreeXml, SavedTreesLoadBackWithTheirShapeAndNewNodeIds) {
  TKvTree* t = list.NewTree(1, Plain(kTreeInteger));
  // 5, 0 and 7 become nodes 2, 3 and 4, and the 9 below node 3 becomes 5. With node 2 removed the
  // file holds the root, node 3 with 5 in it, and node 4.
  for (int32_t v : {5, 0, 7}) t->AddLastChild(1, &v, kTreeInteger);
  const int32_t nine = 9;
  t->AddLastChild(3, &nine, kTreeInteger);
  t->RemoveNode(2);  // LastNodeID stays 5
  ASSERT_TRUE(t->SaveToXml(File("int.xml")));
  const std::string text = Read("int.xml");
  EXPECT_NE(text.find("encoding=\"WINDOWS-1251\""), std::string::npos) << text;
  EXPECT_NE(text.find("NodeDataValue=\"\""), std::string::npos);  // the zero values
  EXPECT_NE(text.find("\n  <TreeNode>"), std::string::npos);     // indented
  EXPECT_EQ(std::system(("xmllint --noout " + File("int.xml")).c_str()), 0);

  TKvTree* back = list.NewTree(2, Plain(kTreeInteger));
  back->AddLastChild(1, &nine, kTreeInteger);
  back->AddLastChild(1, &nine, kTreeInteger);  // LastNodeID 3
  // Loading replaces nodes 2 and 3 and numbers on from LastNodeID: the 0 gets id 4 and its child 9
  // gets 5, whatever ids they had in the saved tree.
  ASSERT_TRUE(back->LoadFromXml(File("int.xml")));
  EXPECT_EQ(Shape(*back, back->Root), "((9),7)");
  EXPECT_EQ(back->Root->FirstChild->NodeID, 4);
  EXPECT_EQ(back->Root->FirstChild->FirstChild->NodeID, 5);
  EXPECT_EQ(back->FindNode(2), nullptr);
  EXPECT_EQ(back->Current, back->Root);
  EXPECT_TRUE(Reported().empty());
}

TEST_F(TreeXml, RealsAndStringsKeepTheirValuesWhateverTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, since the next setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where available: a decimal comma
  TKvTree* r = list.NewTree(1, Plain(kTreeReal));
  // 0.1 + 0.2 is 0.30000000000000004 and needs 17 significant digits to come back exactly; -1e-300
  // needs an exponent.
  for (double v : {2.5, 0.1 + 0.2, -1e-300}) r->AddLastChild(1, &v, kTreeReal);
  ASSERT_TRUE(r->SaveToXml(File("real.xml")));
  TKvTree* r2 = list.NewTree(2, Plain(kTreeReal));
  ASSERT_TRUE(r2->LoadFromXml(File("real.xml")));
  EXPECT_EQ(Shape(*r2, r2->Root), Shape(*r, r->Root));
  // The texts could agree after rounding, so the stored 8 bytes are compared as well.
  double third = 0;
  std::memcpy(&third, r2->Root->FirstChild->Next->Data, 8);
  EXPECT_EQ(third, 0.1 + 0.2);

  TKvTree* s = list.NewTree(3, Plain(kTreeString));
  // The bytes are Windows-1251, with characters among them that XML must escape in an attribute.
  PHeapStr v = HeapStrNew("\xcf\xf0\xe8\xe2\xe5\xf2 <&> \"");  // "Привет <&> \""
  s->AddLastChild(1, &v, kTreeString);
  ASSERT_TRUE(s->SaveToXml(File("str.xml")));
  TKvTree* s2 = list.NewTree(4, Plain(kTreeString));
  ASSERT_TRUE(s2->LoadFromXml(File("str.xml")));
  EXPECT_EQ(s2->ValueText(s2->Root->FirstChild, 0, 0), HeapStrView(v));
  HeapStrFree(v);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(TreeXml, RecordNodesKeepTheirFieldsAndNodesWithoutABlockStayWithout) {
  TKvTree* t = list.NewTree(1, PersonType());
  // p keeps its own name: the tree holds a copy, and FreeName at the end frees this one.
  TPerson p{HeapStrNew("Ann"), 30, 61.5};
  t->AddLastChild(1, &p, kTreeRecord);
  t->AddLastChild(1, nullptr, 0);
  ASSERT_TRUE(t->SaveToXml(File("rec.xml")));
  EXPECT_EQ(std::system(("xmllint --noout " + File("rec.xml")).c_str()), 0);
  TKvTree* back = list.NewTree(2, PersonType());
  ASSERT_TRUE(back->LoadFromXml(File("rec.xml")));
  const TKvTreeNode* a = back->Root->FirstChild;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(back->ValueText(a, kRecString, 0), "Ann");
  EXPECT_EQ(back->ValueText(a, kRecInteger, 8), "30");
  EXPECT_EQ(back->ValueText(a, kRecReal, 12), "61.5");
  // In a record tree Data holds the pointer to the block. Starting from a non-null value proves
  // that the null came from the node.
  void* block = &block;
  std::memcpy(&block, a->Next->Data, sizeof block);
  EXPECT_EQ(block, nullptr);
  std::memcpy(&block, back->Root->Data, sizeof block);
  EXPECT_EQ(block, nullptr);
  FreeName(p);
}

TEST_F(TreeXml, TheReaderTakesOneRootIgnoresCaseAndSkipsWhatItDoesNotKnow) {
  // Tried here are tag and attribute names in other case, a value that is no number, an unknown
  // element beside NodeData and a second top TreeNode, whose 8 must not appear.
  Write("two.xml",
        "<?xml version=\"1.0\"?>\n<tree>\n  <TREENODE><nodedata NodeDataType=\"INTEGER\" nodedatavalue=\"1\"/>\n"
        "    <TreeNode><NodeData NodeDataType=\"INTEGER\" NodeDataValue=\"x\"/></TreeNode>\n"
        "    <TreeNode><NodeData NodeDataType=\"INTEGER\" NodeDataValue=\"3\"/><Other/></TreeNode>\n"
        "  </TREENODE>\n  <TreeNode><NodeData NodeDataType=\"INTEGER\" NodeDataValue=\"8\"/></TreeNode>\n</tree>\n");
  TKvTree* t = list.NewTree(1, Plain(kTreeInteger));
  ASSERT_TRUE(t->LoadFromXml(File("two.xml")));
  EXPECT_EQ(Shape(*t, t->Root), "1(,3)");  // "x" is no number: 0
}

TEST_F(TreeXml, AFileThatCannotBeReadLeavesTheTreeAsItWas) {
  Write("bad.xml", "<Tree><TreeNode><NodeData NodeDataType=\"INTEGER\" NodeDataValue=\"1\"/></Tree>");
  Write("dtd.xml",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Tree [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
        "<Tree><TreeNode><NodeData NodeDataType=\"STRING\" NodeDataValue=\"&e;\"/></TreeNode></Tree>");
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<TreeNode>";
  for (int i = 0; i < 5000; ++i) deep += "</TreeNode>";
  Write("deep.xml", "<Tree>" + deep + "</Tree>");  // nesting past the parser's bound
  TKvTree* t = list.NewTree(1, Plain(kTreeInteger));
  const int32_t four = 4;
  t->AddLastChild(1, &four, kTreeInteger);
  // A mismatched end tag, a document type, a missing file and too deep nesting must each leave the
  // 4 in place. One failure gives two reports, so the list is emptied per file to count them.
  for (const char* name : {"bad.xml", "dtd.xml", "missing.xml", "deep.xml"}) {
    Reported().clear();
    EXPECT_FALSE(t->LoadFromXml(File(name))) << name;
    ASSERT_EQ(Reported().size(), 2u) << name;
    EXPECT_EQ(Reported()[0].Code, 20);
    EXPECT_EQ(Reported()[0].Text, treetext::kTxtNotParsed);
    EXPECT_EQ(Reported()[1].Text, treetext::kTxtBadDocument);
    EXPECT_EQ(Shape(*t, t->Root), "(4)") << name;
  }
  Reported().clear();
  // The folder does not exist, so writing fails, with the same code 20 as a failed load.
  EXPECT_FALSE(t->SaveToXml(File("no/such/folder/t.xml")));
  EXPECT_EQ(LastCode(), 20);
  EXPECT_EQ(Reported().back().Text.substr(0, 1), " ");
}

}  // namespace
}  // namespace kv
