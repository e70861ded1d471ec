/*
 * Flattens the user list into indented rows and searches them by the start of the name. Rows and
 * parents_ run in parallel: entry i of parents_ is the row index of row i's parent, or -1 at the
 * top, so both must be cleared and inserted into together. Rows hold plain pointers to the listed
 * users, so the list must outlive the filled tree. Both search paths end in FindFrom, which moves
 * the focus that the next search starts from.
 */
#include "planning/dialogs/user_tree.h"

#include "planning/dialogs/dialog_texts.h"
#include "planning/metadata/users.h"
#include "platform/ansi_text.h"
#include "platform/message_box.h"

namespace kv::planning {

TUserTree::TUserTree() {
  Tree.ShowHeader = false;
  Tree.GroupImages = true;
  btFind.SetCaption(W("Искать дальше"));
  btFind.OnClick = [this] { btFindClick(); };
  edFind.Events.KeyPress = [this](char& ansi) {
    // The cast keeps letters above 127 from turning negative where char is signed, so they search
    // too; control characters such as Backspace start no search.
    if (static_cast<unsigned char>(ansi) >= ' ') edFindKeyPress(ansi);
  };
}

void TUserTree::Place(platform::TNativeWindow* parent, int left, int top, int width, int height) {
  edFind.SetParentWindow(parent);
  edFind.SetBounds(left, top, width - 104, 22);
  btFind.SetParentWindow(parent);
  btFind.SetBounds(left + width - 100, top, 100, 22);
  Tree.SetParentWindow(parent);
  Tree.SetBounds(left, top + 26, width, height - 26);
}

void TUserTree::Fill(const TUserList* list) {
  Tree.Rows.clear();
  parents_.clear();
  if (list) {
    for (int32_t i = 0; i < list->Count(); ++i) {
      const TUser* u = list->GetUser(i);
      // An entry that belongs to a workplace group is skipped at the top because AddMembers puts
      // it below that group; one listed in two such groups gets a row under each.
      bool inWorkplace = false;
      if (u->Groups)
        for (int32_t g = 0; g < u->Groups->Count(); ++g)
          if (u->Groups->GetUser(g)->UserType == ukRM) inWorkplace = true;
      if (inWorkplace) continue;
      if (u->UserType == ukRM)
        AddMembers(AddItem(-1, u), u);
      else if (u->UserType != ukRole)
        AddItem(-1, u);
    }
  }
  Tree.Changed();
}

void TUserTree::AddMembers(int item, const TUser* group) {
  if (!group->SubUsers) return;
  for (int32_t i = 0; i < group->SubUsers->Count(); ++i) {
    const TUser* m = group->SubUsers->GetUser(i);
    if (m->UserType == ukRM)
      AddMembers(AddItem(item, m), m);
    else if (m->IsUser())
      AddItem(item, m);
  }
}

int TUserTree::AddItem(int parent, const TUser* entry) {
  // Items go in the order of the tree (each below its parent's earlier children), so a new
  // last child stands after the parent's whole subtree.
  int at = Count();
  // With rows A, A's child and B, a new child of A starts at 1, passes the existing child and
  // lands at 2, moving B to 3.
  if (parent >= 0) {
    at = parent + 1;
    const auto below = [&](int i) {
      for (int p = parents_[static_cast<size_t>(i)]; p >= 0; p = parents_[static_cast<size_t>(p)])
        if (p == parent) return true;
      return false;
    };
    while (at < Count() && below(at)) ++at;
  }
  TListRow row;
  row.Cells = {entry->GetName()};
  row.Data = reinterpret_cast<std::intptr_t>(entry);
  row.Level = parent >= 0 ? Tree.Rows[static_cast<size_t>(parent)].Level + 1 : 0;
  row.Bold = entry->IsGroup();
  // Parent indexes at or past the insertion point move down by one with their rows; the new row's
  // own parent always lies before it and stays valid.
  for (int& p : parents_)
    if (p >= at) ++p;
  Tree.Rows.insert(Tree.Rows.begin() + at, row);
  parents_.insert(parents_.begin() + at, parent);
  SetItemImage(at);
  return at;
}

const TUser* TUserTree::ItemUser(int item) const {
  if (item < 0 || item >= Count()) return nullptr;
  return reinterpret_cast<const TUser*>(Tree.Rows[static_cast<size_t>(item)].Data);
}

void TUserTree::SetItemImage(int item) {
  const TUser* u = ItemUser(item);
  if (!u) return;
  if (u->IsUser()) Tree.Rows[static_cast<size_t>(item)].Image = imgUser;
  if (u->IsGroup()) Tree.Rows[static_cast<size_t>(item)].Image = imgGroup;
  Tree.Invalidate();
}

std::vector<int> TUserTree::Children(int item) const {
  std::vector<int> out;
  for (int i = 0; i < Count(); ++i)
    if (parents_[static_cast<size_t>(i)] == item) out.push_back(i);
  return out;
}

void TUserTree::Focus(int item) {
  Tree.SetItemIndex(item);
  if (Tree.OnSelect) Tree.OnSelect();
}

// The search includes the start row, and a negative start means row 0. Empty text matches the
// first row tried.
int TUserTree::FindFrom(int start, const std::string& text) {
  const std::string wanted = platform::AnsiUpperCase(text);
  for (int i = start < 0 ? 0 : start; i < Count(); ++i) {
    const std::string name = platform::AnsiUpperCase(ItemUser(i)->GetName());
    if (name.compare(0, wanted.size(), wanted) == 0) {
      Focus(i);
      return i;
    }
  }
  return -1;
}

// The typed character is not in the edit's text yet, so it is appended here. Starting at the
// focused row keeps the focus there while a longer prefix still fits.
void TUserTree::edFindKeyPress(char typed) { FindFrom(Focused(), edFind.Text() + typed); }

void TUserTree::btFindClick() {
  const int focused = Focused();
  if (focused < 0) return;
  const std::string text = edFind.Text();
  // The search goes on below the focused row so that a repeated click moves forward; on the last
  // row it goes straight to the question about starting over.
  if (focused + 1 < Count() && FindFrom(focused + 1, text) >= 0) return;
  const std::string quoted = "\"" + text + "\"";
  if (platform::MessageBox(quoted + W(" больше не найдено. Искать сначала?"), ModuleCaption(), platform::MB_OKCANCEL) !=
      platform::IDOK)
    return;
  if (FindFrom(0, text) < 0) platform::MessageBox(quoted + W(" больше не найдено."), ModuleCaption(), platform::MB_OK);
}

// The result tells whether the code was found, not whether a row has focus: on a miss the old
// focus stays, or the first row gets it if there was none, and -1 is returned.
int TUserTree::LocateUser(const std::string& code) {
  int found = -1;
  for (int i = 0; i < Count() && found < 0; ++i)
    if (ItemUser(i)->GetKod() == code) found = i;
  if (found >= 0) Focus(found);
  if (Focused() < 0 && Count() > 0) Focus(0);
  return found;
}

}  // namespace kv::planning
