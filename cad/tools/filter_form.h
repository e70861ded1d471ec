#pragma once
// TfilterObjectsForm (filterObjects), "Фильтр": which drawing elements the user can reach, by
// element type, line type, colour and layer. It edits the run-time's four element filters and,
// on a project, the current segment's own filters and its layers' filtered marks, which are
// saved with the project.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/tools/kcad_back_panel.h"
#include "cad/views/tflayer_form.h"
#include "platform/button_control.h"
#include "platform/check_control.h"
#include "platform/form.h"

namespace kv {
class tXBSegmentData;
}

namespace kv::cad {

// A 256-bit set of the run-time: bit n in byte n / 8.
using TFilterSet = std::array<uint8_t, 32>;
inline bool FilterHas(const TFilterSet& s, int n) { return (s[static_cast<size_t>(n) / 8] >> (n % 8)) & 1; }
inline void FilterAdd(TFilterSet& s, int n) { s[static_cast<size_t>(n) / 8] |= static_cast<uint8_t>(1u << (n % 8)); }

// A check box of a group: its component name, caption (UTF-8), the set's member and the index
// of the segment's boolean.
struct TFilterBoxDef {
  const char* Name;
  const char* Caption;
  int Code, Index;
};

// The layer tree of the dialog: only its check boxes react.
class TFilterLayerTree : public TLayerTree {
 protected:
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
};

// Where the dialog reads and writes; by default the run-time, the layers form and the
// current project's segment.
struct TFilterSources {
  std::function<void(TFilterSet& type, TFilterSet& line, TFilterSet& colour, TFilterSet& layer)> GetFilters;
  std::function<void(const TFilterSet& type, const TFilterSet& line, const TFilterSet& colour,
                     const TFilterSet& layer)>
      SetFilters;
  // Layer n's name and whether the layers form shows it (layers 1..255).
  std::function<std::string(int layer)> LayerName;
  std::function<bool(int layer)> LayerShown;
  // The segment of project mode (null otherwise), and whether the page is a project page.
  tXBSegmentData* Segment = nullptr;
  bool ProjectPage = false;
};
TFilterSources KcadEditorFilterSources();

class TfilterObjectsForm {
 public:
  enum TGroup { gTypes, gLines, gColours, gCount };

  explicit TfilterObjectsForm(TFilterSources sources = KcadEditorFilterSources());
  ~TfilterObjectsForm();
  TfilterObjectsForm(const TfilterObjectsForm&) = delete;
  TfilterObjectsForm& operator=(const TfilterObjectsForm&) = delete;

  TKcadBackPanel backPanel;
  platform::TForm Form;
  // The groups' boxes in the form's order, and their "Все" boxes.
  std::array<std::vector<std::unique_ptr<platform::TCheckControl>>, gCount> Boxes;
  platform::TCheckControl allTypesCheckBox{platform::ckCheckBox}, allLinesCheckBox{platform::ckCheckBox},
      allColorsCheckBox{platform::ckCheckBox}, allLayersCheckBox{platform::ckCheckBox};
  TFilterLayerTree layersTree;
  platform::TButtonControl okButton, cancelButton, helpBtn;
  int ModalResult = 0;

  bool Changed = false;
  // Per group (the three, then the layers): set while "Все" sets the members, and while a
  // member sets "Все".
  std::array<bool, 4> AllSetting{}, MemberSetting{};

  static const std::vector<TFilterBoxDef>& Definitions(TGroup group);
  platform::TCheckControl& All(int group);
  // A box by its component name; nullptr for none.
  platform::TCheckControl* Box(const std::string& name);

  // The handlers.
  void FormCreate();
  void allCheckBoxClick(TGroup group);  // allTypesCheckBoxClick, allLinesCheckBoxClick, allColorsCheckBoxClick
  void memberCheckBoxClick(TGroup group);  // typeCheckBoxClick, linesCheckBoxClick, colorCheckBoxClick
  void allLayersCheckBoxClick();
  void layersTreeItemChange(int index);
  void okButtonClick();
  void helpBtnClick();

  // Shown modally; its result (1 OK, 2 Cancel).
  int Execute();

 private:
  void SetAllFromLayers();
  TFilterSources src_;
};

}  // namespace kv::cad
