#pragma once
// What outside libraries see of a tree: the node block, the data type descriptor, the event
// slots and IKvTree. Every operation after the three of the root interface is an ordinary
// function of the object pointer and its arguments (C calling convention), in this slot order:
//
//   3 GetTreeID  4 GetRootNodeID  5 ChildrenCount  6 GetChildID  7 GetNodeData
//   8 GetDataTypeRef  9 GetCurNodeID  10 SetCurNode  11..22 Get/SetOn AddNode, DeleteNode,
//   ChangeCurNode, SetNodeData, Error, Release
#include <cstdint>

#include "platform/interfaces.h"

namespace kv {

class TRec;
struct TFldDiscriptor;

using TNodeID = int32_t;

// Data types of trees: the run-time's element-type codes.
inline constexpr int32_t kTreeReal = 11, kTreeInteger = 12, kTreeString = 13, kTreeRecord = 132;

// One node. Data: REAL a double, INTEGER an int32, STRING a PHeapStr owned by the node,
// RECORD a pointer to a block of the record's size owned by the node (its strings owned by
// the block); null pointers and zero bytes for no value.
struct TKvTreeNode {
  TNodeID NodeID;
  TKvTreeNode* Parent;
  TKvTreeNode* FirstChild;
  TKvTreeNode* Next;
  TKvTreeNode* Prev;
  alignas(8) uint8_t Data[8];
};

struct TKvTreeDataType {
  int32_t DataType;
  int32_t RecordField;  // RECORD: the number of the record's root field
  int32_t DataSize;
  TFldDiscriptor* RecordDescriptor;  // RECORD: the root field
  TRec* RecordType;                  // RECORD: owned by the tree
};

// A method pointer: Code is called with Object first; no Code, no call.
struct TKvTreeEvent {
  void* Code;
  void* Object;
};

// The events' code types. OnSetNodeData's info: two int32 zeros, then the new value's address.
struct TKvSetDataInfo {
  int32_t Reserved[2];
  const void* Value;
};
using TOnAddNode = void (*)(void* object, TKvTreeNode* node, TKvTreeNode* parent, int32_t position);
using TOnDeleteNode = void (*)(void* object, TKvTreeNode* node, bool* allow);
using TOnChangeCurNode = void (*)(void* object, TKvTreeNode** current, TKvTreeNode* node);
using TOnSetNodeData = void (*)(void* object, TKvTreeNode* node, TKvSetDataInfo* info);
// *text is a zero-terminated Windows-1251 text; a handler may point it at its own text, which
// must live until it returns, and may set *code to 0 to drop the error.
using TOnTreeError = void (*)(void* object, int32_t* code, const char** text, TKvTreeNode* current);
using TOnTreeRelease = void (*)(void* object);

// {2C0DDF56-0566-4AC0-994A-C898F125181C}
inline constexpr platform::TGUID IID_IKvTree{0x2C0DDF56, 0x0566, 0x4AC0, {0x99, 0x4A, 0xC8, 0x98, 0xF1, 0x25, 0x18, 0x1C}};

class IKvTree : public platform::IInterface {
 public:
  virtual int32_t GetTreeID() = 0;
  virtual TNodeID GetRootNodeID() = 0;
  // -1 (error 17) for no such node.
  virtual int32_t ChildrenCount(TNodeID node) = 0;
  // Child `index` from 1; 0 when there is none (a missing node reports error 18).
  virtual TNodeID GetChildID(TNodeID node, int32_t index) = 0;
  // The node's 8 data bytes; zeros when no node has that NodeID (-1 is no shortcut here).
  virtual void GetNodeData(TNodeID node, void* value) = 0;
  virtual TKvTreeDataType* GetDataTypeRef() = 0;
  virtual TNodeID GetCurNodeID() = 0;
  virtual TKvTreeNode* SetCurNode(TNodeID node) = 0;
  virtual void GetOnAddNode(TKvTreeEvent* event) = 0;
  virtual void SetOnAddNode(void* code, void* object) = 0;
  virtual void GetOnDeleteNode(TKvTreeEvent* event) = 0;
  virtual void SetOnDeleteNode(void* code, void* object) = 0;
  virtual void GetOnChangeCurNode(TKvTreeEvent* event) = 0;
  virtual void SetOnChangeCurNode(void* code, void* object) = 0;
  virtual void GetOnSetNodeData(TKvTreeEvent* event) = 0;
  virtual void SetOnSetNodeData(void* code, void* object) = 0;
  virtual void GetOnError(TKvTreeEvent* event) = 0;
  virtual void SetOnError(void* code, void* object) = 0;
  virtual void GetOnRelease(TKvTreeEvent* event) = 0;
  virtual void SetOnRelease(void* code, void* object) = 0;

 protected:
  ~IKvTree() = default;
};

}  // namespace kv
