/*
 * Walks the segments depth first from segment 0 into a flat list whose nodes name their parent by
 * index, and translates between an index and a backslash path. Parents stand before their
 * children.
 */
#include "drafting/segment_tree.h"

#include "platform/codepage.h"

namespace kv::drafting {

namespace {

constexpr int kMaxDepth = 64;
constexpr size_t kCommentChars = 85;

struct TWalk {
  const TSegmentHeaderReader& Read;
  TNodeText Texts;
  std::vector<TSegmentNode>& Tree;
  std::vector<int32_t> Path;  // the segments from the root down to the one being visited

  void Visit(int32_t segment, int parent) {
    if (Path.size() >= kMaxDepth) return;
    // Cuts off a segment that contains itself; one used in two places still appears twice.
    for (int32_t s : Path)
      if (s == segment) return;
    TDogSegmentHeader h{};
    if (!Read(segment, h)) return;
    std::string oem = h.Name.Str();
    if (Texts == TNodeText::NameAndComment) {
      const std::string_view comment = h.Comment.View();
      oem += comment.substr(0, kCommentChars);
      // Leaving here drops the segment's whole subtree as well.
      if (oem.empty()) return;
    }
    Tree.push_back({platform::OemToAnsi(oem), segment, parent});
    const int self = static_cast<int>(Tree.size()) - 1;
    Path.push_back(segment);
    for (const int16_t sub : h.Sub)
      if (sub != 0) Visit(sub, self);
    Path.pop_back();
  }
};

}  // namespace

std::vector<TSegmentNode> BuildSegmentTree(const TSegmentHeaderReader& read, TNodeText texts) {
  std::vector<TSegmentNode> tree;
  TWalk walk{read, texts, tree, {}};
  walk.Visit(0, -1);
  return tree;
}

std::string SegmentPath(const std::vector<TSegmentNode>& tree, int index) {
  if (index < 0 || index >= static_cast<int>(tree.size())) return {};
  std::string path;
  for (int at = index; at >= 0; at = tree[static_cast<size_t>(at)].Parent) {
    const TSegmentNode& n = tree[static_cast<size_t>(at)];
    // Built from the leaf upwards: "B\", "A\B\", then "\A\B\", whose last backslash is dropped
    // below.
    path.insert(0, n.Parent >= 0 ? n.Text + "\\" : std::string("\\"));
  }
  if (path != "\\" && path.back() == '\\') path.pop_back();
  return path;
}

int FindSegmentPath(const std::vector<TSegmentNode>& tree, std::string_view path) {
  if (tree.empty()) return -1;
  if (path == "\\") return 0;
  const size_t cut = path.rfind('\\');
  const std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
  // Searching from the end makes the last of several equal paths win. Comparing the node's own
  // text first avoids building a path for nodes that cannot match.
  for (int i = static_cast<int>(tree.size()) - 1; i >= 0; --i)
    if (tree[static_cast<size_t>(i)].Text == last && SegmentPath(tree, i) == path) return i;
  return -1;
}

}  // namespace kv::drafting
