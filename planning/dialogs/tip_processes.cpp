/*
 * Lets the user pick a typical process and one row of its parameter values, and returns the row's
 * number and the process code to the calling program. Focusing a tree item first saves pending
 * edits of the item before it, then loads the new item's parameters into Columns, its values into
 * Rows and its sketch. Edits change Rows only and mark them as changed; Save writes the marked
 * rows after one question. FocusedProcess follows the tree, while LastProcess names the item whose
 * rows are loaded, and Save must go by the latter. ShowGrid rebuilds the visible list from Columns
 * and Rows after changes. TipTP runs the dialog, saves once more after it closes and only then
 * reads the result.
 */
#include "planning/dialogs/tip_processes.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/browser_session.h"
#include "planning/dialogs/dialog_guard.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/dialogs/session.h"
#include "planning/metadata/methadata.h"
#include "planning/module/data_module.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

std::unique_ptr<platform::bde::TQuery> ProcessQuery() {
  if (!dmMainDM) throw TCallFailure("no project database");
  return dmMainDM->NewQuery();
}

// Anything but a plain yes counts as no.
bool AskYes(const char* utf8) {
  return platform::MessageBox(W(utf8), ModuleCaption(), platform::MB_YESNO | platform::MB_ICONQUESTION) ==
         platform::IDYES;
}

}  // namespace

// Brings typed text to the form stored for the parameter's type. For a float, "1,5" gives "1.5"
// and "abc" gives "0"; for an integer, "007" gives "7" and "2.5" gives "0". Text of other types
// passes unchanged.
std::string TypedCellText(const std::string& text, const std::string& kodType) {
  if (kodType == "float") {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    double d = 0;
    // from_chars does not depend on the locale and takes only a point as the decimal mark, hence
    // the replaced comma.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    // The whole text must be used up: "1.5x" parses as 1.5 but stops before the x, so it counts as
    // no number and becomes 0.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || t.empty()) d = 0;
    char buf[64];
    const auto w = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, w.ptr);
  }
  if (kodType == "integer") {
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // An empty text, trailing characters and a number beyond 64 bits all end as 0.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) v = 0;
    return std::to_string(v);
  }
  return text;
}

namespace {

// Arrange works from these two: the tree is 336 wide from x = 4, so with a gap of 8 the sketch
// side begins at 348.
constexpr int kTreeWidth = 336, kProcessBar = 29;

}  // namespace

TfrmTip::TfrmTip() {
  form_.SetCaption(W("ТП с условиями и параметрами"));
  form_.SetBounds(0, 0, 800, 540);
  form_.SetConstraints({400, 250, 0, 0});
  platform::TNativeWindow* box = form_.ScrollBox();
  // The cool bar first: the frame's filter bar and the main tool bar stand over it.
  CoolBar1.SetParentWindow(box);
  CoolBar1.SetBevelOuter(platform::pbNone);
  CoolBar1.SetCaption("");
  ObjList1.SetParentWindow(box);
  ObjList1.OnItemFocused = Guard([this] { FocusItem(); });
  // The tree's event passes an item and a number, while the guarded function takes nothing, so the
  // lambda drops both.
  ObjList1.TreeObj.OnDblClick = [choose = Guard([this] { Choose(); })](TTPTreeItem*, int) { choose(); };
  // Choose decides whether the form may close, so the button itself carries no closing result.
  SpeedButOpen = &AddButton(W("Вставить"), 0, 0, 75, 24, mrNone);
  SpeedButOpen->OnClick = Guard([this] { Choose(); });
  SpeedButOpen->SetTakesFocus(false);
  for (auto* l : {&sketchLabel_, &valuesLabel_, &editLabel_}) {
    l->SetParentWindow(box);
    l->SetTransparent(true);
  }
  sketchLabel_.SetCaption(W("Эскиз"));
  ImageTP.SetParentWindow(box);
  valuesLabel_.SetCaption(W("Параметры"));
  const auto tool = [&](const char* caption, int width, std::function<void()> click) {
    platform::TButtonControl& b = AddButton(W(caption), 0, 0, width, 25, mrNone);
    b.OnClick = Guard(std::move(click));
    // Kept in the order of creation, which is the order Arrange sets them out in.
    tools_.push_back(&b);
  };
  tool("Добавить строку значений", 172, [this] { AddRow(); });
  tool("Удалить строку значений", 164, [this] { DeleteRow(); });
  tool("Подобрать размер", 124, [this] { FitColumns(); });
  tool("Подтвердить изменения", 160, [this] { Save(); });
  tool("Отменить изменения", 140, [this] { RollBack(); });
  ElTParam.SetParentWindow(box);
  editLabel_.SetCaption(W("Значение"));
  CellEditor.SetParentWindow(box);
  CellEditor.SetStyle(platform::csDropDown);
  cancel_ = &AddButton(W("Отмена"), 0, 0, 75, 25, mrCancel);
  // Comes after all controls exist, because Arrange uses SpeedButOpen, cancel_ and tools_. The
  // resize handler is attached last for the same reason.
  Arrange();
  form_.Events.Resize = [this] { Arrange(); };
}

void TfrmTip::Setup() {
  // Separate section names keep this chooser's settings apart from the object browser's in the
  // same user.ini.
  ObjList1.SetIniSections("HeaderSectionTip", "FilterClassSectionTip", "ObjectSectionTip");
  for (const char* kod : {"TIPDET", "TIPTP", "FOLDER"}) ObjList1.AddClassByKod(kod);
  ObjList1.RestrictClasses = true;
  ObjList1.Init();
  ObjList1.DockToolBar(&CoolBar1);
  ObjList1.ShowPaging();
  form_.SetCaption(W("ТП с условиями и параметрами"));
}

// Places everything from the client size. At a height of 540 the lower part starts at 308 and the
// value grid gets 540 - 308 - 56 - 52 = 124; at 640 it starts at 408 and the grid is again 124
// high, so extra height goes to the tree and the sketch. The lower limits keep sizes positive in a
// small window.
void TfrmTip::Arrange() {
  const int w = form_.ClientWidth(), h = form_.ClientHeight();
  const int top = std::max(90, h - 540 + 308);  // the tree and the sketch take what the values leave
  CoolBar1.SetBounds(0, 0, w, kProcessBar);
  // The frame's own bar lies in the cool bar, the main tool bar after it.
  ObjList1.SetBounds(4, 2, kTreeWidth, top - 2);
  const int right = 4 + kTreeWidth + 8;
  SpeedButOpen->SetBounds(right, 2, 75, 24);
  sketchLabel_.SetBounds(right, kProcessBar + 4, 200, 17);
  ImageTP.SetBounds(right, kProcessBar + 22, std::max(40, w - right - 8), top - kProcessBar - 22);
  valuesLabel_.SetBounds(8, top + 8, 200, 17);
  int left = 8;
  for (platform::TButtonControl* b : tools_) {
    b->SetBounds(left, top + 26, b->Width(), 25);
    left += b->Width() + 4;
  }
  ElTParam.SetBounds(8, top + 56, std::max(40, w - 16), std::max(40, h - top - 56 - 52));
  editLabel_.SetBounds(8, h - 38, 70, 17);
  CellEditor.SetBounds(80, h - 42, 300, 23);
  cancel_->SetBounds(w - 83, h - 42, 75, 25);
}

// Keeps the present bounds when there is no readable file, and replaces each number on its own: a
// missing or unreadable Width leaves the others in force.
void TfrmTip::RestoreBounds(const std::string& iniFile) {
  platform::IniFile ini;
  if (iniFile.empty() || !ini.Load(iniFile)) return;
  const auto number = [&](const char* key, int def) {
    const std::string v = ini.ReadString("TfrmTip", key, "");
    int n = def;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    return r.ec == std::errc() && !v.empty() ? n : def;
  };
  form_.SetBounds(number("Left", form_.Left()), number("Top", form_.Top()), number("Width", form_.Width()),
                  number("Height", form_.Height()));
  Arrange();
}

// Loads the file before writing, so that Save puts back the other sections along with the new
// bounds. If it cannot be loaded, nothing is written.
void TfrmTip::StoreBounds(const std::string& iniFile) const {
  platform::IniFile ini;
  if (iniFile.empty() || !ini.Load(iniFile)) return;
  ini.WriteString("TfrmTip", "Left", std::to_string(form_.Left()));
  ini.WriteString("TfrmTip", "Top", std::to_string(form_.Top()));
  ini.WriteString("TfrmTip", "Width", std::to_string(form_.Width()));
  ini.WriteString("TfrmTip", "Height", std::to_string(form_.Height()));
  ini.Save(iniFile);
}

// The process focused in the tree now, or null for no item, a folder or an object of another
// class.
TTPObject* TfrmTip::FocusedProcess() const {
  const TTPObjectItem* item = ObjList1.FocusedObjectItem();
  TTPObject* o = item ? item->ObjectData : nullptr;
  return o && o->Class && o->Class->GetKod() == "TIPTP" ? o : nullptr;
}

// The process whose rows are loaded, from the code and class copied by FocusItem. While FocusItem
// saves, the tree may already stand on the next item, so FocusedProcess would give the wrong
// owner. The pointer leads into last_ and does not outlive its reset.
const TfrmTip::TItemObject* TfrmTip::LastProcess() const {
  return last_ && last_->ClassKod == "TIPTP" ? &*last_ : nullptr;
}

// Grid column 0 is the number, 1 the comment, and column k from 2 on belongs to Columns[k - 2];
// EditCell and StartEdit count on this. The selected index is carried over the rebuild, but the
// widths go back to their defaults, also after FitColumns.
void TfrmTip::ShowGrid() {
  ElTParam.Columns = {{W("№"), 35}, {W("Комментарий"), 150}};
  for (const TTipColumn& c : Columns) ElTParam.Columns.push_back({c.Kod + "  (" + c.Name + ")", 100});
  const int selected = ElTParam.ItemIndex();
  ElTParam.Rows.clear();
  for (const TTipValueRow& r : Rows) {
    TListRow row;
    row.Cells = {r.Num, r.Comment};
    row.Cells.insert(row.Cells.end(), r.Values.begin(), r.Values.end());
    // Bold marks a row that has not been saved yet.
    row.Bold = r.Changed == "1";
    ElTParam.Rows.push_back(row);
  }
  ElTParam.Changed();
  ElTParam.SetItemIndex(selected);
}

// Appends to Columns, so the caller clears it first. It must run before LoadValues, which arranges
// each row's values by these columns.
void TfrmTip::LoadColumns(const TItemObject& o) {
  auto q = ProcessQuery();
  q->SetSQL({"select a.KOD_ATTR, a.NAME, aa.NAME_TYPE, aa.KOD_TYPE", "from DEF_ATTR_TIPDET a, DEF_TYPE_ATTR_TIPDET aa",
             "where a.KOD_CLASS=:CLASS and a.KOD_OBJ=:OBJ and a.KOD_TYPE=aa.KOD_TYPE", "order by a.KOD_ATTR"});
  q->ParamByName("CLASS").AsString(o.ClassKod);
  q->ParamByName("OBJ").AsString(o.Kod);
  q->Open();
  for (; !q->Eof(); q->Next())
    Columns.push_back({q->FieldByName("KOD_ATTR").AsString(), q->FieldByName("NAME").AsString(),
                       q->FieldByName("NAME_TYPE").AsString(), q->FieldByName("KOD_TYPE").AsString()});
}

// Appends one row per number, highest first; callers empty Rows beforehand. The inner query then
// fetches that row's values. For number 5 with D = 10 and N = 2, the row becomes 5, A-5, {"10",
// "2"}.
void TfrmTip::LoadValues(const TItemObject& o) {
  auto q = ProcessQuery();
  q->SetSQL({"select distinct NUM_OCCURRENCE, OBOZN_DET", "from ATTR_TIPDET", "where KOD_OBJ = :OBJ and KOD_CLASS = :CLASS",
             "order by NUM_OCCURRENCE desc"});
  q->ParamByName("OBJ").AsString(o.Kod);
  q->ParamByName("CLASS").AsString(o.ClassKod);
  q->Open();
  auto values = ProcessQuery();
  values->SetSQL({"select a.KOD_ATTR, a.NAME, a.KOD_TYPE, aa.VALUE_ATTR", "from DEF_ATTR_TIPDET a, ATTR_TIPDET aa",
                  "where a.KOD_ATTR = aa.KOD_ATTR", "and a.KOD_OBJ = aa.KOD_OBJ", "and a.KOD_CLASS = aa.KOD_CLASS",
                  "and a.KOD_OBJ = :OBJ", "and a.KOD_CLASS = :CLASS", "and aa.NUM_OCCURRENCE = :NUM",
                  "order by a.KOD_ATTR"});
  for (; !q->Eof(); q->Next()) {
    TTipValueRow row;
    row.Num = q->FieldByName("NUM_OCCURRENCE").AsString();
    row.Comment = q->FieldByName("OBOZN_DET").AsString();
    values->ParamByName("OBJ").AsString(o.Kod);
    values->ParamByName("CLASS").AsString(o.ClassKod);
    values->ParamByName("NUM").AsInteger(q->FieldByName("NUM_OCCURRENCE").AsInteger());
    values->Open();
    // Each value goes under its own parameter's column, also when another one has none.
    std::map<std::string, std::string> byKod;
    for (; !values->Eof(); values->Next())
      byKod[values->FieldByName("KOD_ATTR").AsString()] = values->FieldByName("VALUE_ATTR").AsString();
    values->Close();
    // A parameter without a record gives an empty text, so Values is as long as Columns, which
    // EditCell needs for its index.
    for (const TTipColumn& c : Columns) row.Values.push_back(byKod[c.Kod]);
    Rows.push_back(row);
  }
  confirmed_ = false;
}

void TfrmTip::LoadSketch(const TItemObject& o) {
  auto q = ProcessQuery();
  q->SetSQL({"select FILE_, ISZIPPED", "from DOC_OBJ", "where KOD_OBJ = :KOD_OBJ", "and KOD_CLASS = 'TIPTP'",
             "and KOD_ATTR = 'PICTURE'"});
  q->ParamByName("KOD_OBJ").AsString(o.Kod);
  q->Open();
  // A process without a sketch clears the view, so the picture of another one does not stay.
  if (q->Eof() || q->FieldByName("FILE_").IsNull()) return ImageTP.SetPicture(std::nullopt);
  const auto& zipped = q->FieldByName("ISZIPPED");
  ImageTP.SetPicture(SketchPicture(q->FieldByName("FILE_").AsBytes(), !zipped.IsNull() && zipped.AsInteger() == 1));
}

void TfrmTip::FocusItem() {
  // Must come first: it needs the old Rows, Columns and last_, which the next lines drop. If the
  // question is answered with no, the edits are lost here.
  Save();
  Columns.clear();
  Rows.clear();
  last_.reset();
  const TTPObjectItem* item = ObjList1.FocusedObjectItem();
  // Kept for items of any class; LastProcess is what filters for processes.
  if (item && item->ObjectData && item->ObjectData->Class)
    last_ = TItemObject{item->ObjectData->GetKod(), item->ObjectData->Class->GetKod()};
  ImageTP.SetPicture(std::nullopt);
  if (const TItemObject* o = LastProcess()) {
    LoadColumns(*o);
    LoadValues(*o);
    LoadSketch(*o);
  }
  ShowGrid();
  ElTParam.SetItemIndex(Rows.empty() ? -1 : 0);
}

// Adds a row in memory only. The number "0" tells Save that the row has no records yet, and the
// changed mark gets it saved even if no cell is edited.
void TfrmTip::AddRow() {
  if (!LastProcess()) return;
  TTipValueRow row;
  row.Num = "0";
  row.Comment = "_";
  row.Changed = "1";
  row.Values.assign(Columns.size(), "0");
  Rows.push_back(row);
  ShowGrid();
  ElTParam.SetItemIndex(static_cast<int>(Rows.size()) - 1);
}

// Deletes the row's records at once, without waiting for Save, so RollBack does not bring them
// back. Only the list entry goes when the row was never saved, as its number is still 0.
void TfrmTip::DeleteRow() {
  const int i = ElTParam.ItemIndex();
  const TItemObject* o = LastProcess();
  if (i < 0 || !o || !AskYes("Удалить строку с данными?")) return;
  auto q = ProcessQuery();
  q->SetSQL({"delete from ATTR_TIPDET", "where KOD_OBJ = :OBJ", "and KOD_CLASS = :CLASS", "and NUM_OCCURRENCE = :NUM"});
  q->ParamByName("OBJ").AsString(o->Kod);
  q->ParamByName("CLASS").AsString(o->ClassKod);
  q->ParamByName("NUM").AsInteger(std::stoll(Rows[static_cast<size_t>(i)].Num));
  q->ExecSQL();
  Rows.erase(Rows.begin() + i);
  ShowGrid();
}

void TfrmTip::FitColumns() {
  const size_t n = ElTParam.Columns.size();
  if (n < 2) return;
  // The number column keeps its width and the others share the rest equally: in a grid 784 wide
  // with 4 columns, each gets (784 - 10) / 3 = 258. The test above rules out a division by zero.
  for (size_t k = 1; k < n; ++k) ElTParam.Columns[k].Width = (ElTParam.Width() - 10) / static_cast<int>(n - 1);
  ElTParam.Invalidate();
}

// Writes the changed rows, one record per parameter, and asks once before the first. A no stops
// the loop and leaves the rows marked; with no changed row there is no question.
void TfrmTip::Save() {
  if (!LastProcess()) return;
  const TItemObject o = *LastProcess();
  for (TTipValueRow& row : Rows) {
    if (row.Changed != "1") continue;
    if (!confirmed_) {
      if (!AskYes("Сохранить изменения параметров?")) break;
      confirmed_ = true;
    }
    auto q = ProcessQuery();
    if (row.Num == "0") {
      q->SetSQL({"select NEW_ID from GET_ATTRTIPDET_ID"});
      q->Open();
      // The number is fetched once per row and shared by all its records: a new row with D = 1.5
      // and N = 0 is stored as two records, both with number 1, say.
      row.Num = q->FieldByName("NEW_ID").AsString();
      q->Close();
      q->SetSQL({"insert into ATTR_TIPDET", "(KOD_ATTR,KOD_OBJ,NUM_OCCURRENCE,OBOZN_DET,VALUE_ATTR,KOD_CLASS)",
                 "values (:ATTR, :OBJ, :NUM, :OBOZN, :VALUE, :CLASS)"});
    } else {
      // Uses the same parameter names as the insert, so the loop below can fill either statement.
      q->SetSQL({"update ATTR_TIPDET", "set OBOZN_DET = :OBOZN, VALUE_ATTR = :VALUE", "where KOD_ATTR = :ATTR and",
                 "KOD_OBJ = :OBJ and", "KOD_CLASS = :CLASS and", "NUM_OCCURRENCE = :NUM"});
    }
    for (size_t k = 0; k < Columns.size(); ++k) {
      q->ParamByName("ATTR").AsString(Columns[k].Kod);
      q->ParamByName("OBJ").AsString(o.Kod);
      q->ParamByName("CLASS").AsString(o.ClassKod);
      q->ParamByName("NUM").AsInteger(std::stoll(row.Num));
      q->ParamByName("OBOZN").AsString(row.Comment);
      q->ParamByName("VALUE").AsString(k < row.Values.size() ? row.Values[k] : std::string());
      q->ExecSQL();
    }
    row.Changed = "0";
  }
  // The consent holds for one pass, so the next changes are asked about again.
  confirmed_ = false;
  ShowGrid();
}

// Reads the rows from the database again, which drops edits and added rows. Columns stay as they
// are, since nothing here changes the definitions.
void TfrmTip::RollBack() {
  if (!LastProcess() || !AskYes("Откатить изменения параметров?")) return;
  Rows.clear();
  LoadValues(*LastProcess());
  ShowGrid();
  ElTParam.SetItemIndex(Rows.empty() ? -1 : 0);
}

// Closes with mrOk only on a process. One without parameters has no values to pick, so it needs no
// row; otherwise a row must be selected.
void TfrmTip::Choose() {
  if (!FocusedProcess()) return;
  if (Columns.empty()) return SetModalResult(mrOk);
  if (ElTParam.ItemIndex() >= 0) return SetModalResult(mrOk);
  platform::MessageBox(W("Не выбрана строка значений."), ModuleCaption(), platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Puts a typed text into a cell of Rows. Column 0, the number, is refused; column 1 is the
// comment, taken as typed; from 2 on the text goes through TypedCellText.
void TfrmTip::EditCell(int row, int column, const std::string& text) {
  if (row < 0 || row >= static_cast<int>(Rows.size()) || column < 1) return;
  TTipValueRow& r = Rows[static_cast<size_t>(row)];
  // For column 1 this wraps to a huge value, which is why k is used only where column is 2 or
  // more.
  const size_t k = static_cast<size_t>(column - 2);
  if (column >= 2 && k >= Columns.size()) return;
  const std::string value = column == 1 ? text : TypedCellText(text, Columns[k].KodType);
  std::string& cell = column == 1 ? r.Comment : r.Values[k];
  // Compared after conversion: abc typed over "0" in an integer cell gives "0" again, so the row
  // is not marked and the dictionary is not touched.
  if (value == cell) return;
  cell = value;
  r.Changed = "1";
  if (column >= 2 && LastProcess()) {
    // The parameter's dictionary of values used so far; its failures are ignored.
    try {
      const TItemObject o = *LastProcess();
      auto q = ProcessQuery();
      q->SetSQL({"select ORDER_, DIC_VALUE", "from ATTR_DIC_VALUE",
                 "where KOD_CLASS=:CLASS and KOD_OBJ=:OBJ and KOD_ATTR=:ATTR"});
      q->ParamByName("CLASS").AsString(o.ClassKod);
      q->ParamByName("OBJ").AsString(o.Kod);
      q->ParamByName("ATTR").AsString(Columns[k].Kod);
      q->Open();
      bool known = false;
      for (; !q->Eof(); q->Next()) known = known || q->FieldByName("DIC_VALUE").AsString() == value;
      q->Close();
      if (!known) {
        // The order is 1 for the parameter's first value and the highest so far plus one after
        // that. The entry is written at once, apart from Save, and RollBack does not remove it.
        q->SetSQL({"insert into ATTR_DIC_VALUE", "(KOD_CLASS,KOD_OBJ,KOD_ATTR,ORDER_,DIC_VALUE)",
                   "values (:CLASS,:OBJ,:ATTR,", "(select case", "when max(ORDER_) is NULL then '1'",
                   "else max(ORDER_)+1", "end from ATTR_DIC_VALUE",
                   "where KOD_CLASS=:CLASS and KOD_OBJ=:OBJ and KOD_ATTR=:ATTR)", ",:VALUE)"});
        q->ParamByName("CLASS").AsString(o.ClassKod);
        q->ParamByName("OBJ").AsString(o.Kod);
        q->ParamByName("ATTR").AsString(Columns[k].Kod);
        q->ParamByName("VALUE").AsString(value);
        q->ExecSQL();
      }
    } catch (const std::exception&) {
    }
  }
  ShowGrid();
}

// Prepares the editor for a cell of the selected row. Setting editColumn_ makes SendKey pass the
// keys to the editor until Enter or Escape.
void TfrmTip::StartEdit(int column) {
  editColumn_ = column;
  const int row = ElTParam.ItemIndex();
  std::vector<std::string> dictionary;
  if (column >= 2 && LastProcess()) {
    try {
      const TItemObject o = *LastProcess();
      auto q = ProcessQuery();
      // The latest values come first in the drop-down list. If the query fails, the cell can still
      // be edited, only with whatever suggestions were read.
      q->SetSQL({"select ORDER_, DIC_VALUE", "from ATTR_DIC_VALUE",
                 "where KOD_CLASS=:CLASS and KOD_OBJ=:OBJ and KOD_ATTR=:ATTR", "order by ORDER_ desc"});
      q->ParamByName("CLASS").AsString(o.ClassKod);
      q->ParamByName("OBJ").AsString(o.Kod);
      q->ParamByName("ATTR").AsString(Columns[static_cast<size_t>(column - 2)].Kod);
      q->Open();
      for (; !q->Eof(); q->Next()) dictionary.push_back(q->FieldByName("DIC_VALUE").AsString());
    } catch (const std::exception&) {
    }
  }
  CellEditor.SetItems(dictionary);
  CellEditor.SetText(row >= 0 ? ElTParam.Rows[static_cast<size_t>(row)].Cells[static_cast<size_t>(column)] : "");
  CellEditor.SetFocus();
  // With the old text selected, typing replaces it instead of adding to it.
  CellEditor.SelectAll();
}

// Gives the number of the selected row. With no selection it is 0 for at most one row, and the
// first row's number when there are more. It has to be read after Save, since an added row has the
// number 0 until then.
int32_t TfrmTip::Result() const {
  const int i = ElTParam.ItemIndex();
  const auto number = [](const std::string& t) {
    int32_t v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  };
  if (i >= 0 && i < static_cast<int>(Rows.size())) return number(Rows[static_cast<size_t>(i)].Num);
  return Rows.size() <= 1 ? 0 : number(Rows[0].Num);
}

// Column titles are tried before tree items, so "D  (Diam)" opens the editor on grid column 2. The
// search starts at 1, which leaves the number column out.
bool TfrmTip::PressOwn(const std::string& caption) {
  for (size_t k = 1; k < ElTParam.Columns.size(); ++k)
    if (ElTParam.Columns[k].Title == caption) {
      StartEdit(static_cast<int>(k));
      return true;
    }
  return ObjList1.PressItem(caption);
}

// While a cell is edited, Enter stores the text and Escape drops it, and neither closes the form.
// Otherwise the value grid has the first claim, then Enter chooses, Escape cancels, and the rest
// moves in the tree.
void TfrmTip::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (editColumn_ >= 0) {
    if (vk == platform::VK_RETURN) {
      EditCell(ElTParam.ItemIndex(), editColumn_, CellEditor.Text());
      editColumn_ = -1;
      return;
    }
    if (vk == platform::VK_ESCAPE) {
      editColumn_ = -1;
      return;
    }
    return CellEditor.SendKey(vk, shift, ansi);
  }
  if (ElTParam.HandleKey(vk)) return;
  if (vk == platform::VK_RETURN) return Choose();
  if (vk == platform::VK_ESCAPE) return SetModalResult(mrCancel);
  ObjList1.TreeObj.SendKey(vk, shift);
}

}  // namespace kv::planning

using namespace kv::planning;

// Returns the value row's number and writes the process code to the out parameter. After a cancel,
// or with no process focused, the result is -1 and the code is left alone; a failure in the body
// also gives -1.
KV_EXPORT int32_t TipTP(int32_t handle, char** code) {
  return Guarded<int32_t>(-1, [&]() -> int32_t {
    std::string appPath;
    CallGetStructFldStr(handle, 1, "AppPath", appPath, 255);
    // Set before the form is made, because the bounds below are read from and stored to this file.
    CurrentUserIni() = ProgramUserIni(appPath);
    TProjectCall call(handle);
    TTPMethadata* root = SessionMethadata();
    if (!root || !root->Classes) throw TCallFailure("no project session");
    call.DM().dbProject.Open();
    // The user.ini stays the browser's until another export sets it.
    TBrowserSession browser(root);
    TfrmTip form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    // Follows SetFormPosition, so bounds stored earlier win over the default position.
    form.RestoreBounds(CurrentUserIni());
    browser.Attach(call.DM().dbProject.DatabaseName());
    form.Setup();
    const int shown = form.ShowModal();
    form.StoreBounds(CurrentUserIni());
    form.ObjList1.SaveSettings();
    // Closing saves what was changed (after the question) before the result is read.
    form.Save();
    // Taken from the tree as it stood on closing; the form is still alive here, so its tree can be
    // read.
    TTPObject* chosen = form.FocusedProcess();
    if (shown != mrOk || !chosen) return -1;
    SetOutText(code, chosen->GetKod());
    return form.Result();
  });
}
