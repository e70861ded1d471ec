#pragma once
// A .dog graphics base taken into an XML graphics base: every segment becomes a segment of
// the XML base whose program lines draw the same elements, ids given depth first in slot
// order, the root's font table the base's fonts.
//
// The .dog base is the run-time's main base; it is read through the run-time's record
// functions only and is not changed. The generator's state below lives for one segment.
//
// Lines are counted from 1: an element's, a table's and a contour's line is the line count
// after its statement, so it is the index + 1 of that line in the text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphicsdb/output/dog_model_folders.h"
#include "graphicsdb/xml/xml_base.h"

namespace kv {

class tXBDogConverter {
 public:
  using TModelAliases = std::vector<tModelAlias>;

  // The base of `dogFileName` (open in the run-time as its main base) as a new XML base named
  // like it with ".sgb": not new, modified, unsaved.
  static std::unique_ptr<tXMLBase> CreateFromDog(std::string_view dogFileName, platform::TUndoMemo* memo,
                                                 const TModelAliases& aliases, tXMLBase::TChangeCallback onChange);

  tXBDogConverter(tXMLBase& base, TModelAliases aliases) : base_(base), aliases_(std::move(aliases)) {}

  // The segment that begins on `page`, and below `item` its sub-segments. A page met a second
  // time (slots of a damaged base that form a cycle) is not converted again.
  void ImportDogSegment(int32_t page, tXMLBase::TTreeItem& item, platform::TUndoMemo* memo);
  // The program of the segment beginning on `page` into `segment`; nothing when the page does
  // not begin with a segment header.
  void GenerateSegmentProgram(int32_t page, tXBSegmentData& segment);

  // Setting kinds.
  enum TKind { kLayer = 0, kColour = 1, kLineType = 2, kFont = 3, kFontSize = 4 };
  // Whether line i of `lines` is a setting of the kind that the post-pass removes; `last` is
  // the value of the kind kept last.
  static bool IsRedundantSetting(const std::vector<std::string>& lines, size_t i, std::string& last, int kind);
  // 2 the line sets the kind again, 1 its statement uses the kind, 0 neither.
  static int SettingUse(std::string_view line, int kind);
  // Removes the setting lines that have no effect; the models' call lines follow.
  static void RemoveUselessSettings(std::vector<std::string>& lines, tXBSegmentData* segment);

 private:
  struct TTableEntry {
    int32_t Page, Offset, Line, Rows, Columns;
  };
  struct TAddressEntry {
    uint8_t Code;
    int32_t Page, Offset, Line, Id;
  };

  // One record copied out of the base with its address.
  struct TRecord {
    std::vector<uint8_t> Bytes;
    int32_t Page = -1, Offset = -1;
    uint8_t Code() const { return Bytes.empty() ? uint8_t{23} : Bytes[0]; }
  };
  // The current record of the base; Next steps on first.
  static TRecord Current();
  static TRecord Next();

  void Reset();
  void NewLine(std::string line);
  void EmitSetting(int32_t value, int kind);
  void EmitFont(int32_t index, double size);
  std::string FontName(int32_t index) const;
  void AddAddressMapEntry(uint8_t code, const TRecord& r);
  void Element(const TRecord& r);
  void EmitGroup(const TRecord& r);
  // The group, layer and colour of the record's head, and its line type where lineType is set.
  void Settings(const TRecord& r, bool lineType);
  // The layer, colour and font of a text record's head, the font at `size`.
  void TextSettings(const TRecord& r, double size);
  void Table(const TRecord& r);
  void Contour(const TRecord& head);
  // A stroke, fill or pattern stroke with the list of what it hatches.
  void Hatch(const TRecord& head);
  void TableCell(const TRecord& r);
  void ModelHeader(const TRecord& r);
  void ModelEnd();
  bool ReadModelCall(const std::string& rawName, int32_t modelId, std::string& arguments);
  void Layer(const TRecord& r);
  // Lines inserted before `at` (0-based): later tables, elements and models move down.
  void InsertLines(size_t at, const std::vector<std::string>& inserted);

  tXMLBase& base_;
  TModelAliases aliases_;
  std::unordered_set<int32_t> visited_;

  // One segment's state.
  tXBSegmentData* segment_ = nullptr;
  int32_t layer_ = -1, colour_ = -1, lineType_ = -1, font_ = -1;
  int32_t group_ = 0;  // a new base draws in group 0
  double fontSize_ = -1.0;
  std::vector<std::string> lines_;
  int32_t lineCount_ = 0;
  std::vector<TTableEntry> tables_;
  std::vector<TAddressEntry> addresses_;
  std::unordered_map<int64_t, size_t> addressIndex_;  // by page and offset
  bool inModel_ = false;
  std::string pendingCall_;
  tModelData* model_ = nullptr;
};

}  // namespace kv
