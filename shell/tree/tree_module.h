#pragma once
// The TREE statement module (entry 19 of the module table): trees, tree views and tree XML
// files for programs.
//
// Bus layout of a statement (cells first .. last of the bus header):
//   first        the statement word (100 + keyword code; 0 start, 44 stop)
//   first + 1    the function-form marker: tag -1500 when a value is wanted
//   first + 2 .. last - 1   the operands, left to right
// Option cells carry tag -1499 with the option code as their number; data-type cells carry
// tag 666 with int32 codes in their payload. A value comes back as three cells from first:
// the number, a 0.0 number cell and a 93 cell, with last := first + 1.
#include <cstdint>
#include <string_view>

#include "runtime/image/tree_forms.h"

namespace kv {

inline constexpr int kTreeModuleIndex = 19;
inline constexpr int16_t kTreeFunctionMarker = treeform::FunctionMark;
inline constexpr int16_t kTreeOptionTag = -1499;
inline constexpr int16_t kTreeDataTypeTag = treeform::DataType;

// Statement words.
namespace trw {
inline constexpr int CreateTree = 101, DestroyTree = 102, SetActiveTree = 103, AddChild = 104, InsertChild = 105,
                     GetNodeId = 106, SetCurNode = 107, RemoveNode = 108, ParentNode = 109, NextNode = 110,
                     PrevNode = 111, GetChild = 112, ChildrenCount = 113, RootNode = 114, SetNodeData = 115,
                     GetNodeData = 116, FindNextNode = 117, ResetSearch = 118, FreeTreeId = 119, NodeLevel = 120,
                     GetActiveTreeId = 121, ParentNodeId = 122, NextNodeId = 123, PrevNodeId = 124,
                     GetChildId = 125, RootNodeId = 126, IndexInParent = 127, SaveTreeToXml = 128,
                     LoadTreeFromXml = 129, TreeView = 130, FreeTreeViewId = 131, TruncateTree = 133;
}  // namespace trw

void TreeDispatch();
// The error procedure of the module's lists and trees: the run-time error byte and the
// detail text of the report.
void TreeSetError(int32_t code, std::string_view text);
void InstallTreeModule();

}  // namespace kv
