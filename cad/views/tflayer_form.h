#pragma once
// The layers form "Cлои": the 255 layers of the current drawing in a tree with check boxes
// (an item is hidden while its layer is not defined, checked while it is not frozen), with
// add, delete, freeze and unfreeze all, the colour and line type of a whole layer, merging
// every layer into one, and layer-by-layer view. It keeps a copy of the base's layer records
// and of the current segment header and writes changes back through the run-time and, on a
// project page, into the segment's data.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/base/kt_tool_bar.h"
#include "cad/editor/kcad_desktop.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/canvas_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/image_list.h"

namespace kv {
class tXBSegmentData;
}

namespace kv::cad {

inline constexpr int kLayerCount = 255;
using TLayerSet = std::bitset<256>;  // bit n: layer n

// The run-time's layer services, bound by name from the run-time library; a null one is
// skipped. Tests put their own in.
struct TLayerRunTime {
  void (*GetSegmHeader)(int32_t page, TDogSegmentHeader* header) = nullptr;
  void (*PutSegmHeader)(int32_t page, TDogSegmentHeader header) = nullptr;
  TDogBool (*getExtLayers)(TDogLayerRecord* dest) = nullptr;
  TDogBool (*saveLayer)(TDogLayerRecord layer) = nullptr;
  TDogBool (*saveLayers)(const TDogLayerRecord* table) = nullptr;
  void (*ClearLayer)(int32_t layer) = nullptr;
  void (*ChangeLayerColor)(int32_t layer, int32_t colour) = nullptr;
  void (*ChangeLayerLine)(int32_t layer, int32_t lineType) = nullptr;
  void (*AddAllLayers)(int32_t layer) = nullptr;
  void (*getFilters)(uint8_t* type, uint8_t* line, uint8_t* colour, uint8_t* layer) = nullptr;
  void (*setFilters)(const uint8_t* type, const uint8_t* line, const uint8_t* colour, const uint8_t* layer) = nullptr;
  void (*GetBaseInfo)(ShortString* dest, int32_t maxLength, int32_t* segment) = nullptr;
};
TLayerRunTime& KcadLayerRunTime();
void KcadBindLayerRunTime();

// The layer tree: one row for each shown item, a check box and the item's text; a click on
// the box changes its check, a click on the text selects the item.
class TLayerTree : public platform::TCanvasControl {
 public:
  struct TItem {
    std::string Text;
    bool Hidden = true, Checked = true;
  };
  std::array<TItem, kLayerCount> Items{};
  int RowHeight = 18;
  int Selected() const { return selected_; }
  // -1: none.
  void Select(int index);
  // The rows shown, top first (indexes into Items).
  std::vector<int> Rows() const;
  int RowOf(int index) const;
  // Its check box clicked, its text clicked, its text edited in place.
  std::function<void(int index)> OnCheck, OnClick;
  std::function<void(int index, const std::string& text)> OnEdited;
  // The in-place edit of the selected item ended with `text` (Enter).
  void EndEdit(const std::string& text);
  // A second click on the selected item's text edits its name in place: Enter takes the text,
  // Esc or leaving the edit drops it.
  void BeginEdit(int index);
  bool Editing() const { return editing_ >= 0; }
  // A left click at a point of the tree, as the mouse gives it.
  void ClickAt(int x, int y) { MouseDown(platform::mbLeft, 0, x, y); }
  platform::TEditControl Editor;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  int selected_ = -1, editing_ = -1;
  void StopEdit();
};

class TFLayer {
 public:
  // In `host` (the dock's content), else in a window of its own.
  explicit TFLayer(platform::TNativeWindow* host);
  ~TFLayer();
  TFLayer(const TFLayer&) = delete;
  TFLayer& operator=(const TFLayer&) = delete;

  platform::TForm Form;
  TKtToolBar Bar;
  TLayerTree layersTree;
  platform::TImageList Images{16, 16};
  // The hidden check list LB_Layers: item n-1 checked when layer n is in the header's
  // visible set; its index is the selected layer.
  std::array<bool, kLayerCount> ListChecked{};
  int ListIndex = -1;

  // Slots 1..255 (0 unused).
  std::array<TDogLayerRecord, kLayerCount + 1> Layers{};
  TDogSegmentHeader Header{};
  TLayerSet KcadVisibleLayers;
  bool Busy = false, Refilling = false, TreeLock = false, SelectedView = false;
  int RememberedIndex = 0;

  // The page the segment header is read from and written to.
  std::function<int32_t()> CurrentPage;

  // The first visible layer - 1 (-2 none); 1 with segment data; -1 when storing the layers fails.
  int32_t LoadLayers(int32_t segment, tXBSegmentData* segmentData);
  TLayerSet GetVisibleLayerSet() const;
  void EndSelectedView();
  void DefineLayers(const std::vector<int32_t>& numbers);

  // The commands.
  void AddLayerClick();
  void LayerClearClick();
  void FreezeAllClick();
  void UnFreezeAllClick();
  void PaintClick();
  void LineClick();
  void AddLayersClick();
  void SelectedViewClick();
  // A check box of the tree clicked, a tree item clicked, an item renamed.
  void TreeCheck(int index);
  void TreeClick(int index);
  void TreeEdited(int index, const std::string& text);

  // addLayerToKcad: false (nothing changed) for a record with no slot.
  bool AddLayerRecord(const TDogLayerRecord& record);
  // kcadRefreshLayers.
  void RefreshLayers();
  // The form hidden: layer-by-layer view ends. Closed: its size goes into its desktop entry
  // and the view panel's layers button is released.
  void FormHide();
  void FormClose(TDeskWindow& entry, int width, int height);

  // A button of the bar by its component name; nullptr for none.
  TKtToolButton* Button(std::string_view name);
  // The number (1..255) of the first defined layer with the name; 0 for none.
  int32_t LayerByName(const std::string& name) const;
  void Refresh();

 private:
  void EndCurrentAction();
  tXBSegmentData* ProjectSegment() const;
  void StoreLayer(int32_t n);
  bool StoreLayers();
  void PutHeader();
  void DefineLayer(int32_t n);
  void ApplySelectedView();
  void AddToDisplayFilter(int32_t n);
  void Redraw();
  void EnableLayerButtons(bool on);
  int32_t SelectedLayer() const { return layersTree.Selected() >= 0 ? layersTree.Selected() + 1 : 0; }
};

// The layer record of a new or reset layer n.
TDogLayerRecord KcadDefaultLayer(int32_t n);
// Copies of a text in, and from, the OEM code page (866); unchanged when empty.
std::string KcadStrToOem(const std::string& text);
std::string KcadOemToStr(const std::string& text);
// The 1-based start of the last occurrence of `sub` in `text`, both cut to 80 characters;
// 0 when there is none.
int32_t KcadLastPos(std::string sub, std::string text);

// The editor's layers form; null while there is none.
TFLayer* KcadLayers();

}  // namespace kv::cad
