#pragma once
// Tree views: tree controls showing trees of the module, numbered by the program's view
// index. A view sits on the console only while it is filled, refreshed or shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/tree/kv_tree.h"
#include "shell/tree/long_int_cache.h"
#include "shell/tree/tree_view_control.h"

namespace kv {

class TTreeOperands;

struct TTreeViewEntry {
  int32_t ViewIndex = -1;
  std::string TextField;
  std::string ImageField;
  std::unique_ptr<TTreeViewControl> Tree;
  // NodeID -> position in Items, the item of that node in the control.
  TLongIntCache ItemMap{1000};
  std::vector<platform::TTreeNode*> Items;

  platform::TTreeNode* ItemOf(TNodeID node);
};

class TKvTreeViewList {
 public:
  explicit TKvTreeViewList(TTreeErrorProc errorProc) : ErrorProc(errorProc) {}

  // Nil (error 24) when the index is in use.
  TTreeViewControl* AddView(int32_t viewIndex);
  TTreeViewControl* FindView(int32_t viewIndex);
  TTreeViewEntry* Entry(int32_t viewIndex);
  TLongIntCache* ItemMap(int32_t viewIndex);
  std::string TextField(int32_t viewIndex);
  std::string ImageField(int32_t viewIndex);
  void SetTextField(int32_t viewIndex, const std::string& name);
  void SetImageField(int32_t viewIndex, const std::string& name);
  void DeleteView(int32_t viewIndex);
  int32_t FreeIndex() const;
  int32_t Count() const { return Last + 1; }

  TLongIntCache IndexMap{5};
  std::vector<std::unique_ptr<TTreeViewEntry>> Entries;
  int32_t Capacity = 5;
  int32_t Last = -1;
  int32_t GrowBy = 5;
  TTreeErrorProc ErrorProc = nullptr;

 private:
  void Reindex();
};

// The offset in a record block of the named field of kind 0 or 1; -1 otherwise.
int32_t TreeFieldOffset(const TKvTree& tree, const std::string& name);
// Fills the view's control from the tree (also on refresh).
void FillTreeView(TTreeViewEntry& entry, TKvTree& tree, int32_t textOffset, int32_t imageOffset);

// TREEVIEW: view index, sub-command cell, then what the sub-command reads.
double TreeViewStatement(TTreeOperands& in);

// Runs a program subroutine with two numbers as its arguments to its end, the bus of the
// statement that runs, the error byte and its text put back afterwards.
void TreeCallSubroutine(const std::string& name, double previous, double current);
// What a view's CALLBACK runs (TreeCallSubroutine; tests may put another in its place, nil
// puts it back).
using TTreeCallback = void (*)(const std::string& name, double previous, double current);
TTreeCallback SetTreeCallback(TTreeCallback callback);

}  // namespace kv
