#pragma once
// A plain tree of items as tree-view controls show them: each item has a text, column texts,
// image indexes, a data pointer, an expanded state and children. The window toolkit's tree
// view displays such a model; code that fills a tree fills this.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

struct TTreeNode {
  std::string Text;
  // ColumnText[i] is the text of column i; column 0 shows Text, so ColumnText[0] stays unused.
  std::vector<std::string> ColumnText;
  int ImageIndex = -1;
  int StateImageIndex = -1;
  void* Data = nullptr;
  // Texts an owner keeps with the item (keys, numbers); a view does not show them.
  std::vector<std::string> DataStrings;
  bool Expanded = false;
  TTreeNode* Parent = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> Children;

  TTreeNode* AddChild(std::string_view text);
  // Takes a child (with its children) out of this item; null when it is not a child here.
  std::unique_ptr<TTreeNode> TakeChild(const TTreeNode* child);
  // Appends a node taken elsewhere as the last child.
  TTreeNode* AdoptChild(std::unique_ptr<TTreeNode> child);
  // Grows the column list to at least `count` texts.
  void EnsureColumns(size_t count);
  void SetColumn(size_t column, std::string_view text);
};

class TTreeModel {
 public:
  void Clear() { Items.clear(); }
  TTreeNode* AddItem(std::string_view text);
  // The first top-level item, or nullptr.
  TTreeNode* First() const { return Items.empty() ? nullptr : Items.front().get(); }
  // All items, top level and below.
  size_t TotalCount() const;

  std::vector<std::unique_ptr<TTreeNode>> Items;
};

}  // namespace kv::platform
