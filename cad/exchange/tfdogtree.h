#pragma once
// The project tree TFDogTree: the segments of the drawing the current tab shows, either the
// XML base's own segment tree on a project page (where segments are made, renamed, moved and
// deleted), the model's file alone, or the segment headers of a paged base (for moving about
// only). Each node carries its segment's number (paged base) or id (XML base). Refusals and
// questions are the platform's message boxes, which batch runs answer from KV_ANSWERS.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphicsdb/format/dog_records.h"
#include "platform/tree_model.h"

namespace kv {
class tXMLBase;
class tXBSegmentData;
}

namespace kv::cad {

// The export file name a segment's name proposes: each of " * / : < > ? \ | becomes "_".
std::string KcadSanitizeFileName(std::string_view name);

enum class TSegmentExportKind { Dxf, Iges, Wmf };
// The save dialog's chosen filter (1 DXF, 2 IGES, 3 WMF) and file name give the format and the
// file: a name without extension gets ".dxf", ".igs" or ".wmf". Any other filter index (the
// dialog keeps its index 4, which names no filter) leaves it to the extension: ".igs" or ".iges"
// IGES, ".wmf" WMF, anything else DXF, ".dxf" added to a name without one.
struct TSegmentExportChoice {
  TSegmentExportKind Kind = TSegmentExportKind::Dxf;
  std::string File;
};
TSegmentExportChoice KcadSegmentExportChoice(std::string_view chosen, int filterIndex);

// The font table (record 28) a project segment is drawn with: the project's first ten fonts,
// each its name (at most 12 characters), its value and a zero byte; the rest zero.
TDogFontTable KcadProjectFontTable(const tXMLBase& base);

// The four find filters a project segment gives the run-time (type, line, colour, layer), each
// a 256-bit set (bit n of byte n div 8): the record codes its type flags stand for, the line
// kinds 1..4, the colours 15..0 (each set too by its "all" flag), and its layers not hidden.
struct TKcadFindFilters {
  std::array<uint8_t, 32> Type{}, Line{}, Colour{}, Layer{};
};
TKcadFindFilters KcadSegmentFilters(const tXBSegmentData& segment);

// The view panel's seven snap buttons and whether the segment's snap bits (0..6) press them.
std::array<std::pair<std::string, bool>, 7> KcadSegmentSnapButtons(uint8_t snaps);

class TFDogTree {
 public:
  static constexpr int kMaxLevels = 62;

  platform::TTreeModel Tree;
  int32_t LastSelected = -1;
  bool IgnoreChanges = false;
  std::string PagedBaseName;

  // The segment number or id a node carries; -1 for none.
  static int32_t NodeData(const platform::TTreeNode* node);
  // The first node (in depth-first order) carrying `id`; nullptr when none.
  platform::TTreeNode* FindNode(int32_t id) const;
  std::vector<platform::TTreeNode*> Nodes() const;
  // A node's path: "\" and the texts from the level below the root down to it; "\" for the root.
  std::string NodePath(const platform::TTreeNode* node) const;

  // --- filling ---
  void FreeNodeData();
  // A project: the XML base's own tree, ids from its items (1 where one does not parse).
  void FillFromXmlBase(const tXMLBase& base);
  // A model page: one node named after the file, data 0.
  void FillFromModel(std::string_view file);
  // A paged base: segment 0 and below, read by `header` (false: no such segment). A segment
  // with an empty name is left out with its children; the walk stops 62 levels below the root,
  // and a segment met a second time (a damaged base whose children form a cycle) is passed by.
  using THeaderReader = std::function<bool(int32_t segment, TDogSegmentHeader& header)>;
  void FillFromPagedBase(const THeaderReader& header, std::string_view baseFile);
  // The paged base's headers through the run-time's GetSegmHeader.
  static THeaderReader RunTimeHeaders();

  // --- actions on a project (the XML base), each refused with its message ---
  // The new segment's id under `parentId`; -1 refused or cancelled.
  int32_t MakeNewSegment(tXMLBase& base, int32_t parentId, std::string_view name);
  // True when the segment took the new name; a refused edit keeps the node's old text.
  bool RenameSegment(tXMLBase& base, platform::TTreeNode* node, std::string_view name);
  // True when the segment was deleted (after the question); the node before it is selected.
  bool DeleteSegment(tXMLBase& base, platform::TTreeNode* node);
  // Whether `dragged` may be dropped on `target`, and the drop.
  bool CanDrop(const tXMLBase& base, const platform::TTreeNode* dragged, const platform::TTreeNode* target) const;
  bool Drop(tXMLBase& base, platform::TTreeNode* dragged, platform::TTreeNode* target);
  // A segment dragged with the mouse: only on a project, not while a segment is being loaded.
  bool DragEnabled = true;
  // Over `target`: whether the drop would be taken.
  bool TreeViewDragOver(const platform::TTreeNode* dragged, const platform::TTreeNode* target) const;
  // Dropped on `target`: the editor's running action aborted first (`AbortAction`), then the
  // move, the tree rebuilt with the dragged segment selected. False when refused.
  bool TreeViewDragDrop(platform::TTreeNode* dragged, platform::TTreeNode* target);
  std::function<void()> AbortAction;

  // The buttons "Создание сегмента" (the name asked by the form "Создание нового чертежа", the
  // segment made under the selected one) and "Импорт" (the DXF import dialog).
  int32_t MakeNewSegmClick(tXMLBase& base);
  bool ImportSegmClick();

  // --- the segment export ---
  // The layer window's layers (all unless set).
  std::bitset<256> Layers = std::bitset<256>().set();
  // The selected segment exported under the name the save dialog "Имя экспортируемого файла"
  // gives: DXF through the run-time, IGES through the IGES writer, WMF through `ExportWmf`
  // (the view panel's). A failure is shown as a warning; the result is 0 written, -1 cancelled,
  // else the failure's code.
  int ExportSegment();
  int ExportSegmentDXF(const std::string& file);
  int ExportSegmentIGES(const std::string& file);
  std::function<int(const std::string& file)> ExportWmf;
  // The last selected segment's page in the paged base (its graphics contours go into IGES).
  int32_t SegmentPage = -1;

  // A node opened or closed: on a project the XML base keeps the state (not while filling).
  void SetExpanded(tXMLBase* base, platform::TTreeNode* node, bool expanded);
  // "Уровень иерархии": everything opened, then every node but the first whose level is at
  // least `level` (1..100) closed.
  void CollapseToLevel(int level);
  // "Сжатие базы": the paged base closed with compaction and opened again, the tree read anew
  // and the segment of the selected node's path selected again. False when the base did not
  // open again.
  bool CompressBase(const THeaderReader& header);
  std::function<void(const std::string& text)> Status;
  // The project base the window writes open and closed nodes into (null: none).
  tXMLBase* Project = nullptr;

  platform::TTreeNode* Selected = nullptr;
  // Selection reactions: `Activate` with the node's id (set by the editor).
  std::function<void(int32_t id)> Activate;
  // Selects a node and opens its closed ancestors, as the tree control shows what it selects.
  void Select(platform::TTreeNode* node);

 private:
  platform::TTreeNode* AddNode(platform::TTreeNode* parent, std::string_view text, int32_t data);
  void CopyXmlItems(const platform::TTreeNode& from, platform::TTreeNode* to);
  std::vector<std::unique_ptr<int32_t>> data_;
  bool filling_ = false;
};

}  // namespace kv::cad
