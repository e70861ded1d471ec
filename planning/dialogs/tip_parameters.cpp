/*
 * Edits the parameter definitions and the sketch of one typical process, and hands the caller a
 * reference to the parameter selected at the end. Each button's method writes straight to the
 * database and then calls Reopen, which reads the definitions and the sketch again and refills the
 * grid. The grid rows and parameters_ run in the same order, so a grid index is also an index into
 * parameters_. The raw sketch bytes stay in blob_, whose emptiness decides whether loading or
 * clearing asks a question first. A small modal dialog collects designation, description and type
 * for both creating and editing. The exported TipDetAttr opens the database before the first
 * Reopen, as every query needs it.
 */
#include "planning/dialogs/tip_parameters.h"

#include <fstream>
#include <sstream>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/dialog_guard.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/module/data_module.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

// Throws when there is no data module, so callers can use the returned query without a null check.
std::unique_ptr<platform::bde::TQuery> ParameterQuery() {
  if (!dmMainDM) throw TCallFailure("no project database");
  return dmMainDM->NewQuery();
}

// Cuts blanks and control characters from both ends. The cast to unsigned char matters: with a
// signed char, bytes from 0x80 up would be negative, compare below the blank, and Cyrillic letters
// would be cut off. A text of blanks only comes back empty.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

void PutParameterLabel(platform::TLabelControl& l, platform::TNativeWindow* box, const std::string& caption, int x, int y, int w) {
  l.SetParentWindow(box);
  l.SetCaption(caption);
  l.SetTransparent(true);
  l.SetBounds(x, y, w, 17);
}

}  // namespace

// The string_view ends before the literal's closing zero, so a zero character, as the key handler
// leaves for a refused key, is not itself counted as refused.
bool RefusedInDesignation(char c) { return std::string_view("\"#$&'*/:;<>?@\\|~").find(c) != std::string_view::npos; }

// ---------------------------------------------------------------- the name dialog

TfrmTipDETName::TfrmTipDETName() {
  form_.SetBounds(0, 0, 340, 170);
  platform::TNativeWindow* box = form_.ScrollBox();
  PutParameterLabel(kodLabel_, box, W("Обозначение"), 8, 12, 110);
  PutParameterLabel(nameLabel_, box, W("Описание"), 8, 44, 110);
  PutParameterLabel(typeLabel_, box, W("Тип параметра"), 8, 76, 110);
  for (platform::TEditControl* e : {&edKod, &edName}) {
    e->SetParentWindow(box);
    e->Show();
  }
  edKod.SetBounds(120, 8, 212, 23);
  edName.SetBounds(120, 40, 212, 23);
  // Setting the character to 0 drops the key, so "A#1" typed in arrives as "A1". Reference puts
  // "#" around the designation, and one inside it would end it too early.
  edKod.Events.KeyPress = [](char& ansi) {
    if (RefusedInDesignation(ansi)) ansi = 0;  // refused, as the beep tells a person
  };
  edType.SetParentWindow(box);
  // The list takes no free text: the SQL of both callers finds KOD_TYPE by the chosen NAME_TYPE.
  edType.SetStyle(platform::csDropDownList);
  edType.SetBounds(120, 72, 212, 23);
  // mrNone keeps the click from closing the form by itself; OkClick sets mrOk once the fields are
  // filled.
  AddButton(W("ОК"), 176, 132, 75, 25, mrNone).OnClick = [this] { OkClick(); };
  AddButton(W("Отмена"), 257, 132, 75, 25, mrCancel);
}

// Writes the trimmed texts back into the edits, because the callers read them from there after the
// dialog closes. A field of blanks only becomes empty and is refused; the modal result is then
// left unset, so the dialog stays open with what was typed.
void TfrmTipDETName::OkClick() {
  edKod.SetText(Trim(edKod.Text()));
  edName.SetText(Trim(edName.Text()));
  if (edKod.Text().empty() || edName.Text().empty() || edType.Text().empty()) {
    platform::MessageBox(W("Все поля должны быть заполнены"), W("Внимание!"), platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  SetModalResult(mrOk);
}

// Chooses a parameter type by its visible name; false means that the caption is none of the types.
bool TfrmTipDETName::PressOwn(const std::string& caption) {
  const auto& items = edType.Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == caption) {
      edType.Choose(static_cast<int>(i));
      return true;
    }
  return false;
}

// Tab switches between the two edits only, starting from the designation; the type is not reached
// by these keys. Enter runs the same check as the button, and every other key goes to the current
// edit.
void TfrmTipDETName::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (vk == platform::VK_TAB) {
    keysToName_ = !keysToName_;
    return;
  }
  if (vk == platform::VK_RETURN) return OkClick();
  if (vk == platform::VK_ESCAPE) return SetModalResult(mrCancel);
  (keysToName_ ? edName : edKod).SendKey(vk, shift, ansi);
}

// ---------------------------------------------------------------- the enlarged sketch

TfrmPicture::TfrmPicture() {
  form_.SetCaption(W("Эскиз ТП"));
  form_.SetBounds(0, 0, 640, 480);
  Image1.SetParentWindow(form_.ScrollBox());
  Image1.SetBounds(0, 0, 640, 480);
  // The image follows the client area, so enlarging the window enlarges the sketch.
  form_.Events.Resize = [this] { Image1.SetBounds(0, 0, form_.ClientWidth(), form_.ClientHeight()); };
}

// Both keys close with mrCancel, as ShowPicture does not look at the result.
void TfrmPicture::SendKey(std::uint16_t vk, unsigned, char) {
  if (vk == platform::VK_ESCAPE || vk == platform::VK_RETURN) SetModalResult(mrCancel);
}

// ---------------------------------------------------------------- the parameter editor

TfrmTipDetAttr::TfrmTipDetAttr(std::string objectCode, std::string applName)
    : objectCode_(std::move(objectCode)), applName_(std::move(applName)) {
  form_.SetCaption(W("Параметры ТП"));
  form_.SetBounds(0, 0, 700, 400);
  platform::TNativeWindow* box = form_.ScrollBox();
  int left = 8;
  // Sets the buttons in a row from a running left edge: the first at 8, the second at 8 + 130 + 4
  // = 142, the third at 142 + 110 + 4 = 256. The result mrNone keeps the form open after each of
  // them.
  const auto tool = [&](const char* caption, int width, std::function<void()> click) {
    AddButton(W(caption), left, 6, width, 25, mrNone).OnClick = Guard(std::move(click));
    left += width + 4;
  };
  tool("Создать параметр", 130, [this] { CreateParameter(); });
  tool("Редактировать", 110, [this] { EditParameter(); });
  tool("Удалить", 76, [this] { DeleteParameter(); });
  tool("Загрузить эскиз из файла", 176, [this] { LoadSketch(); });
  tool("Очистить текущий эскиз", 164, [this] { ClearSketch(); });
  PutParameterLabel(paramLabel_, box, W("Параметры"), 8, 38, 200);
  DBGridEh1.SetParentWindow(box);
  DBGridEh1.SetBounds(8, 56, 356, 294);
  DBGridEh1.Columns = {{W("Обозначение"), 120}, {W("Описание"), 150}, {W("Тип"), 80}};
  DBGridEh1.OnDoubleClick = Guard([this] { EditParameter(); });
  PutParameterLabel(sketchLabel_, box, W("Эскиз"), 372, 38, 200);
  Image2.SetParentWindow(box);
  Image2.SetBounds(372, 56, 320, 294);
  Image2.MouseDownHandler = [this](platform::TMouseButton button, unsigned, int, int) {
    if (button == platform::mbLeft) ShowPicture();
  };
  AddButton(W("ОК"), 536, 364, 75, 25, mrOk);
  AddButton(W("Отмена"), 617, 364, 75, 25, mrCancel);
}

// Replaces the list and the grid rows together, which keeps their indexes equal; EditParameter,
// DeleteParameter and Reference rely on that. The first row is selected, or -1 when there is none.
void TfrmTipDetAttr::SetParameters(std::vector<TTipParameter> parameters) {
  parameters_ = std::move(parameters);
  DBGridEh1.Rows.clear();
  for (const TTipParameter& p : parameters_) {
    TListRow row;
    row.Cells = {p.KOD_ATTR, p.NAME, p.NAME_TYPE};
    DBGridEh1.Rows.push_back(row);
  }
  DBGridEh1.Changed();
  DBGridEh1.SetItemIndex(parameters_.empty() ? -1 : 0);
}

// Reads everything anew from the database. The selection goes to the parameter focusKod; if that
// is empty or not found, the first row chosen by SetParameters stays.
void TfrmTipDetAttr::Reopen(const std::string& focusKod) {
  auto q = ParameterQuery();
  // The join supplies the readable type name, and a definition whose type is not in
  // DEF_TYPE_ATTR_TIPDET does not appear. Sorting by KOD_TYPE groups the rows by type, not by
  // designation.
  q->SetSQL({"select a.KOD_ATTR, a.NAME, a.KOD_TYPE, aa.NAME_TYPE", "from DEF_ATTR_TIPDET a, DEF_TYPE_ATTR_TIPDET aa",
             "where KOD_OBJ=:KOD_OBJ and a.KOD_TYPE = aa.KOD_TYPE", "order by a.KOD_TYPE"});
  q->ParamByName("KOD_OBJ").AsString(objectCode_);
  q->Open();
  std::vector<TTipParameter> parameters;
  for (; !q->Eof(); q->Next())
    parameters.push_back({q->FieldByName("KOD_ATTR").AsString(), q->FieldByName("NAME").AsString(),
                          q->FieldByName("KOD_TYPE").AsString(), q->FieldByName("NAME_TYPE").AsString()});
  SetParameters(std::move(parameters));
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].KOD_ATTR == focusKod) DBGridEh1.SetItemIndex(static_cast<int>(i));
  q->SetSQL({"select FILE_, ISZIPPED", "from DOC_OBJ",
             "where KOD_OBJ = :KOD_OBJ and KOD_CLASS = 'TIPTP' and KOD_ATTR = 'PICTURE' and ID_ATTR = 0"});
  q->ParamByName("KOD_OBJ").AsString(objectCode_);
  q->Open();
  // Cleared first, so that an object with no sketch record, or with a NULL one, does not keep the
  // bytes read before.
  blob_.clear();
  bool zipped = false;
  if (!q->Eof() && !q->FieldByName("FILE_").IsNull()) {
    blob_ = q->FieldByName("FILE_").AsBytes();
    // A NULL ISZIPPED counts as not zipped; only the value 1 marks an archive.
    zipped = !q->FieldByName("ISZIPPED").IsNull() && q->FieldByName("ISZIPPED").AsInteger() == 1;
  }
  Image2.SetPicture(SketchPicture(blob_, zipped));
}

// Fills the types and preselects the first one, which suits a new parameter. EditParameter fills
// its own list, since it has to preselect the parameter's present type.
bool TfrmTipDetAttr::NameDialog(const std::string& caption, TfrmTipDETName& dialog) {
  dialog.Form().SetCaption(caption);
  auto q = ParameterQuery();
  q->SetSQL({"select KOD_TYPE, NAME_TYPE", "from DEF_TYPE_ATTR_TIPDET", "order by NAME_TYPE"});
  q->Open();
  std::vector<std::string> types;
  for (; !q->Eof(); q->Next()) types.push_back(q->FieldByName("NAME_TYPE").AsString());
  dialog.edType.SetItems(types);
  dialog.edType.SetItemIndex(types.empty() ? -1 : 0);
  return dialog.ShowModal() == mrOk;
}

// Adds the definition and then a value "0" for the new parameter in each value row the object
// already has. With one row, number 5 and comment A-5, that is one ATTR_TIPDET record. The records
// are needed later: TfrmTip::Save only updates rows that have a number, so a parameter without a
// record there could not take a value.
void TfrmTipDetAttr::CreateParameter() {
  TfrmTipDETName dialog;
  if (!NameDialog(W("Новый параметр"), dialog)) return;
  const std::string kod = dialog.edKod.Text();
  try {
    auto q = ParameterQuery();
    q->SetSQL({"insert into DEF_ATTR_TIPDET", "(KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE)",
               "values (:KOD_OBJ, 'TIPTP', :KOD_ATTR, :NAME, (select KOD_TYPE from DEF_TYPE_ATTR_TIPDET where NAME_TYPE = "
               ":NAME_TYPE))"});
    q->ParamByName("KOD_OBJ").AsString(objectCode_);
    q->ParamByName("KOD_ATTR").AsString(kod);
    q->ParamByName("NAME").AsString(dialog.edName.Text());
    q->ParamByName("NAME_TYPE").AsString(dialog.edType.Text());
    q->ExecSQL();
    // A second query walks the value rows, because q runs the inserts while this cursor is still
    // open.
    auto rows = ParameterQuery();
    rows->SetSQL({"select distinct NUM_OCCURRENCE, OBOZN_DET", "from ATTR_TIPDET", "where KOD_OBJ=:KOD_OBJ",
                  "order by NUM_OCCURRENCE"});
    rows->ParamByName("KOD_OBJ").AsString(objectCode_);
    rows->Open();
    q->SetSQL({"insert into ATTR_TIPDET", "(KOD_OBJ, KOD_ATTR, NUM_OCCURRENCE, KOD_CLASS, OBOZN_DET, VALUE_ATTR)",
               "values(:KOD_OBJ, :KOD_ATTR, :NUM_OCCURRENCE, 'TIPTP', :OBOZN_DET, :VALUE_ATTR)"});
    for (; !rows->Eof(); rows->Next()) {
      q->ParamByName("KOD_OBJ").AsString(objectCode_);
      q->ParamByName("KOD_ATTR").AsString(kod);
      q->ParamByName("NUM_OCCURRENCE").AsInteger(rows->FieldByName("NUM_OCCURRENCE").AsInteger());
      q->ParamByName("OBOZN_DET").AsString(rows->FieldByName("OBOZN_DET").AsString());
      q->ParamByName("VALUE_ATTR").AsString("0");
      q->ExecSQL();
    }
  } catch (const std::exception&) {
    platform::MessageBox(W("Такой параметр уже существует."), applName_, platform::MB_OK | platform::MB_ICONWARNING);
  }
  // Runs after a failed insert too, so a parameter that already had this designation becomes the
  // selected one.
  Reopen(kod);
}

void TfrmTipDetAttr::EditParameter() {
  const int i = DBGridEh1.ItemIndex();
  if (i < 0) return;
  // The old designation finds the record in the update below, since the edit may change KOD_ATTR
  // itself.
  const TTipParameter old = parameters_[static_cast<size_t>(i)];
  TfrmTipDETName dialog;
  dialog.edKod.SetText(old.KOD_ATTR);
  dialog.edName.SetText(old.NAME);
  dialog.Form().SetCaption(W("Изменение параметра"));
  auto types = ParameterQuery();
  types->SetSQL({"select KOD_TYPE, NAME_TYPE", "from DEF_TYPE_ATTR_TIPDET", "order by NAME_TYPE"});
  types->Open();
  std::vector<std::string> names;
  for (; !types->Eof(); types->Next()) names.push_back(types->FieldByName("NAME_TYPE").AsString());
  dialog.edType.SetItems(names);
  // Types are matched by name, the only thing the list holds.
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k] == old.NAME_TYPE) dialog.edType.SetItemIndex(static_cast<int>(k));
  if (dialog.ShowModal() != mrOk) return;
  try {
    auto q = ParameterQuery();
    q->SetSQL({"update DEF_ATTR_TIPDET a", "set a.KOD_ATTR=:KOD_ATTR, a.NAME=:NAME,",
               "a.KOD_TYPE=(select KOD_TYPE from DEF_TYPE_ATTR_TIPDET where NAME_TYPE = :NAME_TYPE)",
               "where a.KOD_ATTR=:OLD_KOD_ATTR and a.KOD_OBJ=:KOD_OBJ"});
    q->ParamByName("KOD_ATTR").AsString(dialog.edKod.Text());
    q->ParamByName("NAME").AsString(dialog.edName.Text());
    q->ParamByName("NAME_TYPE").AsString(dialog.edType.Text());
    q->ParamByName("OLD_KOD_ATTR").AsString(old.KOD_ATTR);
    q->ParamByName("KOD_OBJ").AsString(objectCode_);
    q->ExecSQL();
  } catch (const std::exception&) {
    platform::MessageBox(W("Невозможно изменить параметр."), applName_, platform::MB_OK | platform::MB_ICONWARNING);
  }
  Reopen(dialog.edKod.Text());
}

void TfrmTipDetAttr::DeleteParameter() {
  const int i = DBGridEh1.ItemIndex();
  if (i < 0) return;
  if (platform::MessageBox(W("Удалить параметр ТП?"), applName_, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
      platform::IDYES)
    return;
  // The designation is copied out because Reopen replaces the list it comes from.
  const std::string kod = parameters_[static_cast<size_t>(i)].KOD_ATTR;
  // The values and the dictionary of the parameter go with its definition: left behind they
  // would come back under a new parameter of the same designation.
  auto q = ParameterQuery();
  // The definition stands last, so an exception from either of the first two tables leaves it
  // undeleted. Only the table name is pasted into the SQL, as a parameter cannot stand for one; it
  // comes from this fixed list.
  for (const char* table : {"ATTR_TIPDET", "ATTR_DIC_VALUE", "DEF_ATTR_TIPDET"}) {
    q->SetSQL({std::string("delete from ") + table, "where KOD_OBJ = :KOD_OBJ", "and KOD_ATTR=:KOD_ATTR"});
    q->ParamByName("KOD_OBJ").AsString(objectCode_);
    q->ParamByName("KOD_ATTR").AsString(kod);
    q->ExecSQL();
  }
  // With no designation to look for, the selection falls on the first remaining row, or on none.
  Reopen();
}

// Asks only when a sketch is there to be replaced, and changes nothing if the question or the file
// dialog is declined. An unreadable file throws before the database is touched.
void TfrmTipDetAttr::LoadSketch() {
  if (!blob_.empty() &&
      platform::MessageBox(W("Старый эскиз ТП будет удален. Продолжить?"), applName_,
                           platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
    return;
  platform::TFileDialogRequest r;
  r.Title = W("Загрузить эскиз");
  r.Filter = "Bitmaps (*.bmp)|*.bmp|Metafiles (*.wmf)|*.wmf";
  const std::optional<std::string> file = platform::RunFileDialog(r);
  if (!file) return;
  // Binary mode keeps the bytes as they are; translated line ends would spoil a bitmap.
  std::ifstream in(platform::NativePath(*file), std::ios::binary);
  if (!in) throw TCallFailure("the sketch cannot be read from " + *file);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto q = ParameterQuery();
  // The raw bytes are no archive, whatever the row held before.
  q->SetSQL({"update DOC_OBJ set FILE_=:FILE_, ISZIPPED=0",
             "where KOD_OBJ = :KOD_OBJ and KOD_CLASS = 'TIPTP' and KOD_ATTR = 'PICTURE' and ID_ATTR = 0"});
  q->ParamByName("FILE_").AsBlob(bytes.str());
  q->ParamByName("KOD_OBJ").AsString(objectCode_);
  q->ExecSQL();
  // Takes the designation out of the reference to keep the selection: "#AB#" has size 4, and
  // substr(1, 2) gives "AB". The size test also keeps size() - 2 from wrapping round when nothing
  // is selected.
  Reopen(Reference().size() > 2 ? Reference().substr(1, Reference().size() - 2) : std::string());
}

// Empties the field but leaves the record in place, because LoadSketch updates that record and
// does not insert one.
void TfrmTipDetAttr::ClearSketch() {
  if (blob_.empty()) return;
  if (platform::MessageBox(W("Удалить эскиз ТП?"), applName_, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
      platform::IDYES)
    return;
  auto q = ParameterQuery();
  q->SetSQL({"update DOC_OBJ set FILE_='' where KOD_OBJ = :KOD_OBJ and KOD_CLASS = 'TIPTP' and KOD_ATTR = 'PICTURE' and "
             "ID_ATTR = 0"});
  q->ParamByName("KOD_OBJ").AsString(objectCode_);
  q->ExecSQL();
  Reopen();
}

void TfrmTipDetAttr::ShowPicture() {
  // Without a picture the dereference below would have nothing to read.
  if (!Image2.HasPicture()) return;
  TfrmPicture picture;
  picture.Image1.SetPicture(*Image2.Picture());
  picture.ShowModal();
}

// For the parameter D this gives "#D#", the form in which TipDetAttr returns it.
std::string TfrmTipDetAttr::Reference() const {
  const int i = DBGridEh1.ItemIndex();
  return i < 0 ? std::string() : "#" + parameters_[static_cast<size_t>(i)].KOD_ATTR + "#";
}

// The sketch caption is tested first, so it wins over a parameter of the same designation.
// Parameters are found by designation, not by description.
bool TfrmTipDetAttr::PressOwn(const std::string& caption) {
  if (caption == W("Эскиз")) {
    ShowPicture();
    return true;
  }
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].KOD_ATTR == caption) {
      DBGridEh1.SetItemIndex(static_cast<int>(i));
      return true;
    }
  return false;
}

// The grid gets each key first; Enter and Escape close the form only when the grid has not used
// them.
void TfrmTipDetAttr::SendKey(std::uint16_t vk, unsigned, char) {
  if (DBGridEh1.HandleKey(vk)) return;
  if (vk == platform::VK_RETURN) SetModalResult(mrOk);
  if (vk == platform::VK_ESCAPE) SetModalResult(mrCancel);
}

}  // namespace kv::planning

using namespace kv::planning;

// Returns the reference of the selected parameter after mrOk, and an empty text after any other
// result or with nothing selected. The result affects only this text: the buttons have already
// written their changes by then.
KV_EXPORT void TipDetAttr(char** result, int32_t handle, const char* objectCode) {
  GuardedVoid([&] {
    TProjectCall call(handle);
    std::string applName;
    // ApplName becomes the caption of the form's questions and warnings.
    CallGetStructFldStr(handle, 1, "ApplName", applName, 255);
    TfrmTipDetAttr form(InText(objectCode), applName);
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    // The database must be open before Reopen, whose first step is a query.
    call.DM().dbProject.Open();
    form.Reopen();
    const bool ok = form.ShowModal() == mrOk;
    SetOutText(result, ok ? form.Reference() : std::string());
  });
}
