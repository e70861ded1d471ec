#pragma once
// TKvTree: a rooted tree of typed values, as the TREE statements build it and outside
// libraries read it through IKvTree.
//
// Invariants: the root (NodeID 1) always exists; NodeIDs are given out from LastNodeID + 1
// and never reused; every NodeID ever given out has an Index entry, whose node pointer is
// null once the node is removed; Current is always a live node of the tree.
//
// NodeID -1 names the current node in every operation that takes a NodeID, except the
// interface's and SetCurNodeById. Errors go through ReportError: OnError first, then the
// error procedure.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dma_isort.h"
#include "core/obj_mapper.h"
#include "shell/tree/kv_tree_interface.h"
#include "shell/tree/long_int_cache.h"

namespace kv {

class TKvTreeList;
class TXMLWriter;

using TTreeErrorProc = void (*)(int32_t code, std::string_view text);

// One pair of FINDNEXTNODE: a field name and a number or a string.
struct TTreeSearchPair {
  std::string Field;
  bool IsString = false;
  double Number = 0;
  std::string Text;
};

class TKvTree : public TObjMapper, public IKvTree {
 public:
  // The descriptor is copied; for RECORD trees the record type is taken over.
  TKvTree(int32_t treeId, TTreeErrorProc errorProc, const TKvTreeDataType& type, TKvTreeList* owner);
  ~TKvTree() override;

  // Root interface (one object behind both bases).
  HRESULT QueryInterface(const TGUID& iid, void** out) override { return TObjMapper::QueryInterface(iid, out); }
  uint32_t AddRef() override { return TObjMapper::AddRef(); }
  uint32_t Release() override { return TObjMapper::Release(); }

  // IKvTree.
  int32_t GetTreeID() override { return TreeID; }
  TNodeID GetRootNodeID() override { return Root->NodeID; }
  int32_t ChildrenCount(TNodeID node) override;
  TNodeID GetChildID(TNodeID node, int32_t index) override;
  void GetNodeData(TNodeID node, void* value) override;
  TKvTreeDataType* GetDataTypeRef() override { return &DataType; }
  TNodeID GetCurNodeID() override { return Current->NodeID; }
  TKvTreeNode* SetCurNode(TNodeID node) override { return SetCurNodeById(node); }
  void GetOnAddNode(TKvTreeEvent* e) override { *e = OnAddNode; }
  void SetOnAddNode(void* code, void* object) override { OnAddNode = {code, object}; }
  void GetOnDeleteNode(TKvTreeEvent* e) override { *e = OnDeleteNode; }
  void SetOnDeleteNode(void* code, void* object) override { OnDeleteNode = {code, object}; }
  void GetOnChangeCurNode(TKvTreeEvent* e) override { *e = OnChangeCurNode; }
  void SetOnChangeCurNode(void* code, void* object) override { OnChangeCurNode = {code, object}; }
  void GetOnSetNodeData(TKvTreeEvent* e) override { *e = OnSetNodeData; }
  void SetOnSetNodeData(void* code, void* object) override { OnSetNodeData = {code, object}; }
  void GetOnError(TKvTreeEvent* e) override { *e = OnError; }
  void SetOnError(void* code, void* object) override { OnError = {code, object}; }
  void GetOnRelease(TKvTreeEvent* e) override { *e = OnRelease; }
  void SetOnRelease(void* code, void* object) override { OnRelease = {code, object}; }

  IKvTree* Interface() { return this; }

  // Lookups and moves of the current node.
  TKvTreeNode* FindNode(TNodeID node) const;
  TKvTreeNode* SetCurrent(TKvTreeNode* node);
  TKvTreeNode* SetCurNodeById(TNodeID node);
  void SelectNodeById(TNodeID node);

  // Shape. Values point at a double (REAL), an int32 (INTEGER), a PHeapStr (STRING) or a
  // record block (RECORD); valueType says which; null adds without a value.
  TKvTreeNode* InsertNode(TKvTreeNode* parent, int32_t position);
  TKvTreeNode* AddChild(TNodeID parent, int32_t position, const void* value, int32_t valueType);
  TKvTreeNode* AddLastChild(TNodeID parent, const void* value, int32_t valueType);
  // Appends without value, event or change of the current node (the XML reader's).
  TKvTreeNode* AppendChildNode(TKvTreeNode* parent);
  TKvTreeNode* RemoveNode(TNodeID node);
  TKvTreeNode* Truncate(TNodeID node);

  // Navigation.
  static int32_t CountChildren(const TKvTreeNode* node);
  static TKvTreeNode* ChildAt(const TKvTreeNode* node, int32_t index);
  TKvTreeNode* GetChild(int32_t index, TNodeID node, bool quiet);
  TNodeID ChildIdAt(int32_t index, TNodeID node);
  TNodeID ParentId(TNodeID node);
  TNodeID NextId(TNodeID node);
  TNodeID PrevId(TNodeID node);
  TKvTreeNode* MoveToParent(TNodeID node);
  TKvTreeNode* MoveToNext(TNodeID node);
  TKvTreeNode* MoveToPrev(TNodeID node);
  int32_t Level(TNodeID node);
  int32_t IndexInParent(TNodeID node);

  // Values.
  void SetData(TNodeID node, const void* value, int32_t valueType);
  void SetNodeValue(TKvTreeNode* node, const void* value, int32_t valueType);
  void GetData(void* destination, int32_t wantedType, TNodeID node);
  // fieldKind and fieldOffset choose a field of a record value (offset within the block).
  std::string ValueText(const TKvTreeNode* node, int32_t fieldKind, int32_t fieldOffset) const;
  // The node's value freed and cleared.
  void FreeValue(TKvTreeNode* node);
  // RECORD trees: the size of one record block.
  int32_t RecordSize() const;
  // RECORD trees: the root field of the record type.
  const TFldDiscriptor* RecordRoot() const { return DataType.RecordDescriptor; }

  // Search: each match once, in pre-order, until ResetSearch.
  TNodeID FindNext(const std::vector<TTreeSearchPair>& pairs);
  void ResetSearch();

  // XML files (tree_xml.cpp).
  bool SaveToXml(std::string_view fileName);
  bool LoadFromXml(std::string_view fileName);

  // The list lets go of the tree: OnRelease, then its reference goes.
  void ReleaseFromList();
  void ReportError(int32_t code, std::string_view text = {});

  bool Modified = false;
  TLongIntCache ColumnCache{10};
  TKvTreeEvent OnAddNode{}, OnDeleteNode{}, OnChangeCurNode{}, OnSetNodeData{}, OnError{}, OnRelease{};
  TKvTreeNode* Root = nullptr;
  std::vector<TNodeID> Found;
  int32_t FoundCount = 0;
  TKvTreeList* Owner = nullptr;
  int32_t TreeID = 0;
  TKvTreeNode* Current = nullptr;
  TNodeID LastNodeID = 0;
  TDMAISort Index;
  TKvTreeDataType DataType{};
  TTreeErrorProc ErrorProc = nullptr;
  bool AddingWithData = false;

 protected:
  void* GetInterface(const TGUID& iid) override;

 private:
  struct TIndexItem {
    TNodeID NodeID;
    int32_t Reserved;
    TKvTreeNode* Node;
  };
  TKvTreeNode* NewNode();
  TIndexItem* IndexItem(TNodeID node) const;
  void FreeSubtree(TKvTreeNode* node);
  // Every descendant of the node freed; the node stays.
  void FreeChildren(TKvTreeNode* node);
  void Changed() { Modified = true; ++version_; }
  TKvTreeNode* NodeOrError17(TNodeID node, bool withText);
  bool Matches(const TKvTreeNode* node, const std::vector<TTreeSearchPair>& pairs,
               const uint8_t* key, const std::vector<const TFldDiscriptor*>& fields) const;

  std::unique_ptr<TRec> record_;
  std::set<TNodeID> foundSet_;
  // Where the last search stopped, valid while nothing changed and the key is the same.
  uint64_t version_ = 0;
  uint64_t searchVersion_ = ~uint64_t{0};
  std::string searchKey_;
  TKvTreeNode* searchResume_ = nullptr;
};

// The next node in pre-order (children, then next siblings, then the ancestors' next), or null.
TKvTreeNode* TreePreorderNext(TKvTreeNode* node);

}  // namespace kv
