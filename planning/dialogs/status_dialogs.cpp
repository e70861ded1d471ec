/*
 * Shows two modal forms and writes the user's pick into the caller's document structure. Each
 * exported function reads the document's fields by handle and gathers the candidate states,
 * ChStatus from a database procedure and DropStatus from the loaded metadata. It then passes them
 * to the form's Fill and runs ShowModal. The list position is the link back: it indexes the vector
 * that filled the form, so both must keep the same order.
 */
#include "planning/dialogs/status_dialogs.h"

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/dialogs/session.h"
#include "planning/metadata/class_documents.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/methadata.h"
#include "planning/module/data_module.h"
#include "platform/colors.h"
#include "platform/message_box.h"

namespace kv::planning {

namespace {

void PutStatusLabel(platform::TLabelControl& l, platform::TNativeWindow* box, const std::string& caption, int x, int y, int w,
              unsigned style = 0, platform::TColor colour = platform::clWindowText) {
  l.SetParentWindow(box);
  l.SetCaption(caption);
  l.SetTransparent(true);
  l.SetBounds(x, y, w, 17);
  l.Font().style = style;
  l.Font().color = platform::ColorToRGB(colour);
  l.FontChanged();
}

// Blue is the high byte and red the low one.
constexpr platform::TColor kNavy = 0x800000, kMaroon = 0x000080;

}  // namespace

TfrmChStatus::TfrmChStatus() {
  form_.SetCaption(W("Смена состояния"));
  form_.SetBounds(0, 0, 430, 176);
  platform::TNativeWindow* box = form_.ScrollBox();
  PutStatusLabel(title_, box, W("Подтверждение изменения состояния для документа:"), 8, 8, 414);
  PutStatusLabel(NameDoc, box, "", 8, 28, 414, platform::fsBold);
  PutStatusLabel(current_, box, W("Текущее состояние:"), 8, 56, 150);
  PutStatusLabel(Status1, box, "", 160, 56, 262, platform::fsBold, kNavy);
  PutStatusLabel(Label4, box, W("Новое состояние:"), 8, 88, 150);
  cbNextStatus.SetParentWindow(box);
  cbNextStatus.SetStyle(platform::csOwnerDrawFixed);
  cbNextStatus.SetBounds(160, 84, 262, 23);
  // The colours and font of an entry depend on the user's right to it, hence the owner drawing.
  // Both handlers capture this, so the form must stay at its address.
  cbNextStatus.OnDrawItem = [this](platform::TCanvas& c, int index, const platform::TRect& r, bool selected) {
    DrawEntry(c, index, r, selected);
  };
  cbNextStatus.OnChange = [this] { Selected(); };
  // Label1 takes the place of the list, both starting at y 84; Fill shows one and hides the other.
  Label1.SetParentWindow(box);
  Label1.SetBounds(8, 84, 414, 36);
  Label1.SetWordWrap(true);
  Label1.SetTransparent(true);
  Label1.Font().color = kMaroon;
  Label1.FontChanged();
  AddButton(W("ОК"), 266, 140, 75, 25, mrOk);
  AddButton(W("Отмена"), 347, 140, 75, 25, mrCancel);
}

void TfrmChStatus::Fill(const std::string& document, const std::string& current, const std::vector<TNextStatus>& rows,
                        const std::string& caption) {
  caption_ = caption;
  Status1.SetCaption(current);
  changes_.clear();
  // codes and changes_ are filled in step, so position i in the list is position i in changes_.
  // Chosen, Selected and DrawEntry depend on that.
  std::vector<std::string> codes;
  bool anyAllowed = false;
  for (const TNextStatus& r : rows) {
    codes.push_back(r.Code);
    changes_.push_back(r.Change);
    anyAllowed = anyAllowed || r.Change.Right;
  }
  cbNextStatus.SetItems(codes);
  if (rows.empty())
    Label1.SetCaption(W("Это состояние документа конечное. Переход в следующее состояние невозможно!"));
  else if (!anyAllowed)
    Label1.SetCaption(W("У вас нет прав для перевода документа в следующее состояние!"));
  // One allowed row is enough to show the list. With CHECK allowed and DONE refused, both are
  // listed and CHECK, at index 0, is preselected; with both refused, just the warning text
  // appears.
  const bool listShown = !rows.empty() && anyAllowed;
  Label1.SetVisible(!listShown);
  if (listShown) cbNextStatus.SetItemIndex(0);
  Label4.SetVisible(listShown);
  cbNextStatus.SetVisible(listShown);
  NameDoc.SetCaption("'" + document + "'");
}

// A hidden list, an index out of range and a refused entry all give -1, which ChStatus answers
// with 0, the same as a cancel.
int TfrmChStatus::Chosen() const {
  const int i = cbNextStatus.ItemIndex();
  if (!cbNextStatus.Visible() || i < 0 || i >= static_cast<int>(changes_.size())) return -1;
  return changes_[static_cast<size_t>(i)].Right ? i : -1;
}

// Warns about a refused entry but leaves it selected; it is Chosen that keeps such an entry from
// being applied.
void TfrmChStatus::Selected() {
  const int i = cbNextStatus.ItemIndex();
  if (i >= 0 && i < static_cast<int>(changes_.size()) && !changes_[static_cast<size_t>(i)].Right)
    platform::MessageBox(W("У вас нет прав для перевода документа в это состояние!"), caption_,
                         platform::MB_OK | platform::MB_ICONWARNING);
}

// Picks the list entry whose text equals the caption, the first one if texts repeat. A hidden list
// matches nothing, so a state can't be picked while the warning stands in its place.
bool TfrmChStatus::PressOwn(const std::string& caption) {
  const auto& items = cbNextStatus.Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == caption && cbNextStatus.Visible()) {
      cbNextStatus.Choose(static_cast<int>(i));
      return true;
    }
  return false;
}

void TfrmChStatus::DrawEntry(platform::TCanvas& c, int index, const platform::TRect& r, bool selected) {
  if (index < 0 || index >= static_cast<int>(changes_.size())) return;
  const bool right = changes_[static_cast<size_t>(index)].Right;
  // The canvas font is changed below for this entry and put back at the end, so the style doesn't
  // carry over to the next drawing.
  const platform::TFont saved = c.Font();
  c.Brush() = {platform::ColorToRGB(selected ? platform::clHighlight : platform::clWindow), platform::TBrushStyle::bsSolid};
  c.FillRect(r);
  c.Font().style = right ? platform::fsBold : platform::fsItalic;
  // A refused entry stays grey even under the highlight, so selecting it doesn't make it look
  // allowed.
  c.Font().color = platform::ColorToRGB(!right          ? platform::clGrayText
                                        : selected ? platform::clHighlightText
                                                   : platform::clBtnText);
  c.Brush().style = platform::TBrushStyle::bsClear;
  std::string text = cbNextStatus.Items()[static_cast<size_t>(index)];
  // One line, an ellipsis at the end when it is too long.
  if (c.TextWidth(text) > r.Width() - 4) {
    while (!text.empty() && c.TextWidth(text + "...") > r.Width() - 4) text.pop_back();
    text += "...";
  }
  // The height is measured on fixed letters, a tall one and one with a descender, so entries line
  // up vertically whatever their own text.
  c.TextRect(r, r.left + 2, r.top + (r.Height() - c.TextHeight("Wg")) / 2, text);
  c.Font() = saved;
}

TfrmDropStatus::TfrmDropStatus() {
  form_.SetCaption(W("Откат состояния"));
  form_.SetBounds(0, 0, 430, 150);
  platform::TNativeWindow* box = form_.ScrollBox();
  PutStatusLabel(title_, box, W("Подтверждение отката состояния для документа:"), 8, 8, 414);
  PutStatusLabel(NameDoc, box, "", 8, 28, 414, platform::fsBold);
  PutStatusLabel(prompt_, box, W("Выберите новое состояние для документа:"), 8, 56, 414);
  cbStatusList.SetParentWindow(box);
  cbStatusList.SetStyle(platform::csDropDownList);
  cbStatusList.SetBounds(8, 76, 414, 23);
  AddButton("OK", 266, 114, 75, 25, mrOk);
  AddButton(W("Отмена"), 347, 114, 75, 25, mrCancel);
}

void TfrmDropStatus::Fill(const std::string& document, const std::vector<std::string>& states) {
  cbStatusList.SetItems(states);
  // With no states the index is -1, and pressing OK then makes DropStatus throw.
  cbStatusList.SetItemIndex(states.empty() ? -1 : 0);
  NameDoc.SetCaption(document);
}

bool TfrmDropStatus::PressOwn(const std::string& caption) {
  const auto& items = cbStatusList.Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == caption) {
      cbStatusList.Choose(static_cast<int>(i));
      return true;
    }
  return false;
}

}  // namespace kv::planning

using namespace kv::planning;

namespace {
std::string StatusField(int32_t h, const char* name) {
  std::string v;
  CallGetStructFldStr(h, 1, name, v, 255);
  return v;
}
}  // namespace

// Gives 1 when a state was written to the structure and 0 when the dialog was cancelled or no
// allowed entry was chosen; -1 is the value handed to Guarded.
KV_EXPORT int32_t ChStatus(int32_t handle, int32_t document) {
  return Guarded<int32_t>(-1, [&]() -> int32_t {
    // Declared before the form, so it is destroyed after it.
    TProjectCall call(handle);
    TfrmChStatus form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    const std::string kodClass = StatusField(document, "KOD_CLASS"), kodAttr = StatusField(document, "KOD_ATTR"),
                      name = StatusField(document, "NAME_ATTR"), current = StatusField(document, "CUR_STATUS");
    // The rights are the session's user's; a User field naming someone else counts for nothing.
    const std::string user = SessionUserCode();
    // The rights can't be asked for without a user, so the call ends before the database is
    // opened.
    if (user.empty()) throw TCallFailure("no user is logged in");
    call.DM().dbProject.Open();
    auto q = call.DM().NewQuery();
    // The descending order puts rights of 1 ahead of 0. Fill preselects index 0, so this order is
    // what makes the first offer an allowed state.
    q->SetSQL({"select KOD_NEXT_STATUS, RIGHT_CH_STATUS, ONCHANGE",
               "from GET_STRUCT_STATUS_RIGHTS(:KOD_CLASS, :KOD_ATTR, :KOD_STATUS, :KOD_USER)",
               "order by RIGHT_CH_STATUS desc, KOD_NEXT_STATUS"});
    q->ParamByName("KOD_CLASS").AsString(kodClass);
    q->ParamByName("KOD_ATTR").AsString(kodAttr);
    q->ParamByName("KOD_STATUS").AsString(current);
    q->ParamByName("KOD_USER").AsString(user);
    q->Open();
    std::vector<TNextStatus> rows;
    for (; !q->Eof(); q->Next()) {
      const auto& right = q->FieldByName("RIGHT_CH_STATUS");
      // A null right counts as refused.
      rows.push_back({q->FieldByName("KOD_NEXT_STATUS").AsString(),
                      {!right.IsNull() && right.AsInteger() != 0, q->FieldByName("ONCHANGE").AsString()}});
    }
    q->Close();
    form.Fill(name, current, rows, StatusField(handle, "ApplName"));
    if (form.ShowModal() != mrOk) return 0;
    // Fill copied the rows in order, so the chosen list index is valid for rows as well.
    const int chosen = form.Chosen();
    if (chosen < 0) return 0;
    PutStructFldLStr(document, 1, "NEXT_KOD_STATUS", rows[static_cast<size_t>(chosen)].Code);
    // The chosen row's ONCHANGE text goes back with the state; this function doesn't act on it.
    PutStructFldLStr(document, 1, "ONCHANGE", rows[static_cast<size_t>(chosen)].Change.OnChange);
    return 1;
  });
}

KV_EXPORT int32_t DropStatus(int32_t, int32_t document) {
  return Guarded<int32_t>(-1, [&]() -> int32_t {
    TfrmDropStatus form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    const std::string name = StatusField(document, "NAME_ATTR"), kodClass = StatusField(document, "KOD_CLASS"),
                      kodAttr = StatusField(document, "KOD_ATTR"), current = StatusField(document, "CUR_STATUS");
    std::vector<std::string> states;
    TTPMethadata* root = SessionMethadata();
    // Each lookup accepts a null from the one before. A missing metadata root, class or document
    // kind therefore leaves states empty and the dialog opens with an empty list.
    TTPClass* cls = root && root->Classes ? root->Classes->ClassByKey(kodClass) : nullptr;
    TTPClassDocument* doc = cls && cls->Documents ? cls->Documents->DocumentByKey(kodAttr) : nullptr;
    if (doc && doc->Statuses)
      for (int32_t i = 0; i < doc->Statuses->Count(); ++i)
        if (doc->Statuses->GetStatus(i)->GetKod() != current) states.push_back(doc->Statuses->GetStatus(i)->GetKod());
    form.Fill(name, states);
    if (form.ShowModal() != mrOk) return 0;
    const int i = form.cbStatusList.ItemIndex();
    // Reached with -1 when OK is pressed on an empty list; unlike ChStatus, this counts as a
    // failure and not as a cancel.
    if (i < 0 || i >= static_cast<int>(states.size())) throw TCallFailure("no state is chosen");
    PutStructFldLStr(document, 1, "NEXT_KOD_STATUS", states[static_cast<size_t>(i)]);
    return 1;
  });
}
