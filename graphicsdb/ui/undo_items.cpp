/*
 * Turns the editor's undo records into XML and back. tUndoItemSynEditChange walks its element's
 * children or its Items, and the two free functions handle one record, with ReadPos and WritePos
 * for its positions. Reader and writer share the attribute and element names, so a name changed on
 * one side alone makes that value read as its default without any error.
 */
#include "graphicsdb/ui/undo_items.h"

#include <string>

#include "graphicsdb/ui/xml_node_values.h"

namespace kv {
namespace {

using platform::TBufferCoord;
using platform::TXmlNode;
using platform::TXmlStreamWriter;

TBufferCoord ReadPos(const TXmlNode& node) {
  return {XmlGetNodeInteger(node.Attribute("char"), 0), XmlGetNodeInteger(node.Attribute("line"), 0)};
}

void WritePos(TXmlStreamWriter& out, const char* name, const TBufferCoord& pos) {
  out.StartElement(name);
  out.Attribute("char", std::to_string(pos.Char));
  out.Attribute("line", std::to_string(pos.Line));
  out.EndElement();
}

}  // namespace

void tUndoItem::LoadFromXml(const TXmlNode&, int32_t&) {}
void tUndoItem::SaveToXml(TXmlStreamWriter&) const {}

tUndoItemSynEditChange::tUndoItemSynEditChange(TSynEditUndoItems items)
    : tUndoItem(kUndoKindSynEditChange), Items(std::move(items)) {}

void ReadSynEditUndoItem(const TXmlNode& node, platform::TSynEditUndoItem& item) {
  // The cast keeps the low byte, so a value of 300 is stored as 44.
  item.ChangeReason = static_cast<uint8_t>(XmlGetNodeInteger(node.Attribute("changeReason"), 0));
  item.ChangeSelMode = static_cast<uint8_t>(XmlGetNodeInteger(node.Attribute("changeSelMode"), 0));
  item.ChangeNumber = XmlGetNodeInteger(node.Attribute("changeNumber"), 0);
  XmlGetNodeString(node.Attribute("changeStr"), "", item.ChangeStr);
  item.ChangeStartPos = ReadPos(node.Child("changeStartPos"));
  item.ChangeEndPos = ReadPos(node.Child("changeEndPos"));
}

void WriteSynEditUndoItem(TXmlStreamWriter& out, const platform::TSynEditUndoItem& item) {
  out.StartElement("synMemoUndoItem");
  out.Attribute("changeReason", std::to_string(item.ChangeReason));
  out.Attribute("changeSelMode", std::to_string(item.ChangeSelMode));
  out.Attribute("changeStr", item.ChangeStr);
  out.Attribute("changeNumber", std::to_string(item.ChangeNumber));
  WritePos(out, "changeStartPos", item.ChangeStartPos);
  WritePos(out, "changeEndPos", item.ChangeEndPos);
  out.EndElement();
}

void tUndoItemSynEditChange::LoadFromXml(const TXmlNode& node, int32_t& counter) {
  size_t p = 0;
  // The position advances in the loop header, so a child skipped by continue still uses up its
  // place: an alien element followed by a record puts the record at Items[1] and leaves Items[0]
  // null.
  for (TXmlNode child = node.FirstChild(); child; child = child.Next(), ++p) {
    if (!child.NameIs("synMemoUndoItem")) continue;
    auto item = std::make_unique<platform::TSynEditUndoItem>();
    ReadSynEditUndoItem(child, *item);
    if (Items.size() < p + 1) Items.resize(p + 1);
    Items[p] = std::move(item);
    ++counter;
  }
}

void tUndoItemSynEditChange::SaveToXml(TXmlStreamWriter& out) const {
  // This text is what tUndoList::ReadXml looks for; an item with another reason is not read back.
  out.Attribute("reason", "synMemoChange");
  for (const auto& item : Items)
    if (item) WriteSynEditUndoItem(out, *item);
}

}  // namespace kv
