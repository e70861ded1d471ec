/*
 * Keeps two plain pointers to the tree and view lists, which TreeDispatch sets on start and nulls
 * before it frees the lists, and gives outside callers a tree through QueryInterface, or false
 * while there is no list.
 */
#include "shell/tree/tree_exports.h"

#include "shell/tree/kv_tree_list.h"
#include "shell/tree/tree_state.h"

namespace kv {
namespace {
TKvTreeList* gTrees = nullptr;
TKvTreeViewList* gViews = nullptr;
}  // namespace

TKvTreeList* TreeList() { return gTrees; }
TKvTreeViewList* TreeViewList() { return gViews; }
void SetTreeLists(TKvTreeList* trees, TKvTreeViewList* views) {
  gTrees = trees;
  gViews = views;
}

}  // namespace kv

KV_EXPORT bool QEL_GetTree(int32_t treeId, kv::IKvTree** tree) {
  if (!tree) return false;
  *tree = nullptr;
  kv::TKvTreeList* list = kv::TreeList();
  kv::TKvTree* t = list ? list->FindTree(treeId) : nullptr;
  if (!t) return false;
  void* out = nullptr;
  if (t->QueryInterface(kv::IID_IKvTree, &out) != kv::platform::S_OK) return false;
  *tree = static_cast<kv::IKvTree*>(out);
  return true;
}
