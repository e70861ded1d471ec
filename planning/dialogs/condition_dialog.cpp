/*
 * Lets the user edit a logical condition over parameters read from the database and accepts it
 * only when it evaluates to a truth value. ConditionDlg loads the parameters, hands them and the
 * starting text to the form and runs it modally. Typed changes reach the undo list through the
 * memo's Change event, while Insert holds that event back with restoring_ and calls Record itself.
 * OkClick tests the text with CheckedCondition before it sets mrOk.
 */
#include "planning/dialogs/condition_dialog.h"

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/condition.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/module/data_module.h"
#include "platform/message_box.h"

namespace kv::planning {

// Each search starts again at the beginning, so a reference formed by text closing up after a
// replacement is found too. With an integer parameter D, "#D# > 5" becomes "1 > 5"; names outside
// the list are not replaced.
std::string WithTestValues(std::string text, const std::vector<TTipParameter>& parameters) {
  for (const TTipParameter& p : parameters) {
    const std::string ref = "#" + p.KOD_ATTR + "#";
    std::string value;
    if (p.KOD_TYPE == "integer" || p.KOD_TYPE == "float") value = "1";
    if (p.KOD_TYPE == "string") value = "\"1\"";
    // From the first occurrence until none is left: every round takes two "#" away.
    for (size_t at = text.find(ref); at != std::string::npos; at = text.find(ref)) text.replace(at, ref.size(), value);
  }
  return text;
}

// Only the kind of the result counts: a comparison that is false for the test values still passes.
// Exceptions other than TConditionError go on to the caller.
std::string CheckedCondition(const std::string& condition, const std::vector<TTipParameter>& parameters) {
  if (condition.empty()) return ExpressionMessage();
  try {
    const TConditionValue v = EvaluateCondition(WithTestValues(condition, parameters));
    if (v.Kind != TConditionValue::cvTruth) return ExpressionMessage();
  } catch (const TConditionError& e) {
    return e.what();
  }
  return {};
}

namespace {
struct TButtonDef {
  const char* Caption;  // UTF-8
  const char* Inserts;
  int Width;
  const char* Hint;
};
// A button's tag is its index plus one. ButtonClick gives tags 11 and 12 a meaning of their own,
// so the last two entries must keep their places.
const TButtonDef kButtons[12] = {
    {"(", "(", 28, "Открывающая скобка"},
    {")", ")", 28, "Закрывающая скобка"},
    {">", " > ", 28, "Больше"},
    {"<", " < ", 28, "Меньше"},
    {">=", " >= ", 30, "Больше или равно"},
    {"<=", " <= ", 30, "Меньше или равно"},
    {"=", " = ", 28, "Равно"},
    {"<>", " <> ", 30, "Не равно"},
    {"И", " И ", 30, "Логический оператор И"},
    {"ИЛИ", " ИЛИ ", 40, "Логический оператор ИЛИ"},
    {"\"Строка\"", "\"\"", 66, "Ввод строки"},
    {"Очистить", "", 72, ""},
};
}  // namespace

TfrmCondition::TfrmCondition() {
  form_.SetCaption(W("Логическое условие"));
  form_.SetBounds(0, 0, 480, 400);
  form_.SetConstraints({480, 400, 480, 0});
  platform::TNativeWindow* box = form_.ScrollBox();
  Memo1.SetParentWindow(box);
  Memo1.SetBounds(8, 8, 464, 90);
  Memo1.SetScrollBars(platform::TMemoControl::ssVertical);
  Memo1.SetWordWrap(true);
  Memo1.Show();
  Memo1.Events.Change = [this] {
    if (!restoring_) Record();
  };
  int left = 8;
  for (int tag = 1; tag <= 12; ++tag) {
    const TButtonDef& b = kButtons[tag - 1];
    platform::TButtonControl& button = AddButton(W(b.Caption), left, 106, b.Width, 25, mrNone);
    button.OnClick = [this, tag] { ButtonClick(tag); };
    button.SetHint(W(b.Hint));
    left += b.Width + 2;
  }
  DBGridEh1.SetParentWindow(box);
  DBGridEh1.SetBounds(8, 139, 464, 214);
  DBGridEh1.Columns = {{W("Обозначение"), 120}, {W("Описание"), 150}, {W("Тип"), 80}};
  DBGridEh1.OnDoubleClick = [this] { GridDoubleClick(); };
  ButUnDo = &AddButton(W("Откатить"), 8, 365, 80, 25, mrNone);
  ButUnDo->OnClick = [this] { Undo(); };
  ButUnDo->SetEnabled(false);
  AddButton(W("ОК"), 316, 365, 75, 25, mrNone).OnClick = [this] { OkClick(); };
  AddButton(W("Отмена"), 397, 365, 75, 25, mrCancel);
  form_.Events.Close = [this] {
    undo_.Entries.clear();
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
  };
}

// Row i of the grid shows parameters_[i]; GridDoubleClick uses the row index to look up the
// designation, so both must keep the same order.
void TfrmCondition::SetParameters(std::vector<TTipParameter> parameters) {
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

// Record takes the text the memo holds now, so the memo should still be empty. An initial "A > 1"
// gives two states and can be undone; an empty one adds no second state.
void TfrmCondition::SetCondition(const std::string& text) {
  undo_.Entries.clear();
  Record();
  Memo1.SetText(text);
}

// The last entry is the state now shown. With 100 entries at the default limit, the next change
// drops the oldest and the list stays at 100.
void TfrmCondition::Record() {
  // The memo reports setting the same text again too; only a change of the text counts.
  if (!undo_.Entries.empty() && undo_.Entries.back().Text == Memo1.Text()) return;
  if (static_cast<int>(undo_.Entries.size()) >= UndoLimit) undo_.Entries.erase(undo_.Entries.begin());
  undo_.Entries.push_back({Memo1.Text(), Memo1.SelStart()});
  if (undo_.Entries.size() > 1) ButUnDo->SetEnabled(true);
}

// The caret is set before Record runs because Record ignores a text it already holds: an entry
// made during SetText would keep the old caret for good.
void TfrmCondition::Insert(const std::string& text, int caretAfter) {
  std::string all = Memo1.Text();
  const int at = std::min<int>(Memo1.SelStart(), static_cast<int>(all.size()));
  all.insert(static_cast<size_t>(at), text);
  restoring_ = true;
  Memo1.SetText(all);
  Memo1.SetSelection(at + caretAfter, 0);
  restoring_ = false;
  Record();
  Memo1.SetFocus();
}

void TfrmCondition::ButtonClick(int tag) {
  if (tag < 1 || tag > 12) return;
  if (tag == 12) {
    // Change records this, so clearing can be undone.
    Memo1.SetText("");
  } else {
    // The length is taken after conversion: " ИЛИ " has 5 bytes in Windows-1251 but 8 in UTF-8.
    // Tag 11 puts the caret between the quotes.
    const std::string text = W(kButtons[tag - 1].Inserts);
    Insert(text, tag == 11 ? 1 : static_cast<int>(text.size()));
  }
  Memo1.SetFocus();
}

void TfrmCondition::GridDoubleClick() {
  const int row = DBGridEh1.ItemIndex();
  if (row < 0) return;
  const std::string ref = "#" + parameters_[static_cast<size_t>(row)].KOD_ATTR + "#";
  Insert(ref, static_cast<int>(ref.size()));
}

// Restores the entry before the last one. From "", "A", "A > 1" the first call shows "A"; the
// second shows "" and disables the button, as the one entry left has nothing before it.
void TfrmCondition::Undo() {
  if (undo_.Entries.size() > 1) {
    const bool two = undo_.Entries.size() == 2;
    const TLines::TEntry entry = undo_.Entries[undo_.Entries.size() - 2];
    undo_.Entries.pop_back();
    restoring_ = true;
    Memo1.SetText(entry.Text);
    Memo1.SetSelection(entry.Caret, 0);
    restoring_ = false;
    if (two) ButUnDo->SetEnabled(false);
  }
  Memo1.SetFocus();
}

// A refused text ends as mrCancel, so a script is not left in an open window.
bool TfrmCondition::Answer(const std::string& text) {
  Memo1.SetText(text);
  OkClick();
  if (ModalResult() == mrNone) SetModalResult(mrCancel);
  return true;
}

void TfrmCondition::OkClick() {
  const int current = DBGridEh1.ItemIndex();
  const std::string failure = CheckedCondition(Memo1.Text(), parameters_);
  DBGridEh1.SetItemIndex(current);
  if (!failure.empty()) {
    platform::MessageBox(failure, ModuleCaption(), platform::MB_OK | platform::MB_ICONERROR);
    return;
  }
  SetModalResult(mrOk);
}

}  // namespace kv::planning

using namespace kv::planning;

KV_EXPORT void ConditionDlg(int32_t handle, const char* objectCode, char** condition) {
  GuardedVoid([&] {
    TProjectCall call(handle);
    TfrmCondition form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    call.DM().dbProject.Open();
    auto q = call.DM().NewQuery();
    q->SetSQL({"select a.KOD_ATTR, a.NAME, a.KOD_TYPE, aa.NAME_TYPE", "from DEF_ATTR_TIPDET a, DEF_TYPE_ATTR_TIPDET aa",
               "where KOD_OBJ=:KOD_OBJ and a.KOD_TYPE = aa.KOD_TYPE", "order by a.KOD_TYPE"});
    q->ParamByName("KOD_OBJ").AsString(InText(objectCode));
    q->Open();
    std::vector<TTipParameter> parameters;
    for (; !q->Eof(); q->Next())
      parameters.push_back({q->FieldByName("KOD_ATTR").AsString(), q->FieldByName("NAME").AsString(),
                            q->FieldByName("KOD_TYPE").AsString(), q->FieldByName("NAME_TYPE").AsString()});
    form.SetParameters(std::move(parameters));
    form.SetCondition(condition ? InText(*condition) : std::string());
    const bool ok = form.ShowModal() == mrOk;
    // Cancelling returns an empty string, not the text passed in.
    SetOutText(condition, ok ? form.Memo().Text() : std::string());
  });
}
