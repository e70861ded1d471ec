/*
 * Shows a modal dialog listing a project's models, tables and files with check boxes, and starts
 * copying them under a chosen name. The marks live in Project: a click or a menu command changes
 * them there, and ShowMarks then rebuilds the three lists, which are just a picture of that state.
 * Execute shows the form, collects the project and hands result_ to the modal loop; closeBtn ends
 * it by writing 2 there. The name field and the buttons are disabled during a collection or a
 * copy.
 */
#include "cad/views/tfsave_with_form.h"

#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

constexpr int kSaveWithFormWidth = 620, kSaveWithFormHeight = 440;
constexpr int kListTop = 64, kSaveWithListHeight = 300, kListWidth = 200;

}  // namespace

void TSaveWithList::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TColor white = platform::RGB(255, 255, 255);
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, ClientWidth(), RowHeight + 2});
  c.Font() = {"DejaVu Sans", -11, platform::fsBold, 0};
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.TextOut(2, 3, Title);
  c.Brush() = {white, platform::TBrushStyle::bsSolid};
  c.Pen() = {platform::RGB(128, 128, 128), 1};
  c.Rectangle(0, RowHeight + 2, ClientWidth(), ClientHeight());
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  for (size_t i = 0; i < Items.size(); ++i) {
    const TItem& item = Items[i];
    const int top = RowHeight + 4 + static_cast<int>(i) * RowHeight;
    // A row that the bottom edge would cut is not drawn and ends the loop. With rows of 18 and a
    // client height of 300, row 14 ends at 22 + 14 * 18 + 18 = 292 and is drawn, while row 15
    // would end at 310, so 15 rows are visible.
    if (top + RowHeight > ClientHeight()) break;
    const platform::TColor ink = item.Enabled ? platform::RGB(0, 0, 0) : platform::RGB(160, 160, 160);
    c.Brush() = {white, platform::TBrushStyle::bsSolid};
    c.Pen() = {ink, 1};
    c.Rectangle(4, top + 3, 17, top + 16);
    if (item.Checked) {
      c.Pen() = {ink, 2};
      c.MoveTo(7, top + 9);
      c.LineTo(10, top + 12);
      c.LineTo(15, top + 5);
    }
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = ink;
    c.TextRect({22, top, ClientWidth() - 2, top + RowHeight}, 22, top + 2, item.Text);
  }
}

void TSaveWithList::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button == platform::mbRight) {
    if (OnMenu) OnMenu(x, y);
    return;
  }
  // The rows start below the header at RowHeight + 4, matching Paint: y = 60 gives (60 - 22) / 18
  // = 2, the third row.
  const int row = (y - RowHeight - 4) / RowHeight;
  // The separate test of y is needed because integer division truncates toward zero: y = 10 in the
  // header gives -12 / 18 = 0 and would pass for the first row. The limit on x admits just the
  // check box column, so a click on the text changes nothing.
  if (button != platform::mbLeft || y < RowHeight + 4 || row >= static_cast<int>(Items.size()) || x > 19) return;
  TItem& item = Items[static_cast<size_t>(row)];
  if (!item.Enabled) return;
  item.Checked = !item.Checked;
  Invalidate();
  // Keep this call last. The form's handler runs ShowMarks, which clears and refills Items, so the
  // reference item is no longer valid once it returns.
  if (OnClickCheck) OnClickCheck(static_cast<size_t>(row), item.Checked);
}

void TSaveWithStatus::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Pen() = {platform::RGB(128, 128, 128), 1};
  c.MoveTo(0, 0);
  c.LineTo(ClientWidth(), 0);
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.TextOut(4, 3, Text);
}

TsaveWithFrm::TsaveWithFrm() {
  Form.SetCaption(FromUtf8("Сохранить проект с сопутствующими файлами"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, kSaveWithFormWidth, kSaveWithFormHeight);
  platform::TNativeWindow* box = Form.ScrollBox();
  saveLabel.SetParentWindow(box);
  saveLabel.SetCaption(FromUtf8("Сохранить проект под именем"));
  saveLabel.SetBounds(8, 8, 300, 16);
  saveLabel.SetTransparent(true);
  saveFileEdit.SetParentWindow(box);
  saveFileEdit.SetBounds(8, 28, kSaveWithFormWidth - 56, 22);
  saveFileEdit.Show();
  saveFileBtn.SetParentWindow(box);
  saveFileBtn.SetCaption("...");
  saveFileBtn.SetBounds(kSaveWithFormWidth - 42, 28, 30, 22);
  saveFileBtn.OnClick = [this] { saveFileBtnClick(); };
  // The index k means models, tables, files in this order in all the arrays here, in the click
  // handlers and in MarkAll; a change of order has to be made in all of them.
  TSaveWithList* lists[] = {&modelsCLB, &tablesCLB, &filesCLB};
  const char* titles[] = {"  Модели:", "  Таблицы:", "  Файлы:"};
  platform::TPopupMenu* menus[] = {&modelsMenu, &tablesMenu, &filesMenu};
  const char* menuTexts[3][2] = {{"Снять отметки со всех моделей", "Установить отметки на все модели"},
                                 {"Снять отметки со всех таблиц", "Установить отметки на все таблицы"},
                                 {"Снять отметки со всех файлов", "Установить отметки на все файлы"}};
  for (int k = 0; k < 3; ++k) {
    // The value of on is both the column in menuTexts and the mark to set: 0 clears all, 1 marks
    // all.
    for (int on = 0; on < 2; ++on) {
      platform::TMenuItem item;
      item.Caption = FromUtf8(menuTexts[k][on]);
      item.OnClick = [this, k, on] { MarkAll(k, on != 0); };
      menus[k]->Items.push_back(std::move(item));
    }
    TSaveWithList* list = lists[k];
    // The pointers are captured by value because the arrays are locals of the constructor; the
    // lists and menus they point to are members and live as long as the form. The click arrives in
    // the list's own coordinates and is turned into a screen point for the menu.
    list->OnMenu = [list, menu = menus[k]](int x, int y) {
      const platform::TPoint at = list->ScreenPoint(x, y);
      menu->Popup(at.x, at.y);
    };
  }
  for (int k = 0; k < 3; ++k) {
    lists[k]->Title = FromUtf8(titles[k]);
    lists[k]->SetParentWindow(box);
    // Three columns of 200 with gaps of 3 start at x = 6, 209 and 412; the last ends at 612,
    // inside the form's width of 620.
    lists[k]->SetBounds(6 + k * (kListWidth + 3), kListTop, kListWidth, kSaveWithListHeight);
    lists[k]->OnClickCheck = [this, k](size_t i, bool on) {
      // Models go through Project.CheckModel, while the mark of a table or file is written
      // directly after a bounds check. Rebuilding all the lists afterwards makes them show what
      // Project holds, whatever state the clicked row gave itself.
      if (k == 0) {
        Project.CheckModel(i, on);
      } else if (k == 1) {
        if (i < Project.Tables.size()) Project.Tables[i].Marked = on;
      } else if (i < Project.Files.size()) {
        Project.Files[i].Marked = on;
      }
      ShowMarks();
    };
  }
  copyBtn.SetParentWindow(box);
  copyBtn.SetCaption(FromUtf8("Копировать"));
  copyBtn.SetBounds(kSaveWithFormWidth - 196, kListTop + kSaveWithListHeight + 10, 90, 24);
  copyBtn.OnClick = [this] { copyBtnClick(); };
  closeBtn.SetParentWindow(box);
  closeBtn.SetCaption(FromUtf8("Закрыть"));
  closeBtn.SetBounds(kSaveWithFormWidth - 100, kListTop + kSaveWithListHeight + 10, 90, 24);
  closeBtn.OnClick = [this] { result_ = 2; };
  StatusBar.SetParentWindow(box);
  StatusBar.SetBounds(0, kSaveWithFormHeight - 22, kSaveWithFormWidth, 22);
  Project.Status = [this](const std::string& text) {
    StatusBar.Text = text;
    StatusBar.Repaint();
  };
  Project.Message = [](const std::string& text, bool error) {
    platform::MessageBox(text, "", platform::MB_OK | (error ? platform::MB_ICONERROR : platform::MB_ICONWARNING));
  };
}

TsaveWithFrm::~TsaveWithFrm() {
  // The casts give the braced list one common pointer type, since the lists and the status bar are
  // of different classes. All controls are detached here, before any member is destroyed; Form is
  // declared ahead of them and so is destroyed after them.
  for (platform::TCanvasControl* c : {static_cast<platform::TCanvasControl*>(&modelsCLB),
                                      static_cast<platform::TCanvasControl*>(&tablesCLB),
                                      static_cast<platform::TCanvasControl*>(&filesCLB),
                                      static_cast<platform::TCanvasControl*>(&StatusBar)})
    c->SetParentWindow(nullptr);
  saveLabel.SetParentWindow(nullptr);
  saveFileEdit.SetParentWindow(nullptr);
  saveFileBtn.SetParentWindow(nullptr);
  copyBtn.SetParentWindow(nullptr);
  closeBtn.SetParentWindow(nullptr);
}

void TsaveWithFrm::DisableButtons() {
  saveFileEdit.SetEnabled(false);
  for (platform::TButtonControl* b : {&saveFileBtn, &copyBtn, &closeBtn}) b->SetEnabled(false);
}

// Switches everything on regardless of its earlier state; calls are not counted, so nested Disable
// and Enable pairs would enable too early.
void TsaveWithFrm::EnableButtons() {
  saveFileEdit.SetEnabled(true);
  for (platform::TButtonControl* b : {&saveFileBtn, &copyBtn, &closeBtn}) b->SetEnabled(true);
}

// The rows are pushed in the order of Project's vectors without skipping any, because a clicked
// row's index is used directly as the index into those vectors. Filtering or sorting here would
// mark the wrong item. Model rows are always enabled; tables and files bring their own flag.
void TsaveWithFrm::ShowMarks() {
  modelsCLB.Items.clear();
  for (const tModel& m : Project.Models) modelsCLB.Items.push_back({m.Reference, m.Marked != 0, true});
  tablesCLB.Items.clear();
  for (const tTable_& t : Project.Tables) tablesCLB.Items.push_back({t.Text, t.Marked != 0, t.Enabled});
  filesCLB.Items.clear();
  for (const tFile& f : Project.Files) filesCLB.Items.push_back({f.Name, f.Marked != 0, f.Enabled});
  modelsCLB.Invalidate();
  tablesCLB.Invalidate();
  filesCLB.Invalidate();
}

void TsaveWithFrm::CollectProjectFiles(const std::vector<TSegmentModelCalls>& segments) {
  DisableButtons();
  // A destination left from an earlier showing of the form must not carry over to the newly
  // collected project.
  saveFileEdit.SetText("");
  Project.Collect(segments);
  ShowMarks();
  EnableButtons();
}

void TsaveWithFrm::MarkAll(int list, bool on) {
  if (list == 0) Project.SetAllModels(on);
  else if (list == 1) Project.SetAllTables(on);
  else Project.SetAllFiles(on);
  ShowMarks();
}

void TsaveWithFrm::saveFileBtnClick() {
  platform::TFileDialogRequest r;
  r.Save = true;
  r.Title = FromUtf8("Копировать проект в...");
  r.Filter = "KAVRO graphics base|*.dog";
  r.DefaultExt = "dog";
  r.FileName = Project.DocumentName;
  // Just fills in the name; the copying waits for copyBtn. When the dialog returns no name, the
  // field keeps its text.
  if (const auto name = platform::RunFileDialog(r)) saveFileEdit.SetText(*name);
}

void TsaveWithFrm::copyBtnClick() {
  DisableButtons();
  // The text goes to Copy as it stands, typed or picked, an empty one included. result_ is not
  // touched, so the form stays open and another copy can follow.
  Project.Copy(saveFileEdit.Text());
  EnableButtons();
}

void TsaveWithFrm::Execute(const std::vector<TSegmentModelCalls>& segments) {
  // Shown before the collection, so that the form with its status line is already up while Collect
  // works.
  Form.Show();
  CollectProjectFiles(segments);
  // After an earlier showing result_ still holds the 2 of closeBtn, so it is cleared before the
  // modal loop gets it.
  result_ = 0;
  platform::ShowModalForm(Form, result_);
  Form.Hide();
}

}  // namespace kv::cad
