#pragma once
// Segments of a base: the segment list (every segment depth first, root first), segment
// paths and their resolution.
//
// A path is elements separated by "\": a leading "\" starts at the root, otherwise at the
// working segment; ".." goes one level up; an element has at most 8 characters. A resolved
// path is kept as levels (root = level 1), each a name and a comment: levels taken from the
// working segment's own path carry its ancestors' comments, typed levels an empty one, so a
// segment with a comment is reached only as an ancestor.
//
// Three segments are kept: the working segment (relative paths start there, statements draw
// into it), the addressed segment (a path was last resolved to it; its shell copy grows
// while drawing), and the remembered segment (Dog.Segment: the walks start there).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/real48.h"
#include "core/short_string.h"

namespace kv {

struct TDogSegmentNode {
  TShortStr<8> Name;
  TShortStr<77> Comment;
  TShortStr<80> Prefix;  // tree-drawing characters of a listing (code page 866)
  uint8_t Depth = 0;     // root 1
  int16_t Index = 0;     // slot 1..32 in the parent
  int16_t Parent = 0;
  int16_t Number = 0;
  int16_t Sub[32] = {};
};

// The list of one base (1 or 2); built on demand and freed whenever segments are created or
// deleted.
struct TDogSegmentList {
  bool Built = false;
  std::vector<TDogSegmentNode> Nodes;  // walk order, root first
  int32_t Current = -1;                // index of the current node
};

inline constexpr int kDogPathLevels = 100;

struct TDogPathLevel {
  TShortStr<8> Name;
  TShortStr<77> Comment;
};

struct TDogSegmentState {
  int32_t Working = 0;
  int32_t Addressed = 0;
  Real48 ShellCopy[4] = {};
  bool Changed = false;  // the base changed since the last resolution
  std::vector<TDogPathLevel> Path;  // the resolved path, level 1 the root
  std::string Operand;              // the path or name operand of the statement (866)
  TDogSegmentList Lists[3];         // [1], [2]
};
extern TDogSegmentState DogSegments;

// Walks the segment tree of base n (the base is selected); sub-segment numbers that name no
// page of the base are cleared in their headers; only greater numbers are descended into.
void DogBuildSegmentList(int n);
void DogFreeSegmentList(int n);
TDogSegmentList& DogSegmentListOf(int n);

// Resolves DogSegments.Operand against the working segment: all levels (full) or all but
// the last. The segment found is opened (its header is the current record) and becomes the
// addressed segment; error 75, 76 or 90 (with the extra text) otherwise.
bool DogFindSegmentPath(bool full);

// The shell copy back into the addressed segment's header when the base changed.
void DogWriteShellCopy();

}  // namespace kv
