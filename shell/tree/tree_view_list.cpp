/*
 * Keeps the tree views by view index and fills a view's control from a tree. IndexMap leads from a
 * view index to a position in Entries, and each entry's ItemMap leads from a node ID to a position
 * in its Items; both hold positions, so they must change together with their vectors. FillTreeView
 * rebuilds the items and their map from scratch, taking text and image from record offsets of the
 * kind TreeFieldOffset computes.
 */
#include <algorithm>
#include <cstring>

#include "core/heap_string.h"
#include "runtime/model/rec.h"
#include "shell/tree/tree_views.h"
#include "errors/tree.h"

namespace kv {

platform::TTreeNode* TTreeViewEntry::ItemOf(TNodeID node) {
  if (!ItemMap.Find(node)) return nullptr;
  const int32_t at = ItemMap.Value(node);
  return at >= 0 && static_cast<size_t>(at) < Items.size() ? Items[static_cast<size_t>(at)] : nullptr;
}

// Needed after a removal, because every entry behind the erased one has moved down by one
// position.
void TKvTreeViewList::Reindex() {
  IndexMap.Clear();
  for (size_t i = 0; i < Entries.size(); ++i) IndexMap.Add(Entries[i]->ViewIndex, static_cast<int32_t>(i));
}

// An index already in use is reported through ErrorProc and gives nullptr. Last must remain the
// position of the newest entry, since it is what goes into IndexMap. The returned control stays
// put when Entries grows, as the vector holds only pointers to the entries.
TTreeViewControl* TKvTreeViewList::AddView(int32_t viewIndex) {
  if (Entry(viewIndex)) {
    if (ErrorProc) ErrorProc(err::tree::ViewExists, " (" + std::to_string(viewIndex) + ")");
    return nullptr;
  }
  auto entry = std::make_unique<TTreeViewEntry>();
  entry->ViewIndex = viewIndex;
  entry->Tree = std::make_unique<TTreeViewControl>();
  TTreeViewControl& c = *entry->Tree;
  c.Items.AlwaysKeepSelection = true;
  c.Items.MultiSelect = false;
  c.SetVisible(false);
  if (Last + 1 >= Capacity) Capacity += GrowBy;
  Entries.push_back(std::move(entry));
  ++Last;
  IndexMap.Add(viewIndex, Last);
  return &c;
}

TTreeViewEntry* TKvTreeViewList::Entry(int32_t viewIndex) {
  if (!IndexMap.Find(viewIndex)) return nullptr;
  const int32_t at = IndexMap.Value(viewIndex);
  return at >= 0 && static_cast<size_t>(at) < Entries.size() ? Entries[static_cast<size_t>(at)].get() : nullptr;
}

TTreeViewControl* TKvTreeViewList::FindView(int32_t viewIndex) {
  TTreeViewEntry* e = Entry(viewIndex);
  return e ? e->Tree.get() : nullptr;
}

TLongIntCache* TKvTreeViewList::ItemMap(int32_t viewIndex) {
  TTreeViewEntry* e = Entry(viewIndex);
  return e ? &e->ItemMap : nullptr;
}

std::string TKvTreeViewList::TextField(int32_t viewIndex) {
  TTreeViewEntry* e = Entry(viewIndex);
  return e ? e->TextField : std::string();
}

std::string TKvTreeViewList::ImageField(int32_t viewIndex) {
  TTreeViewEntry* e = Entry(viewIndex);
  return e ? e->ImageField : std::string();
}

void TKvTreeViewList::SetTextField(int32_t viewIndex, const std::string& name) {
  if (TTreeViewEntry* e = Entry(viewIndex)) e->TextField = name;
}

void TKvTreeViewList::SetImageField(int32_t viewIndex, const std::string& name) {
  if (TTreeViewEntry* e = Entry(viewIndex)) e->ImageField = name;
}

void TKvTreeViewList::DeleteView(int32_t viewIndex) {
  TTreeViewEntry* e = Entry(viewIndex);
  if (!e) return;
  // The control is taken off its parent window before erase destroys it. The position must be read
  // from IndexMap before Reindex rewrites it.
  e->Tree->SetParentWindow(nullptr);
  Entries.erase(Entries.begin() + IndexMap.Value(viewIndex));
  --Last;
  Reindex();
}

// Finds the lowest unused index from 1 up: 1, 2 and 4 in use give 3, and an empty list gives 1.
// Sorting is what lets the loop stop at the first gap; values below 1 are passed over.
int32_t TKvTreeViewList::FreeIndex() const {
  std::vector<int32_t> used;
  for (const auto& e : Entries) used.push_back(e->ViewIndex);
  std::sort(used.begin(), used.end());
  int32_t i = 1;
  for (int32_t u : used)
    if (u == i) ++i;
    else if (u > i) break;
  return i;
}

// Gives the offset from the start of the record, so a root at 16 and a field at 24 give 8. The
// result is -1 for trees without record data, unknown names, nested records and kinds other than
// string and integer.
int32_t TreeFieldOffset(const TKvTree& tree, const std::string& name) {
  if (tree.DataType.DataType != kTreeRecord || !tree.DataType.RecordType || !tree.DataType.RecordDescriptor ||
      name.empty())
    return -1;
  const TFldDiscriptor* root = tree.DataType.RecordDescriptor;
  const TFldDiscriptor* f = tree.DataType.RecordType->FindField(root->Name + "." + name);
  if (!f || f->HasSubFields() || (f->Kind != kRecString && f->Kind != kRecInteger)) return -1;
  return f->Offset - root->Offset;
}

namespace {

// node->Data holds the address of the record block, not the record itself. The whole value must
// fit: in a record of 12 bytes a 4-byte integer at offset 8 is read, at offset 9 it is refused.
// Copying avoids any need for alignment.
template <typename T>
bool FieldAt(const TKvTreeNode* node, int32_t offset, int32_t size, T& out) {
  const uint8_t* block = nullptr;
  std::memcpy(&block, node->Data, sizeof block);
  if (!block || offset < 0 || offset + static_cast<int32_t>(sizeof(T)) > size) return false;
  std::memcpy(&out, block + offset, sizeof(T));
  return true;
}

}  // namespace

void FillTreeView(TTreeViewEntry& entry, TKvTree& tree, int32_t textOffset, int32_t imageOffset) {
  // The cache maps field numbers to columns of one particular header, so it cannot outlive a
  // change of header or view.
  tree.ColumnCache.Clear();
  entry.ItemMap.Clear();
  entry.Items.clear();
  TTreeViewControl& c = *entry.Tree;
  c.AutoLineHeight = true;
  // Columns given a width keep it.
  c.AutoColumnSizing = std::none_of(c.Header.begin(), c.Header.end(), [](const TTreeViewSection& s) { return s.FixedWidth; });
  c.HeaderLocked = false;
  c.VerticalLines = true;
  c.BeginUpdate();
  c.ClearItems();
  const int32_t size = tree.RecordSize();
  const TFldDiscriptor* root = tree.RecordRoot();
  const bool record = tree.DataType.DataType == kTreeRecord && root && root->SubFields;
  // Pre-order with the parent item of every node at hand.
  struct TStep {
    TKvTreeNode* Node;
    platform::TTreeNode* ParentItem;
  };
  std::vector<TStep> stack{{tree.Root, nullptr}};
  while (!stack.empty()) {
    const TStep step = stack.back();
    stack.pop_back();
    TKvTreeNode* node = step.Node;
    std::string text;
    PHeapStr s = nullptr;
    if (textOffset >= 0 && FieldAt(node, textOffset, size, s)) text = std::string(HeapStrView(s));
    if (text.empty()) text = "TreeNode";
    int32_t image = -1;
    if (imageOffset >= 0 && !FieldAt(node, imageOffset, size, image)) image = -1;
    platform::TTreeNode* item = c.AddItem(step.ParentItem, text);
    // The pointer field carries the node ID as a plain number; it must not be dereferenced.
    item->Data = reinterpret_cast<void*>(static_cast<intptr_t>(node->NodeID));
    item->ImageIndex = item->StateImageIndex = image;
    // The map entry is made before push_back, while size() is still the position the item will
    // get.
    entry.ItemMap.Add(node->NodeID, static_cast<int32_t>(entry.Items.size()));
    entry.Items.push_back(item);
    item->EnsureColumns(c.Header.size());
    if (record) {
      for (const auto& f : *root->SubFields) {
        int32_t column = -1;
        // A field without a column is cached as -1 too, so names are compared once per field and
        // not again for every node.
        if (tree.ColumnCache.Find(f->Number)) {
          column = tree.ColumnCache.Value(f->Number);
        } else {
          // The search starts at 1 because column 0 shows the node text; names match without
          // regard to case.
          for (size_t k = 1; k < c.Header.size(); ++k) {
            const std::string& a = c.Header[k].FieldName;
            if (a.size() == f->Name.size() &&
                std::equal(a.begin(), a.end(), f->Name.begin(), [](char x, char y) {
                  return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
                })) {
              column = static_cast<int32_t>(k);
              break;
            }
          }
          tree.ColumnCache.Add(f->Number, column);
        }
        if (column > 0) item->SetColumn(static_cast<size_t>(column), tree.ValueText(node, f->Kind, f->Offset - root->Offset));
      }
    }
    std::vector<TKvTreeNode*> children;
    for (TKvTreeNode* k = node->FirstChild; k; k = k->Next) children.push_back(k);
    // Children are pushed last to first so that the first is popped first: A, B, C go on as C, B,
    // A and are added to the view as A, B, C.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, item});
  }
  tree.Modified = false;
  c.EndUpdate();
}

}  // namespace kv
