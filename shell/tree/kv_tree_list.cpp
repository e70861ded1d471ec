/*
 * Keeps the running program's trees in creation order in Items, with Last as the highest slot.
 * NewTree sizes the descriptor, takes the list's reference and makes the tree active. Every
 * removal, from DestroyTree or the destructor, goes through Remove, which keeps Items, Last and
 * Active in step.
 */
#include "shell/tree/kv_tree_list.h"

#include <algorithm>
#include <memory>

#include "runtime/model/rec.h"
#include "shell/tree/tree_texts.h"
#include "errors/tree.h"

namespace kv {

TKvTreeList::~TKvTreeList() {
  while (Last >= 0) Remove(0);
}

TKvTree* TKvTreeList::NewTree(int32_t treeId, TKvTreeDataType type) {
  // Holds the record type while Rebuild and FieldSize run, so a throw there frees it.
  std::unique_ptr<TRec> record(type.RecordType);
  switch (type.DataType) {
    case kTreeReal: type.DataSize = 8; break;
    case kTreeInteger:
    case kTreeString: type.DataSize = 4; break;
    case kTreeRecord:
      if (record && type.RecordDescriptor) {
        record->Rebuild();
        type.DataSize = record->FieldSize(type.RecordDescriptor);
      }
      break;
    default: break;
  }
  type.RecordType = record.release();
  auto* tree = new TKvTree(treeId, ErrorProc, type, this);
  tree->Interface()->AddRef();
  // Starting from 1, the second tree makes Capacity 2 and the third makes it 4.
  if (Last + 1 >= Capacity) Capacity *= 2;
  Items.push_back(tree);
  ++Last;
  Active = tree;
  return tree;
}

TKvTree* TKvTreeList::FindTree(int32_t treeId) const {
  if (treeId == -1) return Active;
  for (TKvTree* t : Items)
    if (t->TreeID == treeId) return t;
  return nullptr;
}

TKvTree* TKvTreeList::SetActive(int32_t treeId) {
  if (treeId == -1) return Active;
  TKvTree* t = FindTree(treeId);
  if (t) Active = t;
  return t;
}

// The tree leaves Items and Active before ReleaseFromList runs, so an OnRelease handler can't find
// it here any more.
void TKvTreeList::Remove(int32_t slot) {
  TKvTree* tree = Items[static_cast<size_t>(slot)];
  Items.erase(Items.begin() + slot);
  --Last;
  if (tree == Active) Active = nullptr;
  tree->ReleaseFromList();
}

void TKvTreeList::DestroyTree(int32_t treeId) {
  TKvTree* tree = FindTree(treeId);
  if (!tree) {
    // With -1 and no active tree nothing is reported.
    if (treeId != -1 && ErrorProc) ErrorProc(err::tree::TreeNotFound, {});
    return;
  }
  Remove(static_cast<int32_t>(std::find(Items.begin(), Items.end(), tree) - Items.begin()));
}

int32_t TKvTreeList::FreeTreeId() {
  std::vector<bool> used(65536, false);
  for (TKvTree* t : Items)
    if (t->TreeID >= 1 && t->TreeID <= 65535) used[static_cast<size_t>(t->TreeID)] = true;
  for (int32_t i = 1; i <= 65535; ++i)
    if (!used[static_cast<size_t>(i)]) return i;
  if (ErrorProc) ErrorProc(err::tree::BadOperand, treetext::kTxtNoFreeTreeId);
  return -2;
}

}  // namespace kv
