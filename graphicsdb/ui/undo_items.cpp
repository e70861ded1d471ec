#include "graphicsdb/ui/undo_items.h"

#include <string>

#include "graphicsdb/ui/xml_node_values.h"

namespace kv {
namespace {

using platform::TBufferCoord;
using platform::TXmlNode;

TBufferCoord ReadPos(const TXmlNode& node) {
  return {XmlGetNodeInteger(node.Attribute("char"), 0), XmlGetNodeInteger(node.Attribute("line"), 0)};
}

void WritePos(TXmlNode& parent, const char* name, const TBufferCoord& pos) {
  TXmlNode n = parent.AddChild(name);
  n.SetAttribute("char", std::to_string(pos.Char));
  n.SetAttribute("line", std::to_string(pos.Line));
}

}  // namespace

void tUndoItem::LoadFromXml(const TXmlNode&, int32_t&) {}
void tUndoItem::SaveToXml(TXmlNode&) const {}

tUndoItemSynEditChange::tUndoItemSynEditChange(TSynEditUndoItems items)
    : tUndoItem(kUndoKindSynEditChange), Items(std::move(items)) {}

void ReadSynEditUndoItem(const TXmlNode& node, platform::TSynEditUndoItem& item) {
  item.ChangeReason = static_cast<uint8_t>(XmlGetNodeInteger(node.Attribute("changeReason"), 0));
  item.ChangeSelMode = static_cast<uint8_t>(XmlGetNodeInteger(node.Attribute("changeSelMode"), 0));
  item.ChangeNumber = XmlGetNodeInteger(node.Attribute("changeNumber"), 0);
  XmlGetNodeString(node.Attribute("changeStr"), "", item.ChangeStr);
  item.ChangeStartPos = ReadPos(node.Child("changeStartPos"));
  item.ChangeEndPos = ReadPos(node.Child("changeEndPos"));
}

void WriteSynEditUndoItem(TXmlNode& parent, const platform::TSynEditUndoItem& item) {
  TXmlNode n = parent.AddChild("synMemoUndoItem");
  n.SetAttribute("changeReason", std::to_string(item.ChangeReason));
  n.SetAttribute("changeSelMode", std::to_string(item.ChangeSelMode));
  n.SetAttribute("changeStr", item.ChangeStr);
  n.SetAttribute("changeNumber", std::to_string(item.ChangeNumber));
  WritePos(n, "changeStartPos", item.ChangeStartPos);
  WritePos(n, "changeEndPos", item.ChangeEndPos);
}

void tUndoItemSynEditChange::LoadFromXml(const TXmlNode& node, int32_t& counter) {
  size_t p = 0;
  for (TXmlNode child = node.FirstChild(); child; child = child.Next(), ++p) {
    if (!child.NameIs("synMemoUndoItem")) continue;
    auto item = std::make_unique<platform::TSynEditUndoItem>();
    ReadSynEditUndoItem(child, *item);
    if (Items.size() < p + 1) Items.resize(p + 1);
    Items[p] = std::move(item);
    ++counter;
  }
}

void tUndoItemSynEditChange::SaveToXml(TXmlNode& node) const {
  node.SetAttribute("reason", "synMemoChange");
  for (const auto& item : Items)
    if (item) WriteSynEditUndoItem(node, *item);
}

}  // namespace kv
