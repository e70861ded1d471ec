/*
 * Signs a user in and lets a workplace be chosen. LoginDlg first tries the account login; when
 * that opens no session, it runs ChooseWorkplace, passes the resulting number to TfrmLogin, fills
 * the user tree and shows the dialog, where btOkClick calls Tav.Login. After a successful login
 * the session's user and connection are written into the caller's structure. The workplace list
 * comes from the database as one text, which TRMTable cuts into cells and FillWorkplaceList
 * filters by type. ShowRM and GetRM offer the chooser on its own.
 */
#include "planning/dialogs/login.h"

#include <charconv>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/dialogs/session.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/users.h"
#include "planning/module/data_module.h"
#include "planning/module/module_bindings.h"
#include "platform/call_failure.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

// ---------------------------------------------------------------- the workplace table

void TMemoryTable::SplitCells(const std::string& text, char separator, std::vector<std::string>& list) {
  list.clear();
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    list.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  // The rest after the last separator is a cell too, even when empty: an empty text gives one
  // empty cell.
  list.push_back(text.substr(from));
}

void TMemoryTable::CreateFromText(const std::string& text) {
  Text = text;
  SplitCells(text, '\x01', Cells);
  // Integer division drops an incomplete last row: 9 cells in 4 columns give 2 rows.
  RowCount = static_cast<int>(Cells.size()) / ColumnCount();
}

std::string TMemoryTable::FirstCell(int row) const {
  const size_t at = static_cast<size_t>(row) * static_cast<size_t>(ColumnCount());
  return row >= 0 && at < Cells.size() ? Cells[at] : std::string();
}

// The type is the last of four cells, so row 2 reads cell 11. The whole cell must be a number:
// "+3" gives 3, while "3 " and an empty cell give -1, the same as a row out of range. The plus
// sign is skipped by hand because std::from_chars does not accept it.
int TRMTable::RowType(int row) const {
  const size_t at = static_cast<size_t>(row) * 4 + 3;
  if (row < 0 || at >= Cells.size()) return -1;
  const std::string& cell = Cells[at];
  int value = -1;
  const char* b = cell.data();
  const char* e = b + cell.size();
  if (!cell.empty() && *b == '+') ++b;
  const auto r = std::from_chars(b, e, value);
  return r.ec == std::errc() && r.ptr == e && b != e ? value : -1;
}

// ---------------------------------------------------------------- the workplace chooser

TfrmRMList::TfrmRMList() {
  form_.SetCaption(W("Выберите рабочее место"));
  form_.SetBounds(0, 0, 360, 300);
  ElTree1.SetParentWindow(form_.ScrollBox());
  ElTree1.SetBounds(8, 8, 344, 245);
  ElTree1.Columns = {{W("Рабочее место"), 250}, {W("Номер РМ"), 90}};
  ElTree1.OnDoubleClick = [this] { SetModalResult(mrOk); };
  AddButton(W("ОК"), 196, 264, 75, 25, mrOk);
  AddButton(W("Отмена"), 277, 264, 75, 25, mrCancel);
}

// Only selects the row and sets no modal result. Among equal names the first one wins.
bool TfrmRMList::PressOwn(const std::string& caption) {
  for (size_t i = 0; i < ElTree1.Rows.size(); ++i)
    if (ElTree1.Rows[i].Cells[0] == caption) {
      ElTree1.SetItemIndex(static_cast<int>(i));
      return true;
    }
  return false;
}

void TfrmRMList::SendKey(std::uint16_t vk, unsigned, char) {
  if (ElTree1.HandleKey(vk)) return;
  if (vk == platform::VK_RETURN) SetModalResult(mrOk);
  if (vk == platform::VK_ESCAPE) SetModalResult(mrCancel);
}

// Data and the second column hold the row's number in the full table, which is the workplace
// number, not its place in the grid. With row types 0, 1, 0 and type 0 wanted, the grid gets
// numbers 0 and 2, and current 2 selects grid row 1. Returns whether current was among them; after
// an exception the rows added so far stay.
bool FillWorkplaceList(TfrmRMList& form, const std::string& list, int type, int current) {
  bool found = false;
  try {
    if (list.empty()) return false;
    TRMTable table;
    table.CreateFromText(list);
    form.ElTree1.Rows.clear();
    for (int n = 0; n < table.RowCount; ++n) {
      if (table.RowType(n) != type) continue;
      TListRow row;
      row.Cells = {table.FirstCell(n), std::to_string(n)};
      row.Data = n;
      form.ElTree1.Rows.push_back(row);
      if (n == current) {
        form.ElTree1.Changed();
        form.ElTree1.SetItemIndex(static_cast<int>(form.ElTree1.Rows.size()) - 1);
        found = true;
      }
    }
    form.ElTree1.Changed();
  } catch (const std::exception&) {
  }
  return found;
}

// ---------------------------------------------------------------- the login dialog

TfrmLogin::TfrmLogin() {
  form_.SetCaption(W("Вход в систему"));
  form_.SetBounds(0, 0, 320, 420);
  form_.SetConstraints({260, 260, 0, 0});
  platform::TNativeWindow* box = form_.ScrollBox();
  userLabel_.SetParentWindow(box);
  userLabel_.SetCaption(W("Выберите пользователя"));
  userLabel_.SetTransparent(true);
  passwordLabel_.SetParentWindow(box);
  passwordLabel_.SetCaption(W("Введите пароль"));
  passwordLabel_.SetTransparent(true);
  UserTree.Place(box, 8, 28, 304, 300);
  UserTree.edFind.Show();
  UserTree.Tree.OnSelect = [this] { UserTreeTreeItemFocused(); };
  edPassword.SetParentWindow(box);
  edPassword.SetMaxLength(30);
  edPassword.SetPasswordChar('*');
  edPassword.Show();
  btOk = &AddButton(W("ОК"), 0, 0, 75, 25, mrNone);
  btOk->OnClick = [this] { btOkClick(); };
  btCancel_ = &AddButton(W("Отмена"), 0, 0, 75, 25, mrCancel);
  form_.Events.Resize = [this] { Arrange(); };
  form_.Events.Close = [this] {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
  };
  // Arrange uses both button pointers, so it runs only after the buttons exist. The call after it
  // turns off the password box and OK while no user is focused.
  Arrange();
  UserTreeTreeItemFocused();
}

// The lower controls are placed from the bottom edge and the tree takes the rest. In a client area
// of 320 by 420 the tree is 296 high and ends at 324, the password label starts at 330, the box at
// 350 and the buttons at 385.
void TfrmLogin::Arrange() {
  const int w = form_.ClientWidth(), h = form_.ClientHeight();
  userLabel_.SetBounds(8, 8, w - 16, 17);
  UserTree.Place(form_.ScrollBox(), 8, 28, w - 16, h - 28 - 96);
  passwordLabel_.SetBounds(8, h - 90, w - 16, 17);
  edPassword.SetBounds(8, h - 70, w - 16, 23);
  btOk->SetBounds(w - 164, h - 35, 75, 25);
  btCancel_->SetBounds(w - 83, h - 35, 75, 25);
}

void TfrmLogin::UserTreeTreeItemFocused() {
  const TUser* u = UserTree.ItemUser(UserTree.Focused());
  const bool user = u && u->IsUser();
  edPassword.SetEnabled(user);
  btOk->SetEnabled(user);
}

// Enter comes here through SendKey even while the button is disabled, so the user is tested again;
// without one, result stays -1 and the failure message follows. A failed login sets no modal
// result, and the password has to be typed anew.
void TfrmLogin::btOkClick() {
  const TUser* u = UserTree.ItemUser(UserTree.Focused());
  int32_t result = -1;
  if (u && u->IsUser()) {
    // The password lives only for this call: the edit and the copy are cleared at once.
    std::string password = edPassword.Text();
    edPassword.SetText("");
    result = CallBound(Tav.Login, int32_t{-1}, u->GetKod().c_str(), password.c_str(), RMId, RMType);
    std::fill(password.begin(), password.end(), '\0');
    platform::TakeCallFailure();
  }
  if (result != -1) return SetModalResult(mrOk);
  char* text = nullptr;
  CallBoundVoid(Tav.kvGetLastError, &text);
  if (text && *text)
    CallBoundVoid(Tav.kvShowLastError, int32_t{0}, ApplName.c_str());
  else
    platform::MessageBox(
        W("Вход в систему невозможен.\rПроверьте правильность имени пользователя и повторите ввод пароля. Пароли "
          "вводятся с учетом регистра. Проверьте, не нажата ли случайно клавиша Caps Lock. Возможно необходимо "
          "переключить текущий язык ввода."),
        ApplName, platform::MB_OK | platform::MB_ICONWARNING);
}

// LoginDlg calls this after the dialog ends, whether it was accepted or not. The file is loaded
// first so that only the "Login" section is replaced. Exceptions are swallowed: failing to
// remember the user and size must not fail the login.
void TfrmLogin::FormClose() {
  if (IniFile.empty()) return;
  try {
    platform::IniFile ini;
    ini.Load(IniFile);
    ini.EraseSection("Login");
    if (const TUser* u = UserTree.ItemUser(UserTree.Focused())) ini.WriteString("Login", "User", u->GetKod());
    ini.WriteString("Login", "Width", std::to_string(form_.Width()));
    ini.WriteString("Login", "Height", std::to_string(form_.Height()));
    ini.Save(IniFile);
  } catch (const std::exception&) {
  }
}

bool TfrmLogin::PressOwn(const std::string& caption) {
  for (int i = 0; i < UserTree.Count(); ++i)
    if (UserTree.Tree.Rows[static_cast<size_t>(i)].Cells[0] == caption) {
      UserTree.Focus(i);
      return true;
    }
  return false;
}

// Up and Down move in the user tree; the remaining keys go to the password box, and only while it
// is enabled.
void TfrmLogin::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (vk == platform::VK_ESCAPE) return SetModalResult(mrCancel);
  if (vk == platform::VK_RETURN) return btOkClick();
  if (vk == platform::VK_UP || vk == platform::VK_DOWN) {
    UserTree.Tree.HandleKey(vk);
    return;
  }
  if (edPassword.Enabled()) edPassword.SendKey(vk, shift, ansi);
}

}  // namespace kv::planning

using namespace kv::planning;
namespace platform = kv::platform;

namespace {

std::string LoginField(int32_t h, const char* name) {
  std::string v;
  CallGetStructFldStr(h, 1, name, v, 255);
  return v;
}

std::string WorkplaceListText(const std::string& alias) {
  TProjectCall call(alias);
  call.DM().dbProject.Open();
  auto q = call.DM().NewQuery();
  // rdb$database is Firebird's one-row system table, used here to call the function once.
  q->SetSQL({"select GET_RM_LIST() from rdb$database"});
  q->Open();
  return q->Eof() ? std::string() : q->FieldByName("GET_RM_LIST").AsString();
}

// number is both input and output. It stays as it is when it is in the list and keep is set; an
// empty list or a cancel makes it -1. A single workplace is taken without asking unless type is 0.
// OK without a selected row leaves it unchanged.
void ChooseWorkplace(const std::string& alias, int32_t type, int32_t& number, bool keep) {
  try {
    TfrmRMList form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    const bool found = FillWorkplaceList(form, WorkplaceListText(alias), type, number);
    if (found && keep) return;
    if (form.ElTree1.Rows.empty()) {
      number = -1;
      return;
    }
    if (number == -1) form.ElTree1.SetItemIndex(0);
    if (type != 0 && form.ElTree1.Rows.size() == 1) {
      number = static_cast<int32_t>(form.ElTree1.Rows[0].Data);
      return;
    }
    if (form.ShowModal() != mrOk) {
      number = -1;
      return;
    }
    const int selected = form.ElTree1.ItemIndex();
    if (selected < 0) return;
    number = static_cast<int32_t>(form.ElTree1.Rows[static_cast<size_t>(selected)].Data);
    if (type == 0)
      platform::MessageBox(W("Сделанные изменения вступят в силу при следующем входе в КАВРО-ТП!"),
                           form.Form().Caption(), platform::MB_OK | platform::MB_ICONWARNING);
  } catch (...) {
    // The number stays as far as it was set.
  }
}

}  // namespace

KV_EXPORT void ShowRM(const char* alias, int32_t type, int32_t* number, int32_t keep) {
  if (!number) return;
  ChooseWorkplace(InText(alias), type, *number, keep != 0);
}

KV_EXPORT void GetRM(const char* alias, int32_t type, int32_t* number) { ShowRM(alias, type, number, 0); }

// Returns 1 with a session and 0 after a cancelled dialog; -1 is the value given to Guarded for
// failures.
KV_EXPORT int32_t LoginDlg(int32_t handle) {
  return Guarded<int32_t>(-1, [&]() -> int32_t {
    const int32_t type = 0;
    int32_t rm = -1;
    CallGetStructFldInt(handle, 1, "RM_ID", rm);
    int32_t result = 1;
    if (CallBound(Tav.WinLogin, int32_t{-1}, rm, type) == -1 || !SessionUser()) {
      // A failing account login is not reported: it only leads to the dialog.
      platform::TakeCallFailure();
      const std::string alias = LoginField(handle, "ProjectAlias"), applName = LoginField(handle, "ApplName");
      const std::string iniFile = LoginUserIni(LoginField(handle, "AppPath"));
      TfrmLogin form;
      form.ApplName = applName;
      OwnByHostWindow(form.Form());
      SetFormPosition(form.Form());
      platform::IniFile ini;
      ini.Load(iniFile);
      const int32_t remembered = rm;
      try {
        // With keep set, a remembered workplace that is still in the list is used without a
        // question.
        ChooseWorkplace(alias, type, rm, true);
        form.RMId = rm;
        form.RMType = type;
        form.UserTree.Fill(SessionUserList());
        std::string user = LoginField(handle, "KOD_USER");
        // The remembered user and window size apply only when the structure names no user. The
        // current size is the default, so a missing key changes nothing; if only the height is
        // unreadable, the stored width is still used.
        if (user.empty()) {
          user = ini.ReadString("Login", "User", "");
          int w = form.Form().Width(), h = form.Form().Height();
          try {
            w = std::stoi(ini.ReadString("Login", "Width", std::to_string(w)));
            h = std::stoi(ini.ReadString("Login", "Height", std::to_string(h)));
          } catch (const std::exception&) {
          }
          form.Form().SetBounds(form.Form().Left(), form.Form().Top(), w, h);
        }
        form.UserTree.LocateUser(user);
        form.UserTreeTreeItemFocused();
        form.IniFile = iniFile;
        result = form.ShowModal() == mrOk ? 1 : 0;
        form.FormClose();
      } catch (...) {
        // Kept as a result and thrown only further down, so a workplace chosen before the failure
        // is still stored.
        result = -1;
      }
      if (rm != remembered) {
        // Read anew, because FormClose may have saved the "Login" section since; saving the older
        // ini would undo that.
        platform::IniFile again;
        again.Load(iniFile);
        again.WriteString("Workplace", "RM_ID", std::to_string(rm));
        again.Save(iniFile);
        CallPutStructFldInt(handle, 1, "RM_ID", rm);
      }
      if (result == -1) throw TCallFailure("the login dialog failed");
      if (result != 1) return 0;
    }
    const TConnection* c = SessionConnection();
    const TUser* u = SessionUser();
    if (!c || !u) throw TCallFailure("no session was opened");
    // The digest goes out only in the salted form the metadata library stores.
    const std::string hash = IsSaltedDigest(u->PassHash) || u->PassHash.empty() ? u->PassHash : StoredDigest(u->PassHash);
    PutStructFldLStr(handle, 1, "KOD_USER", u->GetKod());
    PutStructFldLStr(handle, 1, "NAME_USER", u->GetName());
    PutStructFldLStr(handle, 1, "PassHash", hash);
    PutStructFldLStr(handle, 1, "CUR_CONNECT", std::to_string(c->CurConnect));
    PutStructFldLStr(handle, 1, "IP", c->IP);
    PutStructFldLStr(handle, 1, "HOST", c->Host);
    return 1;
  });
}
