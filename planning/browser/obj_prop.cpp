/*
 * Shows the documents, attributes and link attributes of one object in a three-section tree and
 * edits the attribute values in place through one combo box. Rows point straight at the object's
 * own data, so an accepted edit changes the object in memory at once and leaves a mark on both the
 * row and the frame. Saving writes the marked rows to the database, while cancelling wipes the
 * values in memory and reads them again. An owner switches with SetObject, which settles pending
 * changes first, and then calls Reload, because SetObject does not refill the tree.
 */
#include "planning/browser/obj_prop.h"

#include <charconv>

#include "planning/common/date_texts.h"
#include "planning/metadata/class_documents.h"
#include "planning/metadata/document_templates.h"
#include "planning/metadata/types.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"

namespace kv::planning {

namespace {

// Literals in this source are UTF-8, so Russian texts pass through here before they are shown or
// joined with other strings.
std::string PropText(const char* utf8) { return platform::FromUtf8(utf8); }

// Holds the tree in its update state for one scope. The destructor ends the update even when a
// query throws while the rows are being filled, so BeginUpdate and EndUpdate stay paired.
struct TPropUpdate {
  explicit TPropUpdate(TBrowserTree& t) : tree(t) { tree.BeginUpdate(); }
  ~TPropUpdate() { tree.EndUpdate(); }
  TBrowserTree& tree;
};

// The font is changed on the shared canvas, so a copy is taken first and put back afterwards;
// otherwise bold or gray would leak into the next cell drawn.
void DrawValue(platform::TCanvas& canvas, const platform::TRect& rect, const std::string& text, bool null,
               bool modified) {
  const platform::TFont saved = canvas.Font();
  if (modified) canvas.Font().style |= platform::fsBold;
  if (null) canvas.Font().color = platform::ColorToRGB(platform::clGrayText);
  TTPTreeItem::DrawCellText(canvas, rect, text);
  canvas.Font() = saved;
}

// Null for section headings and documents, and also for an attribute whose class definition or
// type is absent; callers have to allow for it.
const TTPType* TypeOf(const TTPTreeItem* item) {
  if (auto* a = dynamic_cast<const TTPAttrItem*>(item)) return a->Data->ClassAttr ? a->Data->ClassAttr->AttrType : nullptr;
  if (auto* l = dynamic_cast<const TTPLinkAttrItem*>(item)) return l->Data->LinkAttr ? l->Data->LinkAttr->Type : nullptr;
  return nullptr;
}

// Points into the object's own data rather than at a copy, so writing through it changes the
// object before anything is saved. Null for headings and documents.
TTPValue* ValueOf(TTPTreeItem* item) {
  if (auto* a = dynamic_cast<TTPAttrItem*>(item)) return &a->Data->Value;
  if (auto* l = dynamic_cast<TTPLinkAttrItem*>(item)) return &l->Data->Value;
  return nullptr;
}

void PropWarn(const std::string& text) { platform::MessageBox(text, PropText("КАВРО-ТП"), platform::MB_OK | platform::MB_ICONWARNING); }

}  // namespace

// Emptiness is reported apart from the text, since a real value could read the same as the
// placeholder. Without a class definition the attribute's code stands in for its name.
std::string TTPAttrItem::CellText(int column, bool& null) const {
  null = false;
  const TTPClassAttr* a = Data->ClassAttr;
  if (column == 0) return a ? a->GetName() : Data->GetKod();
  if (column == 1) {
    null = Data->IsNull();
    return null ? PropText("<пусто>") : *Data->Value;
  }
  return a && a->AttrType ? a->AttrType->GetName() : std::string();
}

// A modified row is bold in all its columns, but only the value cell turns gray for null.
void TTPAttrItem::DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) {
  bool null = false;
  const std::string text = CellText(column, null);
  DrawValue(canvas, rect, text, null && column == 1, Modified);
}

std::string TTPDocItem::CellText(int column) const {
  if (column == 0) return Data->ClassDocument ? Data->ClassDocument->GetName() : Data->GetKod();
  if (column == 1) return Data->State ? Data->State->GetName() : PropText("<нет состояния>");
  return Data->Template ? Data->Template->GetName() : PropText("<нет шаблона>");
}

void TTPDocItem::DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) {
  DrawCellText(canvas, rect, CellText(column));
}

std::string TTPLinkAttrItem::CellText(int column, bool& null) const {
  null = false;
  const TTPLinkAttr* a = Data->LinkAttr;
  if (column == 0) return a ? a->GetName() : Data->GetKod();
  if (column == 1) {
    null = Data->IsNull();
    return null ? PropText("<пусто>") : *Data->Value;
  }
  return a && a->Type ? a->Type->GetName() : std::string();
}

void TTPLinkAttrItem::DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) {
  bool null = false;
  const std::string text = CellText(column, null);
  DrawValue(canvas, rect, text, null && column == 1, Modified);
}

// Builds the three headings once; later refills replace just their children, so the root pointers
// stay valid. The columns are read here too, so the settings must name the user's ini file before
// the frame is constructed.
TfrmObjProp::TfrmObjProp() {
  SetupColumns();
  // The number in each pair is only a tag that picks the member to set below; every heading gets
  // image -1. The order of the pairs is the order of the sections on screen.
  for (const auto& [text, image] : {std::pair{"Документы", 1}, std::pair{"Атрибуты", 0}, std::pair{"Атрибуты связи", 2}}) {
    auto root = std::make_unique<TTPTreeItem>();
    root->Text = PropText(text);
    root->ImageIndex = -1;
    root->Bold = root->Underlined = true;
    root->ColumnText = {"", ""};
    TTPTreeItem* raw = TreeAttr.Add(std::move(root));
    if (image == 1) DocsItem = raw;
    if (image == 0) AttrsItem = raw;
    if (image == 2) LinkAttrsItem = raw;
  }
  TreeAttr.OnDblClick = [this](TTPTreeItem* item, int column) {
    if (column == 1 && !Editing()) StartEdit(item);
  };
  // Sorting treats a null value, a missing state and a missing template as empty text, so the
  // placeholders shown in the cells don't affect the order.
  TreeAttr.OnCompare = [](TTPTreeItem* a, TTPTreeItem* b, int column) {
    auto text = [column](TTPTreeItem* i) {
      bool null = false;
      if (auto* v = dynamic_cast<TTPAttrItem*>(i)) return column == 1 && v->Data->IsNull() ? std::string() : v->CellText(column, null);
      if (auto* v = dynamic_cast<TTPLinkAttrItem*>(i))
        return column == 1 && v->Data->IsNull() ? std::string() : v->CellText(column, null);
      if (auto* d = dynamic_cast<TTPDocItem*>(i)) {
        if (column == 1) return d->Data->State ? d->Data->State->GetName() : std::string();
        if (column == 2) return d->Data->Template ? d->Data->Template->GetName() : std::string();
        return d->CellText(0);
      }
      return column == 0 ? i->Text : std::string();
    };
    return CompareItemTexts(text(a), text(b));
  };
  btSave.SetCaption(PropText("Сохранить"));
  btCancel.SetCaption(PropText("Отмена"));
  btSave.OnClick = [this] { btSaveClick(); };
  btCancel.OnClick = [this] { btCancelClick(); };
  EditCombo.SetVisible(false);
  EditCombo.OnCloseUp = [this] {
    if (Editing()) TreeAttrValidateCombo(EditCombo.Text());
  };
}

// The edited row is forgotten before the tree drops its items, so the pointer never outlives the
// row.
TfrmObjProp::~TfrmObjProp() {
  editItem_ = nullptr;
  TreeAttr.Clear();
}

void TfrmObjProp::SetParentWindow(platform::TNativeWindow* parent) {
  TreeAttr.SetParentWindow(parent);
  btSave.SetParentWindow(parent);
  btCancel.SetParentWindow(parent);
  EditCombo.SetParentWindow(parent);
  Layout();
}

void TfrmObjProp::SetBounds(int left, int top, int width, int height) {
  left_ = left, top_ = top, width_ = width, height_ = height;
  Layout();
}

void TfrmObjProp::SetVisible(bool visible) {
  visible_ = visible;
  Layout();
}

void TfrmObjProp::SetToolBarVisible(bool visible) {
  toolBar_ = visible;
  Layout();
}

// The tool bar takes a 28-pixel strip above the tree. With a height of 300 the tree gets 272; with
// a height of 30 it gets 10 rather than 2.
void TfrmObjProp::Layout() {
  const int bar = toolBar_ ? 28 : 0;
  btSave.SetBounds(left_ + 2, top_ + 2, 90, 24);
  btCancel.SetBounds(left_ + 94, top_ + 2, 90, 24);
  btSave.SetVisible(visible_ && toolBar_);
  btCancel.SetVisible(visible_ && toolBar_);
  TreeAttr.SetBounds(left_, top_ + bar, width_, std::max(10, height_ - bar));
  TreeAttr.SetVisible(visible_);
}

// The order of the defaults is fixed by the rest of the code: column 0 is the name, 1 the value, 2
// the type, and both CellText and StartEdit rely on these numbers.
void TfrmObjProp::SetupColumns() {
  struct TDefault {
    const char *name, *caption;
    int width;
    bool editable;
  } const defaults[] = {{"NameAttr", "Наименование", 150, false}, {"ValueAttr", "Значение", 150, true},
                        {"TypeAttr", "Тип", 50, false}};
  platform::IniFile ini;
  ini.Load(BrowserSettings().UserIni);
  Columns.clear();
  TreeAttr.Sections.clear();
  for (const TDefault& d : defaults) {
    TPropertyColumn c;
    c.Name = d.name;
    c.Caption = PropText(d.caption);
    // Produces keys such as "_ValueAttr_Visible" and "_ValueAttr_colWidth". A missing or empty
    // width gives the default; a column is hidden by "0" or by "false" in any letter case.
    const std::string key = "_" + c.Name + "_";
    const std::string visible = ini.ReadString(HeaderSection, key + "Visible", "1");
    c.Visible = !(visible == "0" || platform::SameTextAnsi(visible, "false"));
    const std::string width = ini.ReadString(HeaderSection, key + "colWidth", "");
    c.Width = width.empty() ? d.width : std::atoi(width.c_str());
    Columns.push_back(c);
    TreeAttr.Sections.push_back({c.Caption, c.Width, 10, c.Visible, d.editable});
  }
}

// FrameExit must run before the switch, because saving and cancelling both work on EditObject. If
// the save throws, the old object stays current. Setting the same object again asks nothing and
// keeps the edits.
void TfrmObjProp::SetObject(TTPObject* object) {
  if (object == EditObject) return;
  FrameExit();
  EditObject = object;
}

void TfrmObjProp::Reload() {
  TPropUpdate updating(TreeAttr);
  Modified = false;
  if (TreeAttr.Sections.empty()) SetupColumns();
  FillItems();
}

// The editor closes first because its row is among those about to be deleted. With no object the
// headings stay and all sections are empty, even if a link is set.
void TfrmObjProp::FillItems() {
  EndEdit();
  for (TTPTreeItem* root : {DocsItem, AttrsItem, LinkAttrsItem}) root->DeleteChildren();
  LinkAttrsItem->ColumnText = {"", ""};
  if (!EditObject) return;
  // Attributes and documents are loaded together when either is missing.
  if (!(EditObject->AttrsLoaded && EditObject->DocsLoaded)) {
    auto q = NewProjectQuery();
    EditObject->LoadFromQuery(*q, loAttr | loDoc);
  }
  for (int32_t i = 0; i < EditObject->Attrs->Count(); ++i) {
    TTPObjectAttr* a = EditObject->Attrs->GetAttr(i);
    // An attribute without rights of its own is visible; rights hide it only when they exist and
    // deny viewing. Documents below are filtered by PublicAttr alone.
    if (!a->ClassAttr || !a->ClassAttr->PublicAttr || (a->ClassAttr->Rights && !a->ClassAttr->Rights->RightView)) continue;
    auto item = std::make_unique<TTPAttrItem>();
    item->Data = a;
    AttrsItem->Add(std::move(item));
  }
  AttrsItem->Expanded = true;
  for (int32_t i = 0; i < EditObject->Documents->Count(); ++i) {
    TTPObjectDocument* d = EditObject->Documents->GetDocument(i);
    if (!d->ClassDocument || !d->ClassDocument->PublicAttr) continue;
    auto item = std::make_unique<TTPDocItem>();
    item->Data = d;
    DocsItem->Add(std::move(item));
  }
  DocsItem->Expanded = true;
  if (EditLink) {
    LinkAttrsItem->ColumnText = {EditLink->LinkType ? EditLink->LinkType->GetName() : std::string(), ""};
    // A link lacking its target or holder is not read from the database; the attributes it already
    // has in memory are listed.
    if (!EditLink->AttrsLoaded && EditLink->Target && EditLink->GetHolder()) {
      auto q = NewProjectQuery();
      EditLink->Attrs->LoadFromDB(*q);
    }
    for (int32_t i = 0; i < EditLink->Attrs->Count(); ++i) {
      TTPObjectLinkAttr* a = EditLink->Attrs->GetAttr(i);
      if (!a->LinkAttr || !a->LinkAttr->PublicAttr || (a->LinkAttr->Rights && !a->LinkAttr->Rights->RightView)) continue;
      auto item = std::make_unique<TTPLinkAttrItem>();
      item->Data = a;
      LinkAttrsItem->Add(std::move(item));
    }
    LinkAttrsItem->Expanded = true;
  }
}

// Headings, documents and attributes without a class definition are never editable. Absent rights
// permit editing, as they permit viewing.
bool TfrmObjProp::TreeAttrTryEdit(TTPTreeItem* item) const {
  if (auto* a = dynamic_cast<TTPAttrItem*>(item)) {
    const TTPClassAttr* c = a->Data->ClassAttr;
    return c && !c->ReadOnly && (!c->Rights || c->Rights->RightEdit);
  }
  if (auto* l = dynamic_cast<TTPLinkAttrItem*>(item)) {
    const TTPLinkAttr* c = l->Data->LinkAttr;
    return c && !c->ReadOnly && (!c->Rights || c->Rights->RightEdit);
  }
  return false;
}

// A type with a list of values gets a closed drop-down, any other a free text field.
// TreeAttrTryEdit has let through only the two row kinds ValueOf answers for, so its result can be
// dereferenced.
bool TfrmObjProp::StartEdit(TTPTreeItem* item) {
  if (!TreeAttrTryEdit(item)) return false;
  const TTPType* type = TypeOf(item);
  const TTPValue& value = *ValueOf(item);
  EditCombo.ClearItems();
  if (type && !type->Values.empty()) {
    EditCombo.SetStyle(platform::csDropDownList);
    EditCombo.SetItems(type->Values);
    // A null value, or one not in the list, preselects the first entry. For values A, B, C the
    // value B gives index 1 and null gives 0, so accepting the list unchanged then stores A.
    int chosen = 0;
    for (size_t i = 0; i < type->Values.size(); ++i)
      if (value && type->Values[i] == *value) chosen = static_cast<int>(i);
    EditCombo.SetItemIndex(chosen);
  } else {
    EditCombo.SetStyle(platform::csDropDown);
    EditCombo.SetText(value.value_or(std::string()));
  }
  const platform::TRect cell = TreeAttr.CellRect(item, 1);
  // The cell rectangle is relative to the tree, while the combo box is a sibling on the same
  // parent, hence the added offsets.
  EditCombo.SetBounds(TreeAttr.Left() + cell.left, TreeAttr.Top() + cell.top, cell.Width(), cell.Height() + 2);
  EditCombo.SetVisible(true);
  editItem_ = item;
  return true;
}

void TfrmObjProp::EndEdit() {
  editItem_ = nullptr;
  EditCombo.SetVisible(false);
}

// Returns false only when no row was being edited or a number was malformed; unchanged text counts
// as success. The row is remembered before EndEdit clears it, and the editor closes even when the
// text is refused, leaving the old value.
bool TfrmObjProp::TreeAttrValidateCombo(const std::string& text) {
  TTPTreeItem* item = editItem_;
  EndEdit();
  if (!item) return false;
  const TTPType* type = TypeOf(item);
  TTPValue& value = *ValueOf(item);
  std::optional<std::string> next;
  if (type && !type->Values.empty()) {
    if (!value || *value != text) next = text;
  } else {
    const std::string code = type ? type->GetKod() : std::string();
    // Clearing the field of a non-string attribute keeps its old value. A STRING does accept empty
    // text, which is stored as an empty string, not as null.
    if (text.empty() && code != "STRING") return true;
    if (code == "INTEGER") {
      long long v = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // The whole text must be consumed, so "5.0", " 5" and "+5" are refused, as is a number too
      // large for long long.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        PropWarn(PropText("Неверное значение параметра. Число должно быть целым."));
        return false;
      }
      long long old = 0;
      // Numbers are compared by value: typing "7" over "007" changes nothing, while "012" over "5"
      // is stored as "12".
      const bool same = value && std::from_chars(value->data(), value->data() + value->size(), old).ec == std::errc() && old == v;
      if (!same) next = std::to_string(v);
    } else if (code == "REAL") {
      double v = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        PropWarn(PropText("Неверное значение параметра. Число должно быть вещественным."));
        return false;
      }
      double old = 0;
      const bool same = value && std::from_chars(value->data(), value->data() + value->size(), old).ec == std::errc() && old == v;
      // A real number keeps the text as typed, unlike an integer. "1.5" over "1.50" counts as
      // unchanged, and "1,5" is refused because parsing stops at the comma.
      if (!same) next = text;
    } else if (code == "STRING") {
      if (!value || *value != text) next = text;
    }
  }
  if (!next) return true;
  value = *next;
  if (auto* a = dynamic_cast<TTPAttrItem*>(item)) a->Modified = true;
  if (auto* l = dynamic_cast<TTPLinkAttrItem*>(item)) l->Modified = true;
  Modified = true;
  TreeAttr.Invalidate();
  return true;
}

// Text still in the editor is taken over first. Marks are cleared row by row as each is written,
// so after a failure a second save writes only what is left.
void TfrmObjProp::btSaveClick() {
  if (Editing()) TreeAttrValidateCombo(EditCombo.Text());
  if (!EditObject) return;
  auto q = NewProjectQuery();
  bool refused = false;
  for (size_t i = 0; i < AttrsItem->Count(); ++i) {
    auto* item = static_cast<TTPAttrItem*>(AttrsItem->Child(i));
    if (!item->Modified) continue;
    const std::string code = item->Data->GetKod();
    // Another session holds the value: it is not written and keeps its mark.
    if (EditObject->CheckInAttr(*q, code) == 0) {
      refused = true;
      continue;
    }
    try {
      item->Data->SaveToDB(*q, 0);
    } catch (...) {
      // The attribute is checked out on the failure path too, so a failed write does not leave it
      // held by this session.
      EditObject->CheckOutAttr(*q, code);
      throw;
    }
    EditObject->CheckOutAttr(*q, code);
    item->Modified = false;
  }
  for (size_t i = 0; i < LinkAttrsItem->Count(); ++i) {
    auto* item = static_cast<TTPLinkAttrItem*>(LinkAttrsItem->Child(i));
    if (!item->Modified) continue;
    item->Data->SaveToDB(*q, 0);
    item->Modified = false;
  }
  q->SQL.clear();
  EditObject->LoadFromQuery(*q, loSelfAttr);
  TreeAttr.Invalidate();
  // Reported only after the rest is written. With three changed attributes and the second held
  // elsewhere, the first and third are saved, the second stays bold, and the throw leaves the
  // frame's Modified set, so FrameExit asks again.
  if (refused)
    throw std::runtime_error(PropText("Объект \"") + EditObject->DisplayName() + PropText("\" редактируется в данный момент."));
  Modified = false;
}

void TfrmObjProp::btCancelClick() {
  EndEdit();
  // Values without a row read back as null: cleared first, so that no edit outlives the
  // reading.
  if (EditObject) {
    for (int32_t i = 0; i < EditObject->Attrs->Count(); ++i) EditObject->Attrs->GetAttr(i)->Value.reset();
    // Zeroing the loaded marks is what makes FillItems, called through Reload, query the database
    // again instead of reusing what is in memory.
    EditObject->AttrsLoaded = 0;
    EditObject->DocsLoaded = 0;
  }
  if (EditLink) {
    for (int32_t i = 0; i < EditLink->Attrs->Count(); ++i) EditLink->Attrs->GetAttr(i)->Value.reset();
    EditLink->AttrsLoaded = 0;
  }
  Reload();
}

// Answering no has to go through btCancelClick, since the edits already sit in the object itself
// and would otherwise remain there after the frame moves on.
void TfrmObjProp::FrameExit() {
  if (!Modified) return;
  if (platform::MessageBox(PropText("Сохранить изменения?"), PropText("Внимание"), platform::MB_YESNO | platform::MB_ICONQUESTION) ==
      platform::IDYES)
    btSaveClick();
  else
    btCancelClick();
}

}  // namespace kv::planning
