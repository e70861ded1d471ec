#pragma once
// "ТП с условиями и параметрами": the object browser frame over typical parts, typical
// processes and folders; the sketch and the value rows of the focused typical process (edited,
// saved after a question, new rows numbered by GET_ATTRTIPDET_ID), and the choice of one
// process and row.
#include <optional>
#include <string>
#include <vector>

#include "planning/browser/obj_list.h"
#include "planning/common/modal_window.h"
#include "planning/dialogs/column_list.h"
#include "planning/dialogs/sketch.h"
#include "platform/combo_box_control.h"
#include "platform/label_control.h"
#include "platform/panel_control.h"

namespace kv::planning {

struct TTipColumn {
  std::string Kod, Name, NameType, KodType;
};

struct TTipValueRow {
  std::string Num, Comment, Changed = "0";
  std::vector<std::string> Values;
};

// A cell's text as the column's type keeps it: "float" with a comma read as a point and
// written back shortest, "integer" as a whole number; 0 when it does not convert.
std::string TypedCellText(const std::string& text, const std::string& kodType);

class TfrmTip : public TModalWindow {
 public:
  // The browser's settings (class list, metadata) must be set before: the frame reads them.
  TfrmTip();
  // The browser over the typical classes the class list holds, with the chooser's own ini
  // sections, its filter bar in the cool bar and paging: the form as it is shown.
  void Setup();
  // The frame's focus moved: pending values of the previous process are saved first, then the
  // grid and the sketch show the focused item's (nothing unless it is a typical process).
  void FocusItem();
  void AddRow();
  void DeleteRow();
  void FitColumns();
  void Save();
  void RollBack();
  void Choose();
  // An accepted edit of a cell: column 1 the comment, 2 + k parameter k.
  void EditCell(int row, int column, const std::string& text);
  // The value row's number the chooser hands back (see TipTP).
  int32_t Result() const;
  // The focused tree item's object, when it is a typical process.
  TTPObject* FocusedProcess() const;
  // The controls over the form's client area as it is sized now.
  void Arrange();
  // The form's place and size in the section "TfrmTip" of a user.ini: read when it opens,
  // written when it closes.
  void RestoreBounds(const std::string& iniFile);
  void StoreBounds(const std::string& iniFile) const;

  platform::TPanelControl CoolBar1;
  TObjList ObjList1;
  TColumnList ElTParam;
  TSketchView ImageTP;
  platform::TComboBoxControl CellEditor;
  platform::TButtonControl* SpeedButOpen = nullptr;
  std::vector<TTipColumn> Columns;
  std::vector<TTipValueRow> Rows;

 protected:
  // A column of the grid (its cell edited), an object of the tree by its name or code
  // (focused), then the frame's buttons.
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &ElTParam; }

 private:
  // The last focused tree item's object, kept by its codes: the frame may free the item or
  // its object (a page turned, the tree refreshed) while its values wait to be saved.
  struct TItemObject {
    std::string Kod, ClassKod;
  };
  const TItemObject* LastProcess() const;
  void ShowGrid();
  void LoadColumns(const TItemObject& o);
  void LoadValues(const TItemObject& o);
  void LoadSketch(const TItemObject& o);
  void StartEdit(int column);
  std::optional<TItemObject> last_;
  int editColumn_ = -1;
  bool confirmed_ = false;
  platform::TButtonControl* cancel_ = nullptr;
  std::vector<platform::TButtonControl*> tools_;
  platform::TLabelControl sketchLabel_, valuesLabel_, editLabel_;
};

}  // namespace kv::planning
