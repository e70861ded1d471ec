#pragma once
// Segments of a base: the segment list (every segment depth first, root first), segment
// paths and their resolution, making, renaming, deleting and clearing segments.
//
// A segment is the page that begins with its header (22); the root is page 0 and named "\".
// A path is elements separated by "\": a leading "\" starts at the root, otherwise at the
// working segment; ".." goes one level up; an element has at most 8 characters, and a path
// at most 100 levels. A resolved path is kept as levels (root = level 1), each a name and a
// comment: levels taken from the working segment's own path carry its ancestors' comments,
// typed levels an empty one, so a segment with a comment is reached only as an ancestor.
// Names are compared byte for byte in code page 866, as they are stored.
//
// Three segments are kept: the working segment (relative paths start there, statements draw
// into it), the addressed segment (a path was last resolved to it; the store's current shell
// is its shell copy, which drawing grows and which goes back into its header when the base
// changed), and the remembered segment (Dog.Segment: the walks start there).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/real48.h"
#include "core/short_string.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {

struct TDogSegmentNode {
  TShortStr<8> Name;
  TShortStr<77> Comment;
  TShortStr<80> Prefix;  // tree-drawing characters of a listing (code page 866)
  uint8_t Depth = 0;     // root 1
  int16_t Index = 0;     // slot 1..32 in the parent
  int16_t Column = 0;
  int16_t Line = 0;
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
  int16_t StartLine = 0, StartColumn = 0;
};

inline constexpr int kDogPathLevels = 100;

struct TDogPathLevel {
  TShortStr<8> Name;
  TShortStr<77> Comment;
};

struct TDogSegmentState {
  int32_t Working = 0;
  int32_t Addressed = 0;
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

// The current shell back into the addressed segment's header when the base changed.
void DogWriteShellCopy();

// A sub-segment as the segment functions collect them.
struct TDogChild {
  int16_t Number;
  int Slot;  // 0..31
  TShortStr<8> Name;
  TShortStr<77> Comment;
};
std::vector<TDogChild> DogChildren(int32_t parent);

// A name of up to 85 characters: 8 of name, the rest comment.
void DogSplitSegmentName(std::string_view text, TShortStr<8>& name, TShortStr<77>& comment);
// The header of a new segment: empty slots, layers 1..255 visible, current layer 1, the
// sheet's shell.
TDogSegmentHeader DogNewSegmentHeader(int16_t parent, std::string_view name);
// Writes the header at offset 0 of `page` (made current), its 255 default layers and the end
// marker; the position is at that end.
void DogWriteSegment(int32_t page, const TDogSegmentHeader& header);

// The exports' forms (results as the exports give them).
int32_t DogMakeSegm(int32_t parent, int32_t& created, std::string_view name);
int32_t DogRenSegm(int32_t segment, std::string_view name);
bool DogSubSegmExists(int32_t segment);
int32_t DogDeleteSegm(int32_t segment);
void DogClearSegm(int32_t segment);

// The listing prefixes of the list (six tree characters of 866 per level).
void DogSegmentPrefixes(TDogSegmentList& list);
// Name, number and comment of each segment whose parent is `segment`, at most 32.
struct TDogSubSegments {
  TShortStr<8> Name[32];
  int16_t Number[32];
  TShortStr<77> Comment[32];
};
void DogGetSubSegments(TDogSegmentList& list, int32_t segment, TDogSubSegments& out);

}  // namespace kv
