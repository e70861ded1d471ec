#define _GNU_SOURCE
/* An outside library as a document library would be: it finds QEL_GetTree in the process and
   calls IKvTree through its slots with the C calling convention. */
#include <dlfcn.h>
#include <stdbool.h>
#include <stdint.h>

typedef struct Tree Tree;
typedef void* Slot;
struct Tree {
  Slot* slots;
};

typedef bool (*GetTreeFn)(int32_t, Tree**);
typedef uint32_t (*ReleaseFn)(Tree*);
typedef int32_t (*ChildrenCountFn)(Tree*, int32_t);
typedef int32_t (*GetChildIdFn)(Tree*, int32_t, int32_t);
typedef int32_t (*GetIntFn)(Tree*);
typedef void (*GetNodeDataFn)(Tree*, int32_t, void*);

enum { kRelease = 2, kGetTreeID = 3, kGetRootNodeID = 4, kChildrenCount = 5, kGetChildID = 6, kGetNodeData = 7 };

static GetTreeFn Find(void) { return (GetTreeFn)dlsym(RTLD_DEFAULT, "QEL_GetTree"); }

/* -2 when QEL_GetTree is not found, -3 when it gives no tree; else the tree's TreeID. */
__attribute__((visibility("default"))) int32_t OutsideTreeId(int32_t treeId) {
  GetTreeFn get = Find();
  Tree* t = (Tree*)1;
  if (!get) return -2;
  if (!get(treeId, &t)) return t == 0 ? -3 : -4;
  int32_t id = ((GetIntFn)t->slots[kGetTreeID])(t);
  ((ReleaseFn)t->slots[kRelease])(t);
  return id;
}

/* Writes the children of `node` (NodeIDs) into out, at most max; returns ChildrenCount. */
__attribute__((visibility("default"))) int32_t OutsideChildren(int32_t treeId, int32_t node, int32_t* out, int32_t max) {
  GetTreeFn get = Find();
  Tree* t = 0;
  if (!get || !get(treeId, &t)) return -100;
  if (node == 0) node = ((GetIntFn)t->slots[kGetRootNodeID])(t);
  int32_t n = ((ChildrenCountFn)t->slots[kChildrenCount])(t, node);
  for (int32_t i = 0; i < n && i < max; ++i) out[i] = ((GetChildIdFn)t->slots[kGetChildID])(t, node, i + 1);
  ((ReleaseFn)t->slots[kRelease])(t);
  return n;
}

/* The node's first four data bytes as an int32. */
__attribute__((visibility("default"))) int32_t OutsideIntData(int32_t treeId, int32_t node) {
  GetTreeFn get = Find();
  Tree* t = 0;
  unsigned char data[8];
  int32_t v;
  if (!get || !get(treeId, &t)) return -100;
  ((GetNodeDataFn)t->slots[kGetNodeData])(t, node, data);
  ((ReleaseFn)t->slots[kRelease])(t);
  __builtin_memcpy(&v, data, 4);
  return v;
}
