/*
 * Keeps a tree of linked nodes whose values all share the one type given by DataType. A node's
 * Data holds a number itself, or a pointer to a heap string or record block that the node owns.
 * Callers name nodes by id; Index maps ids to nodes, and most operations resolve the id first,
 * report an error if that fails, then change links or values and fire the event handlers. Ids are
 * not reused: the entry of a freed node stays in Index with a null pointer. FindNext collects its
 * matches across calls until ResetSearch.
 */
#include "shell/tree/kv_tree.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/heap_string.h"
#include "runtime/model/rec.h"
#include "shell/tree/tree_texts.h"
#include "errors/tree.h"

namespace kv {

using namespace treetext;

namespace {

std::string IdText(int32_t id) { return "NodeID = " + std::to_string(id); }

// These readers copy bytes because Data and record blocks are raw storage, where a typed access
// could break alignment or aliasing rules.
double ReadDouble(const void* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
int32_t ReadInt(const void* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
// Copies the pointer only; the characters still belong to whoever owned them.
PHeapStr ReadStr(const void* p) {
  PHeapStr s;
  std::memcpy(&s, p, sizeof s);
  return s;
}
void* ReadPtr(const void* p) {
  void* v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The shortest text that reads back as the same double, "." whatever the locale.
std::string RealText(double v) {
  // The longest shortest-form double takes 24 characters, so to_chars cannot run out of room. It
  // writes no terminator, hence the explicit end.
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// Halves to even, as the run-time rounds; out-of-range values saturate.
int32_t RoundToInt(double v) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  // Written as a negation so that NaN, which fails every comparison, also ends here and never
  // reaches the cast.
  if (!(r >= INT32_MIN)) return INT32_MIN;
  if (r > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(r);
}

}  // namespace

// Goes to the first child, else the next sibling, else the next sibling of the nearest ancestor
// that has one. A root with children A (child a1) and B is visited as root, A, a1, B. The walk
// does not stop at the end of the subtree it began in. The node must not be null.
TKvTreeNode* TreePreorderNext(TKvTreeNode* node) {
  if (node->FirstChild) return node->FirstChild;
  while (node) {
    if (node->Next) return node->Next;
    node = node->Parent;
  }
  return nullptr;
}

TKvTree::TKvTree(int32_t treeId, TTreeErrorProc errorProc, const TKvTreeDataType& type, TKvTreeList* owner)
    : Owner(owner), TreeID(treeId), Index(sizeof(TIndexItem), 100, 100, 4, 0), DataType(type), ErrorProc(errorProc) {
  static_assert(sizeof(TIndexItem) == 16);
  SetSelfReference(false);
  record_.reset(type.RecordType);
  // Has to be set before NewNode inserts the root. It compares the integer at the start of an
  // item, the node id.
  Index.SetCompareFunc(&DmaCompareIntegers);
  Root = NewNode();
  Current = Root;
}

TKvTree::~TKvTree() {
  if (Root) {
    // Runs in the destructor's body because FreeSubtree still needs Index and record_.
    FreeSubtree(Root);
    Root = nullptr;
  }
}

void* TKvTree::GetInterface(const TGUID& iid) {
  if (iid == IID_IKvTree) return static_cast<IKvTree*>(this);
  return TObjMapper::GetInterface(iid);
}

// The zeroed memory gives null links and an empty value: 0 for numbers, a null pointer for strings
// and records. The node is in Index but not yet in the tree; the caller links it.
TKvTreeNode* TKvTree::NewNode() {
  auto* node = static_cast<TKvTreeNode*>(std::calloc(1, sizeof(TKvTreeNode)));
  if (!node) throw std::bad_alloc();
  node->NodeID = ++LastNodeID;
  const TIndexItem item{node->NodeID, 0, node};
  Index.Insert(&item);
  return node;
}

// The bare id can serve as the key since the comparison reads only the leading integer. The item
// of a freed node is still found, so callers must check its Node for null.
TKvTree::TIndexItem* TKvTree::IndexItem(TNodeID node) const {
  int32_t pos = 0;
  if (node <= 0 || node > LastNodeID || !Index.Find(&node, pos)) return nullptr;
  return static_cast<TIndexItem*>(Index.SortedItemPtr(pos));
}

// An id of -1 means the current node. Unknown and freed ids both give null, with no error
// reported.
TKvTreeNode* TKvTree::FindNode(TNodeID node) const {
  if (node == -1) return Current;
  const TIndexItem* item = IndexItem(node);
  return item ? item->Node : nullptr;
}

// The OnError handler sees the error first and may change it: setting the code to 0 keeps it from
// ErrorProc, and a replaced text pointer must stay valid until ErrorProc returns.
void TKvTree::ReportError(int32_t code, std::string_view text) {
  if (OnError.Code) {
    std::string own(text);
    const char* p = own.c_str();
    reinterpret_cast<TOnTreeError>(OnError.Code)(OnError.Object, &code, &p, Current);
    if (code != 0 && ErrorProc) ErrorProc(code, p ? std::string_view(p) : std::string_view());
    return;
  }
  if (code != 0 && ErrorProc) ErrorProc(code, text);
}

TKvTreeNode* TKvTree::NodeOrError17(TNodeID node, bool withText) {
  TKvTreeNode* n = FindNode(node);
  if (!n) ReportError(err::tree::NodeNotFound, withText ? IdText(node) : std::string());
  return n;
}

// The handler runs before the change, so it can still read the old node through &Current. A null
// node leaves Current as it was, yet null is returned.
TKvTreeNode* TKvTree::SetCurrent(TKvTreeNode* node) {
  if (OnChangeCurNode.Code)
    reinterpret_cast<TOnChangeCurNode>(OnChangeCurNode.Code)(OnChangeCurNode.Object, &Current, node);
  if (node) Current = node;
  return node;
}

// Unlike FindNode, this does not take -1 as the current node, and it reports no error.
TKvTreeNode* TKvTree::SetCurNodeById(TNodeID node) {
  const TIndexItem* item = IndexItem(node);
  if (!item || !item->Node) return nullptr;
  return SetCurrent(item->Node);
}

void TKvTree::SelectNodeById(TNodeID node) {
  if (node > 0 && node <= LastNodeID) SetCurNodeById(node);
}

int32_t TKvTree::CountChildren(const TKvTreeNode* node) {
  int32_t n = 0;
  for (const TKvTreeNode* c = node->FirstChild; c; c = c->Next) ++n;
  return n;
}

// Children count from 1. An index below 1 or past the last child gives null.
TKvTreeNode* TKvTree::ChildAt(const TKvTreeNode* node, int32_t index) {
  if (!node || index < 1) return nullptr;
  TKvTreeNode* c = node->FirstChild;
  for (int32_t i = 1; c && i < index; ++i) c = c->Next;
  return c;
}

TKvTreeNode* TKvTree::InsertNode(TKvTreeNode* parent, int32_t position) {
  // With three children, position 4 appends and 5 is refused. Checking before NewNode means a
  // refused insert uses up no id.
  if (!parent || position < 1 || position > CountChildren(parent) + 1) return nullptr;
  TKvTreeNode* node = NewNode();
  node->Parent = parent;
  if (position == 1) {
    node->Next = parent->FirstChild;
    parent->FirstChild = node;
  } else {
    // Cannot be null here: the range check guarantees that position - 1 children exist.
    node->Prev = ChildAt(parent, position - 1);
    node->Next = node->Prev->Next;
    node->Prev->Next = node;
  }
  // Completes the back link for both branches; an appended node has no right neighbour.
  if (node->Next) node->Next->Prev = node;
  Changed();
  return node;
}

TKvTreeNode* TKvTree::AppendChildNode(TKvTreeNode* parent) {
  return InsertNode(parent, CountChildren(parent) + 1);
}

// A position out of range is reported with the same code as a missing parent. A value of the wrong
// type is reported too, but the node stays in the tree without it.
TKvTreeNode* TKvTree::AddChild(TNodeID parentId, int32_t position, const void* value, int32_t valueType) {
  TKvTreeNode* parent = NodeOrError17(parentId, true);
  if (!parent) return nullptr;
  TKvTreeNode* node = InsertNode(parent, position);
  if (!node) {
    ReportError(err::tree::NodeNotFound, IdText(parentId));
    return nullptr;
  }
  if (value) {
    // Keeps SetNodeValue from firing OnSetNodeData; the handler of OnAddNode is called instead,
    // once the value is in place.
    AddingWithData = true;
    SetNodeValue(node, value, valueType);
    AddingWithData = false;
  }
  if (OnAddNode.Code) reinterpret_cast<TOnAddNode>(OnAddNode.Code)(OnAddNode.Object, node, parent, position);
  SetCurrent(node);
  return node;
}

// Needs the parent itself to count its children, so a bad id is reported here as BadOperand and
// does not reach AddChild.
TKvTreeNode* TKvTree::AddLastChild(TNodeID parentId, const void* value, int32_t valueType) {
  TKvTreeNode* parent = FindNode(parentId);
  if (!parent) {
    ReportError(err::tree::BadOperand, std::string(kTxtAddNodeBadId) + std::to_string(parentId) + ")");
    return nullptr;
  }
  return AddChild(parentId, CountChildren(parent) + 1, value, valueType);
}

void TKvTree::FreeValue(TKvTreeNode* node) {
  switch (DataType.DataType) {
    case kTreeString: {
      PHeapStr s = ReadStr(node->Data);
      HeapStrFree(s);
      break;
    }
    case kTreeRecord:
      if (void* block = ReadPtr(node->Data)) {
        // The fields' own data must go first, while the block that points to it still exists.
        if (record_) record_->FreeFieldData(DataType.RecordDescriptor, block, {});
        std::free(block);
      }
      break;
    default: break;
  }
  // Clearing the pointer means a second call finds nothing left to free.
  std::memset(node->Data, 0, sizeof node->Data);
  Changed();
}

// Deepest first; every node's Index entry loses its pointer.
void TKvTree::FreeSubtree(TKvTreeNode* node) {
  TKvTreeNode* c = node->FirstChild;
  while (c) {
    // Read before the call, which frees c.
    TKvTreeNode* next = c->Next;
    FreeSubtree(c);
    c = next;
  }
  FreeValue(node);
  if (TIndexItem* item = IndexItem(node->NodeID)) item->Node = nullptr;
  std::free(node);
}

void TKvTree::FreeChildren(TKvTreeNode* node) {
  TKvTreeNode* c = node->FirstChild;
  node->FirstChild = nullptr;
  while (c) {
    TKvTreeNode* next = c->Next;
    FreeSubtree(c);
    c = next;
  }
}

// Returns the previous sibling, or the parent for a first child: of A, B, C, removing B gives A
// and removing A gives the parent. Null means the id was unknown, OnDeleteNode refused, or the
// node is the root.
TKvTreeNode* TKvTree::RemoveNode(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, true);
  if (!node) return nullptr;
  Modified = true;
  bool allow = true;
  if (OnDeleteNode.Code) reinterpret_cast<TOnDeleteNode>(OnDeleteNode.Code)(OnDeleteNode.Object, node, &allow);
  if (!allow) return nullptr;
  if (!node->Parent) {
    Current = Root;
    ReportError(err::tree::RootStays);
    return nullptr;
  }
  TKvTreeNode* parent = node->Parent;
  SetCurrent(parent);
  Current = parent;  // a removed node can never stay current
  // Worked out while the node still exists, as FreeSubtree below frees it.
  TKvTreeNode* result = node->Prev ? node->Prev : parent;
  if (node->Prev) node->Prev->Next = node->Next;
  else parent->FirstChild = node->Next;
  if (node->Next) node->Next->Prev = node->Prev;
  FreeSubtree(node);
  Changed();
  return result;
}

// Frees everything below the node but keeps the node and its value.
TKvTreeNode* TKvTree::Truncate(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, true);
  if (!node) return nullptr;
  FreeChildren(node);
  // Current may have been one of the nodes just freed. It is set directly first so that the
  // handler called by SetCurrent never sees a pointer to freed memory.
  Current = node;
  SetCurrent(node);
  Changed();
  return node;
}

// A leaf gives 0; -1 is kept for an unknown node.
int32_t TKvTree::ChildrenCount(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, true);
  return node ? CountChildren(node) : -1;
}

// Only an unknown node is reported. An index with no child gives 0 quietly.
TNodeID TKvTree::GetChildID(TNodeID nodeId, int32_t index) {
  TKvTreeNode* node = FindNode(nodeId);
  if (!node) {
    ReportError(err::tree::NoSuchChild, " Index = " + std::to_string(index));
    return 0;
  }
  TKvTreeNode* c = ChildAt(node, index);
  return c ? c->NodeID : 0;
}

// Copies the raw bytes, so for strings and records the caller gets a pointer the node still owns.
// Unknown ids, and -1 as well, give zeros without an error.
void TKvTree::GetNodeData(TNodeID nodeId, void* value) {
  const TIndexItem* item = nodeId == -1 ? nullptr : IndexItem(nodeId);
  if (item && item->Node) std::memcpy(value, item->Node->Data, 8);
  else std::memset(value, 0, 8);
}

// The quiet flag silences only a missing child; a missing node is reported regardless.
TKvTreeNode* TKvTree::GetChild(int32_t index, TNodeID nodeId, bool quiet) {
  TKvTreeNode* node = FindNode(nodeId);
  TKvTreeNode* c = node ? ChildAt(node, index) : nullptr;
  if (!node || (!c && !quiet)) ReportError(err::tree::NoSuchChild, " Index = " + std::to_string(index));
  return c;
}

// Stricter than GetChildID, as an index of 0 or less is an error here. An index past the last
// child still gives 0 quietly.
TNodeID TKvTree::ChildIdAt(int32_t index, TNodeID nodeId) {
  TKvTreeNode* node = FindNode(nodeId);
  if (index <= 0 || !node) {
    ReportError(err::tree::BadOperand, kTxtBadIndexOrId);
    return 0;
  }
  TKvTreeNode* c = ChildAt(node, index);
  return c ? c->NodeID : 0;
}

// A result of 0 means either no parent or an unknown node, and only the second is reported. NextId
// and PrevId follow the same rule.
TNodeID TKvTree::ParentId(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, false);
  return node && node->Parent ? node->Parent->NodeID : 0;
}

TNodeID TKvTree::NextId(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, false);
  return node && node->Next ? node->Next->NodeID : 0;
}

TNodeID TKvTree::PrevId(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, false);
  return node && node->Prev ? node->Prev->NodeID : 0;
}

// Starts from nodeId, which need not be the current node. On failure Current is untouched, here as
// in MoveToNext and MoveToPrev.
TKvTreeNode* TKvTree::MoveToParent(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, true);
  if (!node) return nullptr;
  if (!node->Parent) {
    ReportError(err::tree::RootHasNoParent);
    return nullptr;
  }
  return SetCurrent(node->Parent);
}

TKvTreeNode* TKvTree::MoveToNext(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, false);
  if (!node) return nullptr;
  if (!node->Next) {
    ReportError(err::tree::NoNextNode);
    return nullptr;
  }
  return SetCurrent(node->Next);
}

TKvTreeNode* TKvTree::MoveToPrev(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, false);
  if (!node) return nullptr;
  if (!node->Prev) {
    ReportError(err::tree::NoPreviousNode);
    return nullptr;
  }
  return SetCurrent(node->Prev);
}

// Counts the ancestors, so the root is at level 0.
int32_t TKvTree::Level(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, true);
  if (!node) return -1;
  int32_t level = 0;
  for (TKvTreeNode* p = node->Parent; p; p = p->Parent) ++level;
  return level;
}

// Counts from 1 to match ChildAt. The root gives -1 without an error.
int32_t TKvTree::IndexInParent(TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, false);
  if (!node || !node->Parent) return -1;
  int32_t i = 1;
  for (TKvTreeNode* p = node->Prev; p; p = p->Prev) ++i;
  return i;
}

// A size of 0 means the tree has no usable record type; SetNodeValue and FindNext treat it as a
// failure.
int32_t TKvTree::RecordSize() const {
  if (DataType.DataType != kTreeRecord || !record_ || !DataType.RecordDescriptor) return 0;
  return record_->FieldSize(DataType.RecordDescriptor);
}

void TKvTree::SetData(TNodeID nodeId, const void* value, int32_t valueType) {
  TKvTreeNode* node = NodeOrError17(nodeId, true);
  if (node) SetNodeValue(node, value, valueType);
}

void TKvTree::SetNodeValue(TKvTreeNode* node, const void* value, int32_t valueType) {
  // The handler runs before anything is stored, so the node still holds its old value then.
  if (!AddingWithData && OnSetNodeData.Code) {
    TKvSetDataInfo info{{0, 0}, value};
    reinterpret_cast<TOnSetNodeData>(OnSetNodeData.Code)(OnSetNodeData.Object, node, &info);
  }
  Changed();
  AddingWithData = false;
  const int32_t type = DataType.DataType;
  // The two number types convert into each other: 2.5 set in an integer tree is stored as 2, and 7
  // set in a real tree as 7.0.
  if (type == kTreeReal && (valueType == kTreeReal || valueType == kTreeInteger)) {
    const double v = valueType == kTreeReal ? ReadDouble(value) : ReadInt(value);
    std::memcpy(node->Data, &v, 8);
  } else if (type == kTreeInteger && (valueType == kTreeReal || valueType == kTreeInteger)) {
    const int32_t v = valueType == kTreeReal ? RoundToInt(ReadDouble(value)) : ReadInt(value);
    // Writes four bytes; the others stay zero from when the node was created.
    std::memcpy(node->Data, &v, 4);
  } else if (type == kTreeString && valueType == kTreeString) {
    PHeapStr old = ReadStr(node->Data);
    // For strings, value points to the string pointer, not to the characters. Copying before
    // freeing keeps this correct when value is the node's own string.
    PHeapStr copy = HeapStrDup(ReadStr(value));
    HeapStrFree(old);
    std::memcpy(node->Data, &copy, sizeof copy);
  } else if (type == kTreeRecord && valueType == kTreeRecord) {
    const int32_t size = RecordSize();
    void* block = ReadPtr(node->Data);
    if (!record_ || !value || size <= 0) {
      ReportError(err::tree::TreeNotFound, " SetNodeData");
      return;
    }
    // An existing block is emptied and used again. A new one starts zeroed and is stored in the
    // node at once, which then owns it.
    if (block) {
      record_->FreeFieldData(DataType.RecordDescriptor, block, {});
    } else {
      block = std::calloc(1, static_cast<size_t>(size));
      if (!block) {
        ReportError(err::tree::TreeNotFound, " SetNodeData");
        return;
      }
      std::memcpy(node->Data, &block, sizeof block);
    }
    record_->CopyFieldData(value, block, {}, DataType.RecordDescriptor);
  } else {
    ReportError(err::tree::BadOperand, kTxtSetTypeMismatch);
  }
}

// What is written follows the tree's own type and not wantedType, whose mismatch is only reported.
// The destination must suit the tree's type.
void TKvTree::GetData(void* destination, int32_t wantedType, TNodeID nodeId) {
  TKvTreeNode* node = NodeOrError17(nodeId, true);
  if (!node) return;
  if (wantedType != DataType.DataType) ReportError(err::tree::BadOperand, kTxtDataTypeMismatch);
  switch (DataType.DataType) {
    case kTreeReal: std::memcpy(destination, node->Data, 8); break;
    case kTreeInteger: std::memcpy(destination, node->Data, 4); break;
    case kTreeString: {
      // The destination must be initialised, because the string it holds is freed. The caller owns
      // the copy it receives.
      PHeapStr old = ReadStr(destination);
      HeapStrFree(old);
      PHeapStr copy = HeapStrDup(ReadStr(node->Data));
      std::memcpy(destination, &copy, sizeof copy);
      break;
    }
    case kTreeRecord: {
      if (!record_) {
        ReportError(err::tree::TreeNotFound, " GetNodeData");
        break;
      }
      record_->FreeFieldData(DataType.RecordDescriptor, destination, {});
      if (const void* block = ReadPtr(node->Data)) {
        record_->CopyFieldData(block, destination, {}, DataType.RecordDescriptor);
      } else {
        // A node that was never given a record yields a record of zeros.
        std::memset(destination, 0, static_cast<size_t>(RecordSize()));
      }
      break;
    }
    default: break;
  }
}

// In number trees a zero shows as empty text, whereas a zero in a record field shows as "0". The
// field kind and offset matter only for records.
std::string TKvTree::ValueText(const TKvTreeNode* node, int32_t fieldKind, int32_t fieldOffset) const {
  switch (DataType.DataType) {
    case kTreeReal: {
      const double v = ReadDouble(node->Data);
      return v == 0 ? std::string() : RealText(v);
    }
    case kTreeInteger: {
      const int32_t v = ReadInt(node->Data);
      return v == 0 ? std::string() : std::to_string(v);
    }
    case kTreeString: return std::string(HeapStrView(ReadStr(node->Data)));
    case kTreeRecord: {
      const auto* block = static_cast<const uint8_t*>(ReadPtr(node->Data));
      if (!block || fieldOffset < 0 || fieldOffset >= RecordSize()) return {};
      switch (fieldKind) {
        case kRecString: return std::string(HeapStrView(ReadStr(block + fieldOffset)));
        case kRecInteger: return std::to_string(ReadInt(block + fieldOffset));
        case kRecReal: return RealText(ReadDouble(block + fieldOffset));
        default: return {};
      }
    }
    default: return {};
  }
}

// Until this is called, FindNext skips every node it has already returned, even when the key
// changes.
void TKvTree::ResetSearch() {
  Found.clear();
  FoundCount = 0;
  foundSet_.clear();
  searchResume_ = nullptr;
  searchVersion_ = ~uint64_t{0};
}

bool TKvTree::Matches(const TKvTreeNode* node, const std::vector<TTreeSearchPair>& pairs, const uint8_t* key,
                      const std::vector<const TFldDiscriptor*>& fields) const {
  const int32_t type = DataType.DataType;
  if (type == kTreeString) {
    // FindNext lays out a string key as its length in the first four bytes and the text from byte
    // 8.
    const std::string_view text(reinterpret_cast<const char*>(key) + 8, static_cast<size_t>(ReadInt(key)));
    return HeapStrCompareStr(ReadStr(node->Data), text) == 0;
  }
  if (type == kTreeReal) return ReadDouble(node->Data) == ReadDouble(key);
  if (type == kTreeInteger) return ReadInt(node->Data) == ReadInt(key);
  const auto* block = static_cast<const uint8_t*>(ReadPtr(node->Data));
  if (!block) return false;
  // Field offsets are not relative to the record block, so the record's own offset is taken off: a
  // record at 16 with a field at 24 puts the field at byte 8.
  const int32_t base = DataType.RecordDescriptor->Offset;
  // Every field must match. Entry i of fields belongs to entry i of pairs; string fields compare
  // with the pair's text because their place in the key stays zero.
  for (size_t i = 0; i < fields.size(); ++i) {
    const TFldDiscriptor* f = fields[i];
    const int32_t at = f->Offset - base;
    switch (f->Kind) {
      case kRecString:
        if (HeapStrCompareStr(ReadStr(block + at), pairs[i].Text) != 0) return false;
        break;
      case kRecInteger:
        if (ReadInt(block + at) != ReadInt(key + at)) return false;
        break;
      case kRecReal:
        if (ReadDouble(block + at) != ReadDouble(key + at)) return false;
        break;
      default: return false;
    }
  }
  return true;
}

// Returns the id of the next match not yet in Found, or 0 when there is none or the pairs do not
// suit the tree. The pairs are first checked and turned into a key in the tree's own layout, then
// nodes are tried in preorder.
TNodeID TKvTree::FindNext(const std::vector<TTreeSearchPair>& pairs) {
  const int32_t type = DataType.DataType;
  std::vector<uint8_t> key;
  std::vector<const TFldDiscriptor*> fields;
  std::string signature;
  if (type == kTreeRecord) {
    const int32_t size = RecordSize();
    if (!record_ || size <= 0) return 0;
    key.assign(static_cast<size_t>(size), 0);
    const int32_t base = DataType.RecordDescriptor->Offset;
    for (const TTreeSearchPair& p : pairs) {
      const TFldDiscriptor* f = record_->FindField(DataType.RecordDescriptor->Name + "." + p.Field);
      if (!f || f->HasSubFields()) {
        ReportError(err::tree::SearchFieldNotFound);
        return 0;
      }
      const int32_t at = f->Offset - base;
      // The pair and the field must agree on being text, the kind must be one Matches can compare,
      // and the field must lie wholly inside the record.
      if (p.IsString != (f->Kind == kRecString) || (f->Kind != kRecString && f->Kind != kRecInteger && f->Kind != kRecReal) ||
          at < 0 || at + RecKindSize(f->Kind) > size) {
        ReportError(err::tree::BadOperand, kTxtTypeMismatch);
        return 0;
      }
      if (f->Kind == kRecInteger) {
        const int32_t v = RoundToInt(p.Number);
        std::memcpy(key.data() + at, &v, 4);
      } else if (f->Kind == kRecReal) {
        std::memcpy(key.data() + at, &p.Number, 8);
      }
      fields.push_back(f);
    }
  } else {
    key.assign(8, 0);
    for (const TTreeSearchPair& p : pairs) {
      // Trees without records have a single searchable field, DATA, accepted in either case.
      std::string upper = p.Field;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper != "DATA") {
        ReportError(err::tree::SearchFieldNotFound);
        return 0;
      }
      if (p.IsString != (type == kTreeString)) {
        ReportError(err::tree::BadOperand, kTxtTypeMismatch);
        return 0;
      }
    }
    if (!pairs.empty()) {
      // When DATA is given several times, the last pair decides.
      const TTreeSearchPair& p = pairs.back();
      if (type == kTreeReal) {
        std::memcpy(key.data(), &p.Number, 8);
      } else if (type == kTreeInteger) {
        const int32_t v = RoundToInt(p.Number);
        std::memcpy(key.data(), &v, 4);
      } else {
        const int32_t n = static_cast<int32_t>(p.Text.size());
        std::memcpy(key.data(), &n, 4);
        key.insert(key.end(), p.Text.begin(), p.Text.end());
      }
    }
  }
  // The key as a text: a repeated search with the same key and an unchanged tree goes on
  // after the last match instead of walking again over the nodes already passed.
  signature.assign(reinterpret_cast<const char*>(key.data()), key.size());
  // The zero characters keep pairs apart, so field "AB" with text "C" differs from "A" with "BC".
  // The texts are needed because a record key does not contain them.
  for (const TTreeSearchPair& p : pairs) signature += '\0' + p.Field + '\0' + p.Text;
  TKvTreeNode* node = Root;
  // The version is compared before the saved node is followed, since a change to the tree may have
  // freed it. Otherwise the walk restarts at Root and foundSet_ filters out earlier matches.
  if (searchResume_ && searchVersion_ == version_ && signature == searchKey_) node = TreePreorderNext(searchResume_);
  for (; node; node = TreePreorderNext(node)) {
    if (foundSet_.count(node->NodeID) || !Matches(node, pairs, key.data(), fields)) continue;
    Found.push_back(node->NodeID);
    FoundCount = static_cast<int32_t>(Found.size());
    foundSet_.insert(node->NodeID);
    searchResume_ = node;
    searchVersion_ = version_;
    searchKey_ = std::move(signature);
    return node->NodeID;
  }
  // With nothing to resume from, the next call walks the whole tree again.
  searchResume_ = nullptr;
  return 0;
}

void TKvTree::ReleaseFromList() {
  if (OnRelease.Code) reinterpret_cast<TOnTreeRelease>(OnRelease.Code)(OnRelease.Object);
  Owner = nullptr;
  // Comes last because it may destroy this object, so no member may be used after it.
  Interface()->Release();
}

}  // namespace kv
