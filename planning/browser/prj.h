#pragma once
// The project manager: TfrmPrj, a modal window over the project database with the main object
// tree and the recycle bin on the left, and on the right the property editor, what the focused
// object consists of, where it is used and its journal; the name dialog TfrmPrjName through
// which objects are created, copied and renamed. Prj (prj_exports.cpp) shows it and writes the
// opened object and the objects above it into the caller's structure.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "planning/browser/obj_list.h"
#include "planning/browser/obj_prop.h"
#include "planning/common/modal_window.h"
#include "platform/check_control.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"
#include "platform/popup_menu.h"

namespace kv::planning {

class TfrmPrjName : public TModalWindow {
 public:
  TfrmPrjName();
  ~TfrmPrjName() override;

  void Button1Click();
  void Button2Click();
  void CheckBoxLinkClick();
  void cbLinkNameChange();
  void FormShow();
  // Refuses ", ' and ~ (with a beep).
  static void edKodKeyPress(char& c);
  // A link prepared for the object being created lets go (freed).
  void FreePreparedLink();

  platform::TLabelControl lbKod, lbName, lbLinkName;
  platform::TEditControl edKod, edName;
  platform::TCheckControl CheckBoxLink{platform::ckCheckBox};
  platform::TComboBoxControl cbLinkName;
  std::vector<TTPLink*> LinkKinds;  // the data of cbLinkName's entries
  TfrmObjProp ObjProp2;
  TTPObject* ParentObject = nullptr;
  bool Creating = false;
  bool LinkVisible = true;
  TTPObjectLink* PreparedLink = nullptr;  // owned until the link is stored

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  void Shown() override { FormShow(); }

 private:
  bool kodFocused_ = true;
};

class TfrmPrj : public TModalWindow {
 public:
  TfrmPrj();
  ~TfrmPrj() override;

  // The window as Prj shows it: FormCreate's settings, the frames filled.
  void FormCreate();
  void FormClose();
  // The tags of the pages: left 1 "Проекты", 2 "Корзина"; right 3, 1, 2, 5.
  void SetLeftPage(int tag);
  void SetRightPage(int tag);
  int LeftPage() const { return leftPage_; }
  int RightPage() const { return rightPage_; }
  void ShowJournalPage(bool show);

  void FollowFocus();
  void ShowComposition(TTPObject* object);
  void ShowOwners(TTPObject* object);
  void ShowJournal(TTPObject* object);
  void PlaceSplitButton();
  // Hides the right side (its width kept) or shows it again.
  void ButSplitClick();
  int LeftWidth() const { return leftWidth_; }

  // The operations.
  void ToolButOpenClick();
  void CreateObject(TTPClass* tpClass);
  void CreateObjClick();
  void pasteObjClick();
  void ToolButRenClick();
  void ToolButDelClick();
  void ToolButRestoreClick();
  void ToolButUpLevelClick();
  void ToolButLinkClick();
  void PopupMenuNewPopup();
  void popNewLinkPopup();
  void WriteLog(int action, const TTPObject& object);
  // What shows an object or a link that is about to be freed lets go of it (nullptr: of every
  // object of the frames).
  void ForgetObject(TTPObject* object);
  void ForgetLink(TTPObjectLink* link);

  TObjList ObjList1, ObjList3, ObjList2, ForwardLinks;
  TfrmObjProp ObjProp1;
  std::unique_ptr<TfrmPrjName> NameDialog;
  platform::TLabelControl lbLinkCount;
  TBrowserTree DBGridEh1;  // the journal
  platform::TPopupMenu PopupMenuNew, popNewLink;
  // The user of the session: written into the journal.
  std::string SessionUser;
  std::string UserIni;
  int WindowState = 0;
  // The item chosen when the window closed with OK.
  TTPObjectItem* Opened() const { return ObjList1.FocusedObjectItem(); }

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override;
  void Shown() override;

 private:
  void Layout();
  void Info(const std::string& text);
  void Warning(const std::string& text);
  // The name dialog's loop: false when cancelled (after Yes has gone to the existing object).
  bool AskCodeAndName(TTPClass* tpClass, std::string& kod, std::string& name, uint8_t& showKod);
  void GoToExisting(TTPClass* tpClass, const std::string& kod, bool inBin);
  void ReloadBin();
  TTPClassItem* ClassItemOf(TTPClass* tpClass);
  int leftPage_ = 1, rightPage_ = 3;
  bool journalShown_ = true;
  int savedWidth_ = 0;
  int leftWidth_ = 520;
  platform::TButtonControl* Button(const char* name);
  std::vector<std::pair<std::string, std::unique_ptr<platform::TButtonControl>>> named_;
};

}  // namespace kv::planning
