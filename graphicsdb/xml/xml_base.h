#pragma once
// tXMLBase: the XML graphics base, the CAD editor's form of a drawing project (an .sgb file).
// For every sheet ("segment") of the project it keeps the program text that draws it and the
// editor settings of that sheet; besides it a table of font aliases, the segment tree and
// blocks (named program texts read from block files).
//
// Invariants:
//   - every segment has exactly one tree item with its id (DataStrings[0], decimal) and its
//     name (Text); the root item holds the root segment;
//   - segment ids are positive and unique, and HighestId() is never below one of the tree;
//   - Segments are kept in ascending id order.
// Every change goes through MarkModified: the base is modified and the change callback (the
// editor's) is called, except while a constructor runs or the base is being written.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphicsdb/xml/xb_segment_data.h"
#include "graphicsdb/xml/xml_base_exception.h"
#include "platform/text_editor_undo.h"
#include "platform/tree_model.h"
#include "platform/xml_document.h"
#include "platform/xml_stream_writer.h"

namespace kv {

struct tXBKavroFont {
  int32_t Number = 0;  // alias 1..10; -1 for an unused entry
  std::string Name;    // vector font file
  int32_t Angle = 0;
};

class tXBBlockData {
 public:
  void ReadCommands(const platform::TXmlNode& node) { tXBSegmentData::ReadCommandLines(node, Lines); }
  void WriteCommands(platform::TXmlStreamWriter& out) const { tXBSegmentData::WriteCommandLines(out, Lines); }
  // Its "Block" element.
  void WriteXml(platform::TXmlStreamWriter& out) const;

  std::string Name;     // the block file, relative to the blocks folder when it lies there
  double FileDate = 0;  // its last write time (core/date_time.h)
  std::vector<std::string> Lines;
};

class tXMLBase {
 public:
  using TChangeCallback = std::function<void()>;
  using TTreeItem = platform::TTreeNode;

  static constexpr int32_t kVersion = 15000;

  // A new base: one root segment named after the file, with layer 1 and the views
  // (0, 0)-(420, 297); modified and new.
  tXMLBase(std::string_view fileName, platform::TUndoMemo* memo, TChangeCallback onChange,
           std::vector<tXBKavroFont> fonts);
  // A base read from its file; raises eXMLBaseException with the reader's message.
  static std::unique_ptr<tXMLBase> CreateFromFile(std::string_view fileName, platform::TUndoMemo* memo,
                                                  TChangeCallback onChange);
  ~tXMLBase();
  tXMLBase(const tXMLBase&) = delete;
  tXMLBase& operator=(const tXMLBase&) = delete;

  // Writes the whole base to its file. The old file is replaced only by a complete new one:
  // a failure raises eXMLBaseException and leaves the old file and the modified flag as they
  // were.
  void SaveToFile();
  // Saves under a new name; a root segment named after the old base takes the new base's
  // name (rootNameChanged).
  void SaveAs(std::string_view newFileName, bool& rootNameChanged);

  void MarkModified();
  void UpdateBaseName();

  const std::string& FileName() const { return fileName_; }
  const std::string& BaseName() const { return baseName_; }
  double Version() const { return version_; }
  bool Modified() const { return modified_; }
  // A new base nobody changed yet (made for a page that only names it): nothing to save.
  void ClearModified() { modified_ = false; }
  bool IsNew() const { return isNew_; }
  int32_t HighestId() const { return highestId_; }
  void SetChangeCallback(TChangeCallback onChange) { onChange_ = std::move(onChange); }
  tXBSegmentData* CurrentSegment() const { return current_; }
  void SetCurrentSegment(tXBSegmentData* segment) { current_ = segment; }

  // The segment tree and the segments.
  TTreeItem* RootItem() const { return root_.get(); }
  TTreeItem* FindTreeItem(int32_t id) const;
  tXBSegmentData* FindSegment(int32_t id) const;
  int32_t SegmentCount() const { return static_cast<int32_t>(segments_.size()); }
  tXBSegmentData* SegmentAt(int32_t i) const;
  bool IsRootSegment(int32_t id) const;
  bool HasSubSegments(int32_t id) const;
  // "\" and the names from the root down, each after a "\"; "\" for an unknown id.
  std::string GetSegmentPath(int32_t id) const;
  // The id of the segment a path names (letter case ignored), or: -1 an empty path, -2 no
  // leading "\", -3 an empty part, -4 an id that is not a number, -10 the last part not
  // found. A part that is not found before the last is passed over.
  int32_t FindSegmentIdByPath(std::string_view path) const;
  // The new segment's id, -2 when the parent has a child of that name (or the name is empty),
  // -3 when the parent is unknown.
  int32_t AddSegment(int32_t parentId, std::string_view name, platform::TUndoMemo* memo);
  // Raises eXMLBaseException for the root and for a segment with sub-segments.
  void DeleteSegment(int32_t id);
  // False for an unknown id and for an empty name.
  bool RenameSegment(int32_t id, std::string_view name);
  bool ChildNameFree(int32_t id, std::string_view name) const;
  bool CanMoveSegment(int32_t id, int32_t newParentId) const;
  void MoveSegment(int32_t id, int32_t newParentId);
  void SetSegmentExpanded(int32_t id, bool expanded);

  // The font aliases.
  int32_t FontCount() const { return static_cast<int32_t>(fonts_.size()); }
  void GetFont(int32_t i, tXBKavroFont& font) const;
  void SetFont(int32_t i, const tXBKavroFont& font);

  // Blocks. A block file already loaded with the same date is kept; with another date it is
  // read again.
  void LoadBlock(std::string_view fileName, std::string_view folderPrefix);
  int32_t BlockHigh() const { return static_cast<int32_t>(blocks_.size()) - 1; }
  tXBBlockData* GetBlock(int32_t i) const;

  // The element readers and writers of the file.
  void SaveSegmentData(platform::TXmlStreamWriter& out, tXBSegmentData& segment);
  // True when the segment's history was too long in its old form and was dropped.
  bool LoadSegmentData(const platform::TXmlNode& node, platform::TUndoMemo* memo);
  void ReadTreeItem(const platform::TXmlNode& node, TTreeItem& item);
  void WriteTreeItem(platform::TXmlStreamWriter& out, const TTreeItem& item) const;
  void ReadBlock(const platform::TXmlNode& node);

 private:
  // The conversion of a .dog base builds the base it makes from inside.
  friend class tXBDogConverter;

  // Puts the change callback away while it lives: for changes that notify once, or not.
  class MuteCallback {
   public:
    explicit MuteCallback(TChangeCallback& callback) : callback_(callback), saved_(std::move(callback)) {
      callback_ = nullptr;
    }
    ~MuteCallback() { callback_ = std::move(saved_); }
    MuteCallback(const MuteCallback&) = delete;
    MuteCallback& operator=(const MuteCallback&) = delete;

   private:
    TChangeCallback& callback_;
    TChangeCallback saved_;
  };

  struct FromFile {};
  tXMLBase(FromFile, std::string_view fileName);
  void Load(platform::TUndoMemo* memo);
  void InsertSegment(std::unique_ptr<tXBSegmentData> segment);
  static int32_t ItemId(const TTreeItem& item);

  std::string fileName_;
  std::string baseName_;
  double version_ = 0;
  std::vector<tXBKavroFont> fonts_;
  std::unique_ptr<TTreeItem> root_;
  std::vector<std::unique_ptr<tXBSegmentData>> segments_;
  int32_t highestId_ = 1;
  bool modified_ = false;
  bool isNew_ = false;
  TChangeCallback onChange_;
  tXBSegmentData* current_ = nullptr;
  std::vector<std::unique_ptr<tXBBlockData>> blocks_;
};

}  // namespace kv
