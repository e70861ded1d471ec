#include "planning/dialogs/messages.h"

#include <fstream>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/dialog_guard.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/dialogs/session.h"
#include "planning/metadata/users.h"
#include "planning/module/data_module.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

std::unique_ptr<platform::bde::TQuery> MessageQuery() {
  if (!dmMainDM) throw TCallFailure("no project database");
  return dmMainDM->NewQuery();
}

void PutMessageLabel(platform::TLabelControl& l, platform::TNativeWindow* box, const std::string& caption, int x, int y, int w) {
  l.SetParentWindow(box);
  l.SetCaption(caption);
  l.SetTransparent(true);
  l.SetBounds(x, y, w, 17);
}

}  // namespace

std::vector<TMessageRow> LoadMessageRows(const std::string& user) {
  auto q = MessageQuery();
  q->SetSQL({"select na.DATE_READED, n.ID, n.FROM_USER, n.FROM_DATE, n.SUBJ,", "case u.NAME_USER",
             "when ' ..' then u.KOD_USER", "else u.NAME_USER", "end NAME_USER",
             "from NOTIFICATIONS n, NOTIFY_ADDRESS na, DEF_USERS u", "where na.ID = n.ID",
             "    and na.TO_USER = :TO_USER", "    and u.KOD_USER = n.FROM_USER", "    and na.DATE_DELETED is NULL"});
  q->ParamByName("TO_USER").AsString(user);
  q->Open();
  std::vector<TMessageRow> rows;
  for (; !q->Eof(); q->Next())
    rows.push_back({q->FieldByName("ID").AsString(), q->FieldByName("FROM_USER").AsString(),
                    q->FieldByName("FROM_DATE").AsString(), q->FieldByName("SUBJ").AsString(),
                    q->FieldByName("NAME_USER").AsString(), !q->FieldByName("DATE_READED").IsNull()});
  return rows;
}

int UnreadMessageCount(const std::string& user) {
  auto q = MessageQuery();
  q->SetSQL({"select count(*) N", "from NOTIFY_ADDRESS na", "where ", "    na.TO_USER = :TO_USER",
             "    and na.DATE_READED is NULL", "    and na.DATE_DELETED is NULL"});
  q->ParamByName("TO_USER").AsString(user);
  q->Open();
  return q->Eof() ? 0 : static_cast<int>(q->FieldByName("N").AsInteger());
}

// ---------------------------------------------------------------- the list

TfmTopicMes::TfmTopicMes() {
  ElTree1.Columns = {{W("Тема сообщения"), 220}, {W("От кого"), 140}, {W("Отправлено"), 130},
                     {"TIMESTAMP", 110},          {"FROM_USER", 80},    {"FROM_ROLE", 66}};
}

void TfmTopicMes::ShowRead(TListRow& row, bool read) {
  row.Image = read ? imgRead : imgUnread;
  row.TextColor = read ? platform::clGrayText : platform::clHotLight;
}

void TfmTopicMes::Append(const std::vector<TMessageRow>& rows) {
  for (const TMessageRow& m : rows) {
    TListRow row;
    row.Cells = {m.SUBJ, m.NAME_USER, m.FROM_DATE, m.FROM_DATE, m.FROM_USER, "", m.ID};
    ShowRead(row, m.Read);
    ElTree1.Rows.push_back(row);
  }
  ElTree1.Changed();
}

void TfmTopicMes::LoadMessages(const std::string& user) { Append(LoadMessageRows(user)); }

// ---------------------------------------------------------------- the inspector

TfrmMessage::TfrmMessage(std::string user) : user_(std::move(user)) {
  form_.SetCaption(W("Инспектор сообщений"));
  form_.SetBounds(0, 0, 780, 470);
  platform::TNativeWindow* box = form_.ScrollBox();
  int left = 8;
  const auto tool = [&](const char* caption, int width, std::function<void()> click) {
    AddButton(W(caption), left, 6, width, 25, mrNone).OnClick = Guard(std::move(click));
    left += width + 4;
  };
  tool("Загрузить сообщения", 144, [this] { ToolButResClick(); });
  tool("Создать сообщение", 136, [this] { ToolButNewMesClick(); });
  tool("Ответить отправителю", 156, [this] { ToolButReplyClick(); });
  tool("Сохранить сообщение в файл", 190, [this] { ToolButSaveClick(); });
  tool("Удалить сообщение", 130, [this] { ToolButDelClick(); });
  PutMessageLabel(listLabel_, box, W("Список сообщений"), 8, 38, 300);
  fmTopicMes1.ElTree1.SetParentWindow(box);
  fmTopicMes1.ElTree1.SetBounds(8, 56, 764, 190);
  fmTopicMes1.ElTree1.OnSelect = Guard([this] { ItemFocused(); });
  PutMessageLabel(textLabel_, box, W("Текст сообщения"), 8, 254, 300);
  Memo1.SetParentWindow(box);
  Memo1.SetBounds(8, 272, 764, 150);
  Memo1.SetReadOnly(true);
  Memo1.SetScrollBars(platform::TMemoControl::ssVertical);
  Memo1.Show();
  SpeedButRead = &AddButton(W("Прочитать"), 8, 430, 100, 25, mrNone);
  SpeedButRead->OnClick = Guard([this] { SpeedButReadClick(); });
  SpeedButRead->SetEnabled(false);
}

void TfrmMessage::FormShow() { fmTopicMes1.LoadMessages(user_); }

const TListRow* TfrmMessage::FocusedRow() const {
  const int i = fmTopicMes1.ElTree1.ItemIndex();
  if (i < 0) return nullptr;
  const TListRow& row = fmTopicMes1.ElTree1.Rows[static_cast<size_t>(i)];
  return row.Cells.size() >= 7 ? &row : nullptr;
}

void TfrmMessage::ItemFocused() {
  Memo1.SetText("");
  const TListRow* row = FocusedRow();
  SpeedButRead->SetEnabled(row != nullptr);
  if (!row) return;
  auto q = MessageQuery();
  q->SetSQL({"select n.NOTIFY, n.FILE_", "from NOTIFICATIONS n, NOTIFY_ADDRESS na", "where na.ID = n.ID",
             "    and na.TO_USER = :TO_USER", "    and n.ID = :ID"});
  q->ParamByName("TO_USER").AsString(user_);
  q->ParamByName("ID").AsInteger(std::stoll(row->Cells[6]));
  q->Open();
  const std::string text = q->Eof() ? std::string() : q->FieldByName("NOTIFY").AsString();
  Memo1.SetText(text.empty() ? std::string("No message") : text);
}

void TfrmMessage::SpeedButReadClick() {
  const int i = fmTopicMes1.ElTree1.ItemIndex();
  const TListRow* row = FocusedRow();
  if (!row) return;
  auto q = MessageQuery();
  q->SetSQL({"execute procedure SET_NOTIFY_DATE('READ',:ID,:TO_USER)"});
  q->ParamByName("ID").AsInteger(std::stoll(row->Cells[6]));
  q->ParamByName("TO_USER").AsString(user_);
  q->ExecSQL();
  TfmTopicMes::ShowRead(fmTopicMes1.ElTree1.Rows[static_cast<size_t>(i)], true);
  fmTopicMes1.ElTree1.Invalidate();
}

void TfrmMessage::ToolButResClick() {
  fmTopicMes1.ElTree1.Rows.clear();
  fmTopicMes1.ElTree1.SetItemIndex(-1);
  fmTopicMes1.LoadMessages(user_);
  ItemFocused();
}

void TfrmMessage::ToolButDelClick() {
  const int i = fmTopicMes1.ElTree1.ItemIndex();
  const TListRow* row = FocusedRow();
  if (!row) return;
  auto q = MessageQuery();
  q->SetSQL({"execute procedure SET_NOTIFY_DATE('DELETE',:ID,:TO_USER)"});
  q->ParamByName("ID").AsInteger(std::stoll(row->Cells[6]));
  q->ParamByName("TO_USER").AsString(user_);
  q->ExecSQL();
  fmTopicMes1.ElTree1.Rows.erase(fmTopicMes1.ElTree1.Rows.begin() + i);
  fmTopicMes1.ElTree1.SetItemIndex(-1);
  fmTopicMes1.ElTree1.Changed();
  ItemFocused();
}

void TfrmMessage::ToolButNewMesClick() {
  TfrmSendMes send;
  send.FromUser = user_;
  send.ShowModal();
}

void TfrmMessage::ToolButReplyClick() {
  const TListRow* row = FocusedRow();
  if (!row) return;
  TfrmSendMes send;
  send.FromUser = user_;
  send.ReplyAuthorName = row->Cells[1];
  send.ReplyTo = row->Cells[4];
  send.ReplySubj = row->Cells[0];
  send.ReplyText = Memo1.Text();
  send.ReplyDate = row->Cells[2];
  send.ShowModal();
}

void TfrmMessage::ToolButSaveClick() {
  const TListRow* row = FocusedRow();
  if (!row) return;
  platform::TFileDialogRequest r;
  r.Save = true;
  r.Title = W("Сохранить сообщение");
  r.Filter = W("Текстовые сообщения (*.txt)|*.txt");
  r.DefaultExt = "txt";
  r.InitialDir = platform::ExecutableFolder();
  r.Options |= platform::OFN_OVERWRITEPROMPT;
  const std::optional<std::string> file = platform::RunFileDialog(r);
  if (!file) return;
  std::string text = W("Тема сообщения: ") + row->Cells[0] + ".\r\n" + W("Автор сообщения: ") + row->Cells[4] + ", " +
                     row->Cells[2] + ".\r\n\r\n";
  for (const std::string& line : Memo1.Lines()) text += line + "\r\n";
  std::ofstream out(platform::NativePath(*file), std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw TCallFailure("the message cannot be saved to " + *file);
}

void TfrmMessage::SendKey(std::uint16_t vk, unsigned, char) {
  if (vk == platform::VK_ESCAPE) return SetModalResult(mrCancel);
  if (fmTopicMes1.ElTree1.HandleKey(vk)) ItemFocused();
}

bool TfrmMessage::PressOwn(const std::string& caption) {
  for (size_t i = 0; i < fmTopicMes1.ElTree1.Rows.size(); ++i)
    if (fmTopicMes1.ElTree1.Rows[i].Cells[0] == caption) {
      fmTopicMes1.ElTree1.SetItemIndex(static_cast<int>(i));
      ItemFocused();
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- the send dialog

TfrmSendMes::TfrmSendMes() {
  form_.SetCaption(W("Новое сообщение"));
  form_.SetBounds(0, 0, 580, 420);
  platform::TNativeWindow* box = form_.ScrollBox();
  PutMessageLabel(subjLabel_, box, W("Тема:"), 8, 12, 44);
  EditSubj.SetParentWindow(box);
  EditSubj.SetBounds(54, 8, 286, 23);
  EditSubj.SetMaxLength(250);
  EditSubj.Show();
  Memo1.SetParentWindow(box);
  Memo1.SetBounds(8, 38, 332, 334);
  Memo1.SetMaxLength(32000);
  Memo1.SetScrollBars(platform::TMemoControl::ssVertical);
  Memo1.Show();
  PutMessageLabel(usersLabel_, box, W("Пользователи"), 350, 12, 200);
  UserTree.Place(box, 350, 30, 222, 342);
  UserTree.edFind.Show();
  UserTree.Tree.OnCheck = [this](int item) { PropagateCheck(item); };
  AddButton(W("Отправить "), 8, 382, 100, 25, mrNone).OnClick = [this] { SpeedButSendClick(); };
}

TfrmSendMes::~TfrmSendMes() { platform::KillTimers(this); }

void TfrmSendMes::FormShow() {
  if (const std::string session = SessionUserCode(); !session.empty()) FromUser = session;
  if (FillOnShow) UserTree.Fill(SessionUserList());
  for (int i = 0; i < UserTree.Count(); ++i) {
    TListRow& row = UserTree.Tree.Rows[static_cast<size_t>(i)];
    if (!ReplyAuthorName.empty() && row.Cells[0] == ReplyAuthorName) {
      row.Checked = true;
      UserTree.Focus(i);
    }
    row.HasCheck = true;
    row.CheckEnabled = true;
  }
  UserTree.Tree.Invalidate();
  Timer1Timer();
  platform::SetTimer(this, 1, 10000, [this] { Timer1Timer(); });
  if (!ReplyTo.empty()) {
    EditSubj.SetText("Re:" + ReplySubj);
    std::vector<std::string> lines = {W("Автор сообщения: ") + ReplyTo + ", " + ReplyDate + "."};
    Memo1.SetText(ReplyText);
    for (const std::string& l : Memo1.Lines()) lines.push_back(l);
    for (std::string& l : lines) l = ">> " + l;
    lines.insert(lines.begin(), 2, std::string());
    Memo1.SetLines(lines);
  }
}

void TfrmSendMes::SetCheck(int item, bool on) { UserTree.Tree.Rows[static_cast<size_t>(item)].Checked = on; }

void TfrmSendMes::PropagateCheck(int item) {
  const bool on = UserTree.Tree.Rows[static_cast<size_t>(item)].Checked;
  const std::function<void(int)> down = [&](int parent) {
    for (int child : UserTree.Children(parent))
      if (UserTree.Tree.Rows[static_cast<size_t>(child)].CheckEnabled) {
        SetCheck(child, on);
        down(child);
      }
  };
  down(item);
  if (!on && UserTree.Parent(item) >= 0) SetCheck(UserTree.Parent(item), false);
  UserTree.Tree.Invalidate();
}

void TfrmSendMes::ShowResult(int code) {
  static const char* const texts[] = {"", "Не заполнены тема сообщения.", "Не выбран ни один адресат.",
                                      "Не удалось отправить сообщение.", "Сообщение отправлено."};
  if (code < 1 || code > 4) return;
  platform::MessageBox(W(texts[code]), ModuleCaption(),
                       platform::MB_OK | (code == 3 ? platform::MB_ICONWARNING : platform::MB_ICONINFORMATION));
}

void TfrmSendMes::SpeedButSendClick() {
  if (EditSubj.Text().empty()) return ShowResult(1);
  int recipients = 0;
  try {
    auto q = MessageQuery();
    q->SetSQL({"select ID_ from SEND_NOTIFY_TO_USER(:ID, :FROM_USER, :NOTIFY, :SUBJ, :TO_USER, :FILE_)"});
    int64_t id = 0;
    for (int i = 0; i < UserTree.Count(); ++i) {
      const TUser* u = UserTree.ItemUser(i);
      if (!u->IsUser() || !UserTree.Tree.Rows[static_cast<size_t>(i)].Checked) continue;
      q->ParamByName("ID").AsInteger(recipients == 0 ? 0 : id);
      q->ParamByName("FROM_USER").AsString(FromUser);
      q->ParamByName("NOTIFY").AsString(Memo1.Text());
      q->ParamByName("SUBJ").AsString(EditSubj.Text());
      q->ParamByName("TO_USER").AsString(u->GetKod());
      q->ParamByName("FILE_").Clear();
      q->Open();
      id = q->Eof() ? 0 : q->FieldByName("ID_").AsInteger();
      q->Close();
      ++recipients;
    }
  } catch (const std::exception&) {
    return ShowResult(3);
  }
  ShowResult(recipients == 0 ? 2 : 4);
}

void TfrmSendMes::Timer1Timer() {
  try {
    auto q = MessageQuery();
    q->SetSQL({"select KOD_USER from LOGINED_USERS where KOD_USER=:KOD_USER"});
    for (int i = 0; i < UserTree.Count(); ++i) {
      const TUser* u = UserTree.ItemUser(i);
      if (!u->IsUser()) continue;
      q->ParamByName("KOD_USER").AsString(u->GetKod());
      q->Open();
      const bool in = !q->Eof();
      q->Close();
      if (in)
        UserTree.SetItemImage(i);
      else
        UserTree.Tree.Rows[static_cast<size_t>(i)].Image = imgOffline;
    }
    UserTree.Tree.Invalidate();
  } catch (const std::exception&) {
  }
}

bool TfrmSendMes::PressOwn(const std::string& caption) {
  if (caption == W("Отправить")) return Press(W("Отправить "));
  for (int i = 0; i < UserTree.Count(); ++i)
    if (UserTree.Tree.Rows[static_cast<size_t>(i)].Cells[0] == caption) {
      UserTree.Focus(i);
      UserTree.Tree.Toggle(i);
      return true;
    }
  return false;
}

void TfrmSendMes::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (vk == platform::VK_TAB) {
    keysToSubject_ = !keysToSubject_;
    return;
  }
  if (vk == platform::VK_ESCAPE) return SetModalResult(mrCancel);
  if (keysToSubject_)
    EditSubj.SendKey(vk, shift, ansi);
  else
    Memo1.SendKey(vk, shift, ansi);
}

}  // namespace kv::planning

using namespace kv::planning;
namespace platform = kv::platform;

namespace {
std::string CallerAlias(int32_t handle) { return ProjectAliasOf(handle); }
}  // namespace

KV_EXPORT void MessageManager(int32_t handle) {
  GuardedVoid([&] {
    TProjectCall call(CallerAlias(handle));
    // The session's user: a KOD_USER of the caller's naming someone else counts for nothing.
    const std::string user = SessionUserCode();
    if (user.empty()) throw TCallFailure("no user is logged in");
    call.DM().dbProject.Open();
    TfrmMessage form(user);
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    form.ShowModal();
  });
}

KV_EXPORT void CheckNewMessage(int32_t handle) {
  GuardedVoid([&] {
    int count = 0;
    {
      TProjectCall call(CallerAlias(handle));
      const std::string user = SessionUserCode();
      if (user.empty()) return;
      call.DM().dbProject.Open();
      count = UnreadMessageCount(user);
    }
    if (count > 0 &&
        platform::MessageBox(W("Для вас найдены непрочитанные сообщения.\rОткрыть инспектор сообщений?"), ModuleCaption(),
                             platform::MB_YESNO | platform::MB_ICONINFORMATION) == platform::IDYES)
      MessageManager(handle);
  });
}

KV_EXPORT void SendMess(const char* alias, const char* subject, const char* text) {
  try {
    TProjectCall call(InText(alias));
    call.DM().dbProject.Open();
    TfrmSendMes form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    form.EditSubj.SetText(InText(subject));
    form.Memo1.SetText(InText(text));
    form.ShowModal();
  } catch (...) {
    // Failures are swallowed, as the program expects.
  }
}
