#pragma once
// The tree of users and groups that the message, login and user dialogs show: workplace groups
// with their members below them, users and other entries at the top, role groups left out; a
// search edit with a prefix search that ignores letter case.
#include <string>
#include <vector>

#include "planning/dialogs/column_list.h"
#include "platform/button_control.h"
#include "platform/edit_control.h"

namespace kv::planning {

class TUser;
class TUserList;

class TUserTree {
 public:
  TUserTree();
  // On `parent` (a form's client area), in the rectangle given.
  void Place(platform::TNativeWindow* parent, int left, int top, int width, int height);

  void Fill(const TUserList* list);
  void AddMembers(int item, const TUser* group);
  int AddItem(int parent, const TUser* entry);
  const TUser* ItemUser(int item) const;
  void SetItemImage(int item);
  int FindFrom(int start, const std::string& text);
  int LocateUser(const std::string& code);
  int Parent(int item) const { return item >= 0 && item < Count() ? parents_[static_cast<size_t>(item)] : -1; }
  int Count() const { return static_cast<int>(Tree.Rows.size()); }
  int Focused() const { return Tree.ItemIndex(); }
  void Focus(int item);
  std::vector<int> Children(int item) const;

  void edFindKeyPress(char typed);
  void btFindClick();

  platform::TEditControl edFind;
  platform::TButtonControl btFind;
  TColumnList Tree;

 private:
  std::vector<int> parents_;
};

}  // namespace kv::planning
