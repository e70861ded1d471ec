#pragma once
// Messages between users through the project database: the inspector "Инспектор сообщений"
// (the session's user's messages: read, reply, save, delete) and "Новое сообщение" with the
// user tree, whose users without an open session are marked every 10 seconds.
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "planning/dialogs/column_list.h"
#include "planning/dialogs/user_tree.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"
#include "platform/memo_control.h"

namespace kv::planning {

struct TMessageRow {
  std::string ID, FROM_USER, FROM_DATE, SUBJ, NAME_USER;
  bool Read = false;
};

// The session user's messages not deleted, as the inspector lists them.
std::vector<TMessageRow> LoadMessageRows(const std::string& user);
// Unread addresses of the user that are not deleted either.
int UnreadMessageCount(const std::string& user);

class TfmTopicMes {
 public:
  TfmTopicMes();
  void LoadMessages(const std::string& user);
  void Append(const std::vector<TMessageRow>& rows);
  static void ShowRead(TListRow& row, bool read);
  TColumnList ElTree1;
};

class TfrmMessage : public TModalWindow {
 public:
  explicit TfrmMessage(std::string user);
  void FormShow();
  void ItemFocused();
  void SpeedButReadClick();
  void ToolButResClick();
  void ToolButNewMesClick();
  void ToolButReplyClick();
  void ToolButDelClick();
  void ToolButSaveClick();
  TfmTopicMes fmTopicMes1;
  platform::TMemoControl Memo1;
  platform::TButtonControl* SpeedButRead = nullptr;

 protected:
  bool PressOwn(const std::string& caption) override;
  void Shown() override { FormShow(); }
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &fmTopicMes1.ElTree1; }

 private:
  const TListRow* FocusedRow() const;
  std::string user_;
  platform::TLabelControl listLabel_, textLabel_;
};

class TfrmSendMes : public TModalWindow {
 public:
  TfrmSendMes();
  ~TfrmSendMes() override;
  void FormShow();
  void PropagateCheck(int item);
  void SpeedButSendClick();
  void Timer1Timer();
  void ShowResult(int code);

  std::string FromUser, ReplyAuthorName, ReplyTo, ReplySubj, ReplyText, ReplyDate;
  platform::TEditControl EditSubj;
  platform::TMemoControl Memo1;
  TUserTree UserTree;
  // Fills the tree without showing the dialog (FormShow does it when shown).
  bool FillOnShow = true;

 protected:
  bool PressOwn(const std::string& caption) override;
  void Shown() override { FormShow(); }
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;

 private:
  void SetCheck(int item, bool on);
  platform::TLabelControl subjLabel_, usersLabel_;
  bool keysToSubject_ = true;
};

}  // namespace kv::planning
