/*
 * Builds, copies, rearranges and stores linked trees of shells, and compares bounding boxes to
 * sort out shells that cannot meet the other operand. KgmFetchNodeTree turns node records into
 * nodes and KgmStoreNodeTree turns them back, freeing them. The boxes in KgmOperandBox are shared
 * state: KgmComputeOperandBox must fill them before the comparing, culling and dropping functions
 * read them. Lists are edited through pointers to links, so an empty list and the first node need
 * no special case.
 */
#include "geometry/solids/boolean/shell_tree.h"

#include <algorithm>

#include "geometry/solids/boolean/intersect_shells.h"
#include "geometry/solids/boolean/triangle_intersection.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {

TKgmOperandBox KgmOperandBox[3];

namespace {

// The copy gets a shell number of its own; Inner and Next stay null for the caller to fill.
// Reversal flips the sign bit, so positive and negative levels change places.
TKgmTreeNode* CopyShellNode(const TKgmTreeNode& node, bool reversed) {
  auto* copy = new TKgmTreeNode;
  copy->Flags = static_cast<uint8_t>((node.Flags & KgmNodeNegative) ^ (reversed ? KgmNodeNegative : 0));
  copy->Shell = KgmAllocShell();
  const TKgmShell source = KgmShellAt(node.Shell);
  TKgmShell target{};
  if (reversed)
    KgmCopyShellReversed(source, target);
  else
    KgmCopyShell(source, target);
  KgmShellAt(copy->Shell) = target;
  return copy;
}

TKgmTreeNode* CopyTree(const TKgmTreeNode* list, bool reversed) {
  TKgmTreeNode* head = nullptr;
  TKgmTreeNode** tail = &head;
  for (const TKgmTreeNode* n = list; n; n = n->Next) {
    TKgmTreeNode* copy = CopyShellNode(*n, reversed);
    copy->Inner = CopyTree(n->Inner, reversed);
    *tail = copy;
    tail = &copy->Next;
  }
  return head;
}

// Returns the null link itself by reference, which for an empty list is the list head, so
// assigning to it appends.
TKgmTreeNode*& LastLink(TKgmTreeNode*& list) {
  TKgmTreeNode** link = &list;
  while (*link) link = &(*link)->Next;
  return *link;
}

bool Disjoint(int k, uint16_t shell) { return KgmClassifyShellBox(k, shell) == 2; }

// Unlinks the top-level shells disjoint from box k, handing each to `taken`; whether any was.
template <typename Taken>
bool RemoveDisjoint(int k, TKgmTreeNode*& list, Taken taken) {
  bool removed = false;
  TKgmTreeNode** link = &list;
  while (*link) {
    TKgmTreeNode* n = *link;
    if (!Disjoint(k, n->Shell)) {
      link = &n->Next;
      continue;
    }
    *link = n->Next;
    // KgmFreeNodeTree follows Next, so without this cut it would free the rest of the list too,
    // and `taken` would see a node still chained to it.
    n->Next = nullptr;
    taken(*n);
    KgmFreeNodeTree(n);
    removed = true;
  }
  return removed;
}

}  // namespace

// The nodes refer to the same shells as the records; no shell is copied. Whatever `list` held
// before is overwritten, not freed.
void KgmFetchNodeTree(int32_t index, TKgmTreeNode*& list, bool positive) {
  TKgmTreeNode** link = &list;
  while (index > 0) {
    const TKgmNode record = KgmNodeAt(index);
    auto* node = new TKgmTreeNode;
    node->Flags = positive ? 0 : KgmNodeNegative;
    node->Shell = record.Shell;
    if (record.Inner > 0) KgmFetchNodeTree(record.Inner, node->Inner, !positive);
    *link = node;
    link = &node->Next;
    index = record.Next;
  }
  *link = nullptr;
}

void KgmStoreNodeTree(TKgmTreeNode*& list, int32_t& index) {
  if (!list || list->Shell == 0) return;
  index = KgmNewNode();
  int32_t inner = 0, next = 0;
  KgmStoreNodeTree(list->Inner, inner);
  KgmStoreNodeTree(list->Next, next);
  // Written after the recursion, which supplies inner and next. The sign is not stored; a later
  // fetch derives it from the depth again.
  KgmNodeAt(index) = TKgmNode{list->Shell, inner, next};
  delete list;
  list = nullptr;
}

TKgmTreeNode* KgmCopyNodeShell(const TKgmTreeNode& node) { return CopyShellNode(node, false); }

TKgmTreeNode* KgmCopyNodeTree(const TKgmTreeNode* list) { return CopyTree(list, false); }

TKgmTreeNode* KgmCopyNodeTreeReversed(const TKgmTreeNode* list) { return CopyTree(list, true); }

void KgmAppendList(TKgmTreeNode*& list, TKgmTreeNode* tail) { LastLink(list) = tail; }

void KgmAppendNodeCopy(const TKgmTreeNode& node, TKgmTreeNode*& list) {
  TKgmTreeNode* copy = KgmCopyNodeShell(node);
  copy->Inner = KgmCopyNodeTree(node.Inner);
  KgmAppendList(list, copy);
}

// The copy is complete before the end of `to` is sought, so a list can be appended to itself.
void KgmAppendListCopy(const TKgmTreeNode* list, TKgmTreeNode*& to) { KgmAppendList(to, KgmCopyNodeTree(list)); }

void KgmFreeNodeTree(TKgmTreeNode*& list) {
  while (list) {
    TKgmTreeNode* next = list->Next;
    KgmFreeNodeTree(list->Inner);
    delete list;
    list = next;
  }
}

// Touching sides count as inside, so equal boxes lie within each other. The negated test also
// rejects NaN coordinates.
bool KgmBoxWithinBox(const double min1[3], const double max1[3], const double min2[3], const double max2[3]) {
  for (int k = 0; k < 3; ++k)
    if (!(min1[k] >= min2[k] && min1[k] <= max2[k] && min2[k] <= max1[k] && max1[k] <= max2[k])) return false;
  return true;
}

// Only the top level counts. Empty doubles as the mark for the first shell, so it is cleared after
// all three axes are set; for an empty list Min and Max keep old values.
void KgmComputeOperandBox(int k, const TKgmTreeNode* list) {
  TKgmOperandBox& box = KgmOperandBox[k];
  box.Empty = true;
  if (!list) return;
  for (const TKgmTreeNode* n = list; n; n = n->Next) {
    const TKgmShell s = KgmShellAt(n->Shell);
    for (int i = 0; i < 3; ++i) {
      box.Min[i] = box.Empty ? s.BoxMin[i] : std::min(box.Min[i], s.BoxMin[i]);
      box.Max[i] = box.Empty ? s.BoxMax[i] : std::max(box.Max[i], s.BoxMax[i]);
    }
    box.Empty = false;
  }
}

uint8_t KgmCompareOperandBoxes() {
  const TKgmOperandBox &a = KgmOperandBox[1], &b = KgmOperandBox[2];
  if (a.Empty || b.Empty || !KgmBoxesOverlap(a.Min, a.Max, b.Min, b.Max)) return 2;
  // Equal boxes satisfy both tests and give 4 here, whereas KgmClassifyShellBox asks in the other
  // order and gives 3.
  if (KgmBoxWithinBox(a.Min, a.Max, b.Min, b.Max)) return 4;
  if (KgmBoxWithinBox(b.Min, b.Max, a.Min, a.Max)) return 3;
  return 1;
}

uint8_t KgmClassifyShellBox(int k, uint16_t shell) {
  const TKgmOperandBox& box = KgmOperandBox[k];
  const TKgmShell s = KgmShellAt(shell);
  if (box.Empty || !KgmBoxesOverlap(box.Min, box.Max, s.BoxMin, s.BoxMax)) return 2;
  if (KgmBoxWithinBox(box.Min, box.Max, s.BoxMin, s.BoxMax)) return 3;
  if (KgmBoxWithinBox(s.BoxMin, s.BoxMax, box.Min, box.Max)) return 4;
  return 1;
}

// `list` belongs to operand 3 - k, whose box is recomputed once shells have left it: culling
// operand 1 against box 2 refreshes box 1. If box k is empty, every shell counts as disjoint and
// moves to result.
void KgmCullDisjointShells(int k, TKgmTreeNode*& list, TKgmTreeNode*& result) {
  if (RemoveDisjoint(k, list, [&](const TKgmTreeNode& n) { KgmAppendNodeCopy(n, result); }))
    KgmComputeOperandBox(3 - k, list);
}

void KgmDropDisjointShells(int k, TKgmTreeNode*& list) {
  if (RemoveDisjoint(k, list, [](const TKgmTreeNode&) {}) && k == 1) KgmComputeOperandBox(2, list);
}

void KgmNestInContainer(TKgmTreeNode* node, TKgmTreeNode*& list) {
  node->Next = nullptr;
  // A single shell takes the node without a containment test.
  if (list && !list->Next) {
    KgmAppendList(list->Inner, node);
    return;
  }
  for (TKgmTreeNode* n = list; n; n = n->Next) {
    if (KgmShellContainmentTest && KgmShellContainmentTest(n->Shell, node->Shell, true, false) == 3) {
      KgmAppendList(n->Inner, node);
      return;
    }
  }
  KgmAppendList(list, node);
}

void KgmNestShells(TKgmTreeNode*& list) {
  if (!list || (list->Flags & KgmNodeNegative)) return;
  TKgmTreeNode* lastPositive = list;
  while (lastPositive->Next && !(lastPositive->Next->Flags & KgmNodeNegative)) lastPositive = lastPositive->Next;
  TKgmTreeNode* rest = lastPositive->Next;
  // Cutting the chain here lets KgmNestInContainer see the positive shells alone: with +A, -B, -C
  // the list is just A, and B and C both land in A's Inner.
  lastPositive->Next = nullptr;
  while (rest) {
    TKgmTreeNode* node = rest;
    // Must be read before the call, which clears node->Next.
    rest = rest->Next;
    KgmNestInContainer(node, list);
  }
}

}  // namespace kv
