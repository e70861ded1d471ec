#pragma once
// Logging in: the workplace list GET_RM_LIST() gives (cells separated by chr(1), four to a
// workplace: name, two cells this module does not read, type), the workplace chooser, and
// "Вход в систему" with the user tree and the password.
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "planning/dialogs/column_list.h"
#include "planning/dialogs/user_tree.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"

namespace kv::planning {

class TMemoryTable {
 public:
  virtual ~TMemoryTable() = default;
  void CreateFromText(const std::string& text);
  static void SplitCells(const std::string& text, char separator, std::vector<std::string>& list);
  virtual int ColumnCount() const = 0;
  std::string FirstCell(int row) const;
  std::string Text;
  std::vector<std::string> Cells;
  int RowCount = 0;
};

class TRMTable : public TMemoryTable {
 public:
  int ColumnCount() const override { return 4; }
  int RowType(int row) const;
};

class TfrmRMList : public TModalWindow {
 public:
  TfrmRMList();
  TColumnList ElTree1;

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &ElTree1; }
};

// The workplaces of the type into the list; whether `current` is one of them (then selected).
bool FillWorkplaceList(TfrmRMList& form, const std::string& list, int type, int current);

class TfrmLogin : public TModalWindow {
 public:
  TfrmLogin();
  void UserTreeTreeItemFocused();
  void btOkClick();
  void Arrange();
  // Keeps the focused user and the size in IniFile's section "Login", whichever way it closed.
  void FormClose();
  TUserTree UserTree;
  platform::TEditControl edPassword;
  platform::TButtonControl* btOk = nullptr;
  std::string ApplName;
  int32_t RMId = -1, RMType = 0;
  // Where FormClose keeps the user and the size; empty: nowhere.
  std::string IniFile;

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &UserTree.Tree; }
  void Shown() override { edPassword.SetFocus(); }

 private:
  platform::TLabelControl userLabel_, passwordLabel_;
  platform::TButtonControl* btCancel_ = nullptr;
};

}  // namespace kv::planning
