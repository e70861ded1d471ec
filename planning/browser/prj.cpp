/*
 * Runs the project manager window and the name dialog it uses to create, copy and rename objects.
 * The focus in the left-hand tree, projects or bin, drives the window: FollowFocus takes the
 * focused object and fills the shown right-hand page with its properties, composition, owners or
 * journal. Commands take the focused or selected rows, change the database through new queries,
 * then bring the trees up to date; creating, copying, renaming and restoring also write a journal
 * row. The right-hand pages hold plain pointers to objects of the left lists, so ForgetObject and
 * ForgetLink empty them before such an object or link is freed. FormCreate must run before a page
 * is switched, because it creates the lists behind two of the pages.
 */
#include "planning/browser/prj.h"

#include <algorithm>

#include "planning/common/date_texts.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/users.h"
#include "planning/browser/obj_filter.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/md5_digest.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

std::string PrjText(const char* utf8) { return platform::FromUtf8(utf8); }

// Strips spaces at both ends and leaves tabs and inner spaces alone. For "  A 1 " the first
// non-space is at 2 and the last at 4, so substr(2, 3) gives "A 1"; a text of spaces alone gives
// an empty string.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Raises just the letters a to f, which is enough for its one use, the hexadecimal MD5 digest:
// "9ac1" becomes "9AC1". It is no general upper-casing and leaves g to z as they are.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Pairs BeginUpdate with EndUpdate by scope, so an early return or an exception in a command
// cannot leave the tree frozen. The tree is held by reference and must outlive the guard.
struct TPrjUpdate {
  explicit TPrjUpdate(TBrowserTree& t) : tree(t) { tree.BeginUpdate(); }
  ~TPrjUpdate() { tree.EndUpdate(); }
  TBrowserTree& tree;
};

// The composition rule of renaming and deleting: the first entry of an owner's class for the
// object's class that may not be changed from the project manager.
const TTPObject* FixedOwner(TTPObject& object) {
  // Walks the owners already in memory, so callers load them with loOwners first; with none loaded
  // the answer is null, meaning the change is allowed.
  for (int32_t i = 0; i < object.Owners->Count(); ++i) {
    const TTPObject* owner = object.Owners->GetLink(i)->Target;
    if (!owner || !owner->Class || !owner->Class->Children) continue;
    for (int32_t k = 0; k < owner->Class->Children->Count(); ++k) {
      const TTPLinkClass* lc = owner->Class->Children->GetLinkClass(k);
      if (lc->OtherClass != object.Class) continue;
      if (!lc->PMChange) return owner;
      // The first matching entry decides for this owner. If its class lists the object's class
      // twice, first as changeable and then as not, the second entry is not looked at and the
      // search goes on to the next owner.
      break;
    }
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the name dialog

TfrmPrjName::TfrmPrjName() {
  form_.SetCaption(PrjText("Сохранение проекта"));
  form_.SetBounds(0, 0, 460, 420);
  form_.SetScreenCentred(true);
  platform::TNativeWindow* box = form_.ScrollBox();
  for (platform::TLabelControl* l : {&lbKod, &lbName, &lbLinkName}) l->SetParentWindow(box);
  lbKod.SetBounds(8, 8, 200, 16);
  edKod.SetParentWindow(box);
  edKod.SetBounds(8, 26, 440, 22);
  edKod.SetMaxLength(30);
  edKod.Show();
  edKod.Events.KeyPress = [](char& c) { edKodKeyPress(c); };
  lbName.SetBounds(8, 54, 200, 16);
  edName.SetParentWindow(box);
  edName.SetBounds(8, 72, 440, 22);
  edName.SetMaxLength(250);
  edName.Show();
  CheckBoxLink.SetParentWindow(box);
  CheckBoxLink.SetBounds(8, 102, 200, 20);
  CheckBoxLink.OnClick = [this] { CheckBoxLinkClick(); };
  lbLinkName.SetCaption(PrjText("Выберите вид связи"));
  lbLinkName.SetBounds(216, 104, 140, 16);
  cbLinkName.SetParentWindow(box);
  cbLinkName.SetStyle(platform::csDropDownList);
  cbLinkName.SetBounds(8, 126, 440, 22);
  cbLinkName.OnChange = [this] { cbLinkNameChange(); };
  ObjProp2.SetParentWindow(box);
  ObjProp2.SetToolBarVisible(false);
  ObjProp2.SetBounds(8, 154, 440, 220);
  // Both buttons carry mrNone, so the result comes from the handlers: Button1Click can refuse
  // empty fields and keep the dialog open.
  AddButton(PrjText("ОК"), 288, 386, 76, 26, mrNone).OnClick = [this] { Button1Click(); };
  AddButton(PrjText("Отмена"), 372, 386, 76, 26, mrNone).OnClick = [this] { Button2Click(); };
  // Closing the window without a button leaves mrNone, which is turned into a cancel so that the
  // commands waiting on ShowModal treat it as a refusal.
  form_.Events.Close = [this] {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
  };
}

// A prepared link belongs to the dialog until it is freed, so one left over from an unfinished
// choice goes here.
TfrmPrjName::~TfrmPrjName() { FreePreparedLink(); }

// The character comes by reference, and zero in its place drops the key. Quotes and the tilde are
// thus kept from being typed into a code, while the name field has no such filter.
void TfrmPrjName::edKodKeyPress(char& c) {
  if (c == '"' || c == '\'' || c == '~') c = 0;
}

// The trimmed texts are written back into the fields because the commands read them from there
// after the dialog closes. One filled field is enough: with an empty code, the callers derive one
// from the name.
void TfrmPrjName::Button1Click() {
  edName.SetText(Trim(edName.Text()));
  edKod.SetText(Trim(edKod.Text()));
  if (edName.Text().empty() && edKod.Text().empty()) {
    platform::MessageBox(PrjText("Обозначение или наименование объекта должно быть заполнено!"), PrjText("Внимание!"),
                         platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  SetModalResult(mrOk);
}

// The property frame drops its pending edits before the result is set, while its object still
// exists; the caller may free a draft object as soon as the dialog returns.
void TfrmPrjName::Button2Click() {
  ObjProp2.btCancelClick();
  SetModalResult(mrCancel);
}

// Unhooks the link from the property frame before deleting it, since both point at the same
// object. May be called repeatedly: with no prepared link the delete does nothing.
void TfrmPrjName::FreePreparedLink() {
  if (ObjProp2.EditLink == PreparedLink) ObjProp2.EditLink = nullptr;
  delete PreparedLink;
  PreparedLink = nullptr;
}

// kodFocused_ has to agree with the real focus, because SendKey chooses the field by it. For a new
// object the check box handler is run once, so the enabled controls and the prepared link match
// the state the box was given before the dialog opened.
void TfrmPrjName::FormShow() {
  kodFocused_ = true;
  edKod.SetFocus();
  if (Creating) CheckBoxLinkClick();
}

void TfrmPrjName::CheckBoxLinkClick() {
  const bool on = CheckBoxLink.Checked();
  lbLinkName.SetEnabled(on);
  cbLinkName.SetEnabled(on);
  // When copying or renaming, no link is being prepared. In a copy the same box means that the
  // composition is to be copied too, so nothing beyond enabling the controls may happen.
  if (!Creating) return;
  if (on) {
    cbLinkNameChange();
    if (ParentObject) {
      // The holder's code and name are offered as a starting point and go into empty fields alone,
      // so a text the user has typed is kept.
      if (edKod.Text().empty()) edKod.SetText(ParentObject->DisplayKod());
      if (edName.Text().empty()) edName.SetText(ParentObject->GetName());
    }
  } else {
    FreePreparedLink();
    ObjProp2.Reload();
  }
}

// Replaces the prepared link with one of the chosen kind. The list index also addresses LinkKinds,
// which CreateObject fills in step with the combo box; with nothing chosen the index is below zero
// and the page is reloaded without a link.
void TfrmPrjName::cbLinkNameChange() {
  FreePreparedLink();
  const int at = cbLinkName.ItemIndex();
  if (at >= 0 && static_cast<size_t>(at) < LinkKinds.size() && ParentObject) {
    PreparedLink = new TTPObjectLink(ParentObject->Children, 1, LinkKinds[static_cast<size_t>(at)]);
    // The link has not been stored yet, so its values are marked as loaded and the property page
    // shows them from memory. Its target is the draft object already open on that page.
    PreparedLink->AttrsLoaded = 1;
    PreparedLink->Target = ObjProp2.EditObject;
    ObjProp2.EditLink = PreparedLink;
  }
  ObjProp2.Reload();
}

bool TfrmPrjName::PressOwn(const std::string& caption) {
  if (CheckBoxLink.Visible() && CheckBoxLink.Caption() == caption) {
    CheckBoxLink.SetChecked(!CheckBoxLink.Checked());
    CheckBoxLinkClick();
    return true;
  }
  return false;
}

// Tab switches between the code and the name alone and skips the other controls. Enter and Escape
// run the button handlers directly, with the same checks as a click; other keys go to the field
// that kodFocused_ names.
void TfrmPrjName::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (vk == platform::VK_TAB) {
    kodFocused_ = !kodFocused_;
    (kodFocused_ ? edKod : edName).SetFocus();
    return;
  }
  if (vk == platform::VK_RETURN) {
    Button1Click();
    return;
  }
  if (vk == platform::VK_ESCAPE) {
    Button2Click();
    return;
  }
  (kodFocused_ ? edKod : edName).SendKey(vk, shift, ansi);
}

// ---------------------------------------------------------------- the window

TfrmPrj::TfrmPrj() {
  form_.SetBounds(0, 0, 980, 620);
  platform::TNativeWindow* box = form_.ScrollBox();
  struct TButtonDef {
    const char *name, *caption;
  } const defs[] = {{"ToolButNew", "Создать объект"},       {"btNewLink", "Создать объект и связать с текущим"},
                    {"SpeedButOpen", "Открыть"},             {"ToolButRen", "Переименовать объект"},
                    {"ToolButDel", "Удалить в корзину"},     {"ToolButUpLevel", "На уровень вверх"},
                    {"ToolButton4", "Обновить"},             {"TabSheet5", "Проекты"},
                    {"TabSheet6", "Корзина"},                {"ToolButRestore", "Восстановить объект"},
                    {"ToolButKill", "Удалить объект окнчательно"}, {"TabSheet3", "Свойства"},
                    {"TabSheet1", "Состоит из"},             {"TabSheet2", "Входит в"},
                    {"tabLog", "Журнал"},                    {"ToolButton1", "Перейти"},
                    {"ToolButLink", "Перейти"},              {"ToolButton3", "Автоподбоор ширины столбцев"},
                    {"ButSplit", "<>"}};
  // The buttons are kept under these names, and the handlers, Layout and FollowFocus find them by
  // the same text. A name changed here must be changed there too, since those places use the
  // pointer without a test.
  for (const TButtonDef& d : defs) {
    auto b = std::make_unique<platform::TButtonControl>();
    b->SetParentWindow(box);
    b->SetCaption(PrjText(d.caption));
    b->SetTakesFocus(false);
    named_.emplace_back(d.name, std::move(b));
  }
  Button("ToolButNew")->OnClick = [this] { CreateObjClick(); };
  // Builds the popup for the focused object and runs its first entry, so a plain click creates the
  // first class that can be linked. With no suitable focus the popup stays empty and the click
  // does nothing.
  Button("btNewLink")->OnClick = [this] {
    popNewLinkPopup();
    if (!popNewLink.Items.empty() && popNewLink.Items.front().OnClick) popNewLink.Items.front().OnClick();
  };
  Button("SpeedButOpen")->OnClick = [this] { ToolButOpenClick(); };
  Button("ToolButRen")->OnClick = [this] { ToolButRenClick(); };
  Button("ToolButDel")->OnClick = [this] { ToolButDelClick(); };
  Button("ToolButKill")->OnClick = [this] { ToolButDelClick(); };
  Button("ToolButRestore")->OnClick = [this] { ToolButRestoreClick(); };
  Button("ToolButUpLevel")->OnClick = [this] { ToolButUpLevelClick(); };
  Button("ToolButton4")->OnClick = [this] { ObjList1.popSyncObjClick(); };
  Button("TabSheet5")->OnClick = [this] { SetLeftPage(1); };
  Button("TabSheet6")->OnClick = [this] { SetLeftPage(2); };
  Button("TabSheet3")->OnClick = [this] { SetRightPage(3); };
  Button("TabSheet1")->OnClick = [this] { SetRightPage(1); };
  Button("TabSheet2")->OnClick = [this] { SetRightPage(2); };
  Button("tabLog")->OnClick = [this] { SetRightPage(5); };
  Button("ToolButton1")->OnClick = [this] { ToolButLinkClick(); };
  Button("ToolButLink")->OnClick = [this] { ToolButLinkClick(); };
  Button("ButSplit")->OnClick = [this] { ButSplitClick(); };
  for (TObjList* f : {&ObjList1, &ObjList3, &ObjList2, &ForwardLinks}) f->SetParentWindow(box);
  ObjProp1.SetParentWindow(box);
  // The save ends with an exception when a check-in fails. It is caught here so that the user gets
  // a message and the window goes on; the values that failed keep their mark.
  ObjProp1.btSave.OnClick = [this] {
    try {
      ObjProp1.btSaveClick();
    } catch (const std::exception& e) {
      Warning(e.what());
    }
  };
  lbLinkCount.SetParentWindow(box);
  DBGridEh1.SetParentWindow(box);
  DBGridEh1.Sections = {{PrjText("Время"), 130}, {PrjText("Документ"), 90}, {PrjText("Событие"), 170}, {PrjText("Пользователь"), 100}};
  ObjList3.TreeObj.MultiSelect = true;
  // Both left lists report before they free an object or a link, because the right-hand pages may
  // still point at it.
  for (TObjList* f : {&ObjList1, &ObjList3}) {
    f->OnObjectFreeing = [this](TTPObject* o) { ForgetObject(o); };
    f->OnLinkFreeing = [this](TTPObjectLink* l) { ForgetLink(l); };
  }
  // Column 0 is the row's own text and column n is ColumnText[n - 1]; a missing cell compares as
  // empty.
  DBGridEh1.OnCompare = [](TTPTreeItem* a, TTPTreeItem* b, int column) {
    auto text = [column](TTPTreeItem* i) {
      if (column == 0) return i->Text;
      const size_t at = static_cast<size_t>(column - 1);
      return at < i->ColumnText.size() ? i->ColumnText[at] : std::string();
    };
    return -CompareItemTexts(text(a), text(b));  // a title click sorts up
  };
  Button("ToolButton3")->OnClick = [this] {
    // Every column as wide as its widest text.
    for (size_t c = 0; c < DBGridEh1.Sections.size(); ++c) {
      // The measure starts with the caption, so an empty column still fits its title. Widths are
      // counted at 7 pixels a character plus 12: a longest text of 20 gives 20 * 7 + 12 = 152.
      size_t longest = DBGridEh1.Sections[c].Caption.size();
      for (size_t r = 0; r < DBGridEh1.Count(); ++r) {
        const TTPTreeItem* row = DBGridEh1.Item(r);
        const std::string& t = c == 0 ? row->Text : (c - 1 < row->ColumnText.size() ? row->ColumnText[c - 1] : row->Text);
        longest = std::max(longest, t.size());
      }
      DBGridEh1.Sections[c].Width = static_cast<int>(longest) * 7 + 12;
    }
    DBGridEh1.Invalidate();
  };
  ObjList1.OnItemFocused = [this] { FollowFocus(); };
  ObjList3.OnItemFocused = [this] { FollowFocus(); };
  ObjList1.TreeObj.OnDblClick = [this](TTPTreeItem*, int) { ToolButOpenClick(); };
  ObjList1.TreeObj.OnKeyDown = [this](std::uint16_t& key, unsigned) {
    if (key == platform::VK_RETURN) ToolButOpenClick();
    if (key == platform::VK_DELETE) ToolButDelClick();
  };
  ObjList3.TreeObj.OnKeyDown = [this](std::uint16_t& key, unsigned shift) {
    if (key == platform::VK_DELETE) ToolButDelClick();
    if (key == platform::VK_RETURN) ToolButRestoreClick();
    // Ctrl with A, whichever layout typed it.
    if ((shift & platform::ssCtrl) && (key == 65 || key == 97 || key == 212 || key == 244)) ObjList3.TreeObj.SelectAll();
  };
  // Run before the menu opens. A focused class row gives its own class and a focused object row
  // the class of its object; with neither, the create item is disabled. Copying, deleting and
  // renaming need an object row.
  ObjList1.OnPopupMenuObj = [this] {
    TTPTreeItem* f = ObjList1.TreeObj.Focused();
    TTPClass* c = nullptr;
    if (auto* ci = dynamic_cast<TTPClassItem*>(f)) c = ci->ClassData;
    if (auto* oi = ObjList1.FocusedObjectItem(); oi && oi->ObjectData) c = oi->ObjectData->Class;
    const bool object = ObjList1.FocusedObjectItem() != nullptr;
    if (platform::TMenuItem* m = ObjList1.MenuItem("CreateObj")) {
      m->Enabled = c != nullptr;
      m->Caption = c ? PrjText("Создать объект \"") + c->GetName() + "\"" : PrjText("Создать объект");
    }
    for (const char* n : {"pasteObj", "delObj", "renameObj"})
      if (platform::TMenuItem* m = ObjList1.MenuItem(n)) m->Enabled = object;
  };
  // One dialog serves creating, copying and renaming for the life of the window. Captions, texts
  // and enabled controls therefore carry over from the last use, and each command sets what it
  // relies on before showing it.
  NameDialog = std::make_unique<TfrmPrjName>();
}

// The property page lets go of its object and link before the members are destroyed, so it is not
// left with pointers into lists that go first.
TfrmPrj::~TfrmPrj() {
  ObjProp1.EditObject = nullptr;
  ObjProp1.EditLink = nullptr;
  NameDialog.reset();
}

// A linear search over the table built in the constructor; an unknown name gives null.
platform::TButtonControl* TfrmPrj::Button(const char* name) {
  for (auto& [n, b] : named_)
    if (n == name) return b.get();
  return nullptr;
}

void TfrmPrj::Info(const std::string& text) {
  platform::MessageBox(text, PrjText("КАВРО-ТП"), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void TfrmPrj::Warning(const std::string& text) {
  platform::MessageBox(text, PrjText("КАВРО-ТП"), platform::MB_OK | platform::MB_ICONWARNING);
}

// The order matters: the lists behind the owner and composition pages are created before
// RestorePosition and SetLeftPage, either of which may move the focus and so lead to FollowFocus,
// which uses them.
void TfrmPrj::FormCreate() {
  savedWidth_ = 0;
  ObjList3.SetIniSections("HeaderSectionBasket", "FilterClassSectionBasket", "ObjectSectionBasket");
  ObjList3.DockToolBar(this);
  ObjList3.SetListMode(true);
  ObjList2.SetIniSections("HeaderSectionGetIn", "FilterClassSectionGetIn", "ObjectSectionGetIn");
  ObjList2.DockToolBar(this);
  ObjList2.SetListMode(true);
  ObjList2.Objects = std::make_unique<TTPObjectList>(BrowserSettings().Methadata, false);
  ForwardLinks.SetIniSections("HeaderSectionForwardLinks", "FilterClassSectionForwardLinks",
                              "ObjectSectionForwardLinks");
  ForwardLinks.DockToolBar(this);
  ForwardLinks.SetListMode(true);
  ForwardLinks.Objects = std::make_unique<TTPObjectList>(BrowserSettings().Methadata, false);
  ObjList1.SetIniSections("HeaderSectionPrj", "FilterClassSectionPrj", "ObjectSectionPrj");
  ObjList1.LinksEditable = true;
  ObjList1.DockToolBar(this);
  ObjList1.Filter->LoadSettings(UserIni);
  ObjList1.ShowPaging();
  ObjList1.SetListMode(false);
  ObjList1.RestorePosition();
  // The project manager's own items of the main tree's menu.
  const std::pair<size_t, std::pair<const char*, const char*>> own[] = {
      {0, {"CreateObj", "Создать объект"}}, {1, {"OpenObj", "Открыть "}},    {2, {"delObj", "Удалить в корзину"}},
      {3, {"N5", "-"}},                     {5, {"renameObj", "Переименовать"}}, {6, {"pasteObj", "Создать копию"}},
      {8, {"N6", "-"}}};
  // The numbers are places in the finished menu, so the items must be inserted in rising order.
  // Places 4 and 7 are left out: with the list's own items A, B and C, A ends up at 4, B at 7 and
  // C after the separator at 8.
  for (const auto& [at, item] : own) {
    platform::TMenuItem m;
    m.Caption = PrjText(item.second);
    const std::string name = item.first;
    if (name == "CreateObj") m.OnClick = [this] { CreateObjClick(); };
    if (name == "OpenObj") m.OnClick = [this] { ToolButOpenClick(); };
    if (name == "delObj") m.OnClick = [this] { ToolButDelClick(); };
    if (name == "renameObj") m.OnClick = [this] { ToolButRenClick(); };
    if (name == "pasteObj") m.OnClick = [this] { pasteObjClick(); };
    // Clamped to the present length, so a shorter menu gets the item at its end. The name goes
    // into MenuNames at the same place, which keeps names and items parallel for the lookup by
    // name.
    const size_t pos = std::min(at, ObjList1.PopupMenuObj.Items.size());
    ObjList1.PopupMenuObj.Items.insert(ObjList1.PopupMenuObj.Items.begin() + static_cast<std::ptrdiff_t>(pos), m);
    ObjList1.MenuNames.insert(ObjList1.MenuNames.begin() + static_cast<std::ptrdiff_t>(pos), name);
  }
  platform::IniFile ini;
  ini.Load(UserIni);
  WindowState = std::atoi(ini.ReadString("TfrmPrj", "WindowState", "0").c_str());
  if (WindowState == 1) WindowState = 0;  // a minimised window opens normal
  // The stored properties: the form's place and size, the right side's page and width.
  auto number = [&](const char* key, int def) {
    // A missing or empty entry takes the default, while a text that is not a number becomes 0
    // through atoi; the limits below then catch unusable sizes.
    const std::string v = ini.ReadString("TfrmPrj", key, "");
    return v.empty() ? def : std::atoi(v.c_str());
  };
  const int width = std::max(400, number("Width", form_.Width())), height = std::max(300, number("Height", form_.Height()));
  form_.SetBounds(number("Left", form_.Left()), number("Top", form_.Top()), width, height);
  // The file holds the width of the right side, and the left width is what remains after the 6
  // pixel gap. A form 980 wide with 600 stored gives 980 - 600 - 6 = 374, kept between 100 and
  // 920. With nothing stored the terms cancel out to the present leftWidth_.
  leftWidth_ = std::clamp(width - number("PageControl1.Width", width - leftWidth_ - 6) - 6, 100, width - 60);
  SetLeftPage(1);
  const int page = number("PageControl1.ActivePage", 3);
  // Any other stored number opens the properties. Page 5 is passed on, but SetRightPage refuses it
  // as long as the journal is not shown.
  SetRightPage(page == 1 || page == 2 || page == 5 ? page : 3);
}

// The settings file is read before the writes, so the entries of other sections are carried
// through when it is saved. The width stored for the right side is the one FormCreate turns back
// into leftWidth_.
void TfrmPrj::FormClose() {
  platform::IniFile ini;
  ini.Load(UserIni);
  ini.WriteString("TfrmPrj", "WindowState", std::to_string(WindowState));
  ini.WriteString("TfrmPrj", "Height", std::to_string(form_.Height()));
  ini.WriteString("TfrmPrj", "Left", std::to_string(form_.Left()));
  ini.WriteString("TfrmPrj", "PixelsPerInch", "96");
  ini.WriteString("TfrmPrj", "Top", std::to_string(form_.Top()));
  ini.WriteString("TfrmPrj", "Width", std::to_string(form_.Width()));
  ini.WriteString("TfrmPrj", "PageControl1.ActivePage", std::to_string(rightPage_));
  ini.WriteString("TfrmPrj", "PageControl1.Width", std::to_string(form_.Width() - leftWidth_ - 6));
  // Saved before the filter writes its settings to the same file. This copy was read at the start,
  // and saving it last would put the filter's old entries back.
  ini.Save(UserIni);
  ObjProp1.FrameExit();
  ObjList1.SaveSettings();
  ObjList2.SaveSettings();
  ObjList1.Filter->SaveSettings(UserIni);
}

void TfrmPrj::ShowJournalPage(bool show) {
  journalShown_ = show;
  Layout();
}

// Places and shows every control from leftPage_, rightPage_, savedWidth_, journalShown_ and the
// form's size, and loads no data. Code that changes one of these calls it afterwards.
void TfrmPrj::Layout() {
  // A savedWidth_ above zero means that the right side is folded away. The tree then takes the
  // form's width less the 8 pixels of the split button: 972 of 980.
  const int leftWidth = savedWidth_ > 0 ? form_.Width() - 8 : leftWidth_;
  int x = 4;
  // Puts a button at x and moves x past it by its width plus 2. Setting x back to the left edge
  // starts a new row; a button that is not placed takes no room.
  auto place = [&](const char* name, int y, int width) {
    platform::TButtonControl* b = Button(name);
    b->SetBounds(x, y, width, 24);
    b->SetVisible(true);
    x += width + 2;
  };
  place("ToolButNew", 2, 110);
  place("btNewLink", 2, 230);
  place("SpeedButOpen", 2, 80);
  x = 4;
  place("ToolButRen", 28, 140);
  place("ToolButDel", 28, 120);
  place("ToolButUpLevel", 28, 120);
  place("ToolButton4", 28, 80);
  x = 4;
  place("TabSheet5", 56, 90);
  place("TabSheet6", 56, 90);
  Button("TabSheet5")->SetEnabled(leftPage_ != 1);
  Button("TabSheet6")->SetEnabled(leftPage_ != 2);
  const bool bin = leftPage_ == 2;
  for (const char* n : {"ToolButRestore", "ToolButKill"}) Button(n)->SetVisible(bin);
  x = 4;
  if (bin) {
    place("ToolButRestore", 82, 150);
    place("ToolButKill", 82, 190);
  }
  ObjList1.SetBounds(0, 82, leftWidth, form_.Height() - 82);
  ObjList1.SetVisible(!bin);
  // The bin's tree starts 26 pixels lower than the project tree, because the row of restore and
  // erase buttons stands between it and the tabs.
  ObjList3.SetBounds(0, 108, leftWidth, form_.Height() - 108);
  ObjList3.SetVisible(bin);
  const int rx = leftWidth + 6, rw = form_.Width() - rx - 2;
  const bool right = savedWidth_ == 0;
  x = rx;
  for (const char* n : {"TabSheet3", "TabSheet1", "TabSheet2", "tabLog"}) Button(n)->SetVisible(false);
  if (right) {
    place("TabSheet3", 2, 90);
    place("TabSheet1", 2, 90);
    place("TabSheet2", 2, 90);
    if (journalShown_) place("tabLog", 2, 90);
  }
  // The tab of the open page is disabled to mark it as current. FollowFocus runs after Layout in
  // the page switches, since it disables two of these tabs further when no object is focused.
  for (const auto& [n, tag] : {std::pair{"TabSheet3", 3}, std::pair{"TabSheet1", 1}, std::pair{"TabSheet2", 2},
                               std::pair{"tabLog", 5}})
    Button(n)->SetEnabled(rightPage_ != tag);
  const int top = 30, height = form_.Height() - top;
  ObjProp1.SetBounds(rx, top, rw, height);
  ObjProp1.SetVisible(right && rightPage_ == 3);
  Button("ToolButton1")->SetVisible(right && rightPage_ == 1);
  Button("ToolButton1")->SetBounds(rx, top, 80, 24);
  ForwardLinks.SetBounds(rx, top + 26, rw, height - 26);
  ForwardLinks.SetVisible(right && rightPage_ == 1);
  Button("ToolButLink")->SetVisible(right && rightPage_ == 2);
  Button("ToolButLink")->SetBounds(rx, top, 80, 24);
  lbLinkCount.SetBounds(rx + 90, top + 4, 200, 16);
  lbLinkCount.SetVisible(right && rightPage_ == 2);
  ObjList2.SetBounds(rx, top + 26, rw, height - 26);
  ObjList2.SetVisible(right && rightPage_ == 2);
  Button("ToolButton3")->SetVisible(right && rightPage_ == 5);
  Button("ToolButton3")->SetBounds(rx, top, 200, 24);
  DBGridEh1.SetBounds(rx, top + 26, rw, height - 26);
  DBGridEh1.SetVisible(right && rightPage_ == 5);
  // The split button at the lower end of the splitter.
  Button("ButSplit")->SetBounds(leftWidth, form_.Height() - 24, 8, 24);
  Button("ButSplit")->SetVisible(true);
}

// savedWidth_ is both the flag and the width of the folded side: 980 with a left side of 374 saves
// 600, and the next click sets 0 again. The minimum of 1 keeps the flag set when no width is left.
// leftWidth_ is untouched, so unfolding restores the old division.
void TfrmPrj::ButSplitClick() {
  savedWidth_ = savedWidth_ > 0 ? 0 : std::max(1, form_.Width() - leftWidth_ - 6);
  Layout();
}

void TfrmPrj::PlaceSplitButton() { Layout(); }

// The page number is set first because Layout and FollowFocus read it. The bin is read from the
// database on each visit, so objects deleted in the meantime appear; showing the projects saves
// the bin list's settings instead.
void TfrmPrj::SetLeftPage(int tag) {
  leftPage_ = tag;
  if (tag == 1) {
    ObjList3.SaveSettings();
  } else {
    ReloadBin();
  }
  Layout();
  FollowFocus();
}

// Empties the right-hand pages that refer to the object, while it still exists; null stands for
// any object and empties them all. The property page is left before its pointers are cleared, so
// an open editor closes on a live object.
void TfrmPrj::ForgetObject(TTPObject* object) {
  if (ObjProp1.EditObject && (!object || ObjProp1.EditObject == object)) {
    ObjProp1.FrameExit();
    ObjProp1.EditObject = nullptr;
    ObjProp1.EditLink = nullptr;
    ObjProp1.Reload();
  }
  for (TObjList* f : {&ForwardLinks, &ObjList2}) {
    bool holds = !object;
    for (int32_t i = 0; !holds && i < f->Objects->Count(); ++i) holds = f->Objects->GetObject(i) == object;
    // A page can also refer to the object through a link of one it shows, so the targets of their
    // children are searched as well. With null, holds is already true and both searches are
    // skipped.
    for (int32_t i = 0; !holds && i < f->Objects->Count(); ++i) {
      const TTPObject* shown = f->Objects->GetObject(i);
      for (int32_t k = 0; !holds && k < shown->Children->Count(); ++k) holds = shown->Children->GetLink(k)->Target == object;
    }
    if (holds) {
      // The rows go before the list, because they point at its objects.
      f->TreeObj.Clear();
      f->Objects->Clear();
    }
  }
}

void TfrmPrj::ForgetLink(TTPObjectLink* link) {
  // Null is ignored, unlike in ForgetObject. The property page is rebuilt without the link, so
  // that no row keeps a value of the link about to go.
  if (link && ObjProp1.EditLink == link) {
    ObjProp1.EditLink = nullptr;
    ObjProp1.Reload();
  }
  // The composition page shows links of its object: it is read again when the focus moves.
  if (link) {
    ForwardLinks.TreeObj.Clear();
    ForwardLinks.Objects->Clear();
  }
}

void TfrmPrj::ReloadBin() {
  // The bin's objects are about to be replaced, and any of them may be on a right-hand page, so
  // all those pages are emptied before the list is cleared.
  ForgetObject(nullptr);
  TPrjUpdate updating(ObjList3.TreeObj);
  ObjList3.TreeObj.Clear();
  ObjList3.Objects->Clear();
  auto q = NewProjectQuery();
  q->SQL = {"select o.*", "from OBJ o", "where o.ISDELETED = 1", "order by o.KOD_CLASS, o.KOD_OBJ"};
  // Multiple selection is off while the tree is filled and comes back on afterwards for restoring
  // and erasing; GoToExisting does the same around its search.
  ObjList3.TreeObj.MultiSelect = false;
  ObjList3.Objects->LoadFromQuery(*q, 0);
  ObjList3.FillFromList(*ObjList3.Objects, nullptr, 1);
  ObjList3.TreeObj.MultiSelect = true;
}

void TfrmPrj::SetRightPage(int tag) {
  if (tag == 5 && !journalShown_) return;
  rightPage_ = tag;
  Layout();
  FollowFocus();
}

// Reads the left tree that is shown and fills the open right-hand page; the other pages wait until
// they are opened. On a class row or an empty tree the object is null, and the page is emptied
// rather than left with the former object.
void TfrmPrj::FollowFocus() {
  TObjList& frame = leftPage_ == 2 ? ObjList3 : ObjList1;
  TTPObjectItem* item = frame.FocusedObjectItem();
  TTPObject* object = item ? item->ObjectData : nullptr;
  TTPObjectLink* link = item ? item->Link : nullptr;
  Button("TabSheet3")->SetEnabled(object && rightPage_ != 3);
  Button("TabSheet2")->SetEnabled(object && rightPage_ != 2);
  // Cleared whichever page is open, so the journal cannot show rows of an object that has lost the
  // focus.
  DBGridEh1.Clear();
  switch (rightPage_) {
    case 1: ShowComposition(object); break;
    case 2: ShowOwners(object); break;
    case 3:
      // Object and link are both set before Reload, so the tree is built from the pair that
      // belongs to the focused row. A row without a link passes null.
      ObjProp1.SetObject(object);
      ObjProp1.EditLink = link;
      ObjProp1.Reload();
      break;
    case 5:
      if (object) ShowJournal(object);
      break;
  }
}

void TfrmPrj::ShowJournal(TTPObject* object) {
  auto q = NewProjectQuery();
  // The left join keeps entries whose user is not in DEF_USERS; the case expression then shows the
  // stored user code in place of the name.
  q->SQL = {"select l.ACTION_TIMESTAMP, l.NAME_ATTR, l.ACT,", "(case", "when u.NAME_USER is null then l.KOD_USER",
            "else u.NAME_USER", "end) NAME_USER", "from LOG l", "left join DEF_USERS u on (l.KOD_USER = u.KOD_USER)",
            "where l.KOD_OBJ = :KOD", "and l.KOD_CLASS = :CLASS", "order by l.ACTION_TIMESTAMP"};
  q->ParamByName("KOD").AsString(object->GetKod());
  q->ParamByName("CLASS").AsString(object->Class->GetKod());
  q->Open();
  for (; !q->Eof(); q->Next()) {
    auto row = std::make_unique<TTPTreeItem>();
    row->Text = q->FieldByName("ACTION_TIMESTAMP").AsString();
    row->ColumnText = {q->FieldByName("NAME_ATTR").AsString(), q->FieldByName("ACT").AsString(),
                       q->FieldByName("NAME_USER").AsString()};
    DBGridEh1.Add(std::move(row));
  }
  q->Close();
}

// The children are read once and then taken from memory as long as ChildrenLoaded stays set. An
// object without children leaves the page empty; otherwise the object itself is the top row,
// opened to show its parts.
void TfrmPrj::ShowComposition(TTPObject* object) {
  TPrjUpdate updating(ForwardLinks.TreeObj);
  ForwardLinks.TreeObj.Clear();
  ForwardLinks.Objects->Clear();
  if (!object) return;
  if (!object->ChildrenLoaded) {
    auto q = NewProjectQuery();
    object->LoadFromQuery(*q, loChild);
  }
  if (object->Children->Count() == 0) return;
  TTPMethaList::AddItem(ForwardLinks.Objects.get(), object);
  ForwardLinks.FillFromList(*ForwardLinks.Objects, nullptr, object->IsDeleted);
  if (ForwardLinks.TreeObj.Count() > 0) ForwardLinks.TreeObj.Item(0)->Expanded = true;
}

// Unlike the children, the owners are read again at each call. The caption counts the links, while
// rows come from links with a target: three links, one of them without an owner object, give the
// number 3 and two rows.
void TfrmPrj::ShowOwners(TTPObject* object) {
  TPrjUpdate updating(ObjList2.TreeObj);
  ObjList2.TreeObj.Clear();
  ObjList2.Objects->Clear();
  int count = 0;
  if (object) {
    auto q = NewProjectQuery();
    object->LoadFromQuery(*q, loOwners);
    count = object->Owners->Count();
    for (int32_t i = 0; i < count; ++i)
      if (TTPObject* owner = object->Owners->GetLink(i)->Target) TTPMethaList::AddItem(ObjList2.Objects.get(), owner);
    ObjList2.FillFromList(*ObjList2.Objects, nullptr, 0);
  }
  lbLinkCount.SetCaption(count > 0 ? PrjText("Число вхождений: ") + std::to_string(count) + "   " : PrjText("Нет вхождений   "));
}

void TfrmPrj::ToolButLinkClick() {
  TObjList& frame = rightPage_ == 1 ? ForwardLinks : ObjList2;
  if (TTPObjectItem* item = frame.FocusedObjectItem()) {
    SetLeftPage(1);
    ObjList1.GotoItem(item);
  }
}

void TfrmPrj::ToolButUpLevelClick() {
  if (leftPage_ != 1) return;
  TTPObjectItem* item = ObjList1.FocusedObjectItem();
  if (!item || !item->Parent()) return;
  ObjList1.TreeObj.SetFocused(item->Parent());
  ObjList1.TreeObj.ScrollIntoView(item->Parent());
}

// Opens nothing itself: when the checks pass it ends the window with mrOk, and the caller goes on
// with the focused object. The class must have documents, and the user must have the view right
// for the class.
void TfrmPrj::ToolButOpenClick() {
  TTPObjectItem* item = ObjList1.FocusedObjectItem();
  if (!item || !item->ObjectData) return;
  TTPObject* object = item->ObjectData;
  if (!object->Class->Documents || object->Class->Documents->Count() == 0) {
    Info(PrjText("У объектов \"") + object->Class->GetName() + PrjText("\" нет документов. Обратитесь к администратору системы!"));
    return;
  }
  if (!(object->AttrsLoaded && object->DocsLoaded)) {
    auto q = NewProjectQuery();
    object->LoadFromQuery(*q, loAttr | loDoc);
  }
  if (object->Documents->Count() > 0) {
    bool viewable = false;
    for (int32_t i = 0; i < object->Documents->Count() && !viewable; ++i) {
      const TTPObjectDocument* d = object->Documents->GetDocument(i);
      // One document the user may view is enough. A document without a state, or a state without
      // rights, counts as viewable, and an object that has no documents yet skips this check
      // altogether.
      viewable = !d->State || !d->State->Rights || d->State->Rights->RightView;
    }
    if (!viewable) {
      Info(PrjText("У Вас нет прав на просмотр документов этого объекта. Обратитесь к администратору системы!"));
      return;
    }
  }
  if (!object->Class->Rights || object->Class->Rights->RightView)
    SetModalResult(mrOk);
  else
    Info(PrjText("У Вас нет прав на открытие этого объекта. Обратитесь к администратору системы!"));
}

// Null means that the class has no row in the main tree, either because it is not listed or
// because it is switched off; the commands then show the class or do without a row.
TTPClassItem* TfrmPrj::ClassItemOf(TTPClass* tpClass) {
  for (TFilterClass& e : ObjList1.Classes)
    if (e.Class == tpClass) return e.Item;
  return nullptr;
}

// The page is switched first: opening the bin reads it from the database, and the search needs
// those fresh rows.
void TfrmPrj::GoToExisting(TTPClass* tpClass, const std::string& kod, bool inBin) {
  if (inBin) {
    SetLeftPage(2);
    ObjList3.TreeObj.MultiSelect = false;
    ObjList3.LocateObject(tpClass, kod);
    ObjList3.TreeObj.MultiSelect = true;
  } else {
    SetLeftPage(1);
    ObjList1.LocateObject(tpClass, kod);
  }
}

// Repeats the dialog until the code is free for this class, and returns true in that case alone.
// On false the output values may already be filled and are not to be used.
bool TfrmPrj::AskCodeAndName(TTPClass* tpClass, std::string& kod, std::string& name, uint8_t& showKod) {
  for (;;) {
    if (NameDialog->ShowModal() != mrOk) return false;
    name = NameDialog->edName.Text();
    if (!NameDialog->edKod.Text().empty()) {
      showKod = 1;
      kod = NameDialog->edKod.Text();
    } else {
      showKod = 0;
      // Without a code, the upper-case MD5 of the name stands in for it and showKod 0 marks it as
      // not for display. Equal names give equal codes, so a second unnamed code with the same name
      // in one class is reported as existing.
      kod = Upper(platform::Md5Hex(name));
    }
    // A throwaway object that carries just the class and the code for the database test; it is not
    // added to the list.
    TTPObject probe(ObjList1.Objects.get(), 3, tpClass);
    probe.SetKod(kod);
    auto q = NewProjectQuery();
    if (!probe.ExistsInDB(*q)) return true;
    const bool inBin = probe.ReadIsDeleted(*q) != 0;
    const std::string text =
        inBin ? PrjText("Невозможно создать объект. Объект с таким обозначением находиться в корзине.\r\rПерейти на этот объект?")
              : PrjText("Невозможно создать объект. Объект с таким обозначением уже существует.\r\rПерейти на этот объект?");
    const int answer =
        platform::MessageBox(text, PrjText("КАВРО-ТП"), platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
    // No returns to the dialog with the typed texts still in place. Yes goes to the existing
    // object, Cancel simply gives up, and both end in false so that the caller drops its draft.
    if (answer == platform::IDNO) continue;
    if (answer == platform::IDYES) GoToExisting(tpClass, kod, inBin);
    return false;
  }
}

void TfrmPrj::CreateObject(TTPClass* tpClass) {
  if (!tpClass) return;
  if (tpClass->Rights && !tpClass->Rights->RightCreate) {
    Info(PrjText("У Вас нет прав на создание этого объекта."));
    return;
  }
  TfrmPrjName& d = *NameDialog;
  d.Creating = true;
  d.Form().SetCaption(PrjText("Новый объект: ") + tpClass->GetName());
  d.lbKod.SetCaption(PrjText("Обозначение"));
  d.lbName.SetCaption(PrjText("Наименование"));
  d.edKod.SetText("");
  d.edName.SetText("");
  d.ObjProp2.SetToolBarVisible(false);
  d.cbLinkName.ClearItems();
  d.LinkKinds.clear();
  // A holder for the link is taken from the project tree alone; with the bin open there is none
  // and the new object stands by itself.
  TTPObjectItem* focused = leftPage_ == 1 ? ObjList1.FocusedObjectItem() : nullptr;
  d.ParentObject = nullptr;
  if (focused && focused->ObjectData) {
    const TTPClass* holder = focused->ObjectData->Class;
    for (int32_t i = 0; holder->Children && i < holder->Children->Count(); ++i) {
      TTPLinkClass* lc = holder->Children->GetLinkClass(i);
      // A kind of link is offered when the holder's class allows it for the new class and lets the
      // project manager change it. Name and kind are added together, as cbLinkNameChange finds the
      // kind by the row number.
      if (lc->OtherClass != tpClass || !lc->PMChange) continue;
      d.cbLinkName.AddItem(lc->Link->GetName());
      d.LinkKinds.push_back(lc->Link);
    }
    d.ParentObject = focused->ObjectData;
  }
  d.CheckBoxLink.SetCaption(PrjText("Создать связь"));
  d.CheckBoxLink.SetVisible(true);
  d.cbLinkName.SetVisible(true);
  d.lbLinkName.SetVisible(true);
  const bool linkable = !d.LinkKinds.empty();
  d.CheckBoxLink.SetEnabled(linkable);
  // The box is cleared when no link is possible and otherwise left alone, so that a tick set by
  // popNewLinkPopup survives to the dialog.
  if (!linkable) d.CheckBoxLink.SetChecked(false);
  if (linkable) d.cbLinkName.SetItemIndex(0);
  auto object = std::make_unique<TTPObject>(ObjList1.Objects.get(), 3, tpClass);
  // The draft has nothing in the database to read, so its attributes and documents count as loaded
  // and the property page works on memory. The unique_ptr owns it until it joins the main list.
  object->AttrsLoaded = object->DocsLoaded = 1;
  d.ObjProp2.EditLink = nullptr;
  d.ObjProp2.SetObject(object.get());
  d.ObjProp2.Reload();
  std::string kod, name;
  uint8_t showKod = 1;
  const bool confirmed = AskCodeAndName(tpClass, kod, name, showKod);
  d.Creating = false;
  if (!confirmed) {
    // The property page must let go of the draft before the return frees it, and the mark for
    // changes is cleared so that nothing tries to store it.
    d.ObjProp2.Modified = false;
    d.ObjProp2.SetObject(nullptr);
    d.ObjProp2.Reload();
    d.FreePreparedLink();
    return;
  }
  const bool linked = d.CheckBoxLink.Checked() && d.CheckBoxLink.Visible() && d.ParentObject && focused;
  TTPObject* raw = object.get();
  std::unique_ptr<TTPObjectItem> loose;
  TTPObjectItem* item = nullptr;
  bool linkStored = false;
  try {
    TPrjUpdate updating(ObjList1.TreeObj);
    // The loaded mark was for the dialog. Without it, the documents are read from the database
    // when the stored object is first opened.
    raw->DocsLoaded = 0;
    int entry = -1;
    ObjList1.GetClassVisible(tpClass, entry);
    // An unlinked object is shown under its class, so a class that is switched off is switched on
    // first. A linked one appears under its holder and needs no class row.
    if (!linked && entry >= 0 && !ClassItemOf(tpClass)) ObjList1.ToggleClassClick(entry);
    if (TTPClassItem* classItem = ClassItemOf(tpClass))
      item = ObjList1.AddObjectItem(classItem);
    else
      item = (loose = std::make_unique<TTPObjectItem>()).get();
    // From here on ownership passes to the main list, and raw stays the way to reach the object
    // after release.
    raw->ShowKod = showKod;
    raw->SetKod(kod);
    raw->SetName(name);
    TTPMethaList::AddItem(ObjList1.Objects.get(), object.release());
    auto q = NewProjectQuery();
    raw->SaveToDB(*q, 0);
    d.ObjProp2.Modified = false;
    WriteLog(0, *raw);
    item->SetObject(raw);
    if (linked && d.PreparedLink) item->SetLink(d.PreparedLink);
    item->Loaded = false;
    if (linked) {
      // The prepared link gives its kind and values to the stored one, then goes.
      linkStored = ObjList1.LinkObject(focused, item, nullptr);
      // The row and the property page drop the prepared link before it is freed, as both still
      // point at it.
      item->Link = nullptr;
      d.ObjProp2.EditLink = nullptr;
      d.FreePreparedLink();
      ObjList1.FocusChild(focused, raw);
    } else {
      ObjList1.TreeObj.SetFocused(item);
      ObjList1.TreeObj.ScrollIntoView(item);
    }
  } catch (const std::exception& e) {
    if (item) ObjList1.LocateObject(tpClass, kod);
    if (!linkStored) {
      if (item) item->Link = nullptr;
      d.FreePreparedLink();
    }
    Info(e.what());
    try {
      // Rolls back a transaction that the failed step left open, so later commands do not run
      // inside it. An error of the rollback itself is swallowed, because the user has already been
      // told of the first one.
      if (platform::bde::TDatabase* db = platform::bde::TDatabase::Find(BrowserSettings().ProjectDatabaseName);
          db && db->Connection().InTransaction())
        db->Connection().Rollback();
    } catch (...) {
    }
  }
  d.ObjProp2.EditObject = nullptr;
}

// A class row gives its class and an object row the class of its object; with neither,
// CreateObject gets null and returns at once.
void TfrmPrj::CreateObjClick() {
  TTPClass* c = nullptr;
  if (auto* ci = dynamic_cast<TTPClassItem*>(ObjList1.TreeObj.Focused())) c = ci->ClassData;
  if (auto* oi = ObjList1.FocusedObjectItem(); oi && oi->ObjectData) c = oi->ObjectData->Class;
  CreateObject(c);
}

// Rebuilt at each opening from the present class list. Each entry keeps its own class pointer, so
// running it does not depend on the position in Tag.
void TfrmPrj::PopupMenuNewPopup() {
  PopupMenuNew.Items.clear();
  TTPClassList* classes = BrowserSettings().ClassList;
  for (int32_t i = 0; classes && i < classes->Count(); ++i) {
    platform::TMenuItem m;
    m.Caption = classes->GetClass(i)->GetName();
    m.Tag = i;
    TTPClass* c = classes->GetClass(i);
    m.OnClick = [this, c] { CreateObject(c); };
    PopupMenuNew.Items.push_back(m);
  }
}

// Lists the classes that can be put under the focused object from the project manager.
// Neighbouring entries of one class differ in the kind of link and give one item: A, A, B becomes
// A, B. The kind itself is chosen in the dialog.
void TfrmPrj::popNewLinkPopup() {
  popNewLink.Items.clear();
  TTPObjectItem* f = ObjList1.FocusedObjectItem();
  if (!f || !f->ObjectData) return;
  const TTPClass* holder = f->ObjectData->Class;
  std::string last;
  TTPClassList* classes = BrowserSettings().ClassList;
  for (int32_t i = 0; holder->Children && i < holder->Children->Count(); ++i) {
    TTPLinkClass* lc = holder->Children->GetLinkClass(i);
    if (!lc->PMChange || !lc->OtherClass || lc->OtherClass->GetKod() == last) continue;
    last = lc->OtherClass->GetKod();
    platform::TMenuItem m;
    m.Caption = lc->OtherClass->GetName();
    m.Tag = classes ? classes->IndexOfKey(lc->OtherClass->GetKey()) : -1;
    TTPClass* c = lc->OtherClass;
    m.OnClick = [this, c] { CreateObject(c); };
    popNewLink.Items.push_back(m);
  }
  // Ticks the box in advance, so the dialog opened from this menu starts with a link; CreateObject
  // clears it again if the class cannot be linked.
  if (!popNewLink.Items.empty()) NameDialog->CheckBoxLink.SetChecked(true);
}

void TfrmPrj::pasteObjClick() {
  TTPObjectItem* focused = ObjList1.FocusedObjectItem();
  if (!focused || !focused->ObjectData) return;
  TTPObject* source = focused->ObjectData;
  TTPClass* tpClass = source->Class;
  if (tpClass->Rights && !tpClass->Rights->RightCreate) {
    Info(PrjText("У Вас нет прав на создание объекта типа \"") + tpClass->GetName() + "\".");
    return;
  }
  TfrmPrjName& d = *NameDialog;
  // With Creating off, the check box handler prepares no link, and the box can stand for copying
  // the composition.
  d.Creating = false;
  d.Form().SetCaption(PrjText("Копия объекта: ") + tpClass->GetName());
  d.lbKod.SetCaption(PrjText("Обозначение"));
  d.lbName.SetCaption(PrjText("Наименование"));
  d.edKod.SetText(source->GetKod() + PrjText("_Копия"));
  d.edName.SetText(source->GetName());
  d.CheckBoxLink.SetVisible(true);
  d.CheckBoxLink.SetEnabled(true);
  d.CheckBoxLink.SetCaption(PrjText("Копировать состав"));
  d.cbLinkName.SetVisible(false);
  d.lbLinkName.SetVisible(false);
  d.ObjProp2.SetToolBarVisible(false);
  // The attributes and documents have to be in memory before the copy is taken, since the copy is
  // then marked as loaded and would not read them itself.
  if (!(source->AttrsLoaded && source->DocsLoaded)) {
    auto q = NewProjectQuery();
    source->LoadFromQuery(*q, loAttr | loDoc);
  }
  auto copy = std::make_unique<TTPObject>(ObjList1.Objects.get(), 3, tpClass);
  copy->AssignFrom(*source, 127);
  copy->AttrsLoaded = copy->DocsLoaded = 1;
  d.ObjProp2.EditLink = nullptr;
  d.ObjProp2.SetObject(copy.get());
  d.ObjProp2.Reload();
  std::string kod, name;
  uint8_t showKod = 1;
  const bool confirmed = AskCodeAndName(tpClass, kod, name, showKod);
  // Edits made in the dialog are already in the copy, which is stored as a whole below, so the
  // separate mark is cleared. The page lets go of the copy before a refusal frees it.
  d.ObjProp2.Modified = false;
  d.ObjProp2.SetObject(nullptr);
  if (!confirmed) return;
  try {
    TPrjUpdate updating(ObjList1.TreeObj);
    int entry = -1;
    ObjList1.GetClassVisible(tpClass, entry);
    if (entry >= 0 && !ClassItemOf(tpClass)) ObjList1.ToggleClassClick(entry);
    auto q = NewProjectQuery();
    // The copy starts without parts. They are read from the source and taken over when the box is
    // ticked, so an unticked box gives an object with an empty composition.
    copy->Children->Clear();
    if (d.CheckBoxLink.Checked()) {
      source->LoadFromQuery(*q, loChild | loLinkAttr);
      copy->AssignFrom(*source, 4);
    }
    copy->ShowKod = showKod;
    copy->SetKod(kod);
    copy->SetName(name);
    TTPObject* raw = copy.get();
    TTPMethaList::AddItem(ObjList1.Objects.get(), copy.release());
    raw->CopyFrom(*q, *source);
    ObjList1.ReloadComponents(source);
    WriteLog(0, *raw);
    // If the class has no row even after the attempt to show it, the copy is stored and logged but
    // gets no row of its own here.
    if (TTPClassItem* classItem = ClassItemOf(tpClass)) {
      TTPObjectItem* item = ObjList1.AddObjectItem(classItem);
      item->SetObject(raw);
      ObjList1.TreeObj.SetFocused(item);
      ObjList1.TreeObj.ScrollIntoView(item);
    }
  } catch (const std::exception& e) {
    Info(e.what());
  }
}

// Checks the right, then the lock, then whether an owner fixes the composition, all before the
// dialog opens. The last two throw, so their texts end in the one warning at the end.
void TfrmPrj::ToolButRenClick() {
  TTPObjectItem* focused = ObjList1.FocusedObjectItem();
  if (leftPage_ != 1 || !focused || !focused->ObjectData) return;
  TTPObject* object = focused->ObjectData;
  if (object->Class->Rights && !object->Class->Rights->RightEdit) {
    Info(PrjText("У Вас нет прав на редактирование этого объекта."));
    return;
  }
  try {
    auto q = NewProjectQuery();
    if (object->IsLocked(*q))
      throw std::runtime_error(PrjText("Невозможно изменить объект \"") + object->DisplayName() +
                               PrjText("\".\rОн редактируется другим пользователем!"));
    object->LoadFromQuery(*q, loOwners);
    if (const TTPObject* owner = FixedOwner(*object))
      throw EModifyObject(PrjText("Из менеджера проектов нельзя изменить объект \"") + object->DisplayName() +
                          PrjText("\". \r\rЭтот объект входит в состав объекта \"") + owner->DisplayName() +
                          PrjText("\". Для объектов типа \"") + owner->Class->GetName() +
                          PrjText("\" состав определяется по документу(спецификации)!"));
    TfrmPrjName& d = *NameDialog;
    d.Creating = false;
    d.Form().SetCaption(PrjText("Объект: ") + object->Class->GetName());
    d.lbKod.SetCaption(PrjText("Введите обозначение"));
    d.lbName.SetCaption(PrjText("Введите наименование"));
    d.CheckBoxLink.SetEnabled(false);
    d.cbLinkName.SetEnabled(false);
    d.lbLinkName.SetEnabled(false);
    // A code that is not for display is a digest of the name, so the field is left empty rather
    // than showing it. Confirmed empty, it is derived again from the new name.
    d.edKod.SetText(object->ShowKod ? object->GetKod() : std::string());
    d.edName.SetText(object->GetName());
    std::string kod, name;
    uint8_t showKod = 1;
    for (;;) {
      // The object is attached again on each round. The texts were set before the loop, so after a
      // taken code the dialog comes back with what the user typed.
      d.ObjProp2.EditLink = nullptr;
      d.ObjProp2.SetObject(object);
      d.ObjProp2.Reload();
      if (d.ShowModal() != mrOk) {
        d.ObjProp2.SetObject(nullptr);
        return;
      }
      name = d.edName.Text();
      showKod = d.edKod.Text().empty() ? 0 : 1;
      kod = showKod ? d.edKod.Text() : Upper(platform::Md5Hex(name));
      // An unchanged code is not looked up, because the search would find the object itself and
      // refuse a change of name alone.
      if (kod != object->GetKod() && object->CodeExists(*q, kod)) {
        Info(PrjText("Объект с таким обозначением уже существует."));
        continue;
      }
      break;
    }
    object->Rename(*q, kod, showKod, name);
    // Property edits are stored after the rename, when the object already carries its new code and
    // name.
    if (d.ObjProp2.Modified) {
      object->SaveToDB(*q, 0);
      d.ObjProp2.Modified = false;
    }
    d.ObjProp2.SetObject(nullptr);
    ObjProp1.Reload();
    WriteLog(2, *object);
    ObjList1.RepaintObjectItems(object);
  } catch (const std::exception& e) {
    Warning(e.what());
  }
}

// Works by page: in the project tree one object goes to the bin, and in the bin the chosen objects
// are erased for good. Both delete buttons and the Delete key come here.
void TfrmPrj::ToolButDelClick() {
  if (leftPage_ == 1) {
    TTPObjectItem* item = ObjList1.FocusedObjectItem();
    if (!item || !item->ObjectData) return;
    TTPObject* object = item->ObjectData;
    try {
      auto q = NewProjectQuery();
      if (object->IsLocked(*q))
        throw std::runtime_error(PrjText("Невозможно удалить объект \"") + object->DisplayName() +
                                 PrjText("\".\rОн редактируется другим пользователем!"));
      object->LoadFromQuery(*q, loOwners);
      if (const TTPObject* owner = FixedOwner(*object))
        throw EModifyObject(PrjText("Из менеджера проектов нельзя удалить объект \"") + object->DisplayName() +
                            PrjText("\". \r\rЭтот объект входит в состав объекта \"") + owner->DisplayName() +
                            PrjText("\". Для объектов типа \"") + owner->Class->GetName() +
                            PrjText("\" состав определяется по документу(спецификации).\r\rДля того чтобы удалить объект из "
                              "состава, необходимо отредактировать этот документ(спецификацию)!"));
      if (platform::MessageBox(PrjText("Внимание! Объект будет удален в корзину.\rПродолжить?"), PrjText("КАВРО-ТП"),
                               platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO)
        return;
      // The property page gives up its edits and the object first, so that leaving the page cannot
      // store values for an object on its way out.
      ObjProp1.Modified = false;
      ObjProp1.SetObject(nullptr);
      ObjList1.DeleteObjectToBin(item);
      FollowFocus();
    } catch (const std::exception& e) {
      Warning(e.what());
    }
    return;
  }
  if (platform::MessageBox(PrjText("Внимание! Объекты будут удалены без возможности восстановления.\rПродолжить?"),
                           PrjText("КАВРО-ТП"), platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO)
    return;
  TPrjUpdate updating(ObjList3.TreeObj);
  std::vector<TTPObjectItem*> chosen;
  for (TTPTreeItem* i : ObjList3.TreeObj.Selection())
    if (auto* o = dynamic_cast<TTPObjectItem*>(i); o && o->ObjectData && !o->Parent()) chosen.push_back(o);
  ObjProp1.Modified = false;
  ObjProp1.SetObject(nullptr);
  for (TTPObjectItem* o : chosen) {
    // Copied before the erase, since the warning needs the name when the object may be gone.
    const std::string name = o->ObjectData->DisplayName();
    try {
      ObjList3.EraseObject(o);
    } catch (const std::exception&) {
      Warning(PrjText("Ошибка удаления объекта '") + name + "'");
      // The first failure ends the run; objects erased before it stay erased and the rest remain
      // in the bin.
      break;
    }
  }
}

void TfrmPrj::ToolButRestoreClick() {
  if (leftPage_ != 2) return;
  if (platform::MessageBox(PrjText("Выбранные объекты будут восстановленны.\rПродолжить?"), PrjText("КАВРО-ТП"),
                           platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO)
    return;
  TPrjUpdate updating(ObjList3.TreeObj);
  const std::vector<TTPTreeItem*> selection = ObjList3.TreeObj.Selection();
  if (selection.empty() || !dynamic_cast<TTPObjectItem*>(selection.front()) ||
      !static_cast<TTPObjectItem*>(selection.front())->ObjectData)
    return;
  std::vector<TTPObjectItem*> chosen;
  for (TTPTreeItem* i : selection)
    if (auto* o = dynamic_cast<TTPObjectItem*>(i); o && o->ObjectData && !o->Parent()) chosen.push_back(o);
  ObjProp1.Modified = false;
  ObjProp1.SetObject(nullptr);
  for (TTPObjectItem* item : chosen) {
    TTPObject* object = item->ObjectData;
    const std::string name = object->DisplayName();
    try {
      auto q = NewProjectQuery();
      object->Restore(*q);
      // The rows let go of the object first, then it is taken out of the bin's list without being
      // freed. From here this method holds it, until it is deleted as a duplicate or handed to the
      // main list.
      ObjList3.ReleaseObject(object);
      ObjList3.Objects->ExtractObject(object);
      // The object joins the main tree's list, unless that holds one of the code already.
      const int32_t there = ObjList1.Objects->IndexOfObject(object->Class->GetKod(), object->GetKod());
      TTPObject* shown = object;
      if (there >= 0) {
        // The object known to the main list stays, because rows and links may point at it. It
        // loses its deletion mark, and the copy from the bin is deleted.
        shown = ObjList1.Objects->GetObject(there);
        shown->IsDeleted = 0;
        delete object;
      } else {
        TTPMethaList::AddItem(ObjList1.Objects.get(), object);
      }
      if (TTPClassItem* classItem = ClassItemOf(shown->Class)) {
        ObjList1.AddObjectItem(classItem)->SetObject(shown);
      } else {
        int entry = -1;
        // A class without a row is switched on, which brings its objects into the tree, so no
        // separate row is added in this branch.
        ObjList1.GetClassVisible(shown->Class, entry);
        if (entry >= 0) ObjList1.ToggleClassClick(entry);
      }
      shown->LoadFromQuery(*q, loOwners);
      for (int32_t i = 0; i < shown->Owners->Count(); ++i)
        if (TTPObject* owner = shown->Owners->GetLink(i)->Target; owner && owner->ChildrenLoaded) {
          owner->LoadFromQuery(*q, loChild);
          ObjList3.ReloadComponents(owner);
        }
      WriteLog(1, *shown);
    } catch (const std::exception&) {
      // The exception ends the run and names the object that failed; those restored earlier stay
      // in the main list.
      throw std::runtime_error(PrjText("Ошибка восстановления объекта '") + name + "'");
    }
  }
}

// Adds a journal row in its own transaction, so callers use it after their change has been made. A
// failure is swallowed on purpose of the command: the change stands even if its journal row cannot
// be written. Without a database object the insert runs with no transaction around it.
void TfrmPrj::WriteLog(int action, const TTPObject& object) {
  static const char* const acts[] = {"Создание объекта", "Восстановление объекта", "Переименование объекта"};
  platform::bde::TDatabase* db = platform::bde::TDatabase::Find(BrowserSettings().ProjectDatabaseName);
  auto q = NewProjectQuery();
  try {
    if (db) db->Connection().StartTransaction();
    q->SQL = {"insert into LOG", "(KOD_USER, ACT, KOD_OBJ, KOD_CLASS, KOD_ATTR,",
              "ID_ATTR, NAME_ATTR, KOD_STATUS, NAME_OBJ)",
              "values(:KOD_USER, :ACT, :KOD_OBJ, :KOD_CLASS, :KOD_ATTR, :ID_ATTR, :NAME_ATTR,", ":KOD_STATUS, :NAME_OBJ)"};
    q->ParamByName("KOD_USER").AsString(SessionUser);
    // 0 is creation, 1 restoration and 2 renaming; any other number is written as creation, which
    // keeps the index inside the table.
    q->ParamByName("ACT").AsString(PrjText(acts[action < 0 || action > 2 ? 0 : action]));
    q->ParamByName("KOD_OBJ").AsString(object.GetDBKod());
    q->ParamByName("KOD_CLASS").AsString(object.Class->GetKod());
    // The event concerns the object as a whole, so the attribute and status columns get a dash and
    // the number -1 in place of values.
    q->ParamByName("KOD_ATTR").AsString("-");
    q->ParamByName("ID_ATTR").AsInteger(-1);
    q->ParamByName("NAME_ATTR").AsString("-");
    q->ParamByName("KOD_STATUS").AsString("-");
    q->ParamByName("NAME_OBJ").AsString(object.GetDBName());
    q->ExecSQL();
    if (db) db->Connection().Commit();
  } catch (...) {
    try {
      if (db && db->Connection().InTransaction()) db->Connection().Rollback();
    } catch (...) {
    }
  }
}

// Presses whatever bears the caption and tells whether something was found. The order decides
// between equal captions: the object menu, the classes of new objects, the save button, then the
// window's buttons.
bool TfrmPrj::PressOwn(const std::string& caption) {
  // The main tree's object menu, then the menu of new objects (by class name).
  if (leftPage_ == 1) {
    ObjList1.PopupMenuObjPopup();
    for (platform::TMenuItem& m : ObjList1.PopupMenuObj.Items)
      if (m.Caption == caption && m.Enabled && m.OnClick) {
        // The handler is copied before it runs, because a command may rebuild the menu and destroy
        // the entry it was started from.
        const auto run = m.OnClick;
        run();
        return true;
      }
  }
  PopupMenuNewPopup();
  for (platform::TMenuItem& m : PopupMenuNew.Items)
    if (m.Caption == caption && m.OnClick) {
      const auto run = m.OnClick;
      run();
      return true;
    }
  if (ObjProp1.btSave.Visible() && ObjProp1.btSave.Caption() == caption) {
    ObjProp1.btSave.DispatchClick();
    return true;
  }
  // Two buttons share one caption, one on the composition page and one on the owner page; the test
  // for visibility picks the one on the open page.
  for (auto& [n, b] : named_)
    if (b->Visible() && b->Enabled() && b->Caption() == caption) {
      b->DispatchClick();
      return true;
    }
  return false;
}

void TfrmPrj::SendKey(std::uint16_t vk, unsigned shift, char) {
  (leftPage_ == 2 ? ObjList3 : ObjList1).TreeObj.SendKey(vk, shift);
}

platform::TCanvasControl* TfrmPrj::ClickView() { return leftPage_ == 2 ? &ObjList3.TreeObj : &ObjList1.TreeObj; }

void TfrmPrj::Shown() { Layout(); }

}  // namespace kv::planning
