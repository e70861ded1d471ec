#pragma once
// "ТП с условиями и параметрами": typical parts, typical processes and folders of the project
// tree, the sketch and the value rows of the focused typical process (edited, saved after a
// question, new rows numbered by GET_ATTRTIPDET_ID), and the choice of one process and row.
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "planning/dialogs/column_list.h"
#include "planning/dialogs/object_source.h"
#include "planning/dialogs/sketch.h"
#include "platform/combo_box_control.h"
#include "platform/label_control.h"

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
  TfrmTip();
  void SetObjects(std::vector<TObjectChoice> objects);
  // Focus moves to the tree's item: pending values of the previous process are saved first.
  void FocusObject(int index);
  // The grid's content without the database (the scenes).
  void ShowValues(std::vector<TTipColumn> columns, std::vector<TTipValueRow> rows);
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
  const TObjectChoice* FocusedObject() const;
  // The controls over the form's client area as it is sized now.
  void Arrange();
  // The form's place and size in the section "TfrmTip" of a user.ini: read when it opens,
  // written when it closes.
  void RestoreBounds(const std::string& iniFile);
  void StoreBounds(const std::string& iniFile) const;

  TColumnList ObjList1, ElTParam;
  TSketchView ImageTP;
  platform::TComboBoxControl CellEditor;
  std::vector<TTipColumn> Columns;
  std::vector<TTipValueRow> Rows;

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &ElTParam; }

 private:
  void ShowGrid();
  void LoadColumns(const TObjectChoice& o);
  void LoadValues(const TObjectChoice& o);
  void LoadSketch(const TObjectChoice& o);
  void StartEdit(int column);
  std::vector<TObjectChoice> objects_;
  int focused_ = -1, last_ = -1, editColumn_ = -1;
  bool confirmed_ = false;
  platform::TLabelControl sketchLabel_, valuesLabel_, editLabel_;
};

}  // namespace kv::planning
