/*
 * Runs the object browser frame: a tree whose top rows are classes with a page of objects from the
 * project database beneath them, or a plain object list in ListMode, plus a panel for editing
 * filter conditions. Init builds the class entries, columns and rows; expanding a row then leads
 * through OnExpanding to LoadItemChildren, which queries a page or an object's components and
 * hands them to the fill methods. Tree items bind themselves to objects in a shared registry, so
 * ReleaseObject and ReleaseLink can detach the rows before an object or link is freed. The paging
 * controls act on the class chosen by the focused row, whose index is kept in BrowserSettings.
 * SetIniSections has to come before Init, and RestorePosition after it.
 */
#include "planning/browser/obj_list.h"

#include <algorithm>
#include <cstring>

#include "planning/browser/obj_filter.h"
#include "planning/common/date_texts.h"
#include "planning/metadata/methadata.h"
#include "platform/bde.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/input_query.h"
#include "platform/message_box.h"
#include "platform/screen_metrics.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

// Literals in this file are UTF-8 and pass through here before they are joined with class and
// object names, so that one text does not mix two encodings.
std::string ListText(const char* utf8) { return platform::FromUtf8(utf8); }

// Maps each shown object to the items showing it. The map is shared by all frames and keyed by
// address, so an item must leave it before it dies; SetObject adds to it and Unbind removes.
std::unordered_map<const TTPObject*, std::vector<TTPObjectItem*>>& ViewMap() {
  static std::unordered_map<const TTPObject*, std::vector<TTPObjectItem*>> views;
  return views;
}

// Just "0" and a match for "false" read as false; another stored text, such as "yes", is true.
bool ReadBool(const platform::IniFile& ini, const std::string& section, const std::string& key, bool def) {
  const std::string v = ini.ReadString(section, key, def ? "1" : "0");
  return !(v == "0" || platform::SameTextAnsi(v, "false"));
}

// The whole text must be a number: "50" gives 50, while "50x" gives the default, because end then
// stops at the x and not at the terminating zero.
int ReadInt(const platform::IniFile& ini, const std::string& section, const std::string& key, int def) {
  const std::string v = ini.ReadString(section, key, "");
  if (v.empty()) return def;
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  return (end && *end == 0) ? static_cast<int>(n) : def;
}

// The order is shared: cbPageSize gets its rows from here, and cbPageSizeChange and
// TreeObjItemFocused use a row's index as an index into this array. Index 2, the initial choice,
// is "25".
const char* const kPageSizes[] = {"5", "10", "25", "50", "100", "250", "500", "1000"};

// The tree updates suspended for a scope, resumed also after a failure.
struct TListUpdate {
  // These scopes nest: ClassMenuBulkClick holds one while AddClassItem and FillFromList open their
  // own, so each BeginUpdate needs exactly one matching EndUpdate.
  explicit TListUpdate(TBrowserTree& t) : tree(t) { tree.BeginUpdate(); }
  ~TListUpdate() { tree.EndUpdate(); }
  TBrowserTree& tree;
};

// Gives null for a class row and for a null item, so callers can pass the focused item unchecked
// and test just the result.
TTPObjectItem* ListObjectItem(TTPTreeItem* item) { return dynamic_cast<TTPObjectItem*>(item); }

}  // namespace

// One set of settings for the whole process, created at first use. Frames share the class list,
// the database name and the current paging class through it.
TBrowserSettings& BrowserSettings() {
  static TBrowserSettings settings;
  return settings;
}

// The database name is read at the moment of the call, so a later change of the setting affects
// new queries and not those already made.
std::unique_ptr<platform::bde::TQuery> NewProjectQuery() {
  auto q = std::make_unique<platform::bde::TQuery>();
  q->DatabaseName = BrowserSettings().ProjectDatabaseName;
  return q;
}

// Rounds up: 60 objects at 25 a page give 59 / 25 + 1 = 3, and 50 give 49 / 25 + 1 = 2. A page
// size of zero or less counts as 25, which also avoids a division by zero.
int TFilterClass::PageCount() const {
  const int size = PageSize > 0 ? PageSize : 25;
  return (Total - 1) / size + 1;  // truncating toward zero: no objects, one page
}

// The sign is the reverse of strcmp: the greater text gives -1, so "B" against "A" is -1 and "A"
// against "AB" is 1. Bytes are compared as unsigned values, and when one text is the start of the
// other, the longer counts as greater.
int CompareItemTexts(const std::string& a, const std::string& b) {
  const int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (r > 0 || (r == 0 && a.size() > b.size())) return -1;
  if (r < 0 || (r == 0 && a.size() < b.size())) return 1;
  return 0;
}

// Returns the live list in the registry, or a shared empty one for an object without views.
// Deleting or unbinding a view changes that list, so a caller that does so while looping must copy
// it first.
const std::vector<TTPObjectItem*>& ObjectViews(const TTPObject* object) {
  static const std::vector<TTPObjectItem*> none;
  auto it = ViewMap().find(object);
  return it == ViewMap().end() ? none : it->second;
}

// ---------------------------------------------------------------- items

TTPClassItem::TTPClassItem(TObjList* frame, int entry) : frame_(frame), entry_(entry) {
  // The item keeps the entry's index and not its address, since Classes is a vector and may move
  // its elements when it grows.
  ClassData = frame->Classes[static_cast<size_t>(entry)].Class;
  ImageIndex = ClassData ? ClassData->ImageIndex : -1;
  // Shows the expand button before there are children, as the page is read only when the row is
  // expanded.
  ForceButton = true;
}

// Looks the entry up afresh at each call; the index holds as long as Classes is not rebuilt, which
// is why Init clears the tree after refilling it.
TFilterClass& TTPClassItem::Entry() const { return frame_->Classes[static_cast<size_t>(entry_)]; }

std::string TTPClassItem::CellText(int column) const {
  const TFilterClass& e = Entry();
  std::string text;
  if (column == 0) {
    // Page 2 at 25 a page with 60 objects gives first = 26 and last = min(50, 60) = 50, shown as
    // "26-50/60". Page 3 ends at 60 instead of 75. An empty class reads "1-0/0".
    const int first = (e.Page - 1) * e.PageSize + 1;
    const int last = std::min(e.Page * e.PageSize, e.Total);
    text = " " + (ClassData ? ClassData->GetName() : std::string()) + " (" + std::to_string(first) + "-" +
           std::to_string(last) + "/" + std::to_string(e.Total) + ")";
  } else if (column == 1) {
    text = ListText("(страница ") + std::to_string(e.Page) + ListText(" из ") + std::to_string(e.PageCount()) + ")";
  }
  return text;
}

void TTPClassItem::DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) {
  if (column > 1) return;
  const std::string text = CellText(column);
  // The canvas is also used for other cells, so the font is put back after the bold underlined
  // text.
  const platform::TFont saved = canvas.Font();
  canvas.Font().style |= platform::fsBold | platform::fsUnderline;
  DrawCellText(canvas, rect, text);
  canvas.Font() = saved;
}

// Without this the registry would keep the address of a destroyed item, and ReleaseObject would
// later follow it.
TTPObjectItem::~TTPObjectItem() { Unbind(); }

// Takes the item out of the registry and clears both object and link. The object's entry is erased
// with its last view, so a freed object's address does not stay behind as a key.
void TTPObjectItem::Unbind() {
  if (ObjectData) {
    auto it = ViewMap().find(ObjectData);
    if (it != ViewMap().end()) {
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), this), v.end());
      if (v.empty()) ViewMap().erase(it);
    }
  }
  ObjectData = nullptr;
  Link = nullptr;
}

// The button follows the object's own word on whether it has children, so a row can be expanded
// before its components are loaded.
void TTPObjectItem::UpdateButton() { ForceButton = ObjectData && ObjectData->HasChildren(); }

// Rebinds the item and its registry entry. Given the object it already shows, it leaves the
// registry alone but still refreshes the image and the button.
void TTPObjectItem::SetObject(TTPObject* object) {
  if (object != ObjectData) {
    // Unbind clears the link too, yet SetLink has just stored the new one before calling here, so
    // it is carried over.
    TTPObjectLink* keep = Link;
    Unbind();
    Link = keep;
    ObjectData = object;
    if (object) {
      auto& v = ViewMap()[object];
      if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    }
  }
  ImageIndex = object && object->Class ? object->Class->ImageIndex : -1;
  UpdateButton();
  // A link is kept only if it leads to the object now shown; otherwise the type column would name
  // a relation to some other object.
  if (Link && Link->Target != object) Link = nullptr;
}

// The link is stored first, as SetObject keeps it when its target matches. A null link drops the
// relation but leaves the object shown.
void TTPObjectItem::SetLink(TTPObjectLink* link) {
  Link = link;
  if (link) SetObject(link->Target);
}

void TTPObjectItem::AssignFrom(const TTPObjectItem& other) {
  if (other.Link)
    SetLink(other.Link);
  else {
    // Cleared by hand because SetObject would keep an old link that happens to lead to the same
    // object.
    Link = nullptr;
    SetObject(other.ObjectData);
  }
}

// The column numbers here must agree with the defaults in InitColumns and the cases in
// TreeObjCompareItems. An unbound item gives empty text in each column.
std::string TTPObjectItem::CellText(int column) const {
  const TTPObject* o = ObjectData;
  if (!o) return {};
  std::string text;
  switch (column) {
    case 0: text = o->ShowKod ? " " + o->GetKod() : std::string(" "); break;
    case 1: text = o->GetName(); break;
    case 2: text = Link && Link->LinkType ? Link->LinkType->GetName() : std::string(); break;
    case 3: text = o->Class ? o->Class->GetName() : std::string(); break;
    case 4: text = DateTimeText(o->DateCreate); break;
    case 5: text = DateTimeText(o->DateModify); break;
    case 6: text = o->KodUserCreate; break;
    case 7: text = o->KodUserModify; break;
    default: break;
  }
  return text;
}

void TTPObjectItem::DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) {
  if (ObjectData) DrawCellText(canvas, rect, CellText(column));
}

// ---------------------------------------------------------------- the frame

TObjList::TObjList() {
  Caption = ListText("КАВРО-ТП");
  // The setting is shared, so creating a frame blanks the database name for the others as well. It
  // has to be set after construction and before the first query.
  BrowserSettings().ProjectDatabaseName.clear();
  // This item stands outside the tree but registers like a row once it is bound. An object held
  // here therefore counts as one more view, and ReleaseObject unbinds the item instead of deleting
  // it.
  ClipboardItem = std::make_unique<TTPObjectItem>();
  BuildComponents();
  // The menu of classes for the filter is filled here and not again in Init, so ClassList must be
  // set before the frame is created; with a null list the menu stays empty.
  TTPClassList* classes = BrowserSettings().ClassList;
  if (classes)
    for (int32_t i = 0; i < classes->Count(); ++i) {
      platform::TMenuItem m;
      m.Caption = classes->GetClass(i)->GetName();
      m.Tag = i;
      m.OnClick = [this, i] { AddFilterClassClick(i); };
      popAddFilter.Items.push_back(m);
    }
  DecSkipBtn.SetEnabled(false);
  // The handlers set up in BuildComponents use Filter and Objects when they fire, not when they
  // are assigned, so creating both afterwards is enough.
  Filter = std::make_unique<TTPFilter>(this);
  Objects = std::make_unique<TTPObjectList>(BrowserSettings().Methadata, true);
}

TObjList::~TObjList() {
  // Items go before the objects they point at, and each one leaves the shared registry as it is
  // destroyed. The clipboard item is dropped before Objects for the same reason.
  TreeObj.Clear();
  TreeParam.Clear();
  ClipboardItem.reset();
  Filter.reset();
  Objects.reset();
}

void TObjList::BuildComponents() {
  TreeObj.OnExpanding = [this](TTPTreeItem* item) {
    auto* common = dynamic_cast<TTPCommonItem*>(item);
    // A loaded row opens with the children it has. For an unloaded one the old children are
    // removed first, so reading again does not double them.
    if (!common || common->Loaded) return;
    common->DeleteChildren();
    LoadItemChildren(common);
  };
  TreeObj.OnItemFocused = [this] { TreeObjItemFocused(); };
  TreeObj.OnCompare = [this](TTPTreeItem* a, TTPTreeItem* b, int c) { return TreeObjCompareItems(a, b, c); };
  TreeObj.OnColumnResize = [this](int s) { TreeObjHeaderColumnResize(s); };
  TreeObj.SetPopupMenu(&PopupMenuObj);
  TreeObj.OnContextPopup = [this] { PopupMenuObjPopup(); };
  TreeParam.Sections = {{ListText("Свойство объекта"), 300}, {ListText("Условие"), 120}, {ListText("Значение"), 80}};
  TreeParam.OnCheckChange = [this](TTPTreeItem* item) {
    // The filter takes the changed mark first and the tree is reloaded after it;
    // RefreshTree(false) does nothing while the filter is not applied.
    Filter->ItemChange(item);
    RefreshTree(false);
  };
  TreeParam.OnItemFocused = [this] {
    const bool on = TreeParam.Focused() != nullptr;
    ToolButAddCrit.SetEnabled(on);
    ToolButDelCrit.SetEnabled(on);
  };
  CountObjEdit.SetTextType(xttInteger);
  // Provisional limits; TreeObjItemFocused replaces the maximum with the real page count of the
  // focused class.
  CountObjEdit.SetmaxValue("10000");
  CountObjEdit.SetminValue("1");
  CountObjEdit.SetText("1");
  CountObjEdit.OnKeyPress = [this](char& c) {
    if (c == '\r') CountObjEditExit();
  };
  CountObjlbl.SetReadOnly(true);
  CountObjlbl.SetText(ListText(" из ") + "1");
  for (const char* s : kPageSizes) cbPageSize.AddItem(ListText("выводить по ") + s);
  cbPageSize.SetItemIndex(2);
  cbPageSize.OnChange = [this] { cbPageSizeChange(cbPageSize.ItemIndex()); };
  DecSkipBtn.SetCaption("<");
  IncSkipBtn.SetCaption(">");
  DecSkipBtn.OnClick = [this] { DecSkipBtnClick(); };
  IncSkipBtn.OnClick = [this] { IncSkipBtnClick(); };
  ToolButFilterCol.SetCaption(ListText("Колонки"));
  ToolButClasses.SetCaption(ListText("Классы"));
  ToolButApplyFilt.SetCaption(ListText("Применить фильтр"));
  // Passes the opposite of the current state, so this button and ToolButApplyFilt_1 both switch
  // the filter on and off through the same flag.
  ToolButApplyFilt.OnClick = [this] { ToolButApplyFiltClick(!ApplyFiltDown); };
  ToolButApplyFilt_1.SetCaption(ListText("Применить"));
  ToolButApplyFilt_1.OnClick = [this] { ToolButApplyFiltClick(!ApplyFiltDown); };
  ToolButFilterObj.SetCaption(ListText("Фильтр"));
  ToolButFilterObj.OnClick = [this] { ToolButFilterObjClick(!FilterObjDown); };
  ToolButAddCrit.SetCaption(ListText("Добавить условие"));
  ToolButAddCrit.OnClick = [this] { ToolButAddCrit1Click(); };
  ToolButDelCrit.SetCaption(ListText("Удалить условие"));
  ToolButDelCrit.OnClick = [this] {
    if (paramEditItem_) TreeParamValidateCombo();  // the edit ends before its item may go
    Filter->DeleteConditions(TreeParam.Focused());
    RefreshTree(false);
  };
  btFilterOpen.SetCaption(ListText("Открыть"));
  btFilterOpen.OnClick = [this] { btOpenFilterClick(); };
  btFilterSave.OnClick = [this] { btSaveFilterClick(); };
  btFilterDelete.OnClick = [this] { btDeleteFilterClick(); };
  ToolButFilterCol.OnClick = [this] {
    // The menu is rebuilt at each click because its columns depend on the class of the focused
    // row.
    PopupMenuFilterColPopup();
    const platform::TPoint p = platform::MousePosition();
    PopupMenuFilterCol.Popup(p.x, p.y);
  };
  ToolButClasses.OnClick = [this] {
    const platform::TPoint p = platform::MousePosition();
    PopupMenuFilter.Popup(p.x, p.y);
  };
  TreeParam.OnDblClick = [this](TTPTreeItem* item, int column) { TreeParamEdit(item, column); };
  // F2 or Enter edits the focused condition's value, or its condition where it has no value.
  TreeParam.OnKeyDown = [this](std::uint16_t& key, unsigned) {
    if (key != platform::VK_F2 && key != platform::VK_RETURN) return;
    TTPTreeItem* item = TreeParam.Focused();
    // The value is tried first; the condition column is tried only if that fails. The key is
    // zeroed once an editor has opened and is otherwise left as it came.
    if (TreeParamEdit(item, TTPFilterCommonPropCond::ValueColumn) ||
        TreeParamEdit(item, TTPFilterCommonPropCond::ConditionColumn))
      key = 0;
  };
  // The editor stands over its cell: the rows moving under it end the edit, which is kept.
  TreeParam.OnScrolled = [this] {
    if (paramEditItem_) TreeParamValidateCombo();
  };
  TreeParamEditor.SetVisible(false);
  TreeParamEditor.OnCloseUp = [this] { TreeParamValidateCombo(); };
  TreeParamEditor.OnKeyPress = [this](char& c) {
    if (c == '\r') {
      c = 0;
      TreeParamValidateCombo();
    }
  };
  TreeObj.OnDragOver = [this](TTPTreeItem* target) {
    return TreeObjDragOver(dynamic_cast<TTPObjectItem*>(target));
  };
  TreeObj.OnDragDrop = [this](TTPTreeItem* target) { TreeObjDragDrop(dynamic_cast<TTPObjectItem*>(target)); };
  btFilterSave.SetCaption(ListText("Сохранить"));
  btFilterDelete.SetCaption(ListText("Удалить"));
  GroupBox1.SetCaption(ListText("Фильтр видимости объектов"));
  for (platform::TButtonControl* b : {&DecSkipBtn, &IncSkipBtn, &ToolButFilterCol, &ToolButClasses, &ToolButApplyFilt,
                                      &ToolButFilterObj, &ToolButAddCrit, &ToolButDelCrit, &ToolButApplyFilt_1,
                                      &btFilterOpen, &btFilterSave, &btFilterDelete})
    b->SetTakesFocus(false);
  // The paging controls show once ShowPaging asks for them.
  for (platform::TButtonControl* b : {&DecSkipBtn, &IncSkipBtn}) b->SetVisible(false);
  CountObjEdit.Hide();
  CountObjlbl.Hide();
  cbPageSize.SetVisible(false);
  // The object menu: the frame's own items.
  const std::pair<const char*, const char*> items[] = {
      {"popSyncObj", "Обновить"},          {"popDelObjLink", "Удалить из состава"},
      {"N3", "-"},                         {"popCopyObjLink", "Копировать в буфер"},
      {"popPasteObjLink", "Вставить из буфера"}, {"N1", "Развернуть"},
      {"N2", "Свернуть"},                  {"N4", "-"},
      {"copyKodObj", "Скопировать ''Обозначение'' в буфер"},
      {"copyNameObj", "Скопировать ''Наименование'' в буфер"}};
  // Names go to MenuNames in step with the menu items, since MenuItem finds an item by the
  // position of its name. N3 and N4 are separators and get no handler.
  for (const auto& [name, caption] : items) {
    platform::TMenuItem m;
    m.Caption = ListText(caption);
    const std::string n = name;
    if (n == "popSyncObj") m.OnClick = [this] { popSyncObjClick(); };
    if (n == "popDelObjLink") m.OnClick = [this] { popDelObjLinkClick(); };
    if (n == "popCopyObjLink") m.OnClick = [this] { popCopyObjLinkClick(); };
    if (n == "popPasteObjLink") m.OnClick = [this] { popPasteObjLinkClick(); };
    if (n == "N1") m.OnClick = [this] { N1Click(); };
    if (n == "N2") m.OnClick = [this] { N2Click(); };
    if (n == "copyKodObj") m.OnClick = [this] { CopyKodToClipboardClick(); };
    if (n == "copyNameObj") m.OnClick = [this] { CopyNameToClipboardClick(); };
    PopupMenuObj.Items.push_back(m);
    MenuNames.push_back(n);
  }
}

// The pointer leads into the Items vector, so use it at once and do not keep it across additions
// to the menu. An unknown name gives null, which the callers test.
platform::TMenuItem* TObjList::MenuItem(const std::string& name) {
  for (size_t i = 0; i < MenuNames.size() && i < PopupMenuObj.Items.size(); ++i)
    if (MenuNames[i] == name) return &PopupMenuObj.Items[i];
  return nullptr;
}

void TObjList::SetParentWindow(platform::TNativeWindow* parent) {
  // Kept for the class buttons, which RebuildClassControls creates anew and must attach to the
  // same window later.
  parent_ = parent;
  TreeObj.SetParentWindow(parent);
  TreeParam.SetParentWindow(parent);
  TreeParamEditor.SetParentWindow(parent);
  CountObjEdit.SetParentWindow(parent);
  CountObjlbl.SetParentWindow(parent);
  cbPageSize.SetParentWindow(parent);
  GroupBox1.SetParentWindow(parent);
  for (platform::TButtonControl* b : {&DecSkipBtn, &IncSkipBtn, &ToolButFilterCol, &ToolButClasses, &ToolButApplyFilt,
                                      &ToolButFilterObj, &ToolButAddCrit, &ToolButDelCrit, &ToolButApplyFilt_1,
                                      &btFilterOpen, &btFilterSave, &btFilterDelete})
    b->SetParentWindow(parent);
  for (auto& b : ToolBarFilterClass) b->SetParentWindow(parent);
  Layout();
}

void TObjList::SetBounds(int left, int top, int width, int height) {
  left_ = left, top_ = top, width_ = width, height_ = height;
  Layout();
}

void TObjList::SetVisible(bool visible) {
  visible_ = visible;
  Layout();
}

// Places and shows the controls from the frame's rectangle and its flags alone. Code that changes
// ListMode, PagingShown, FilterObjDown or the class buttons must call it for the change to appear.
void TObjList::Layout() {
  // The class menu, filter buttons, class bar and filter panel belong to the class view; in
  // ListMode they are hidden and take no room in the tool bar.
  const bool classMode = !ListMode && visible_;
  int x = left_, y = top_;
  // The tool bar: column menu, class menu and filter buttons, the paging controls.
  const int bar = 26;
  ToolButFilterCol.SetBounds(x, y, 60, bar - 2);
  ToolButFilterCol.SetVisible(visible_);
  x += 62;
  for (platform::TButtonControl* b : {&ToolButClasses, &ToolButFilterObj, &ToolButApplyFilt}) {
    b->SetVisible(classMode);
    if (classMode) {
      b->SetBounds(x, y, b == &ToolButApplyFilt ? 124 : 60, bar - 2);
      x += b->Width() + 2;
    }
  }
  const bool paging = PagingShown && visible_;
  // The paging controls go to a row of their own when the bar has no room for them.
  int pagingRow = 0;
  // In class mode with left_ = 0 the bar before this point takes 62 + 62 + 62 + 126 = 312, so 578
  // is the smallest width that keeps one row. At width 500 the paging controls move down by 26 and
  // the tree starts at 52.
  if (paging && x + 266 > left_ + width_) {
    x = left_;
    pagingRow = bar;
  }
  y += pagingRow;
  CountObjEdit.SetBounds(x + 4, y + 1, 40, bar - 4);
  CountObjlbl.SetBounds(x + 46, y + 1, 44, bar - 4);
  DecSkipBtn.SetBounds(x + 92, y, 24, bar - 2);
  IncSkipBtn.SetBounds(x + 118, y, 24, bar - 2);
  cbPageSize.SetBounds(x + 144, y + 1, 140, bar - 4);
  y -= pagingRow;
  if (paging) {
    CountObjEdit.Show();
    CountObjlbl.Show();
  } else {
    CountObjEdit.Hide();
    CountObjlbl.Hide();
  }
  DecSkipBtn.SetVisible(paging);
  IncSkipBtn.SetVisible(paging);
  cbPageSize.SetVisible(paging);
  y += bar + pagingRow;
  // The class bar down the left side.
  int treeLeft = left_;
  for (size_t i = 0; i < ToolBarFilterClass.size(); ++i) {
    ToolBarFilterClass[i]->SetVisible(classMode);
    ToolBarFilterClass[i]->SetBounds(left_, y + static_cast<int>(i) * 24, 24, 22);
  }
  // The strip for the class buttons is reserved only when there are some, so a frame without
  // classes gives the tree its full width.
  if (classMode && !ToolBarFilterClass.empty()) treeLeft += 26;
  const bool panel = FilterObjDown && classMode;
  // Leaves at least 120 of the height to the bar and tree while the frame is 180 or higher: at 400
  // the panel gets at most 280. At 150 the lower bound of 60 applies instead of 30.
  const int panelHeight = panel ? std::min(FilterPanelHeight, std::max(60, height_ - 120)) : 0;
  // The lower limits of 10 keep width and height positive when the frame is smaller than its bar
  // and panel.
  TreeObj.SetBounds(treeLeft, y, std::max(10, left_ + width_ - treeLeft), std::max(10, top_ + height_ - y - panelHeight));
  TreeObj.SetVisible(visible_);
  const int py = top_ + height_ - panelHeight;
  GroupBox1.SetBounds(left_, py, width_, 18);
  GroupBox1.SetVisible(panel);
  int bx = left_;
  for (platform::TButtonControl* b :
       {&ToolButApplyFilt_1, &ToolButAddCrit, &ToolButDelCrit, &btFilterOpen, &btFilterSave, &btFilterDelete}) {
    b->SetVisible(panel);
    b->SetBounds(bx, py + 18, b == &ToolButAddCrit || b == &ToolButDelCrit ? 110 : 72, 22);
    bx += b->Width() + 2;
  }
  TreeParam.SetBounds(left_, py + 42, width_, std::max(10, panelHeight - 42));
  TreeParam.SetVisible(panel);
}

void TObjList::SetIniSections(const std::string& header, const std::string& filterClass, const std::string& object) {
  HeaderSection = header;
  FilterClassSection = filterClass;
  ObjectSection = object;
}

namespace {

// Appends a class entry and its image together, so the class must not be null.
void AddClassEntry(TObjList& frame, TTPClass* tpClass) {
  TFilterClass e;
  e.Class = tpClass;
  // The class icon, or a blank image: its top-left pixel is the transparent colour.
  platform::TBitmap image(16, 16);
  // A class without an icon still gets a white image, which the corner pixel then makes wholly
  // transparent. Each entry thus has its own slot in the image list.
  image.Canvas().Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
  image.Canvas().FillRect({0, 0, 16, 16});
  if (!tpClass->Icon.Empty()) image = tpClass->Icon;
  image.SetTransparent(true);
  image.SetTransparentColor(image.Pixel(0, 0));
  // Taken before the image is appended, so it is the index that image is about to get.
  e.ImageIndex = static_cast<int>(frame.TreeObj.Images.size());
  frame.TreeObj.Images.push_back(image);
  // Stored in the class as well, because class rows and object rows take their ImageIndex from
  // there.
  tpClass->ImageIndex = e.ImageIndex;
  frame.Classes.push_back(e);
}

}  // namespace

// An unknown code is ignored. Entries added this way survive Init only with RestrictClasses set;
// otherwise Init clears them and takes the whole class list.
void TObjList::AddClassByKod(const std::string& classCode) {
  TTPClassList* classes = BrowserSettings().ClassList;
  TTPClass* c = classes ? classes->ClassByKey(classCode) : nullptr;
  if (c) AddClassEntry(*this, c);
}

void TObjList::DockToolBar(void* coolBar) {
  if (!coolBar) return;
  DockBar = coolBar;
  DockBand = 0;
}

void TObjList::SetListMode(bool flag) {
  // Set before Init, which reads the flag to choose between the plain list and the class rows.
  ListMode = flag;
  Layout();
  Init();
}

void TObjList::Init() {
  platform::IniFile ini;
  ini.Load(BrowserSettings().UserIni);
  // A restricted frame keeps the entries and images it was given through AddClassByKod, and does
  // not take visibility or page size from the settings file.
  if (!RestrictClasses) {
    Classes.clear();
    TreeObj.Images.clear();
    TTPClassList* classes = BrowserSettings().ClassList;
    const bool stored = ini.SectionExists(FilterClassSection);
    if (classes)
      for (int32_t i = 0; i < classes->Count(); ++i) {
        TTPClass* c = classes->GetClass(i);
        AddClassEntry(*this, c);
        Classes.back().Visible = stored ? ReadBool(ini, FilterClassSection, c->GetKod(), true) : true;
        // A missing or non-numeric entry gives 25. The key is the class code with a suffix, as
        // SaveSettings writes it.
        Classes.back().PageSize = ReadInt(ini, FilterClassSection, c->GetKod() + "_PageSize", 25);
      }
  }
  RebuildClassControls();
  TListUpdate updating(TreeObj);
  TreeObj.Clear();
  // Clearing the tree destroyed the class rows. ShowClassItems adds a row only where Item is null,
  // so an old pointer would both dangle and keep its class from appearing.
  for (TFilterClass& e : Classes) e.Item = nullptr;
  InitColumns();
  if (ListMode)
    FillFromList(*Objects, nullptr, 0);
  else
    ShowClassItems();
}

// Menu items and buttons are made in the order of Classes and carry its index, so this must run
// again whenever the entries are replaced.
void TObjList::RebuildClassControls() {
  ToolBarFilterClass.clear();
  PopupMenuFilter.Items.clear();
  for (size_t i = 0; i < Classes.size(); ++i) {
    platform::TMenuItem m;
    m.Caption = Classes[i].Class->GetName();
    m.Tag = static_cast<std::intptr_t>(i);
    m.Checked = Classes[i].Visible;
    const int entry = static_cast<int>(i);
    m.OnClick = [this, entry] { ToggleClassClick(entry); };
    PopupMenuFilter.Items.push_back(m);
  }
  // Bulk commands use negative tags, which cannot match the class indexes from 0 up that the menu
  // updates search for. The separator, -99, gets no handler.
  const std::pair<int, const char*> bulk[] = {{-99, "-"}, {-1, "Выделить все"}, {-2, "Снять со всех"},
                                              {-3, "Инвертировать выделение"}};
  for (const auto& [tag, caption] : bulk) {
    platform::TMenuItem m;
    m.Caption = ListText(caption);
    m.Tag = tag;
    // The tag is copied into a capture of its own because a structured binding cannot be captured
    // by name before C++20.
    if (tag != -99) m.OnClick = [this, tag = tag] { ClassMenuBulkClick(tag); };
    PopupMenuFilter.Items.push_back(m);
  }
  for (size_t i = 0; i < Classes.size(); ++i) {
    auto b = std::make_unique<platform::TButtonControl>();
    // A button made before SetParentWindow was called gets its window there, as that method goes
    // over ToolBarFilterClass too.
    b->SetParentWindow(parent_);
    const std::string name = Classes[i].Class->GetName();
    b->SetCaption(Classes[i].Visible ? name.substr(0, 2) : "-");
    b->SetTakesFocus(false);
    const int entry = static_cast<int>(i);
    b->OnClick = [this, entry] { ToggleClassClick(entry); };
    ToolBarFilterClass.push_back(std::move(b));
  }
  Layout();
}

// Rebuilds Columns and the tree's header sections side by side, so index i means the same column
// in both; ToggleColumnClick and TreeObjHeaderColumnResize depend on it.
void TObjList::InitColumns() {
  struct TDefault {
    const char *name, *caption;
    // Kinds run from -1 to 6 in the order of the table, so a column's section is always its kind
    // plus one.
    int kind, width;
  } const defaults[] = {{"Text", "Обозначение", -1, 150},   {"NameObj", "Наименование", 0, 150},
                        {"NameLink", "Связь", 1, 40},        {"TypeObj", "Тип", 2, 50},
                        {"CreateDate", "Создан", 3, 90},     {"ModifyDate", "Редактирован", 4, 90},
                        {"UserCreate", "Создал", 5, 90},     {"UserModify", "Редактировал", 6, 90}};
  platform::IniFile ini;
  ini.Load(BrowserSettings().UserIni);
  Columns.clear();
  TreeObj.Sections.clear();
  for (const TDefault& d : defaults) {
    TPropertyColumn c;
    c.Name = d.name;
    c.Caption = ListText(d.caption);
    c.Kind = d.kind;
    // With an empty class code the keys come out as "_Text_Visible" and "_Text_colWidth".
    // SaveSettings builds them the same way, so the two must change together.
    const std::string key = c.ClassKod + "_" + c.Name + "_";
    c.Visible = ReadBool(ini, HeaderSection, key + "Visible", true);
    c.Width = ReadInt(ini, HeaderSection, key + "colWidth", d.width);
    Columns.push_back(c);
    TreeObj.Sections.push_back({c.Caption, c.Width, 10, c.Visible, false});
  }
  ColumnCount = 8;
  TreeObj.ShowColumns = true;
}

// SaveSettings writes the widths from Columns, so a width dragged in the header is copied there.
void TObjList::TreeObjHeaderColumnResize(int section) {
  if (section >= 0 && static_cast<size_t>(section) < Columns.size())
    Columns[static_cast<size_t>(section)].Width = TreeObj.Sections[static_cast<size_t>(section)].Width;
}

void TObjList::PopupMenuFilterColPopup() {
  std::string code;
  if (auto* c = dynamic_cast<TTPClassItem*>(TreeObj.Focused())) code = c->ClassData->GetKod();
  if (auto* o = ListObjectItem(TreeObj.Focused()); o && o->ObjectData) code = o->ObjectData->Class->GetKod();
  PopupMenuFilterCol.Items.clear();
  // Columns without a class code are offered for all rows, the others only while a row of their
  // class is focused.
  for (const TPropertyColumn& c : Columns)
    if (c.ClassKod.empty() || c.ClassKod == code) {
      platform::TMenuItem m;
      m.Caption = c.Caption;
      m.Tag = c.Kind;
      m.Checked = c.Visible;
      const int kind = c.Kind;
      m.OnClick = [this, kind] { ToggleColumnClick(kind); };
      PopupMenuFilterCol.Items.push_back(m);
    }
}

void TObjList::ToggleColumnClick(int kind) {
  for (TPropertyColumn& c : Columns)
    if (c.Kind == kind) {
      c.Visible = !c.Visible;
      // Kind -1, the code column, is section 0, and kind 6 is section 7.
      const size_t section = static_cast<size_t>(kind + 1);
      if (section < TreeObj.Sections.size()) TreeObj.Sections[section].Visible = c.Visible;
    }
  TreeObj.Invalidate();
}

void TObjList::ToggleClassClick(int entry) {
  // The index comes from a menu item or button made earlier, so it is checked against the present
  // entries.
  if (entry < 0 || static_cast<size_t>(entry) >= Classes.size()) return;
  TFilterClass& e = Classes[static_cast<size_t>(entry)];
  e.Visible = !e.Visible;
  // The same switch sits in the menu and on the class bar; both are updated whichever one was
  // clicked.
  for (platform::TMenuItem& m : PopupMenuFilter.Items)
    if (m.Tag == entry) m.Checked = e.Visible;
  if (static_cast<size_t>(entry) < ToolBarFilterClass.size())
    ToolBarFilterClass[static_cast<size_t>(entry)]->SetCaption(e.Visible ? e.Class->GetName().substr(0, 2) : "-");
  ShowClassItems();
}

// With A visible and B hidden, -1 flips just B, -2 flips just A, and -3 flips both. The inner
// block resumes tree updates before the paging controls are refreshed.
void TObjList::ClassMenuBulkClick(int tag) {
  {
    TListUpdate updating(TreeObj);
    for (size_t i = 0; i < Classes.size(); ++i) {
      const bool checked = Classes[i].Visible;
      if (tag == -3 || (tag == -2 && checked) || (tag == -1 && !checked)) {
        Classes[i].Visible = !Classes[i].Visible;
        for (platform::TMenuItem& m : PopupMenuFilter.Items)
          if (m.Tag == static_cast<std::intptr_t>(i)) m.Checked = Classes[i].Visible;
      }
    }
    ShowClassItems();
  }
  TreeObjItemFocused();
}

// Brings the rows in line with the Visible flags: a hidden class loses its row, a visible one
// without a row gets it, and the rest stay with their loaded pages. Calling it again without a
// change adds nothing.
void TObjList::ShowClassItems() {
  for (size_t i = 0; i < Classes.size(); ++i) {
    TFilterClass& e = Classes[i];
    if (!e.Visible && e.Item) {
      TTPClassItem* item = e.Item;
      // The entry lets go of the row before it is deleted, so if the focus moves meanwhile,
      // PagingEntry does not accept a class whose row is going.
      e.Item = nullptr;
      item->Delete();
    } else if (e.Visible && !e.Item) {
      AddClassItem(static_cast<int>(i));
    }
  }
  TreeObjItemFocused();
}

void TObjList::AddClassItem(int entry) {
  TListUpdate updating(TreeObj);
  auto item = std::make_unique<TTPClassItem>(this, entry);
  TTPClassItem* raw = item.get();
  TreeObj.Add(std::move(item));
  // The tree owns the row and the entry only refers to it. It is stored before Expand, which runs
  // the loading, so making a class visible already queries the database.
  Classes[static_cast<size_t>(entry)].Item = raw;
  raw->Loaded = false;
  TreeObj.Expand(raw, false);
}

// A class row runs two queries, one for the count and one for the current page; an object row
// reads its components once and builds items from them.
void TObjList::LoadItemChildren(TTPCommonItem* item) {
  if (auto* classItem = dynamic_cast<TTPClassItem*>(item)) {
    TFilterClass& e = classItem->Entry();
    TFilterSQL sql;
    if (FilterApplied) sql = Filter->GetSQL();
    std::string condition;
    // The class code is bound in the same sql object as the filter's values, and the condition
    // goes into both queries, so BindTo must be called for each of them.
    const std::string code = sql.Bind(classItem->ClassData->GetKod());
    // A filter without conditions may come back as empty brackets. Joined with "and" these would
    // make invalid SQL, so that case falls back to the class alone.
    if (!sql.Text.empty() && sql.Text != "(  )")
      condition = sql.Text + " and (o.KOD_CLASS = " + code + ")";
    else
      condition = "o.KOD_CLASS = " + code;
    auto q = NewProjectQuery();
    try {
      q->SQL = TTPObjectList::CountLines(condition, 1);
      sql.BindTo(*q);
      q->Open();
      e.Total = static_cast<int>(q->FieldByName("COUNT").AsInteger());
      q->Close();
    } catch (...) {
      q->Close();
      e.Total = -1;
    }
    // The third argument is the number of objects before the page: page 3 at 25 a page skips 50
    // and takes 25.
    q->SQL = TTPObjectList::SelectionLines(condition, 1, e.PageSize * (e.Page - 1), e.PageSize);
    sql.BindTo(*q);
    Objects->LoadFromQuery(*q, 0);
    // FillFromList goes over the whole of Objects and takes those of this class, not just the rows
    // of this query. That is why CountObjEditExit removes the old page's objects before it loads a
    // new one.
    FillFromList(*Objects, classItem, 0);
    // Left unloaded on purpose, so that the next expansion queries the page again.
    classItem->Loaded = false;
    return;
  }
  auto* objectItem = ListObjectItem(item);
  if (!objectItem || !objectItem->ObjectData) return;
  // Components belong to the object and not to the row, so another row showing the same object
  // builds its items without a second query.
  if (!objectItem->ObjectData->ChildrenLoaded) {
    auto q = NewProjectQuery();
    objectItem->ObjectData->LoadFromQuery(*q, loChild);
  }
  LoadComponentItems(objectItem, 0, RestrictClasses);
}

// A null parent refills the whole tree, otherwise just the children of that row are replaced.
// Under a class row, objects of other classes are passed over; the deleted mark must match
// exactly.
void TObjList::FillFromList(TTPObjectList& list, TTPTreeItem* parent, uint8_t deleted) {
  TListUpdate updating(TreeObj);
  if (!parent)
    TreeObj.Clear();
  else
    parent->DeleteChildren();
  auto* classItem = dynamic_cast<TTPClassItem*>(parent);
  for (int32_t i = 0; i < list.Count(); ++i) {
    TTPObject* o = list.GetObject(i);
    if (classItem && o->Class != classItem->ClassData) continue;
    if (o->IsDeleted != deleted) continue;
    TTPObjectItem* item = AddObjectItem(parent);
    item->SetObject(o);
    // Top rows of the plain list get their components at once if these are loaded; rows under a
    // class wait until they are expanded.
    if (!parent) LoadComponentItems(item, deleted, RestrictClasses);
  }
}

// The tree or the parent owns the new item; the returned pointer is good until that item is
// deleted.
TTPObjectItem* TObjList::AddObjectItem(TTPTreeItem* parent) {
  auto item = std::make_unique<TTPObjectItem>();
  TTPObjectItem* raw = item.get();
  if (parent)
    parent->Add(std::move(item));
  else
    TreeObj.Add(std::move(item));
  return raw;
}

// Rebuilds the child rows from the links already in memory, without a query. Links without a
// target or with another deleted mark are skipped, and a restricted frame also skips targets whose
// class it does not list.
void TObjList::LoadComponentItems(TTPObjectItem* item, uint8_t deleted, bool restricted) {
  TListUpdate updating(TreeObj);
  item->DeleteChildren();
  TTPObject* o = item->ObjectData;
  if (!o) return;
  bool made = false;
  if (o->Children)
    for (int32_t i = 0; i < o->Children->Count(); ++i) {
      TTPObjectLink* link = o->Children->GetLink(i);
      if (!link->Target) continue;
      if (restricted && std::none_of(Classes.begin(), Classes.end(),
                                     [&](const TFilterClass& e) { return e.Class == link->Target->Class; }))
        continue;
      if (link->Target->IsDeleted != deleted) continue;
      TTPObjectItem* child = AddObjectItem(item);
      // Bound through the link and not the bare object, so the row can show the relation and
      // ReleaseLink can find it.
      child->SetLink(link);
      made = true;
    }
  // If the object reports children but no row was made, the item stays unloaded, and expanding it
  // goes to LoadItemChildren and tries again. With no children, or with at least one row made, it
  // counts as loaded.
  item->Loaded = !(o->HasChildren() && !made);
  item->UpdateButton();
}

// Object rows come first, matched by name or code, and the first match is focused. Only if there
// is none is a visible, enabled button with that caption clicked; false means neither was found.
bool TObjList::PressItem(const std::string& caption) {
  for (TTPTreeItem* i : TreeObj.AllItems()) {
    auto* item = dynamic_cast<TTPObjectItem*>(i);
    const TTPObject* o = item ? item->ObjectData : nullptr;
    if (o && (o->GetName() == caption || o->GetKod() == caption)) {
      TreeObj.SetFocused(item);
      TreeObj.ScrollIntoView(item);
      return true;
    }
  }
  for (platform::TButtonControl* b : {&ToolButApplyFilt, &DecSkipBtn, &IncSkipBtn})
    if (b->Visible() && b->Enabled() && b->Caption() == caption) {
      b->DispatchClick();
      return true;
    }
  return false;
}

TTPObjectItem* TObjList::FocusedObjectItem() const {
  auto* item = ListObjectItem(TreeObj.Focused());
  return item && item->Tree() == &TreeObj ? item : nullptr;
}

void TObjList::ScrollToFocused() { TreeObj.ScrollIntoView(TreeObj.Focused()); }

void TObjList::RepaintObjectItems(const TTPObject*) { TreeObj.Invalidate(); }

// Climbs to the top row. In ListMode that is an object row, so the result is null and the paging
// controls are switched off.
TTPClassItem* TObjList::TopClassItem(TTPTreeItem* item) const {
  while (item && item->Parent()) item = item->Parent();
  return dynamic_cast<TTPClassItem*>(item);
}

// The index is shared between frames and may belong to another list of classes, so it is checked
// against this one. It also needs a live row; -1 means there is nothing to page.
int TObjList::PagingEntry() const {
  const int e = BrowserSettings().CurrentPagingClass;
  if (e < 0 || static_cast<size_t>(e) >= Classes.size() || !Classes[static_cast<size_t>(e)].Item) return -1;
  return e;
}

void TObjList::UpdateSkipButtons(const TFilterClass& e) {
  DecSkipBtn.SetEnabled(e.Page > 1);
  IncSkipBtn.SetEnabled(e.Page < e.PageCount());
}

// Makes the paging controls follow the class of the focused row, including when an object deep
// below it has the focus. It is also called directly after changes that move no focus.
void TObjList::TreeObjItemFocused() {
  TTPClassItem* top = TopClassItem(TreeObj.Focused());
  if (top) {
    BrowserSettings().CurrentPagingClass = top->EntryIndex();
    TFilterClass& e = top->Entry();
    CountObjEdit.SetText(std::to_string(e.Page));
    CountObjEdit.SetEnabled(true);
    cbPageSize.SetEnabled(true);
    CountObjEdit.SetmaxValue(std::to_string(e.PageCount()));
    const std::string lf = "\n\r";
    const std::string hint = ListText("Объекты вида \"") + top->ClassData->GetName() + "\"" + lf +
                             ListText("текущая страница ") + std::to_string(e.Page) + lf + ListText("всего страниц ") +
                             std::to_string(e.PageCount()) + lf + ListText("объектов на странице ") +
                             std::to_string(e.PageSize) + lf + ListText("всего объектов ") + std::to_string(e.Total);
    CountObjEditHint = hint;
    CountObjlbl.SetText(ListText(" из ") + std::to_string(e.PageCount()));
    // A size that is not in the list, such as 30 from the settings file, selects the first row
    // here, while the entry keeps its 30.
    int chosen = 0;
    for (size_t i = 0; i < std::size(kPageSizes); ++i)
      if (std::to_string(e.PageSize) == kPageSizes[i]) chosen = static_cast<int>(i);
    // The handler is taken off while the index is set from code; otherwise it could reach
    // cbPageSizeChange and reload the page just for moving the focus.
    cbPageSize.OnChange = nullptr;
    cbPageSize.SetItemIndex(chosen);
    cbPageSize.OnChange = [this] { cbPageSizeChange(cbPageSize.ItemIndex()); };
    UpdateSkipButtons(e);
    DecSkipHint = ListText("Перейти на предыдущие ") + std::to_string(e.PageSize) + ListText(" объектов(а)");
    IncSkipHint = ListText("Перейти на следующие ") + std::to_string(e.PageSize) + ListText(" объектов(а)");
  }
  // The second test covers a row whose entry has already let go of it, as ShowClassItems does
  // while deleting.
  if (!top || PagingEntry() < 0) {
    BrowserSettings().CurrentPagingClass = -1;
    CountObjEdit.SetEnabled(false);
    DecSkipBtn.SetEnabled(false);
    IncSkipBtn.SetEnabled(false);
    cbPageSize.SetEnabled(false);
  }
  if (OnItemFocused) OnItemFocused();
}

// The common end of each page change: Enter in the edit, the page size box and both arrow buttons
// lead here. The wanted page is read from the edit's text, so callers put it there first.
void TObjList::CountObjEditExit() {
  const int entry = PagingEntry();
  if (entry < 0) return;
  TFilterClass& e = Classes[static_cast<size_t>(entry)];
  TTPClassItem* classItem = e.Item;
  {
    TListUpdate updating(TreeObj);
    std::string text = CountObjEdit.Text();
    long n = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
    // With 3 pages, "7" becomes 3, and empty or non-numeric text becomes 1. After a change of page
    // size the same limit applies: page 3 of 60 objects at 25 becomes page 1 at 100.
    if (n <= 0) n = 1;
    if (n > e.PageCount()) n = e.PageCount();
    e.Page = static_cast<int>(n);
    CountObjEdit.SetText(std::to_string(n));
    // If the class row already has the focus, setting it again need not report a change, so the
    // handler is called directly.
    if (TreeObj.Focused() == classItem)
      TreeObjItemFocused();
    else
      TreeObj.SetFocused(classItem);
  }
  // Objects of the old page that nothing else shows leave the list.
  std::vector<TTPObject*> loose;
  // One view means that only this page shows the object; one that also stands elsewhere, or in the
  // clipboard item, is kept. They are gathered first because releasing them deletes the very
  // children being walked.
  for (size_t i = 0; i < classItem->Count(); ++i)
    if (auto* o = ListObjectItem(classItem->Child(i)); o && o->ObjectData && ObjectViews(o->ObjectData).size() == 1)
      loose.push_back(o->ObjectData);
  for (TTPObject* o : loose) {
    // The rows must let go before RemoveObject takes the object out of the list.
    ReleaseObject(o);
    Objects->RemoveObject(o);
  }
  classItem->Loaded = false;
  TreeObj.Expand(classItem, false);
  // Loading has counted the objects again, so the page count and the buttons are brought up to
  // date once more.
  TreeObjItemFocused();
}

void TObjList::cbPageSizeChange(int index) {
  const int entry = PagingEntry();
  if (entry < 0 || index < 0 || static_cast<size_t>(index) >= std::size(kPageSizes)) return;
  // The size must be stored first: CountObjEditExit limits the page by the new page count and then
  // reloads.
  Classes[static_cast<size_t>(entry)].PageSize = std::atoi(kPageSizes[index]);
  CountObjEditExit();
}

void TObjList::DecSkipBtnClick() {
  const int entry = PagingEntry();
  if (entry < 0) return;
  // Starts from the text in the edit, not from the entry's page, so a number typed but not yet
  // confirmed is the one stepped from.
  long n = std::strtol(CountObjEdit.Text().c_str(), nullptr, 10);
  if (n <= 0) n = 1;
  if (n > 1) {
    CountObjEdit.SetText(std::to_string(n - 1));
    CountObjEditExit();
  }
  UpdateSkipButtons(Classes[static_cast<size_t>(entry)]);
}

void TObjList::IncSkipBtnClick() {
  const int entry = PagingEntry();
  if (entry < 0) return;
  long n = std::strtol(CountObjEdit.Text().c_str(), nullptr, 10);
  if (n <= 0) n = 1;
  // No upper check is needed here: on page 3 of 3 the edit gets 4 and CountObjEditExit brings it
  // back to 3.
  CountObjEdit.SetText(std::to_string(n + 1));
  CountObjEditExit();
  UpdateSkipButtons(Classes[static_cast<size_t>(entry)]);
}

void TObjList::ShowPaging() {
  PagingShown = true;
  Layout();
  // Disabled until a row is focused and TreeObjItemFocused knows which class the controls act on.
  CountObjEdit.SetEnabled(false);
  DecSkipBtn.SetEnabled(false);
  IncSkipBtn.SetEnabled(false);
}

// Unforced calls come from changes to the filter and matter only while it is applied; a forced one
// always rebuilds. Each class goes back to page 1, since the old page may not exist in the new
// result.
void TObjList::RefreshTree(bool force) {
  if (!force && !FilterApplied) return;
  TListUpdate updating(TreeObj);
  // ShowClassItems calls TreeObjItemFocused, which sets the shared index to -1 when nothing is
  // focused, so it is saved here and put back below.
  const int paging = BrowserSettings().CurrentPagingClass;
  TreeObj.Clear();
  if (ApplyFiltDown || force) {
    std::vector<TTPObject*> all;
    // The pointers are copied first, so that hooks called from ReleaseObject cannot disturb the
    // loop. Rows are gone by now, but other views, such as the clipboard item, still have to let
    // go before Clear.
    for (int32_t i = 0; i < Objects->Count(); ++i) all.push_back(Objects->GetObject(i));
    for (TTPObject* o : all) ReleaseObject(o);
    Objects->Clear();
  }
  for (TFilterClass& e : Classes) {
    // The rows were destroyed by TreeObj.Clear, and ShowClassItems makes new ones just for entries
    // without an item.
    e.Item = nullptr;
    e.Page = 1;
  }
  ShowClassItems();
  BrowserSettings().CurrentPagingClass = paging;
  if (paging >= 0 && static_cast<size_t>(paging) < Classes.size() && Classes[static_cast<size_t>(paging)].Item &&
      enabled_)
    TreeObj.SetFocused(Classes[static_cast<size_t>(paging)].Item);
  ScrollToFocused();
}

// Later dates and greater texts give -1, the same reversed sign as CompareItemTexts. Class rows
// have no object, leave both values empty and so compare as equal.
int TObjList::TreeObjCompareItems(TTPTreeItem* a, TTPTreeItem* b, int column) const {
  auto value = [column](TTPTreeItem* i, std::string& text, double& date) {
    auto* o = ListObjectItem(i);
    const TTPObject* obj = o ? o->ObjectData : nullptr;
    if (!obj) return;
    switch (column) {
      case 0: text = obj->ShowKod ? obj->GetKod() : std::string(); break;
      case 1: text = obj->GetName(); break;
      // The relation belongs to the row's link and not to the object, so one object can sort
      // differently in two places.
      case 2: text = o->Link && o->Link->LinkType ? o->Link->LinkType->GetName() : std::string(); break;
      case 3: text = obj->Class ? obj->Class->GetName() : std::string(); break;
      case 4: date = obj->DateCreate; break;
      case 5: date = obj->DateModify; break;
      case 6: text = obj->KodUserCreate; break;
      case 7: text = obj->KodUserModify; break;
    }
  };
  std::string ta, tb;
  double da = 0, db = 0;
  value(a, ta, da);
  value(b, tb, db);
  // Dates are compared as numbers, as their displayed text would not sort by time.
  if (column == 4 || column == 5) return da > db ? -1 : da < db ? 1 : 0;
  return CompareItemTexts(ta, tb);
}

void TObjList::PopupMenuObjPopup() {
  TTPObjectItem* focused = FocusedObjectItem();
  // Switched off first and enabled below only if links may be edited and an object row is focused,
  // so no state is left over from the last popup.
  for (const char* n : {"popCopyObjLink", "popPasteObjLink", "popDelObjLink"})
    if (platform::TMenuItem* m = MenuItem(n)) m->Enabled = false;
  if (platform::TMenuItem* m = MenuItem("copyKodObj")) m->Enabled = focused != nullptr;
  if (platform::TMenuItem* m = MenuItem("copyNameObj")) m->Enabled = focused != nullptr;
  TTPTreeItem* item = TreeObj.Focused();
  const bool expandable = item && (item->HasChildren() || item->ForceButton);
  if (platform::TMenuItem* m = MenuItem("N1")) m->Enabled = expandable;
  if (platform::TMenuItem* m = MenuItem("N2")) m->Enabled = expandable;
  if (LinksEditable && focused && focused->ObjectData) {
    if (platform::TMenuItem* m = MenuItem("popCopyObjLink")) m->Enabled = true;
    bool paste = false;
    if (ClipboardItem->ObjectData && focused->ObjectData->Class)
      paste = IndexOfLinkClass(focused->ObjectData->Class->Children, ClipboardItem->ObjectData->Class->GetKod()) >= 0;
    if (platform::TMenuItem* m = MenuItem("popPasteObjLink")) m->Enabled = paste;
    // A row directly under a class stands there by its class and not through a link, so there is
    // nothing to remove from a parent.
    if (platform::TMenuItem* m = MenuItem("popDelObjLink")) m->Enabled = ListObjectItem(focused->Parent()) != nullptr;
  }
  // Called last, so the owner's handler sees the finished states and can change them.
  if (OnPopupMenuObj) OnPopupMenuObj();
}

void TObjList::N1Click() { TreeObj.Expand(TreeObj.Focused(), true); }
void TObjList::N2Click() { TreeObj.Collapse(TreeObj.Focused(), true); }

void TObjList::CopyKodToClipboardClick() {
  if (TTPObjectItem* i = FocusedObjectItem(); i && i->ObjectData) platform::SetClipboardText(i->ObjectData->GetKod());
}

void TObjList::CopyNameToClipboardClick() {
  if (TTPObjectItem* i = FocusedObjectItem(); i && i->ObjectData) platform::SetClipboardText(i->ObjectData->GetName());
}

void TObjList::popSyncObjClick() {
  TListUpdate updating(TreeObj);
  TTPTreeItem* focused = TreeObj.Focused();
  if (auto* c = dynamic_cast<TTPClassItem*>(focused)) {
    // Marking the row unloaded is what makes the expansion read the page again.
    c->Loaded = false;
    TreeObj.Expand(c, false);
    return;
  }
  TTPObjectItem* o = FocusedObjectItem();
  if (!o || !o->ObjectData) return;
  // An object can stand in several places, so the rows with the same code and class are all
  // rebuilt. Both are compared, and they are copied out here before rows are deleted.
  const std::string kod = o->ObjectData->GetKod();
  const TTPClass* cls = o->ObjectData->Class;
  for (TTPTreeItem* i : TreeObj.AllItems()) {
    auto* oi = ListObjectItem(i);
    if (!oi || !oi->ObjectData || oi->ObjectData->GetKod() != kod || oi->ObjectData->Class != cls) continue;
    oi->DeleteChildren();
    oi->Loaded = false;
    TreeObj.Expand(oi, false);
  }
}

void TObjList::ToolButApplyFiltClick(bool down) {
  if (paramEditItem_) TreeParamValidateCombo();  // an edit in progress is kept
  // Both flags must be set before the refresh: RefreshTree reads them, and LoadItemChildren adds
  // the filter's SQL only if FilterApplied is set.
  FilterApplied = down;
  ApplyFiltDown = down;
  ToolButApplyFilt.SetCaption(down ? ListText("Фильтр включён") : ListText("Применить фильтр"));
  RefreshTree(true);
}

void TObjList::ToolButFilterObjClick(bool down) {
  FilterObjDown = down;
  Layout();
}

void TObjList::SaveSettings() {
  platform::IniFile ini;
  const std::string& file = BrowserSettings().UserIni;
  // The file is loaded before it is changed so that sections not touched here are kept; without a
  // file name, or if loading fails, nothing is written.
  if (file.empty() || !ini.Load(file)) return;
  // Erased first, so classes that are no longer in the list do not leave old keys behind.
  ini.EraseSection(FilterClassSection);
  for (const TFilterClass& e : Classes) {
    ini.WriteString(FilterClassSection, e.Class->GetKod(), e.Visible ? "1" : "0");
    ini.WriteString(FilterClassSection, e.Class->GetKod() + "_PageSize", std::to_string(e.PageSize));
  }
  // Without a focused row the previously saved position stays in the file.
  if (TTPTreeItem* focused = TreeObj.Focused()) {
    ini.EraseSection(ObjectSection);
    const int level = focused->Level();
    // Stores the path from the focused row up to its class. For an object right under a class that
    // is KodObj_1 and KodClass_1, then an empty KodObj_0 with the class in KodClass_0, and Level
    // 1.
    for (TTPTreeItem* i = focused; i; i = i->Parent()) {
      const std::string n = std::to_string(i->Level());
      if (auto* o = ListObjectItem(i); o && o->ObjectData) {
        ini.WriteString(ObjectSection, "KodObj_" + n, o->ObjectData->GetKod());
        ini.WriteString(ObjectSection, "KodClass_" + n, o->ObjectData->Class->GetKod());
      } else if (auto* c = dynamic_cast<TTPClassItem*>(i)) {
        ini.WriteString(ObjectSection, "KodObj_" + n, "");
        ini.WriteString(ObjectSection, "KodClass_" + n, c->ClassData->GetKod());
      }
    }
    ini.WriteString(ObjectSection, "Level", std::to_string(level));
  }
  ini.EraseSection(HeaderSection);
  for (const TPropertyColumn& c : Columns) {
    const std::string key = c.ClassKod + "_" + c.Name + "_";
    ini.WriteString(HeaderSection, key + "Visible", c.Visible ? "1" : "0");
    ini.WriteString(HeaderSection, key + "colWidth", std::to_string(c.Width));
  }
  ini.Save(file);
}

// Walks the saved path down from the class row and focuses the deepest row it still finds. A class
// that is gone, hidden or without a row leaves the focus as it is.
void TObjList::RestorePosition() {
  platform::IniFile ini;
  ini.Load(BrowserSettings().UserIni);
  const int level = ReadInt(ini, ObjectSection, "Level", 0);
  const std::string classCode = ini.ReadString(ObjectSection, "KodClass_0", "");
  int entry = -1;
  for (size_t i = 0; i < Classes.size(); ++i)
    if (Classes[i].Class->GetKod() == classCode) {
      entry = static_cast<int>(i);
      break;
    }
  if (entry < 0 || !Classes[static_cast<size_t>(entry)].Visible || !Classes[static_cast<size_t>(entry)].Item) return;
  TTPTreeItem* current = Classes[static_cast<size_t>(entry)].Item;
  for (int n = 1; n <= level; ++n) {
    const std::string kod = ini.ReadString(ObjectSection, "KodObj_" + std::to_string(n), "");
    const std::string cls = ini.ReadString(ObjectSection, "KodClass_" + std::to_string(n), "");
    TTPTreeItem* found = nullptr;
    for (;;) {
      // Children exist only after expanding, so each level is opened before it is searched.
      TreeObj.Expand(current, false);
      for (size_t i = 0; i < current->Count() && !found; ++i)
        if (auto* o = ListObjectItem(current->Child(i));
            o && o->ObjectData && o->ObjectData->GetKod() == kod && o->ObjectData->Class->GetKod() == cls)
          found = o;
      TFilterClass& e = Classes[static_cast<size_t>(entry)];
      // Only objects right under the class are paged, so only level 1 goes on to further pages;
      // the search ends at the last one. Deeper levels have their components loaded together.
      if (found || n != 1 || e.Page >= e.PageCount()) break;
      // IncSkipBtnClick works on the class recorded by the focus handler, so the class row must be
      // focused first.
      TreeObj.SetFocused(e.Item);
      IncSkipBtnClick();
      current = e.Item;
    }
    if (!found) break;
    current = found;
  }
  TreeObj.SetFocused(current);
  TreeObj.ScrollIntoView(current);
}

// ---------------------------------------------------------------- the filter panel

void TObjList::btOpenFilterClick() {
  // Filled anew at each click, so filters saved or deleted meanwhile are reflected.
  popFilterFiles.Items.clear();
  for (const std::string& name : Filter->NamedFilters()) {
    platform::TMenuItem m;
    m.Caption = name;
    m.OnClick = [this, name] {
      // The open edit refers to a condition that loading may replace, so it is finished first.
      if (paramEditItem_) TreeParamValidateCombo();
      try {
        Filter->LoadNamed(name);
      } catch (const std::exception& e) {
        platform::MessageBox(e.what(), Caption, platform::MB_OK | platform::MB_ICONWARNING);
      }
      // Runs after a failed load as well, so the tree agrees with whatever the filter now holds.
      RefreshTree(false);
    };
    popFilterFiles.Items.push_back(m);
  }
  const platform::TPoint p = platform::MousePosition();
  popFilterFiles.Popup(p.x, p.y);
}

void TObjList::btDeleteFilterClick() {
  popFilterFiles.Items.clear();
  for (const std::string& name : Filter->NamedFilters()) {
    platform::TMenuItem m;
    m.Caption = name;
    m.OnClick = [this, name] { Filter->DeleteNamed(name); };
    popFilterFiles.Items.push_back(m);
  }
  const platform::TPoint p = platform::MousePosition();
  popFilterFiles.Popup(p.x, p.y);
}

void TObjList::btSaveFilterClick() {
  std::string proposed = Filter->FileName;
  // Turns the file name into a proposal: the folder goes first, then the last four characters, a
  // dot and a three-letter extension. "dir/main.abc" thus becomes "main".
  if (const size_t slash = proposed.find_last_of("/\\"); slash != std::string::npos) proposed.erase(0, slash + 1);
  if (proposed.size() >= 4) proposed.resize(proposed.size() - 4);
  // SaveNamed can refuse a name and ask for another; the question then comes back with its
  // corrected proposal. Cancelling, success, an error or a refusal without retry ends the loop.
  for (;;) {
    const std::optional<std::string> name = platform::RunInputQuery({ListText("Сохранить фильтр"), ListText("Имя фильтра:"), proposed});
    if (!name) return;
    std::string corrected;
    bool retry = false;
    try {
      if (Filter->SaveNamed(*name, corrected, &retry)) return;
    } catch (const std::exception& e) {
      platform::MessageBox(e.what(), Caption, platform::MB_OK | platform::MB_ICONWARNING);
      return;
    }
    if (!retry) return;
    proposed = corrected;
  }
}

void TObjList::ToolButAddCrit1Click() {
  if (paramEditItem_) TreeParamValidateCombo();
  TTPTreeItem* focused = TreeParam.Focused();
  // On the class filter root or a class filter the thing to add is a class, so the class menu
  // opens and AddFilterClassClick does the work. Elsewhere a condition is added at the focused
  // row.
  if (focused == Filter->ClassFilters || dynamic_cast<TTPFilterClass*>(focused)) {
    const platform::TPoint p = platform::MousePosition();
    popAddFilter.Popup(p.x, p.y);
    return;
  }
  Filter->AddCondition(focused);
  RefreshTree(false);
}

void TObjList::AddFilterClassClick(int classIndex) {
  TTPClassList* classes = BrowserSettings().ClassList;
  if (!classes || classIndex < 0 || classIndex >= classes->Count()) return;
  // The object tree is reloaded only if a class filter was really added; the panel is repainted
  // either way.
  if (Filter->AddFilterClass(TreeParam.Focused(), classes->GetClass(classIndex)->GetKod())) RefreshTree(false);
  TreeParam.Invalidate();
}

bool TObjList::TreeParamEdit(TTPTreeItem* item, int column) {
  if (!Filter->CanEdit(item, column)) return false;
  // The cast is unchecked and relies on CanEdit having accepted the item, so the two lines must
  // stay in this order.
  auto* cond = static_cast<TTPFilterCommonPropCond*>(item);
  const std::vector<std::string> choices = Filter->EditChoices(item, column);
  std::string current = column == 0 ? LogicCaption(cond->LogicOp)
                        : column == 1 ? ConditionCaption(cond->Condition)
                                      : cond->Value;
  TreeParamEditor.ClearItems();
  // A value may be typed freely, while the logic operator and the condition can only be picked
  // from the choices.
  TreeParamEditor.SetStyle(column == 2 ? platform::csDropDown : platform::csDropDownList);
  TreeParamEditor.SetItems(choices);
  int chosen = -1;
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == current) chosen = static_cast<int>(i);
  if (chosen >= 0) TreeParamEditor.SetItemIndex(chosen);
  // A value that is not among the choices has no index to select, so its text is set directly.
  if (column == 2) TreeParamEditor.SetText(current);
  const platform::TRect cell = TreeParam.CellRect(item, column);
  // The cell is given relative to the tree, while the editor is its sibling in the parent window,
  // so the tree's own position is added: a tree at 42 with a cell at 20 puts the editor at 62.
  TreeParamEditor.SetBounds(TreeParam.Left() + cell.left, TreeParam.Top() + cell.top, cell.Width(), cell.Height() + 2);
  TreeParamEditor.SetVisible(true);
  TreeParamEditor.SetFocus();
  if (column == 2) TreeParamEditor.SelectAll();
  // From here on an edit counts as open; the other handlers test this pointer to decide whether to
  // finish it first.
  paramEditItem_ = item;
  paramEditColumn_ = column;
  return true;
}

void TObjList::TreeParamValidateCombo() {
  TTPTreeItem* item = paramEditItem_;
  // Cleared before the editor is hidden and the focus moves. If either calls back into this
  // method, the second call finds no item and stops, and the edit is applied once.
  paramEditItem_ = nullptr;
  TreeParamEditor.SetVisible(false);
  if (!item) return;
  // The keys go back to the tree the edit came from.
  platform::FocusWindow(TreeParam.NativeWindow());
  Filter->ApplyEdit(item, paramEditColumn_, TreeParamEditor.Text());
}

// ---------------------------------------------------------------- bookkeeping of freed objects

void TObjList::ReleaseObject(TTPObject* object) {
  // Told first, while the object and its rows are still whole. The object itself is not freed
  // here; callers do that afterwards through RemoveObject or Clear.
  if (OnObjectFreeing) OnObjectFreeing(object);
  // The links the object holds go with it: items standing through them let go as well.
  if (object->Children)
    for (int32_t i = 0; i < object->Children->Count(); ++i) ReleaseLink(object->Children->GetLink(i));
  // A copy, since Delete and Unbind shorten the registry's own list and erase it with the last
  // view.
  const std::vector<TTPObjectItem*> views = ObjectViews(object);
  for (TTPObjectItem* v : views) {
    // A row below another row is deleted. A top row or an item outside the tree, such as the
    // clipboard item, is only unbound and then shows nothing.
    if (v->Tree() && v->Parent())
      v->Delete();
    else
      v->Unbind();
  }
}

// Removes just the rows that stand through this link. An object shown under two parents through
// two links keeps its row under the other parent.
void TObjList::ReleaseLink(TTPObjectLink* link) {
  if (!link) return;
  if (OnLinkFreeing) OnLinkFreeing(link);
  if (!link->Target) return;
  // Copied for the same reason as in ReleaseObject: the loop changes the list it came from.
  const std::vector<TTPObjectItem*> views = ObjectViews(link->Target);
  for (TTPObjectItem* v : views)
    if (v->Link == link) {
      if (v->Tree() && v->Parent())
        v->Delete();
      else
        v->Unbind();
    }
}

}  // namespace kv::planning
