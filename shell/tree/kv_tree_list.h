#pragma once
// TKvTreeList: the trees of a running program by TreeID, in creation order, with the
// active one. The list holds one interface reference of each tree; outside holders may keep
// a tree alive after the list let go of it.
#include <cstdint>
#include <vector>

#include "shell/tree/kv_tree.h"

namespace kv {

class TKvTreeList {
 public:
  explicit TKvTreeList(TTreeErrorProc errorProc) : ErrorProc(errorProc) {}
  ~TKvTreeList();
  TKvTreeList(const TKvTreeList&) = delete;
  TKvTreeList& operator=(const TKvTreeList&) = delete;

  // The descriptor's DataSize is set here; a RECORD descriptor's record type is taken over.
  TKvTree* NewTree(int32_t treeId, TKvTreeDataType type);
  // -1: the active tree; else the first of that TreeID.
  TKvTree* FindTree(int32_t treeId) const;
  TKvTree* SetActive(int32_t treeId);
  void DestroyTree(int32_t treeId);
  int32_t FreeTreeId();
  int32_t Count() const { return Last + 1; }

  int32_t Last = -1;
  int32_t Capacity = 1;
  std::vector<TKvTree*> Items;
  TKvTree* Active = nullptr;
  TTreeErrorProc ErrorProc = nullptr;

 private:
  void Remove(int32_t slot);
};

}  // namespace kv
