#pragma once
// Items of a text editor's undo history as the graphics base keeps them from one opening of
// its XML file to the next. One change of the editor is one item made of the editor's own
// records; in XML:
//
//   <UndoItem reason="synMemoChange">
//     <synMemoUndoItem changeReason="1" changeSelMode="0" changeStr="text" changeNumber="7">
//       <changeStartPos char="1" line="3"/>
//       <changeEndPos char="5" line="3"/>
//     </synMemoUndoItem>
//     ...
//   </UndoItem>
//
// Names are compared exactly; values that are missing or do not convert read as 0 (texts as
// empty).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text_editor_undo.h"
#include "platform/xml_document.h"
#include "platform/xml_stream_writer.h"

namespace kv {

enum : uint8_t { kUndoKindSynEditChange = 0 };

class tUndoItem {
 public:
  explicit tUndoItem(uint8_t kind) : Kind(kind) {}
  virtual ~tUndoItem() = default;
  tUndoItem(const tUndoItem&) = delete;
  tUndoItem& operator=(const tUndoItem&) = delete;

  // Both do nothing here. Reading adds 1 to counter for every editor record it takes;
  // writing goes into the item's element, just opened.
  virtual void LoadFromXml(const platform::TXmlNode& node, int32_t& counter);
  virtual void SaveToXml(platform::TXmlStreamWriter& out) const;

  uint8_t Kind;
};

using TSynEditUndoItems = std::vector<std::unique_ptr<platform::TSynEditUndoItem>>;

// One editor change: the editor's records, in their order; an entry may be empty.
class tUndoItemSynEditChange : public tUndoItem {
 public:
  explicit tUndoItemSynEditChange(TSynEditUndoItems items);

  // Each "synMemoUndoItem" child at child position p (elements counted from 0) lands at
  // index p; children of other names leave their places empty.
  void LoadFromXml(const platform::TXmlNode& node, int32_t& counter) override;
  // Empty entries are left out.
  void SaveToXml(platform::TXmlStreamWriter& out) const override;

  TSynEditUndoItems Items;
};

// One editor record from its "synMemoUndoItem" element, and back.
void ReadSynEditUndoItem(const platform::TXmlNode& node, platform::TSynEditUndoItem& item);
void WriteSynEditUndoItem(platform::TXmlStreamWriter& out, const platform::TSynEditUndoItem& item);

}  // namespace kv
