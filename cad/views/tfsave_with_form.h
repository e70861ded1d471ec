#pragma once
// The form "Сохранить проект с сопутствующими файлами": the destination name with its "..."
// dialog, the three check lists (models, tables, files) of the project's scan, each with its
// menu of marking all or none, "Копировать", "Закрыть" and the progress line.
#include <functional>
#include <string>
#include <vector>

#include "cad/views/kcad_save_with.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "platform/popup_menu.h"

namespace kv::cad {

// A check list: a header line, then one row a item with its check box; a disabled item is
// grey and keeps its check.
class TSaveWithList : public platform::TCanvasControl {
 public:
  struct TItem {
    std::string Text;
    bool Checked = true, Enabled = true;
  };
  std::string Title;
  std::vector<TItem> Items;
  int RowHeight = 18;
  // A check box clicked (on an enabled item): its index and new state.
  std::function<void(size_t index, bool on)> OnClickCheck;
  // The right button: the list's menu at the point.
  std::function<void(int x, int y)> OnMenu;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
};

// The status bar's one panel.
class TSaveWithStatus : public platform::TCanvasControl {
 public:
  std::string Text;

 protected:
  void Paint() override;
};

class TsaveWithFrm {
 public:
  TsaveWithFrm();
  ~TsaveWithFrm();
  TsaveWithFrm(const TsaveWithFrm&) = delete;
  TsaveWithFrm& operator=(const TsaveWithFrm&) = delete;

  TSaveWithProject Project;
  platform::TForm Form;
  platform::TLabelControl saveLabel;
  platform::TEditControl saveFileEdit;
  platform::TButtonControl saveFileBtn, copyBtn, closeBtn;
  TSaveWithList modelsCLB, tablesCLB, filesCLB;
  TSaveWithStatus StatusBar;
  // The lists' menus: none marked, all marked.
  platform::TPopupMenu modelsMenu, tablesMenu, filesMenu;

  // The lists filled from the project's scan of these segments.
  void CollectProjectFiles(const std::vector<TSegmentModelCalls>& segments);
  // The lists shown again from the project's marks.
  void ShowMarks();
  void saveFileBtnClick();
  void copyBtnClick();
  // The menus' items: models, tables, files; all marked or none.
  void MarkAll(int list, bool on);
  void DisableButtons();
  void EnableButtons();
  // Shown modally until closed.
  void Execute(const std::vector<TSegmentModelCalls>& segments);

 private:
  int result_ = 0;
};

}  // namespace kv::cad
