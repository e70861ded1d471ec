#pragma once
// The undo history of one text editor: a list of undo items, and the pair of lists (undo and
// redo) kept for an editor. Only the undo list has an XML form: the editor's history node
// holds one "UndoItem" element per change, oldest first.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphicsdb/ui/undo_items.h"
#include "platform/text_editor_undo.h"
#include "platform/xml_document.h"
#include "platform/xml_stream_writer.h"

namespace kv {

class tUndoList {
 public:
  // How many changes, at most, the XML form keeps: the newest.
  static constexpr int32_t kWrittenChanges = 100;
  // Changes and records read together from which an old-form history is dropped.
  static constexpr int32_t kOldFormLimit = 1020;

  tUndoList() = default;
  tUndoList(const tUndoList&) = delete;
  tUndoList& operator=(const tUndoList&) = delete;

  // A change over the records, stored behind the last entry.
  tUndoItemSynEditChange* Add(TSynEditUndoItems items);
  // Null for i < 0 or beyond the last index.
  tUndoItem* Item(int32_t i) const;
  int32_t LastIndex() const { return static_cast<int32_t>(items_.size()) - 1; }
  void Clear() { items_.clear(); }

  // Appends the changes of every "UndoItem" child whose reason is "synMemoChange" (a reason
  // of "screenChange" and any other is passed over). True when limit is set and the changes
  // and records read number at least kOldFormLimit.
  bool ReadXml(const platform::TXmlNode& node, bool limit);
  // The newest kWrittenChanges entries, oldest first, into the history's element, just
  // opened.
  void WriteXml(platform::TXmlStreamWriter& out) const;

 private:
  std::vector<std::unique_ptr<tUndoItem>> items_;
};

class tUndoRedo {
 public:
  explicit tUndoRedo(platform::TUndoMemo* owner) : Owner(owner) {}

  void Clear();
  // The undo list only.
  bool ReadXml(const platform::TXmlNode& node, bool limit) { return UndoList.ReadXml(node, limit); }
  void WriteXml(platform::TXmlStreamWriter& out) const { UndoList.WriteXml(out); }

  tUndoList UndoList;
  tUndoList RedoList;
  platform::TUndoMemo* Owner;
  int32_t CurrentIndex = -1;
};

}  // namespace kv
