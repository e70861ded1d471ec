/*
 * Runs the tree statements of a program from the operand bus. TreeDispatch takes the code from the
 * first cell's tag and either starts or stops the two module lists or lets RunStatement read the
 * operands through TTreeOperands and call the matching TKvTree method. Failures travel through the
 * shared ErrorByte and ErrorContext, so statements look at ErrorByte before they touch a tree,
 * often inside TreeOr6. Afterwards the operand cells are freed, and a function use finds its value
 * in their place. Code 0 has to come before other statements, and code 44 ends the module's work.
 */
#include "shell/tree/tree_module.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "runtime/model/rec.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"
#include "shell/tree/kv_tree_list.h"
#include "shell/tree/tree_operands.h"
#include "shell/tree/tree_state.h"
#include "shell/tree/tree_texts.h"
#include "shell/tree/tree_views.h"
#include "errors/tree.h"

namespace kv {

using namespace treetext;

// Both lists get this as their report function, so failures inside trees and views end up here
// too. A later report replaces an earlier one, text included, and the code must fit one byte.
void TreeSetError(int32_t code, std::string_view text) {
  ErrorByte = static_cast<uint8_t>(code);
  ErrorContext.assign(text);
}

namespace {

constexpr int kStart = 0, kStop = 44;

std::unique_ptr<TKvTreeList> gModuleTrees;
std::unique_ptr<TKvTreeViewList> gModuleViews;

// A double holds whole numbers exactly up to 2^53, so a 48-bit address passes through unchanged.
double Handle(const TKvTree* tree) { return static_cast<double>(reinterpret_cast<uintptr_t>(tree)); }
// A tree method may report an error and still give a node, so the value drops to 0 once ErrorByte
// is set.
double Checked(double value) { return ErrorByte != 0 ? 0 : value; }
std::string Num(int32_t v) { return std::to_string(v); }

// The tree of a TreeID; error 6 with the text when there is none.
TKvTree* TreeOr6(int32_t id, const std::string& text) {
  // An error already set, such as a bad operand, keeps its code and text: the caller sees null
  // either way and needs one test for both.
  if (ErrorByte != 0) return nullptr;
  TKvTree* t = gModuleTrees->FindTree(id);
  if (!t) TreeSetError(err::tree::TreeNotFound, text);
  return t;
}
TKvTree* TreeOr6(int32_t id) { return TreeOr6(id, "TreeID = " + Num(id)); }

// The common forms [TreeID], [NodeID] for the operand counts they allow.
struct TIds {
  // -1 stands for the active tree and for its current node, so a missing operand falls back to
  // these.
  int32_t Tree = -1, Node = -1;
};
TIds ReadIds(TTreeOperands& in, int maxOperands, bool countError) {
  TIds ids;
  const int n = in.Operands();
  // Too many operands leave both ids at -1, with an error only where the statement asks for it.
  // One operand 5 gives tree 5 and node -1.
  if (n > maxOperands) {
    if (countError) TreeSetError(err::tree::WrongOperandCount, {});
    return ids;
  }
  if (n >= 1) ids.Tree = in.Number();
  if (n >= 2) ids.Node = in.Number();
  return ids;
}

// --- the data type of CREATETREE ---

int32_t CellInt(int i, int n) {
  int32_t v;
  // The payload is seen as a row of 32-bit numbers, n = 1 being bytes 4 to 7. memcpy reads them
  // without breaking alignment or aliasing rules.
  std::memcpy(&v, OperandBus.Cells[i].Payload + 4 * n, 4);
  return v;
}

// Knows three forms by the first cell: 97 is a string tree, 1600 with a number type beside it a
// real or integer tree, and -1000 opens a record. Anything else, or a missing cell, is an error
// and gives false. In the record form true also hands the caller a TRec to own.
bool ReadDataType(TTreeOperands& in, TKvTreeDataType& type) {
  type = TKvTreeDataType{};
  if (in.AtEnd() || in.NextTag() != kTreeDataTypeTag) {
    TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
    return false;
  }
  const int i = in.Next();
  in.Skip();
  const int32_t code = CellInt(i, 0);
  if (code == 97) {
    type.DataType = kTreeString;
    return true;
  }
  if (code == 1600 && (CellInt(i, 1) == kTreeReal || CellInt(i, 1) == kTreeInteger)) {
    type.DataType = CellInt(i, 1);
    return true;
  }
  if (code != -1000) {
    TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
    return false;
  }
  // RECORD: the root field's kind, the type's name, then kind/size and name per field, an end cell.
  if (in.NextTag() != kTreeDataTypeTag) {
    TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
    return false;
  }
  in.Skip();
  const std::string name = in.String();
  auto record = std::make_unique<TRec>();
  const int32_t number = record->AddField(name, 1);
  for (;;) {
    // This also catches a failure in reading the type's name above, before a cell is taken as a
    // field.
    if (ErrorByte != 0) return false;
    if (in.AtEnd() || in.NextTag() != kTreeDataTypeTag) {
      TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
      return false;
    }
    const int f = in.Next();
    in.Skip();
    if (CellInt(f, 0) == -2000) break;
    const int32_t kind = CellInt(f, 0);
    const std::string field = in.String();
    if (ErrorByte != 0) return false;
    if (kind != kRecString && kind != kRecInteger && kind != kRecReal) {
      TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
      return false;
    }
    record->AddRecordField(name, field, kind, 1);
  }
  record->Rebuild();
  type.DataType = kTreeRecord;
  type.RecordField = number;
  type.RecordDescriptor = record->FindField(name);
  // Released last: until here a return frees the record, from here the caller must.
  type.RecordType = record.release();
  return true;
}

// --- statements; each gives the value a function use receives ---

double CreateTree(TTreeOperands& in) {
  TKvTreeDataType type{};
  if (!ReadDataType(in, type)) return 0;
  // Holds the record while the id is read and checked, so that a bad id frees it; it is released
  // again just before NewTree takes it.
  std::unique_ptr<TRec> record(type.RecordType);
  const int32_t id = in.Number();
  if (ErrorByte != 0) return 0;
  // Ids 0 to 65534 pass. -1 is kept for the active tree, -2 and below are negative, and 65535 is
  // too large.
  if (id == -1) TreeSetError(err::tree::TreeMinusOneReserved, kTxtTreeIdReserved);
  else if (id < -1) TreeSetError(err::tree::TreeNumberNegative, kTxtTreeIdNegative);
  else if (id > 65534) TreeSetError(err::tree::TreeNotFound, std::string(kTxtTreeIdBelow) + "65535" + kTxtUseOtherId);
  if (ErrorByte != 0) return 0;
  type.RecordType = record.release();
  return Handle(gModuleTrees->NewTree(id, type));
}

double AddChild(TTreeOperands& in) {
  const int n = in.Operands();
  if (n > 3) {
    TreeSetError(err::tree::WrongOperandCount, {});
    return 0;
  }
  // Reads follow the order on the bus, as a read moves on to the next cell. With fewer than three
  // operands v stays empty and the node is added without a value.
  const int32_t treeId = n >= 1 ? in.Number() : -1;
  const int32_t nodeId = n >= 2 ? in.Number() : -1;
  TKvTree* t = TreeOr6(treeId);
  if (!t) return 0;
  TTreeValue v;
  if (n >= 3) v = in.Value(t);
  if (ErrorByte != 0) return 0;
  TKvTreeNode* node = t->AddLastChild(nodeId, v.Data(), v.Type);
  return node ? Checked(node->NodeID) : 0;
}

double InsertChild(TTreeOperands& in) {
  const int n = in.Operands();
  if (n < 1 || n > 4) {
    TreeSetError(err::tree::BadOperand, {});
    return 0;
  }
  const int32_t position = in.Number();
  const int32_t treeId = n >= 2 ? in.Number() : -1;
  const int32_t nodeId = n >= 3 ? in.Number() : -1;
  TKvTree* t = TreeOr6(treeId);
  if (!t) return 0;
  TTreeValue v;
  if (n >= 4) v = in.Value(t);
  if (ErrorByte != 0) return 0;
  TKvTreeNode* node = t->AddChild(nodeId, position, v.Data(), v.Type);
  return node ? Checked(node->NodeID) : 0;
}

double SetCurNode(TTreeOperands& in) {
  const int n = in.Operands();
  if (n < 1 || n > 2) {
    TreeSetError(err::tree::BadOperand, kTxtRequiredLower);
    return 0;
  }
  const int32_t treeId = in.Number();
  const int32_t nodeId = n == 2 ? in.Number() : -1;
  TKvTree* t = TreeOr6(treeId);
  if (!t) return 0;
  TKvTreeNode* node = t->SetCurNodeById(nodeId);
  return node ? Checked(node->NodeID) : 0;
}

// REMOVENODE and the moves: [TreeID], [NodeID]; other counts mean -1, -1.
TIds LooseIds(TTreeOperands& in) {
  const int n = in.Operands();
  return n == 1 || n == 2 ? ReadIds(in, 2, false) : TIds{};
}

double RemoveNode(TTreeOperands& in) {
  const TIds ids = LooseIds(in);
  if (TKvTree* t = TreeOr6(ids.Tree)) t->RemoveNode(ids.Node);
  return -2;
}

// One path for parent, next and previous, with the step passed as a member pointer. The result is
// the id of whatever node is current afterwards, not the pointer the step returns.
double Move(TTreeOperands& in, TKvTreeNode* (TKvTree::*move)(TNodeID)) {
  const TIds ids = LooseIds(in);
  TKvTree* t = TreeOr6(ids.Tree);
  if (!t) return 0;
  (t->*move)(ids.Node);
  return Checked(t->Current->NodeID);
}

double IdOf(TTreeOperands& in, TNodeID (TKvTree::*get)(TNodeID)) {
  const TIds ids = LooseIds(in);
  TKvTree* t = TreeOr6(ids.Tree);
  return t ? Checked((t->*get)(ids.Node)) : 0;
}

// GETCHILD, GETCHILDID: [index], [TreeID], [NodeID].
struct TChildOperands {
  int32_t Index = 1;
  TIds Ids;
};
bool ReadChildOperands(TTreeOperands& in, TChildOperands& c) {
  const int n = in.Operands();
  if (n > 3) {
    TreeSetError(err::tree::WrongOperandCount, {});
    return false;
  }
  if (n >= 1) c.Index = in.Number();
  if (n >= 2) c.Ids.Tree = in.Number();
  if (n >= 3) c.Ids.Node = in.Number();
  return ErrorByte == 0;
}

double GetChild(TTreeOperands& in) {
  TChildOperands c;
  if (!ReadChildOperands(in, c)) return 0;
  TKvTree* t = TreeOr6(c.Ids.Tree);
  if (!t) return 0;
  TKvTreeNode* node = t->GetChild(c.Index, c.Ids.Node, false);
  if (!node) return 0;
  t->SetCurrent(node);
  return Checked(node->NodeID);
}

double GetChildId(TTreeOperands& in) {
  TChildOperands c;
  if (!ReadChildOperands(in, c)) return 0;
  TKvTree* t = TreeOr6(c.Ids.Tree);
  return t ? Checked(t->ChildIdAt(c.Index, c.Ids.Node)) : 0;
}

double ChildrenCount(TTreeOperands& in) {
  const TIds ids = LooseIds(in);
  TKvTree* t = TreeOr6(ids.Tree, kTxtBadTreeIdParam + Num(ids.Tree));
  return t ? t->ChildrenCount(ids.Node) : 0;
}

double Level(TTreeOperands& in) {
  // Unlike the statements that use LooseIds, too many operands set an error here, and TreeOr6 then
  // gives null, so no tree is asked.
  const TIds ids = ReadIds(in, 2, true);
  TKvTree* t = TreeOr6(ids.Tree);
  return t ? t->Level(ids.Node) : 0;
}

double IndexInParent(TTreeOperands& in) {
  const TIds ids = ReadIds(in, 2, true);
  TKvTree* t = TreeOr6(ids.Tree);
  return t ? t->IndexInParent(ids.Node) : 0;
}

double Truncate(TTreeOperands& in) {
  const TIds ids = ReadIds(in, 2, true);
  TKvTree* t = TreeOr6(ids.Tree);
  if (!t) return 0;
  TKvTreeNode* node = t->Truncate(ids.Node);
  return node ? Checked(node->NodeID) : 0;
}

double SetNodeData(TTreeOperands& in) {
  const int n = in.Operands();
  if (n < 1 || n > 3) {
    TreeSetError(err::tree::BadOperand, kTxtRequiredMissing);
    return 0;
  }
  // The value is read once the tree is known: a record value takes the tree's record size.
  const int valueCell = in.Next();
  in.Skip();
  const int32_t treeId = n >= 2 ? in.Number() : -1;
  const int32_t nodeId = n >= 3 ? in.Number() : -1;
  TKvTree* t = TreeOr6(treeId);
  if (!t) return 0;
  // A second reader starts again at the first operand, because the first one has already gone past
  // it to fetch the ids.
  TTreeOperands value;
  while (value.Next() < valueCell) value.Skip();
  const TTreeValue v = value.Value(t);
  if (ErrorByte != 0) return 0;
  // Caught here rather than in TreeDispatch, so that the error is the one for node data and not
  // the general one.
  try {
    t->SetData(nodeId, v.Data(), v.Type);
  } catch (...) {
    TreeSetError(err::tree::BadCodeOrNodeData, kTxtDataFailure);
  }
  return 0;
}

// Stores a number into the variable cell i of its element type.
void StoreNumber(int i, double value, int32_t element) {
  // nearbyint follows the rounding mode, by default half to even: 2.5 becomes 2 and 3.5 becomes 4.
  // Four bytes are written for an Int32 and eight otherwise, so the caller must have settled the
  // type first.
  if (element == elem::Int32) {
    const int32_t v = static_cast<int32_t>(std::nearbyint(value));
    std::memcpy(OperandBus.BusAddress[i], &v, 4);
  } else {
    std::memcpy(OperandBus.BusAddress[i], &value, 8);
  }
}

// The first operand is the variable to fill. A whole-record variable is written in place; string
// and number variables go through a temporary, so that what is stored fits the variable's own type
// and size. The function value is 0 on success and failure alike, so ErrorByte tells them apart.
double GetNodeData(TTreeOperands& in) {
  const int n = in.Operands();
  if (n < 1 || n > 3) {
    TreeSetError(err::tree::BadOperand, kTxtRequired);
    return 0;
  }
  const int i = in.Next();
  in.Skip();
  const int32_t treeId = n >= 2 ? in.Number() : -1;
  const int32_t nodeId = n >= 3 ? in.Number() : -1;
  const int16_t cellTag = OperandBus.Cells[i].Tag;
  if (ErrorByte != 0) return 0;
  // These tags mean a plain value with no variable behind it, so there is nowhere to store a
  // result.
  if (cellTag == tag::Number || cellTag == tag::String) {
    TreeSetError(err::tree::BadOperand, kTxtMustBeVariable);
    return 0;
  }
  TKvTree* t = TreeOr6(treeId);
  if (!t) return 0;
  const int32_t treeType = t->DataType.DataType;
  const int32_t element = OperandBus.BusElementType[i];
  try {
    if (cellTag == tag::WholeRecord) {
      void* place = t->RecordSize() > 0 ? QelDataBlockAddress(AddressOf(OperandBus.Cells[i]), t->RecordSize()) : nullptr;
      if (!place) {
        TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
        return 0;
      }
      t->GetData(place, kTreeRecord, nodeId);
      return 0;
    }
    const bool typedNumber = cellTag == tag::TypedVariable && (element == elem::Double || element == elem::Int32) &&
                             OperandBus.BusAddress[i];
    const bool stringVar = tag::IsStringVariable(cellTag) ||
                           (cellTag == tag::TypedVariable && element == elem::String && OperandBus.BusAddress[i]);
    const bool numberVar = tag::IsNumberVariable(cellTag);
    if (!typedNumber && !stringVar && !numberVar) {
      TreeSetError(err::tree::BadOperand, kTxtTypeNotSupported);
      return 0;
    }
    // A plain number variable takes either number type; never a string.
    const int32_t wanted = stringVar      ? kTreeString
                           : typedNumber  ? element
                           : treeType == kTreeInteger ? kTreeInteger
                                                      : kTreeReal;
    if (treeType == kTreeRecord) {
      // A record goes only into a record variable.
      if (!t->FindNode(nodeId)) t->ReportError(err::tree::NodeNotFound, "NodeID = " + Num(nodeId));
      else t->ReportError(err::tree::BadOperand, kTxtDataTypeMismatch);
      return 0;
    }
    // The value is taken in the tree's own form, then stored as the variable holds it: a
    // variable of another size is never written past its end.
    alignas(8) uint8_t temp[8] = {};
    // temp is zeroed, so if GetData reports an error and writes nothing, the string is null and
    // the number 0. Eight bytes are enough for a pointer, a double or an int32_t.
    t->GetData(temp, wanted, nodeId);
    PHeapStr s = nullptr;
    if (treeType == kTreeString) std::memcpy(&s, temp, sizeof s);
    double number = 0;
    if (treeType == kTreeReal) std::memcpy(&number, temp, 8);
    if (treeType == kTreeInteger) {
      int32_t v;
      std::memcpy(&v, temp, 4);
      number = v;
    }
    if (stringVar) {
      // The variable takes over the string, so s becomes null and the free below has nothing to
      // release. After an error s still belongs to this function and is freed there.
      if (treeType == kTreeString && ErrorByte == 0) {
        if (cellTag == tag::TypedVariable) InstalledBusVariables->StoreTypedString(OperandBus.BusAddress[i], s);
        else QelTakeString(cellTag, s);
        s = nullptr;
      }
    } else if (treeType != kTreeString) {
      if (typedNumber) StoreNumber(i, number, element);
      else if (InstalledBusVariables) InstalledBusVariables->SetNumber(cellTag, number);
    }
    HeapStrFree(s);
  } catch (...) {
    TreeSetError(err::tree::BadCodeOrNodeData, kTxtDataFailure);
  }
  return 0;
}

double FindNextNode(TTreeOperands& in) {
  // A leading number is the tree id: operands 5, "ICON", 1 search tree 5 for that pair, while a
  // leading string means the active tree.
  const int32_t treeId = in.NextIsNumber() ? in.Number() : -1;
  TKvTree* t = TreeOr6(treeId);
  if (!t) return -1;
  std::vector<TTreeSearchPair> pairs;
  while (!in.AtEnd() && ErrorByte == 0) {
    TTreeSearchPair p;
    p.Field = in.String();
    const TTreeValue v = in.Value(nullptr);
    if (ErrorByte != 0) break;
    p.IsString = v.Type == kTreeString;
    if (p.IsString) p.Text = HeapStrView(v.Str);
    else p.Number = v.Type == kTreeInteger ? v.Int : v.Real;
    pairs.push_back(std::move(p));
  }
  if (ErrorByte != 0) return 0;
  return Checked(t->FindNext(pairs));
}

double ResetSearch(TTreeOperands& in) {
  const TIds ids = ReadIds(in, 1, true);
  if (TKvTree* t = TreeOr6(ids.Tree)) t->ResetSearch();
  return 0;
}

double GetActiveTreeId(TTreeOperands& in) {
  if (in.Operands() > 0) {
    TreeSetError(err::tree::BadOperand, kTxtNoOperandsWanted);
    return 0;
  }
  return gModuleTrees->Active ? gModuleTrees->Active->TreeID : 0;
}

double XmlFile(TTreeOperands& in, bool save) {
  const int n = in.Operands();
  if (n < 1 || n > 2) {
    TreeSetError(err::tree::NoFileName, {});
    return 0;
  }
  const std::string name = in.String();
  const int32_t treeId = n == 2 ? in.Number() : -1;
  TKvTree* t = TreeOr6(treeId);
  if (!t) return 0;
  const bool done = save ? t->SaveToXml(name) : t->LoadFromXml(name);
  return done ? 1 : 0;
}

double RunStatement(int code, TTreeOperands& in) {
  switch (code) {
    case trw::CreateTree: return CreateTree(in);
    case trw::DestroyTree: {
      const TIds ids = ReadIds(in, 1, false);
      // The tree is looked up first, so a missing one gives error 6 and the list is not asked to
      // destroy it.
      if (TreeOr6(ids.Tree)) gModuleTrees->DestroyTree(ids.Tree);
      return 0;
    }
    case trw::SetActiveTree: {
      const int32_t id = in.Number();
      // No TreeOr6 stands between the read and the change here, so the error is tested by hand.
      if (ErrorByte != 0) return 0;
      TKvTree* t = gModuleTrees->SetActive(id);
      return t ? Handle(t) : 0;
    }
    case trw::AddChild: return AddChild(in);
    case trw::InsertChild: return InsertChild(in);
    case trw::GetNodeId: {
      const int32_t id = in.OptionalNumber();
      TKvTree* t = TreeOr6(id, kTxtBadTreeIdParam + Num(id) + kTxtOrNoCurrentTree);
      return t ? t->Current->NodeID : 0;
    }
    case trw::SetCurNode: return SetCurNode(in);
    case trw::RemoveNode: return RemoveNode(in);
    case trw::ParentNode: return Move(in, &TKvTree::MoveToParent);
    case trw::NextNode: return Move(in, &TKvTree::MoveToNext);
    case trw::PrevNode: return Move(in, &TKvTree::MoveToPrev);
    case trw::GetChild: return GetChild(in);
    case trw::ChildrenCount: return ChildrenCount(in);
    case trw::RootNode: {
      TKvTree* t = TreeOr6(in.OptionalNumber());
      if (!t) return 0;
      t->SetCurrent(t->Root);
      return Checked(t->Root->NodeID);
    }
    case trw::SetNodeData: return SetNodeData(in);
    case trw::GetNodeData: return GetNodeData(in);
    case trw::FindNextNode: return FindNextNode(in);
    case trw::ResetSearch: return ResetSearch(in);
    case trw::FreeTreeId: return gModuleTrees->FreeTreeId();
    case trw::NodeLevel: return Level(in);
    case trw::GetActiveTreeId: return GetActiveTreeId(in);
    case trw::ParentNodeId: return IdOf(in, &TKvTree::ParentId);
    case trw::NextNodeId: return IdOf(in, &TKvTree::NextId);
    case trw::PrevNodeId: return IdOf(in, &TKvTree::PrevId);
    case trw::GetChildId: return GetChildId(in);
    case trw::RootNodeId: {
      TKvTree* t = TreeOr6(in.OptionalNumber());
      return t ? t->Root->NodeID : 0;
    }
    case trw::IndexInParent: return IndexInParent(in);
    case trw::SaveTreeToXml: return XmlFile(in, true);
    case trw::LoadTreeFromXml: return XmlFile(in, false);
    case trw::TreeView: return TreeViewStatement(in);
    case trw::FreeTreeViewId: return gModuleViews->FreeIndex();
    case trw::TruncateTree: return Truncate(in);
    default: TreeSetError(err::tree::UnknownStatement, {}); return 0;
  }
}

void WriteValue(int first, double value) {
  // With first = 10 the value goes to cell 10, a zero to 11 and a ModuleCall tag to 12, while the
  // argument end becomes 11. Cells are reset before use, so nothing of the statement's own cells
  // shows through.
  OperandBus.Cells[first] = TOperandCell{};
  OperandBus.Cells[first].Tag = tag::Number;
  OperandBus.Cells[first].SetNumber(value);
  OperandBus.Cells[first + 1] = TOperandCell{};
  OperandBus.Cells[first + 1].Tag = tag::Number;
  OperandBus.Cells[first + 1].SetNumber(0.0);
  OperandBus.Cells[first + 2] = TOperandCell{};
  OperandBus.Cells[first + 2].Tag = tag::ModuleCall;
  OperandBus.SetArgEnd(first + 1);
}

}  // namespace

void TreeDispatch() {
  ErrorByte = 0;
  const int first = OperandBus.ArgBase();
  const int last = OperandBus.ArgEnd();
  // WriteValue writes up to first + 2, so first has to stay at least four below BusCells. On
  // failure no cell on the bus is touched.
  if (first < 1 || first >= BusCells - 3 || last >= BusCells) {
    TreeSetError(err::tree::BadCodeOrNodeData, kTxtBadObjectCode);
    return;
  }
  const int code = OperandBus.Cells[first].Tag;
  if (code == kStart) {
    gModuleTrees = std::make_unique<TKvTreeList>(&TreeSetError);
    gModuleViews = std::make_unique<TKvTreeViewList>(&TreeSetError);
    SetTreeLists(gModuleTrees.get(), gModuleViews.get());
    return;
  }
  if (code == kStop) {
    // The shared pointers go first, so TreeList() cannot give out a list that is being freed; the
    // views go before the trees they show.
    SetTreeLists(nullptr, nullptr);
    gModuleViews.reset();
    gModuleTrees.reset();
    return;
  }
  bool wanted = false;
  // The cell after the code tells a function use, which wants a value back, from a plain
  // statement; without that cell the call is malformed.
  if (first + 1 <= last) wanted = OperandBus.Cells[first + 1].Tag == kTreeFunctionMarker;
  else TreeSetError(err::tree::BadCodeOrNodeData, kTxtBadObjectCode);
  double value = 0;
  if (ErrorByte == 0) {
    if (!gModuleTrees) {
      TreeSetError(err::tree::BadOperand, kTxtNoTreeList);
    } else {
      TTreeOperands in;
      try {
        value = RunStatement(code, in);
      } catch (...) {
        // An exception from a statement stops here. The text depends on whether a tree is active,
        // and a view statement gives -1 where the others give 0.
        TreeSetError(err::tree::BadOperand, gModuleTrees->Active ? kTxtUnknownError : kTxtNoCurrentTree);
        value = code == trw::TreeView ? -1 : 0;
      }
    }
  }
  // The operands are freed after errors too, so a failed statement leaves none behind on the bus.
  // This has to come before WriteValue, which uses first + 1 again.
  if (last > first) BusFreeCells(first + 1, last);
  if (wanted) WriteValue(first, value);
  else OperandBus.SetArgEnd(first);
}

// Registers the handler and creates nothing: the lists come with code 0, and a well-formed
// statement before that gets the kTxtNoTreeList error.
void InstallTreeModule() { QelRegisterModule(kTreeModuleIndex, "TREE", &TreeDispatch); }

}  // namespace kv
