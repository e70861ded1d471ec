// The .sgb file of an XML graphics base:
//
//   <?xml version="1.0" encoding="windows-1251"?>
//   <Root>
//     <Base version="15000"><Fonts><Font id=".." name=".." angle=".."/>...</Fonts></Base>
//     <Tree><Segment id="1" name=".." expanded="True"><Segment .../>...</Segment></Tree>
//     <Data><Segment id=".." name="..">BasePoint ... UndoList</Segment>...</Data>
//     <Blocks><Block name=".." dateTime=".."><Commands>...</Commands></Block>...</Blocks>
//   </Root>
//
// (the segment's children: xb_segment_xml.cpp). Values: xml_base_values.h.
#include <cmath>

#include "graphicsdb/ui/xml_node_values.h"
#include "graphicsdb/xml/xml_base.h"
#include "graphicsdb/xml/xml_base_values.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv {
namespace {

using platform::FromUtf8;
using platform::TXmlNode;
using platform::TXmlStreamWriter;

// Converts the message first and inserts the argument afterwards, so the argument goes in byte for
// byte and must already be in the system's encoding, as fileName_ is. Only the first "%s" is
// replaced.
[[noreturn]] void Fail(const char* utf8Format, std::string_view arg = {}) {
  std::string text = FromUtf8(utf8Format);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, std::string(arg));
  throw eXMLBaseException(text);
}

}  // namespace

// The name and date are written along with the lines so that LoadBlock can later tell whether the
// block file has changed since.
void tXBBlockData::WriteXml(TXmlStreamWriter& out) const {
  out.StartElement("Block");
  out.Attribute("name", Name);
  out.Attribute("dateTime", XbDateTimeText(FileDate));
  WriteCommands(out);
  out.EndElement();
}

void tXMLBase::SaveToFile() {
  if (fileName_.empty()) Fail("Не назначено имя файла графической базы");
  // The old file is replaced only by a complete new one.
  platform::TFileReplacement file(fileName_);
  // Declared outside the block because the result is needed after the writer and the muting are
  // gone.
  bool written = false;
  {
    // Writing a segment works on a non-const object, so the callback is put away for the whole of
    // it and comes back even when an exception leaves the block.
    MuteCallback mute(onChange_);
    TXmlStreamWriter out(file);
    out.StartElement("Root");
    out.StartElement("Base");
    // Writes the current version, not the one that was read. A base loaded as 1.4 is therefore
    // taken as the new form next time, which matches the history written here.
    out.Attribute("version", XbFloatText(kVersion));
    out.StartElement("Fonts");
    for (const tXBKavroFont& font : fonts_) {
      out.StartElement("Font");
      out.Attribute("id", std::to_string(font.Number));
      out.Attribute("name", font.Name);
      out.Attribute("angle", std::to_string(font.Angle));
      out.EndElement();
    }
    out.EndElement();
    out.EndElement();
    out.StartElement("Tree");
    WriteTreeItem(out, *root_);
    out.EndElement();
    out.StartElement("Data");
    for (const auto& segment : segments_) SaveSegmentData(out, *segment);
    out.EndElement();
    out.StartElement("Blocks");
    for (const auto& block : blocks_) block->WriteXml(out);
    out.EndElement();
    written = out.Finish();
  }
  // Commit is reached only when the writer finished well, so a text that could not be written
  // never replaces the old file.
  if (!written || !file.Commit()) {
    // With no error from the file itself, the failure is put down to the writer and reported as a
    // problem of encoding.
    const std::string reason = file.Error().empty() ? FromUtf8("ошибка кодировки windows-1251") : file.Error();
    throw eXMLBaseException(FromUtf8("Ошибка записи файла (") + fileName_ + "): " + reason);
  }
  // Both flags change after the commit; the throw above leaves them as they were.
  modified_ = false;
  isNew_ = false;
}

void tXMLBase::SaveAs(std::string_view newFileName, bool& rootNameChanged) {
  if (newFileName.empty()) Fail("Попытка назначить пустое имя файла графической базы");
  fileName_ = std::string(newFileName);
  // The path "\" always leads to the root item's id, whatever the root is called.
  tXBSegmentData* root = FindSegment(FindSegmentIdByPath("\\"));
  // Has to be decided before UpdateBaseName overwrites baseName_ with the new name. A root the
  // user named differently keeps its name.
  const bool namedAfterBase = root && root->Name() == baseName_;
  UpdateBaseName();
  rootNameChanged = false;
  if (namedAfterBase) {
    root->SetName(baseName_);
    // The tree holds its own copy of the name, which must follow the segment's.
    if (TTreeItem* item = FindTreeItem(root->Id())) item->Text = baseName_;
    rootNameChanged = true;
  }
  isNew_ = false;
  SaveToFile();
}

// The hierarchy is stored purely by nesting: a child's element lies inside its parent's, in the
// order of the tree. The segments' data is written separately and joined by id.
void tXMLBase::WriteTreeItem(TXmlStreamWriter& out, const TTreeItem& item) const {
  out.StartElement("Segment");
  out.Attribute("id", item.DataStrings.empty() ? std::string("-1") : item.DataStrings[0]);
  out.Attribute("name", item.Text);
  out.Attribute("expanded", XbBoolText(item.Expanded));
  for (const auto& child : item.Children) WriteTreeItem(out, *child);
  out.EndElement();
}

void tXMLBase::SaveSegmentData(TXmlStreamWriter& out, tXBSegmentData& segment) { segment.WriteXml(out); }

std::unique_ptr<tXMLBase> tXMLBase::CreateFromFile(std::string_view fileName, platform::TUndoMemo* memo,
                                                   TChangeCallback onChange) {
  // The constructor is private, so std::make_unique cannot call it. The pointer owns the base from
  // here on, and an exception from Load destroys it.
  std::unique_ptr<tXMLBase> base(new tXMLBase(FromFile{}, fileName));
  base->Load(memo);
  // Set after loading, so the setters used while reading have no callback to call.
  base->onChange_ = std::move(onChange);
  return base;
}

// Builds the base in the order version, fonts, tree, data, blocks. The version must come before
// the data because it decides how a segment's history is read. Base, Tree and Data are required;
// Fonts and Blocks may be absent.
void tXMLBase::Load(platform::TUndoMemo* memo) {
  if (!platform::FileExists(fileName_)) Fail("Графическая база \"%s\" не найдена", fileName_);
  platform::TXmlDocument doc;
  try {
    doc.LoadFromFile(fileName_);
  } catch (const platform::XmlDocumentError& e) {
    // Passes the parser's message on under the one exception type that callers of the base expect.
    throw eXMLBaseException(e.what());
  }
  const TXmlNode root = doc.Root();
  if (!root.NameIs("Root")) Fail("Корневой узел \"%s\" не найден", "Root");

  const TXmlNode base = root.Child("Base");
  if (!base) Fail("Не найден узел \"%s\"", "Base");
  version_ = XbNodeFloatDef(base.Attribute("version"), 0);
  if (const TXmlNode fonts = base.Child("Fonts")) {
    for (TXmlNode f = fonts.FirstChild(); f; f = f.Next()) {
      tXBKavroFont font;
      if (f.NameIs("Font")) {
        font.Number = XmlGetNodeInteger(f.Attribute("id"), -1);
        XmlGetNodeString(f.Attribute("name"), "", font.Name);
        font.Angle = XmlGetNodeInteger(f.Attribute("angle"), 0);
      }
      fonts_.push_back(std::move(font));
    }
    // Sorts by Number ascending through exchanges: 3, 1, 2 becomes 1, 3, 2 and then 1, 2, 3. Equal
    // numbers are swapped as well, so their order in the file is not kept.
    for (size_t i = 0; i < fonts_.size(); ++i)
      for (size_t j = i + 1; j < fonts_.size(); ++j)
        if (fonts_[i].Number >= fonts_[j].Number) std::swap(fonts_[i], fonts_[j]);
  } else {
    // A base without a Fonts element gets ten entries marked unused.
    fonts_.assign(10, tXBKavroFont{-1, "", 0});
  }

  const TXmlNode tree = root.Child("Tree");
  if (!tree) Fail("Не найден узел \"%s\"", "Tree");
  const TXmlNode top = tree.Child("Segment");
  if (!top) Fail("Не найден корневой сегмент");
  // Starts below any valid id, so that ReadTreeItem can raise it to the highest one in the file.
  highestId_ = 0;
  root_ = std::make_unique<TTreeItem>();
  ReadTreeItem(top, *root_);

  const TXmlNode data = root.Child("Data");
  if (!data) Fail("Не найден узел \"%s\"", "Data");
  bool historyDropped = false;
  // The call stands to the left of ||, so each segment is loaded even after one has reported a
  // dropped history. The other way round, the remaining segments would be skipped.
  for (TXmlNode s = data.FirstChild(); s; s = s.Next())
    if (s.NameIs("Segment")) historyDropped = LoadSegmentData(s, memo) || historyDropped;

  if (const TXmlNode blocks = root.Child("Blocks"))
    for (TXmlNode b = blocks.FirstChild(); b; b = b.Next())
      if (b.NameIs("Block")) ReadBlock(b);

  // Reading went through the setters; only a history dropped on the way is a change.
  modified_ = historyDropped;
  isNew_ = false;
}

// The old history form is recognised by rounding ten times the version, so 1.4 gives 14 without an
// exact comparison of fractions, while 15000 gives 150000.
bool tXMLBase::LoadSegmentData(const TXmlNode& node, platform::TUndoMemo* memo) {
  auto segment = std::make_unique<tXBSegmentData>(this, memo);
  segment->SetId(XmlGetNodeInteger(node.Attribute("id"), -1));
  // A segment without an id could not be joined to its tree item, so the whole load fails here.
  if (segment->Id() < 0) Fail("Нет индентификатора сегмента");
  std::string name;
  XmlGetNodeString(node.Attribute("name"), "", name);
  segment->SetName(name);
  // The history of bases of version 1.4 is read in its old form.
  const bool oldHistoryForm = std::lround(version_ * 10) == 14;
  bool historyDropped = false;
  // Children are applied in document order. UndoList is taken out because it needs the form flag
  // and reports a result, which ReadElement has no way to do.
  for (TXmlNode child = node.FirstChild(); child; child = child.Next()) {
    if (child.NameIs("UndoList"))
      historyDropped = segment->ReadUndoList(child, oldHistoryForm) || historyDropped;
    else
      segment->ReadElement(child);
  }
  // Handed over only when fully read. If two elements carry the same id, the later one replaces
  // the earlier.
  InsertSegment(std::move(segment));
  return historyDropped;
}

// Fills `item` from the node and calls itself for nested Segment elements. One entry without an id
// or a name, at any depth, makes the whole load fail.
void tXMLBase::ReadTreeItem(const TXmlNode& node, TTreeItem& item) {
  const int32_t id = XmlGetNodeInteger(node.Attribute("id"), -1);
  std::string name;
  XmlGetNodeString(node.Attribute("name"), "", name);
  if (id < 0 || name.empty()) Fail("Не хватает данных о структуре");
  item.Text = name;
  // Writes the id anew from the number instead of copying the attribute, because FindItem compares
  // texts: "007" must become "7" to be found.
  item.DataStrings.assign(1, std::to_string(id));
  item.Expanded = XbNodeBoolDef(node.Attribute("expanded"), true);
  // With ids 1, 4 and 2 in the tree this ends at 4, and AddSegment then hands out 5.
  if (id > highestId_) highestId_ = id;
  for (TXmlNode child = node.FirstChild(); child; child = child.Next()) {
    if (!child.NameIs("Segment")) continue;
    auto sub = std::make_unique<TTreeItem>();
    ReadTreeItem(child, *sub);
    item.AdoptChild(std::move(sub));
  }
}

void tXMLBase::ReadBlock(const TXmlNode& node) {
  const TXmlNode commands = node.Child("Commands");
  // A block without a Commands element is dropped, while one with an empty element is kept without
  // lines.
  if (!commands) return;
  auto block = std::make_unique<tXBBlockData>();
  XmlGetNodeString(node.Attribute("name"), "", block->Name);
  // An absent date becomes 0, which differs from a real file's time, so LoadBlock reads that block
  // file again.
  block->FileDate = XbNodeDateTimeDef(node.Attribute("dateTime"), 0);
  block->ReadCommands(commands);
  blocks_.push_back(std::move(block));
}

}  // namespace kv
