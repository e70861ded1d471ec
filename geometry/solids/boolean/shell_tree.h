#pragma once
// Shell trees in memory: the Boolean operations load an operand's node records into linked
// nodes, copy and rearrange them, and store the result as fresh node records. Levels alternate
// in sign (bit 0 of Flags set on cavity levels). The operand boxes let whole shells bypass the
// shell-shell intersection.
#include <cstdint>

#include "geometry/solids/model/solid_records.h"

namespace kv {

struct TKgmTreeNode {
  uint8_t Flags = 0;  // bit 0: negative (a cavity level)
  uint16_t Shell = 0;
  TKgmTreeNode* Inner = nullptr;
  TKgmTreeNode* Next = nullptr;
};

inline constexpr uint8_t KgmNodeNegative = 1;

// The node at `index` with its Inner subtree and Next chain; the level is positive when
// `positive`, the Inner levels alternate.
void KgmFetchNodeTree(int32_t index, TKgmTreeNode*& list, bool positive);
// Writes the list as fresh node records and frees it; index: the first record. An empty list
// (or one whose first shell is 0) leaves index as it was.
void KgmStoreNodeTree(TKgmTreeNode*& list, int32_t& index);
TKgmTreeNode* KgmCopyNodeShell(const TKgmTreeNode& node);
TKgmTreeNode* KgmCopyNodeTree(const TKgmTreeNode* list);
// Every shell reversed and every level's sign inverted.
TKgmTreeNode* KgmCopyNodeTreeReversed(const TKgmTreeNode* list);
void KgmAppendList(TKgmTreeNode*& list, TKgmTreeNode* tail);
// A deep copy of the node with its Inner subtree (not its Next chain) at the end of list.
void KgmAppendNodeCopy(const TKgmTreeNode& node, TKgmTreeNode*& list);
void KgmAppendListCopy(const TKgmTreeNode* list, TKgmTreeNode*& to);
// Frees the nodes; the shells stay.
void KgmFreeNodeTree(TKgmTreeNode*& list);

struct TKgmOperandBox {
  bool Empty = true;
  double Min[3] = {}, Max[3] = {};
};
extern TKgmOperandBox KgmOperandBox[3];  // operands 1 and 2

// Box 1 inside box 2, compared exactly.
bool KgmBoxWithinBox(const double min1[3], const double max1[3], const double min2[3], const double max2[3]);
void KgmComputeOperandBox(int k, const TKgmTreeNode* list);
// 2 disjoint (or an operand empty), 4 box 1 inside box 2, 3 box 2 inside box 1, 1 otherwise.
uint8_t KgmCompareOperandBoxes();
// 2 disjoint, 3 box k inside the shell's box, 4 the shell's inside box k, 1 otherwise.
uint8_t KgmClassifyShellBox(int k, uint16_t shell);
// Top-level shells of list disjoint from box k: copied into result (Cull only), unlinked and
// freed.
void KgmCullDisjointShells(int k, TKgmTreeNode*& list, TKgmTreeNode*& result);
void KgmDropDisjointShells(int k, TKgmTreeNode*& list);
// Places node under the first shell of list that contains it, else at the end of the list.
void KgmNestInContainer(TKgmTreeNode* node, TKgmTreeNode*& list);
// The negative shells after the leading positive ones nested into the shells that hold them.
void KgmNestShells(TKgmTreeNode*& list);

}  // namespace kv
