#pragma once
// The segment tree of a graphics base as the drafting dialogs show it: one node per segment,
// the root first, children in the order of their header's sub-segment slots, depth first.
// Node texts are Windows-1251 (the headers hold OEM texts). Paths are "\" for the root and
// "\A\B" for the segment B below A below the root.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphicsdb/format/dog_records.h"

namespace kv::drafting {

struct TSegmentNode {
  std::string Text;
  int32_t Segment = 0;
  int Parent = -1;  // index of the parent node, -1 for the root
};

enum class TNodeText {
  NameAndComment,  // the segment choice: name and up to 85 characters of the comment; a
                   // segment without a text is left out with everything below it
  NameOnly,        // the dimension pick: every segment gets a node, named by its name alone
};

// Reads segment `number`'s header; false when there is none.
using TSegmentHeaderReader = std::function<bool(int32_t number, TDogSegmentHeader& header)>;

// The tree from segment 0 down. Nesting stops at 64 levels, and a sub-segment already on the
// path down to it is not visited again, so a damaged base gives a finite tree.
std::vector<TSegmentNode> BuildSegmentTree(const TSegmentHeaderReader& read, TNodeText texts);

// The path of node `index`.
std::string SegmentPath(const std::vector<TSegmentNode>& tree, int index);

// The node of `path` (the segment choice's rule): "\" gives the first node; otherwise, from
// the last node to the first, the first whose text is the path's last component and whose
// own path is the path. -1 when none.
int FindSegmentPath(const std::vector<TSegmentNode>& tree, std::string_view path);

}  // namespace kv::drafting
