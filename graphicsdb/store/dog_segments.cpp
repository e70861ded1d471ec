#include "graphicsdb/store/dog_segments.h"

#include <cstring>

#include "core/error_byte.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/vm/error_reports.h"

namespace kv {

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
  path.assign(list.Nodes[static_cast<size_t>(at)].Depth, TDogPathLevel{});
  path[0].Name = "\\";
  // Back from the node, each first node of a smaller depth is the ancestor at that depth.
  uint8_t depth = list.Nodes[static_cast<size_t>(at)].Depth;
  for (int32_t i = at; i >= 0 && depth > 1; --i) {
    const TDogSegmentNode& n = list.Nodes[static_cast<size_t>(i)];
    if (n.Depth != depth) continue;
    path[depth - 1] = {n.Name, n.Comment};
    --depth;
  }
  return true;
}

bool ParseOperand() {
  std::string text = DogSegments.Operand;
  if (text.empty()) return true;
  std::vector<TDogPathLevel>& path = DogSegments.Path;
  if (text[0] == '\\') {
    path.resize(1);
    text.erase(0, 1);
    if (text.empty()) return true;  // the root
  }
  text += '\\';
  size_t from = 0;
  while (from < text.size()) {
    const size_t slash = text.find('\\', from);
    const std::string element = text.substr(from, slash - from);
    const std::string rest = text.substr(from, text.size() - 1 - from);
    if (element.empty()) {
      Fail(76, rest);
      return false;
    }
    if (element == "..") {
      if (path.size() <= 1) {
        Fail(90, rest);
        return false;
      }
      path.pop_back();
    } else if (element.size() > 8) {
      Fail(75, element);
      return false;
    } else if (path.size() >= kDogPathLevels) {
      Fail(90, rest);
      return false;
    } else {
      path.push_back({TShortStr<8>(element), TShortStr<77>()});
    }
    from = slash + 1;
  }
  return true;
}

}  // namespace

TDogSegmentList& DogSegmentListOf(int n) { return DogSegments.Lists[n == 2 ? 2 : 1]; }

void DogFreeSegmentList(int n) {
  TDogSegmentList& list = DogSegmentListOf(n);
  list.Nodes.clear();
  list.Current = -1;
  list.Built = false;
}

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
    if (!DogGetSegmHeader(v.Number, h)) continue;
    bool repaired = false;
    for (int16_t& sub : h.Sub)
      if (sub < 0 || sub >= limit) {
        sub = 0;
        repaired = true;
      }
    if (repaired) DogPutSegmHeader(v.Number, h);
    TDogSegmentNode node;
    node.Name = h.Name.View().substr(0, 8);
    // The root's name holds the version text behind it: only "\" counts.
    if (v.Number == 0) node.Name = "\\";
    node.Comment = h.Comment;
    node.Depth = v.Depth;
    node.Index = v.Index;
    node.Parent = h.Parent;
    node.Number = v.Number;
    std::memcpy(node.Sub, h.Sub, sizeof node.Sub);
    list.Nodes.push_back(node);
    // Children in slot order: pushed last to first. Only greater numbers, so a damaged tree
    // still ends.
    if (v.Depth == 255) continue;
    for (int i = 31; i >= 0; --i)
      if (h.Sub[i] > v.Number) stack.push_back({h.Sub[i], static_cast<uint8_t>(v.Depth + 1), static_cast<int16_t>(i + 1)});
  }
  list.Built = true;
}

void DogWriteShellCopy() {
  if (!DogSegments.Changed) return;
  const TDogSavedPosition at = DogSavePositionState();
  if (DogReadPage(DogSegments.Addressed) && DogCode() == kDogSegment) {
    std::memcpy(Dog.Page + offsetof(TDogSegmentHeader, ShellXMin), DogSegments.ShellCopy, sizeof DogSegments.ShellCopy);
    Dog.Dirty = 1;
    DogWritePage();
  }
  DogRestorePositionState(at);
  DogSegments.Changed = false;
}

bool DogFindSegmentPath(bool full) {
  DogWriteShellCopy();
  const int base = Dog.CurrentBase == 2 ? 2 : 1;
  TDogSegmentList& list = DogSegmentListOf(base);
  if (!list.Built) DogBuildSegmentList(base);
  if (!PathOfWorking(list)) {
    ErrorByte = 90;
    return false;
  }
  if (!ParseOperand()) return false;
  const std::vector<TDogPathLevel>& path = DogSegments.Path;
  const size_t levels = full ? path.size() : path.size() - 1;
  if (levels < 1 || list.Nodes.empty()) {
    ErrorByte = 90;
    return false;
  }
  // Level 1 is the root, the list's head.
  size_t found = 0;
  for (size_t level = 2, i = 1; level <= levels; ++level) {
    for (;; ++i) {
      if (i >= list.Nodes.size() || list.Nodes[i].Depth < level) {
        ErrorByte = 90;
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
    ErrorByte = 90;
    return false;
  }
  list.Current = static_cast<int32_t>(found);
  std::memcpy(DogSegments.ShellCopy, &h.ShellXMin, sizeof DogSegments.ShellCopy);
  DogSegments.Addressed = node.Number;
  return true;
}

}  // namespace kv
