#include "platform/tree_model.h"

namespace kv::platform {

TTreeNode* TTreeNode::AddChild(std::string_view text) {
  auto node = std::make_unique<TTreeNode>();
  node->Text = std::string(text);
  node->Parent = this;
  Children.push_back(std::move(node));
  return Children.back().get();
}

std::unique_ptr<TTreeNode> TTreeNode::TakeChild(const TTreeNode* child) {
  for (auto it = Children.begin(); it != Children.end(); ++it) {
    if (it->get() != child) continue;
    std::unique_ptr<TTreeNode> taken = std::move(*it);
    Children.erase(it);
    taken->Parent = nullptr;
    return taken;
  }
  return nullptr;
}

TTreeNode* TTreeNode::AdoptChild(std::unique_ptr<TTreeNode> child) {
  child->Parent = this;
  Children.push_back(std::move(child));
  return Children.back().get();
}

void TTreeNode::EnsureColumns(size_t count) {
  if (ColumnText.size() < count) ColumnText.resize(count);
}

void TTreeNode::SetColumn(size_t column, std::string_view text) {
  EnsureColumns(column + 1);
  ColumnText[column] = std::string(text);
}

TTreeNode* TTreeModel::AddItem(std::string_view text) {
  auto node = std::make_unique<TTreeNode>();
  node->Text = std::string(text);
  Items.push_back(std::move(node));
  return Items.back().get();
}

namespace {
size_t CountBelow(const TTreeNode& n) {
  size_t c = 1;
  for (const auto& child : n.Children) c += CountBelow(*child);
  return c;
}
}  // namespace

size_t TTreeModel::TotalCount() const {
  size_t c = 0;
  for (const auto& item : Items) c += CountBelow(*item);
  return c;
}

}  // namespace kv::platform
