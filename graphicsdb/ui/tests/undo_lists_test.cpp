/*
 * Checks how the undo history goes to XML and comes back, and how single node values are read.
 * Most tests build a tUndoList or a document in memory, pass it through WriteXml or ReadXml and
 * inspect the result; the change numbers serve as marks that tell which records survived and in
 * what order. Writing is bounded to the newest hundred changes, while reading keeps all it accepts
 * and only reports when the history should be dropped.
 */
#include "graphicsdb/ui/undo_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicsdb/ui/xml_node_values.h"

namespace kv {
namespace {

using platform::TSynEditUndoItem;
using platform::TXmlDocument;
using platform::TXmlNode;
using platform::TXmlStreamWriter;

// The history written into an "UndoList" element, read back as a document.
void WriteAndRead(const tUndoList& list, TXmlDocument& doc) {
  // The writer has to be finished before the bytes are parsed, as the root element is still open
  // until then. A failed assertion leaves only this helper, not the calling test. The caller
  // supplies the document, so the nodes it takes from it outlive this call.
  std::string bytes;
  TXmlStreamWriter out(bytes);
  out.StartElement("UndoList");
  list.WriteXml(out);
  ASSERT_TRUE(out.Finish());
  doc.LoadFromBytes(bytes);
}

// Each number becomes a record that carries only this mark, with the other fields at their
// defaults. The records are owned by the returned list, which callers move into Add.
TSynEditUndoItems Records(std::vector<int32_t> numbers) {
  TSynEditUndoItems items;
  for (int32_t n : numbers) {
    auto item = std::make_unique<TSynEditUndoItem>();
    item->ChangeNumber = n;
    items.push_back(std::move(item));
  }
  return items;
}

// The changeNumber of the first record of every UndoItem under node.
std::vector<int32_t> WrittenNumbers(const TXmlNode& node) {
  std::vector<int32_t> out;
  for (TXmlNode c = node.FirstChild(); c; c = c.Next()) {
    EXPECT_TRUE(c.NameIs("UndoItem"));
    // A missing record or attribute reads as -1, a number these tests do not use where they call
    // this, so it shows up as a mismatch.
    out.push_back(XmlGetNodeInteger(c.Child("synMemoUndoItem").Attribute("changeNumber"), -1));
  }
  return out;
}

// With 250 changes numbered 0 to 249 the oldest 150 are left out and 150 to 249 are written in
// rising order. 100 and 101 sit on either side of the limit; for the empty history the first
// number is never compared.
TEST(UndoList, WritesTheNewestHundredOldestFirst) {
  struct Case {
    int32_t changes;
    int32_t first;
    size_t written;
  } cases[] = {{250, 150, 100}, {100, 0, 100}, {101, 1, 100}, {3, 0, 3}, {0, -1, 0}};
  for (const Case& c : cases) {
    tUndoList list;
    for (int32_t i = 0; i < c.changes; ++i) list.Add(Records({i}));
    TXmlDocument doc;
    WriteAndRead(list, doc);
    const std::vector<int32_t> numbers = WrittenNumbers(doc.Root());
    ASSERT_EQ(numbers.size(), c.written) << c.changes;
    for (size_t k = 0; k < numbers.size(); ++k) EXPECT_EQ(numbers[k], c.first + static_cast<int32_t>(k));
  }
}

TEST(UndoList, RecordsSurviveTheirXmlForm) {
  tUndoRedo history(nullptr);
  TSynEditUndoItems items;
  auto a = std::make_unique<TSynEditUndoItem>();
  a->ChangeReason = 3;
  a->ChangeSelMode = 2;
  a->ChangeStartPos = {4, 10};
  a->ChangeEndPos = {1, 12};
  a->ChangeStr = "LINE 1,2\n\t\"\xD1\xEB\xEE\xE9\" <&>";  // a quote, Cyrillic, markup
  a->ChangeNumber = -5;
  items.push_back(std::move(a));
  // A null entry among the records must neither stop the writing nor leave an element, so two of
  // the three entries come back.
  items.push_back(nullptr);
  items.push_back(std::make_unique<TSynEditUndoItem>());
  history.UndoList.Add(std::move(items));
  history.RedoList.Add(Records({1}));  // the redo list has no XML form

  TXmlDocument again;
  WriteAndRead(history.UndoList, again);

  tUndoRedo read(nullptr);
  // False means the history need not be dropped. The new history's redo list stays empty, with
  // LastIndex -1, although the source had a redo change.
  EXPECT_FALSE(read.ReadXml(again.Root(), true));
  EXPECT_EQ(read.RedoList.LastIndex(), -1);
  ASSERT_EQ(read.UndoList.LastIndex(), 0);
  auto* change = dynamic_cast<tUndoItemSynEditChange*>(read.UndoList.Item(0));
  ASSERT_NE(change, nullptr);
  ASSERT_EQ(change->Items.size(), 2u);  // the empty entry was not written
  const TSynEditUndoItem& r = *change->Items[0];
  EXPECT_EQ(r.ChangeReason, 3);
  EXPECT_EQ(r.ChangeSelMode, 2);
  EXPECT_EQ(r.ChangeStartPos.Char, 4);
  EXPECT_EQ(r.ChangeStartPos.Line, 10);
  EXPECT_EQ(r.ChangeEndPos.Char, 1);
  EXPECT_EQ(r.ChangeEndPos.Line, 12);
  EXPECT_EQ(r.ChangeStr, "LINE 1,2\n\t\"\xD1\xEB\xEE\xE9\" <&>");
  EXPECT_EQ(r.ChangeNumber, -5);
  EXPECT_EQ(change->Items[1]->ChangeNumber, 0);
}

// One of the six children is accepted. The others have a different reason, none at all, an element
// name in lower case or a reason in upper case: both names are compared with regard to case. The
// last is not refused for being empty, since changes without records are accepted in the limit
// test below.
TEST(UndoList, ReadsOnlyMemoChangesAndKeepsRecordPositions) {
  TXmlDocument doc;
  doc.LoadFromBytes(
      "<UndoList>"
      "<UndoItem reason=\"screenChange\"><synMemoUndoItem changeNumber=\"1\"/></UndoItem>"
      "<UndoItem reason=\"other\"><synMemoUndoItem changeNumber=\"2\"/></UndoItem>"
      "<UndoItem><synMemoUndoItem changeNumber=\"3\"/></UndoItem>"
      "<undoitem reason=\"synMemoChange\"><synMemoUndoItem changeNumber=\"4\"/></undoitem>"
      "<UndoItem reason=\"synMemoChange\">"
      "  <note/><synMemoUndoItem changeNumber=\"5\" changeReason=\"x\" changeStr=\"\">"
      "    <changeEndPos char=\"7\"/></synMemoUndoItem>"
      "</UndoItem>"
      "<UndoItem reason=\"SYNMEMOCHANGE\"/>"
      "</UndoList>");
  tUndoList list;
  EXPECT_FALSE(list.ReadXml(doc.Root(), true));
  ASSERT_EQ(list.LastIndex(), 0);
  auto* change = dynamic_cast<tUndoItemSynEditChange*>(list.Item(0));
  ASSERT_NE(change, nullptr);
  ASSERT_EQ(change->Items.size(), 2u);
  // The note element is no record but keeps its place as a null entry, so the record behind it
  // stays at index 1. Code that walks Items has to expect such nulls.
  EXPECT_EQ(change->Items[0], nullptr);
  EXPECT_EQ(change->Items[1]->ChangeNumber, 5);
  EXPECT_EQ(change->Items[1]->ChangeReason, 0);  // unreadable: the default
  EXPECT_EQ(change->Items[1]->ChangeEndPos.Char, 7);
  EXPECT_EQ(change->Items[1]->ChangeEndPos.Line, 0);
  // An index outside the list, on either side, gives null rather than an error.
  EXPECT_EQ(list.Item(-1), nullptr);
  EXPECT_EQ(list.Item(1), nullptr);

  // Written back, the empty place is skipped.
  TXmlDocument out;
  WriteAndRead(list, out);
  TXmlNode item = out.Root().FirstChild();
  ASSERT_TRUE(item);
  EXPECT_EQ(item.ChildCount(), 1u);
  EXPECT_EQ(XmlGetNodeInteger(item.FirstChild().Attribute("changeNumber"), 0), 5);
}

// The old form asks for the history to be dropped once changes and records together reach
// 1020, and only when the limit is asked for.
TEST(UndoList, OldFormLimitCountsChangesAndRecords) {
  // Builds a history with the given number of changes, each with the same number of empty records.
  auto document = [](int changes, int recordsEach) {
    std::string xml = "<UndoList>";
    for (int i = 0; i < changes; ++i) {
      xml += "<UndoItem reason=\"synMemoChange\">";
      for (int k = 0; k < recordsEach; ++k) xml += "<synMemoUndoItem/>";
      xml += "</UndoItem>";
    }
    return xml + "</UndoList>";
  };
  // 510 changes with one record each make 510 + 510 = 1020 and reach the limit; 509 make 1018 and
  // do not. 340 with two records give 340 + 680 = 1020, and 1020 empty changes get there on their
  // own.
  struct Case {
    int changes, records;
    bool limit, dropped;
  } cases[] = {{510, 1, true, true}, {510, 1, false, false}, {509, 1, true, false},
               {340, 2, true, true}, {1020, 0, true, true}, {1019, 0, true, false}};
  for (const Case& c : cases) {
    TXmlDocument doc;
    doc.LoadFromBytes(document(c.changes, c.records));
    tUndoRedo history(nullptr);
    EXPECT_EQ(history.ReadXml(doc.Root(), c.limit), c.dropped) << c.changes << " x " << c.records;
    // The return value is only a request: all changes are in the list even when it is true, and it
    // is up to the caller to clear the history.
    EXPECT_EQ(history.UndoList.LastIndex(), c.changes - 1);
    history.Clear();
    EXPECT_EQ(history.UndoList.LastIndex(), -1);
  }
}

TEST(XmlNodeValues, DefaultsForMissingAndUnreadableValues) {
  TXmlDocument doc;
  // A leading blank before a number is accepted, a trailing one is not, and 99999999999 does not
  // fit 32 bits. An element counts by its text, but one that also holds a child element gives the
  // default.
  doc.LoadFromBytes(
      "<r a=\"12\" b=\" -7\" c=\"abc\" d=\"\" e=\"99999999999\" f=\"7 \">"
      "<t>42</t><empty/><mixed>1<x/></mixed><blank> </blank></r>");
  const TXmlNode r = doc.Root();
  struct Case {
    TXmlNode node;
    int32_t number;
    const char* text;
  } cases[] = {
      {r.Attribute("a"), 12, "12"},        {r.Attribute("b"), -7, " -7"},
      {r.Attribute("c"), -1, "abc"},       {r.Attribute("d"), -1, ""},
      {r.Attribute("e"), -1, "99999999999"}, {r.Attribute("f"), -1, "7 "},
      {r.Attribute("missing"), -1, "def"}, {r.Child("t"), 42, "42"},
      {r.Child("empty"), -1, "def"},       {r.Child("mixed"), -1, "def"},
      {r.Child("blank"), -1, " "},         {TXmlNode(), -1, "def"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlGetNodeInteger(c.node, -1), c.number) << c.text;
    // The stale text proves that the output is overwritten in each case, also by the empty value
    // of d, which is a present value and does not give the default.
    std::string text = "stale";
    XmlGetNodeString(c.node, "def", text);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace kv
