/*
 * Keeps the changes of an editor's history and moves them to and from XML. Reading takes
 * everything it finds, while writing stops at the newest kWrittenChanges.
 */
#include "graphicsdb/ui/undo_lists.h"

#include <algorithm>
#include <string>

#include "graphicsdb/ui/xml_node_values.h"

namespace kv {

tUndoItemSynEditChange* tUndoList::Add(TSynEditUndoItems items) {
  auto change = std::make_unique<tUndoItemSynEditChange>(std::move(items));
  // Taken before the move, which leaves change null.
  tUndoItemSynEditChange* added = change.get();
  items_.push_back(std::move(change));
  return added;
}

tUndoItem* tUndoList::Item(int32_t i) const {
  if (i < 0 || i > LastIndex()) return nullptr;
  return items_[static_cast<size_t>(i)].get();
}

bool tUndoList::ReadXml(const platform::TXmlNode& node, bool limit) {
  int32_t counter = 0;
  std::string reason;
  for (platform::TXmlNode child = node.FirstChild(); child; child = child.Next()) {
    if (!child.NameIs("UndoItem")) continue;
    XmlGetNodeString(child.Attribute("reason"), "", reason);
    if (reason != "synMemoChange") continue;
    ++counter;
    // LoadFromXml adds its records to the same counter, so a change with one record counts 2.
    Add({})->LoadFromXml(child, counter);
  }
  return limit && counter >= kOldFormLimit;
}

void tUndoList::WriteXml(platform::TXmlStreamWriter& out) const {
  // With 250 entries the loop starts at 249 - 99 = 150; with none LastIndex is -1 and nothing is
  // written.
  for (int32_t i = std::max(0, LastIndex() - (kWrittenChanges - 1)); i <= LastIndex(); ++i) {
    const tUndoItem* item = Item(i);
    if (!item) continue;
    out.StartElement("UndoItem");
    item->SaveToXml(out);
    out.EndElement();
  }
}

void tUndoRedo::Clear() {
  UndoList.Clear();
  RedoList.Clear();
}

}  // namespace kv
