/*
 * Resolves segment paths over a flattened copy of the segment tree and changes that tree in the
 * headers on the pages. DogBuildSegmentList walks the headers into DogSegments.Lists, and
 * DogFindSegmentPath matches path levels against that list, then sets the addressed segment and
 * the current shell. Making, renaming and deleting write headers through the store and free the
 * list, so the next resolution builds it anew. Header reads move the store's one page buffer and
 * cursor; DogGetSubSegments and DogWriteShellCopy put the position back, while the other functions
 * that read headers leave it moved.
 */
#include "graphicsdb/store/dog_segments.h"

#include <cstring>

#include "core/error_byte.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/vm/error_reports.h"
#include "errors/vez.h"

namespace kv {

// Working and Operand are inputs that the functions here only read; Path, Addressed and the lists
// are what they produce.
TDogSegmentState DogSegments;

namespace {

void Fail(uint8_t error, std::string_view detail) {
  ErrorByte = error;
  ErrorContext = " : " + std::string(detail);
}

// The path of the working segment into the levels; false when it is not in the list.
bool PathOfWorking(const TDogSegmentList& list) {
  int32_t at = -1;
  for (size_t i = 0; i < list.Nodes.size(); ++i)
    if (list.Nodes[i].Number == DogSegments.Working) {
      at = static_cast<int32_t>(i);
      break;
    }
  if (at < 0) return false;
  std::vector<TDogPathLevel>& path = DogSegments.Path;
  const uint8_t depth0 = list.Nodes[static_cast<size_t>(at)].Depth;
  // Checked before the levels are sized, so Path has between 1 and kDogPathLevels entries.
  if (depth0 > kDogPathLevels) return false;
  path.assign(depth0, TDogPathLevel{});
  path[0].Name = "\\";
  // Back from the node, each first node of a smaller depth is the ancestor at that depth.
  uint8_t depth = depth0;
  // The list is depth first, so the parent of a node is the nearest earlier one with a depth one
  // less. With depths 1, 2, 3, 3 and the working segment last, the node at index 3 fills path[2],
  // index 2 is passed, index 1 fills path[1], and the root keeps its fixed name.
  for (int32_t i = at; i >= 0 && depth > 1; --i) {
    const TDogSegmentNode& n = list.Nodes[static_cast<size_t>(i)];
    if (n.Depth != depth) continue;
    path[depth - 1] = {n.Name, n.Comment};
    --depth;
  }
  return true;
}

// Applies the operand to the path PathOfWorking left. On a failure Path stays partly changed,
// which does no harm to the next resolution because that starts from PathOfWorking again. An empty
// operand means the working segment itself.
bool ParseOperand() {
  std::string text = DogSegments.Operand;
  if (text.empty()) return true;
  std::vector<TDogPathLevel>& path = DogSegments.Path;
  if (text[0] == '\\') {
    path.resize(1);
    text.erase(0, 1);
    if (text.empty()) return true;  // the root
  }
  // With a closing separator each element ends the same way. For "A\B" the loop sees "A" with rest
  // "A\B", then "B" with rest "B"; the rest for the error text leaves the added character out. An
  // operand that already ends in "\" gives an empty last element and fails.
  text += '\\';
  size_t from = 0;
  while (from < text.size()) {
    const size_t slash = text.find('\\', from);
    const std::string element = text.substr(from, slash - from);
    const std::string rest = text.substr(from, text.size() - 1 - from);
    if (element.empty()) {
      Fail(err::vez::EmptySegmentName, rest);
      return false;
    }
    if (element == "..") {
      // Level 1 is the root and must stay, as DogFindSegmentPath relies on a path that is not
      // empty.
      if (path.size() <= 1) {
        Fail(err::vez::SegmentNotFound, rest);
        return false;
      }
      path.pop_back();
    } else if (element.size() > 8) {
      Fail(err::vez::SegmentNameTooLong, element);
      return false;
    } else if (path.size() >= kDogPathLevels) {
      Fail(err::vez::SegmentNotFound, rest);
      return false;
    } else {
      path.push_back({TShortStr<8>(element), TShortStr<77>()});
    }
    from = slash + 1;
  }
  return true;
}

// The segment's name as the list keeps it: the root's holds the version text behind "\".
TShortStr<8> NodeName(const TDogSegmentHeader& h, int32_t number) {
  return number == 0 ? TShortStr<8>("\\") : h.Name;
}

}  // namespace

// Any number but 2 gives list 1, so Lists[0] is not used.
TDogSegmentList& DogSegmentListOf(int n) { return DogSegments.Lists[n == 2 ? 2 : 1]; }

// StartLine and StartColumn survive, so a rebuilt list is placed where the old one was.
void DogFreeSegmentList(int n) {
  TDogSegmentList& list = DogSegmentListOf(n);
  list.Nodes.clear();
  list.Current = -1;
  list.Built = false;
}

// Walks the tree with a stack of its own instead of recursion. The header reads change
// Dog.Segment, the cursor and the base's layer table, and the position is not put back.
void DogBuildSegmentList(int n) {
  DogFreeSegmentList(n);
  DogSelectBase(n);
  TDogSegmentList& list = DogSegmentListOf(n);
  const int32_t limit = DogPageCount();
  struct TVisit {
    int16_t Number;
    uint8_t Depth;
    int16_t Index;
  };
  std::vector<TVisit> stack{{0, 1, 1}};
  while (!stack.empty()) {
    const TVisit v = stack.back();
    stack.pop_back();
    TDogSegmentHeader h;
    // A slot that leads to something other than a segment header is passed over with all that
    // hangs below it.
    if (!DogGetSegmHeader(v.Number, h) || h.Code != kDogSegment) continue;
    bool repaired = false;
    for (int16_t& sub : h.Sub)
      if (sub < 0 || sub >= limit) {
        sub = 0;
        repaired = true;
      }
    // Written only after a change, while the header's page is still the current one.
    if (repaired) DogPutSegmHeader(v.Number, h);
    TDogSegmentNode node;
    node.Name = NodeName(h, v.Number);
    node.Comment = h.Comment;
    node.Depth = v.Depth;
    node.Index = v.Index;
    node.Parent = h.Parent;
    node.Number = v.Number;
    std::memcpy(node.Sub, h.Sub, sizeof node.Sub);
    list.Nodes.push_back(node);
    // Children in slot order, pushed last to first; only greater numbers, so a damaged tree
    // still ends.
    if (v.Depth == 255) continue;
    // The stack gives back the last one pushed first. With page 5 in slot 1 and page 9 in slot 4,
    // 9 is pushed before 5, so 5 and its whole subtree are listed before 9.
    for (int i = 31; i >= 0; --i)
      if (h.Sub[i] > v.Number) stack.push_back({h.Sub[i], static_cast<uint8_t>(v.Depth + 1), static_cast<int16_t>(i + 1)});
  }
  for (size_t i = 0; i < list.Nodes.size(); ++i) {
    list.Nodes[i].Column = static_cast<int16_t>(list.StartColumn + 2);
    list.Nodes[i].Line = static_cast<int16_t>(list.StartLine + 1 + static_cast<int>(i));
  }
  DogSegmentPrefixes(list);
  list.Built = true;
}

void DogSegmentPrefixes(TDogSegmentList& list) {
  std::vector<TDogSegmentNode>& nodes = list.Nodes;
  // A node has a later sibling when a node of its depth follows before one of a smaller
  // depth.
  auto laterSibling = [&](size_t i) {
    for (size_t j = i + 1; j < nodes.size(); ++j) {
      if (nodes[j].Depth < nodes[i].Depth) return false;
      if (nodes[j].Depth == nodes[i].Depth) return true;
    }
    return false;
  };
  // Entry level - 1 belongs to that level; the resize below drops the levels of a branch that has
  // been left.
  std::vector<bool> open;  // per ancestor level: a later sibling still comes
  for (size_t i = 0; i < nodes.size(); ++i) {
    const uint8_t depth = nodes[i].Depth;
    if (i == 0) {
      nodes[i].Prefix = " ";
      open.assign(1, false);
      continue;
    }
    open.resize(depth);
    std::string prefix;
    // Each level above the node adds two characters, a bar where a sibling is still to come, and
    // the node adds a tee or a corner. For depths 1, 2, 3, 2 the second node gets the tee, the
    // third a bar and a corner, the last a corner.
    for (uint8_t level = 2; level < depth; ++level) prefix += open[level - 1] ? "\xB3 " : "  ";
    const bool later = laterSibling(i);
    prefix += later ? "\xC3\xC4" : "\xC0\xC4";
    open[depth - 1] = later;
    nodes[i].Prefix = prefix;
  }
}

// Works from the built list, but takes comments from the headers on the pages, so the base of that
// list has to be selected. Entries that are not filled stay empty with number 0.
void DogGetSubSegments(TDogSegmentList& list, int32_t segment, TDogSubSegments& out) {
  out = TDogSubSegments{};
  const TDogSavedPosition at = DogSavePositionState();
  int k = 0;
  for (const TDogSegmentNode& n : list.Nodes) {
    if (k == 32) break;
    // A segment that names itself as its parent is not its own child.
    if (n.Parent != segment || n.Number == segment) continue;
    out.Name[k] = n.Name;
    out.Number[k] = n.Number;
    TDogSegmentHeader h;
    if (DogGetSegmHeader(n.Number, h)) out.Comment[k] = h.Comment;
    ++k;
  }
  DogRestorePositionState(at);
}

// Has to run before Addressed or Dog.Shell takes a new value, or the grown shell would go to the
// wrong header or be lost.
void DogWriteShellCopy() {
  if (!Dog.Modified) return;
  const TDogSavedPosition at = DogSavePositionState();
  if (DogReadPage(DogSegments.Addressed) && DogCode() == kDogSegment) {
    std::memcpy(TDogSegmentHeaderEdit(Dog.Page).ShellXMinAt(), Dog.Shell, sizeof Dog.Shell);
    Dog.Dirty = 1;
    DogWritePage();
  }
  DogRestorePositionState(at);
  Dog.Modified = 0;
}

// On a failure Addressed, Current and the shell keep their values, though Path may have changed.
// With full false, the last level is not looked up but stays in Path for the caller.
bool DogFindSegmentPath(bool full) {
  DogWriteShellCopy();
  const int base = Dog.CurrentBase == 2 ? 2 : 1;
  TDogSegmentList& list = DogSegmentListOf(base);
  if (!list.Built) DogBuildSegmentList(base);
  if (!PathOfWorking(list)) {
    ErrorByte = err::vez::SegmentNotFound;
    return false;
  }
  if (!ParseOperand()) return false;
  const std::vector<TDogPathLevel>& path = DogSegments.Path;
  const size_t levels = full ? path.size() : path.size() - 1;
  // Without the last level a path that is just the root has nothing left to find.
  if (levels < 1 || list.Nodes.empty()) {
    ErrorByte = err::vez::SegmentNotFound;
    return false;
  }
  // Level 1 is the root, the list's head.
  size_t found = 0;
  // One forward pass is enough: the index never goes back, because the children of a match follow
  // it directly. Deeper nodes are skipped, and a node of smaller depth means the parent's subtree
  // is over. For levels "\", "B", "C" the search passes A and its children, stops at B, and looks
  // for C from the node after B.
  for (size_t level = 2, i = 1; level <= levels; ++level) {
    for (;; ++i) {
      if (i >= list.Nodes.size() || list.Nodes[i].Depth < level) {
        ErrorByte = err::vez::SegmentNotFound;
        return false;
      }
      const TDogSegmentNode& n = list.Nodes[i];
      if (n.Depth == level && n.Name == path[level - 1].Name && n.Comment == path[level - 1].Comment) break;
    }
    found = i++;
  }
  const TDogSegmentNode& node = list.Nodes[found];
  TDogSegmentHeader h;
  if (!DogGetSegmHeader(node.Number, h)) {
    ErrorByte = err::vez::SegmentNotFound;
    return false;
  }
  list.Current = static_cast<int32_t>(found);
  std::memcpy(Dog.Shell, &h.ShellXMin, sizeof Dog.Shell);
  DogSegments.Addressed = node.Number;
  return true;
}

// Reads the slots from the page, not from the list, so it also works while no list is built.
std::vector<TDogChild> DogChildren(int32_t parent) {
  std::vector<TDogChild> out;
  TDogSegmentHeader h;
  if (!DogGetSegmHeader(parent, h)) return out;
  for (int i = 0; i < 32; ++i) {
    if (h.Sub[i] <= 0 || h.Sub[i] == parent) continue;
    TDogSegmentHeader c;
    if (!DogGetSegmHeader(h.Sub[i], c) || c.Code != kDogSegment) continue;
    out.push_back({h.Sub[i], i, c.Name, c.Comment});
  }
  // Leaves the parent as the current page, with its layers in the table, after the children's
  // headers replaced them.
  DogGetSegmHeader(parent, h);
  return out;
}

// Cuts by position, not at a space: "ABCDEFGHIJ" gives the name "ABCDEFGH" and the comment "IJ".
void DogSplitSegmentName(std::string_view text, TShortStr<8>& name, TShortStr<77>& comment) {
  name = text.substr(0, 8);
  comment = text.size() > 8 ? text.substr(8, 77) : std::string_view();
}

TDogSegmentHeader DogNewSegmentHeader(int16_t parent, std::string_view name) {
  TDogSegmentHeader h = DogNewRootHeader();
  h.Name = name.substr(0, 8);  // the version text stays the root's
  h.Parent = parent;
  return h;
}

void DogWriteSegment(int32_t page, const TDogSegmentHeader& header) {
  // The buffer is about to be overwritten, so a change still waiting in it goes to its own page
  // first.
  DogFlushPage();
  std::memset(Dog.Page, 0, kDogPageSize);
  Dog.CurrentPage = page;
  std::memcpy(Dog.Page, &header, sizeof header);
  Dog.Offset = sizeof header;
  Dog.Page[Dog.Offset] = kDogEnd;
  Dog.Dirty = 1;
  // Puts the page into the file before the layers are added, so that a page they overflow to gets
  // a number above it.
  DogWritePage();
  TDogBase& base = DogCurrentBase();
  for (int n = kDogFirstLayer; n <= kDogLastLayer; ++n) {
    const TDogLayerRecord layer = DogNewLayer(n);
    if (!DogAddRecord(kDogLayer, sizeof layer, false)) break;
    std::memcpy(DogRecordPtr(), &layer, sizeof layer);
    base.Layers[n] = layer;
  }
  DogSegmEnd();
  DogWritePage();
  Dog.Modified = 1;
}

// Gives 0 when made, 1 when the parent has a child of the same name and comment, 2 when the parent
// cannot be read, has no free slot or the page numbers have run out. Only with 0 is created set.
int32_t DogMakeSegm(int32_t parent, int32_t& created, std::string_view text) {
  TShortStr<8> name;
  TShortStr<77> comment;
  DogSplitSegmentName(text, name, comment);
  TDogSegmentHeader ph;
  if (!DogGetSegmHeader(parent, ph)) return 2;
  const int32_t number = DogNewPageNumber();
  for (const TDogChild& c : DogChildren(parent))
    if (c.Name == name && c.Comment == comment) return 1;
  int slot = -1;
  for (int i = 0; i < 32 && slot < 0; ++i)
    if (ph.Sub[i] == 0) slot = i;
  if (slot < 0) {
    DogSegmEnd();
    return 2;
  }
  if (number > kDogMaxPage) {
    ErrorByte = err::vez::BaseIoError;
    return 2;
  }
  // The limit is tested above, before the number is narrowed to the slot's type and the parent is
  // changed.
  ph.Sub[slot] = static_cast<int16_t>(number);
  DogPutSegmHeader(parent, ph);
  TDogSegmentHeader h = DogNewSegmentHeader(static_cast<int16_t>(parent), name.View());
  h.Comment = comment;
  DogWriteSegment(number, h);
  DogResetShell();
  DogFreeSegmentList(Dog.CurrentBase);
  created = number;
  return 0;
}

// Gives 1 only when a sibling has both the name and the comment; an empty text or an unreadable
// segment changes nothing and gives 0.
int32_t DogRenSegm(int32_t segment, std::string_view text) {
  if (text.empty()) return 0;
  TShortStr<8> name;
  TShortStr<77> comment;
  DogSplitSegmentName(text, name, comment);
  TDogSegmentHeader h;
  if (!DogGetSegmHeader(segment, h)) return 0;
  for (const TDogChild& c : DogChildren(h.Parent))
    if (c.Number != segment && c.Name == name && c.Comment == comment) return 1;
  DogGetSegmHeader(segment, h);
  h.Name = name;
  h.Comment = comment;
  DogPutSegmHeader(segment, h);
  // Later paths must not find the old name.
  DogFreeSegmentList(Dog.CurrentBase);
  return 0;
}

bool DogSubSegmExists(int32_t segment) {
  TDogSegmentHeader h;
  if (!DogGetSegmHeader(segment, h)) return false;
  for (int16_t s : h.Sub)
    if (s != 0) return true;
  return false;
}

// Gives 1 for the root, 2 while sub-segments remain, otherwise 0. Only the parent's slot is
// cleared; the segment's own pages stay in the file, no longer reached through the tree.
int32_t DogDeleteSegm(int32_t segment) {
  if (segment == 0) return 1;
  if (DogSubSegmExists(segment)) return 2;
  TDogSegmentHeader h, ph;
  if (!DogGetSegmHeader(segment, h) || !DogGetSegmHeader(h.Parent, ph)) return 0;
  for (int16_t& s : ph.Sub)
    if (s == segment) {
      s = 0;
      break;
    }
  DogPutSegmHeader(h.Parent, ph);
  DogFreeSegmentList(Dog.CurrentBase);
  return 0;
}

void DogClearSegm(int32_t segment) {
  TDogSegmentHeader h;
  if (!DogGetSegmHeader(segment, h)) return;
  Real48 shell[4];
  DogDefaultShell(shell);
  std::memcpy(TDogSegmentHeaderEdit(Dog.Page).ShellXMinAt(), shell, sizeof shell);
  Dog.Dirty = 1;
  // Marks the last record to keep, so a segment without layer records is cut right behind its
  // header.
  TDogSavedPosition last = DogSavePositionState();
  uint8_t code = DogStep();
  if (segment == 0 && code == kDogFontTable) {
    last = DogSavePositionState();
    code = DogStep();
  }
  // The layer records stay, back to their defaults; everything behind them goes.
  TDogBase& base = DogCurrentBase();
  while (code == kDogLayer) {
    last = DogSavePositionState();
    const uint8_t n = TDogLayerRecordView(DogRecordPtr()).Number();
    if (n >= kDogFirstLayer) {
      TDogLayerRecord layer;
      // Copied out and back so that the fields not reset here keep their values.
      std::memcpy(&layer, DogRecordPtr(), sizeof layer);
      const TDogLayerRecord fresh = DogNewLayer(n);
      layer.Name = fresh.Name;
      layer.InUse = fresh.InUse;
      layer.Frozen = 0;
      std::memcpy(DogRecordPtr(), &layer, sizeof layer);
      base.Layers[n] = layer;
      Dog.Dirty = 1;
    }
    if (n == kDogLastLayer) break;
    code = DogStep();
  }
  // Goes back to the last kept record, which may be on an earlier page than the cursor. The end
  // marker behind it cuts off the rest of the chain, and the step puts the cursor on that marker.
  DogRestorePositionState(last);
  DogEndSegment();
  DogStep();
  DogWritePage();
  Dog.Modified = 1;
}

}  // namespace kv
