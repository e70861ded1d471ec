// The segment statements MKSEGM, CGSEGM, DELSEGM, CLRSEGM, RENSEGM, SHELSEGM, BASESEGM and
// SEGNAMES, in the form of a .dog base and of an XML graphics base, and the base statements
// NEWBASE, OLDBASE and COMPRDOG.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/unaligned.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_bases.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_compaction.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/variables.h"
#include "errors/vez.h"

namespace kv {
namespace {

using namespace vez;

// Returns void so that a handler can set the error and leave in one statement.
void SegmentFail(uint8_t error) { ErrorByte = error; }

// The working segment's state after it became the one drawn into.
void EnterSegment(int32_t number) {
  // Takes a segment that already has its page. Filter and current layer come from its header, and
  // the position finishes at the segment's end, where the next drawn record is appended.
  DogSegments.Working = number;
  Dog.Segment = number;
  TDogSegmentHeader h;
  if (DogGetSegmHeader(number, h)) {
    std::memcpy(DogBase.LayerFilter, h.Visible, sizeof DogBase.LayerFilter);
    // A stored layer of 0 means none was chosen, and drawing then goes to layer 1.
    DogBase.CurrentLayer = h.CurrentLayer ? h.CurrentLayer : 1;
  }
  DogBase.CurrentBlock = 0;
  DogReadPage(number);
  Dog.Segment = number;
  DogSegmEnd();
}

// --------------------------------------------------------------------- XML graphics base

tXMLBase& Xml() { return *DogXml.Base; }

// A path of the XML base, an empty parent path the root.
int32_t XmlSegmentId(std::string path) {
  // A path without a leading backslash counts from the root: "A\B" is looked up as "\A\B". Callers
  // treat a negative id as not found.
  if (path.empty() || path == "\\") return Xml().FindSegmentIdByPath("\\");
  if (path[0] != '\\') path = "\\" + path;
  return Xml().FindSegmentIdByPath(path);
}

void XmlEnter(tXBSegmentData* segment) {
  // The segment becomes current before the scratch data is cleared and filled from it, so drawing
  // and recording refer to the same segment.
  Xml().SetCurrentSegment(segment);
  DogXmlResetScratch();
  DogXmlLoadSegment(*segment);
}

void XmlMkSegm(bool havePoint, double bx, double by) {
  const std::string path = DogSegments.Operand;
  // "\A\B" splits into parent "\A" and name "B"; "B" and "\B" both leave an empty parent, which
  // XmlSegmentId takes as the root.
  const size_t slash = path.rfind('\\');
  const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const int32_t parentId = XmlSegmentId(parent);
  if (parentId < 0) return SegmentFail(err::vez::SegmentNotFound);
  DogXmlResetScratch();
  const int32_t id = Xml().AddSegment(parentId, name, nullptr);
  tXBSegmentData* segment = id >= 0 ? Xml().FindSegment(id) : nullptr;
  if (!segment) return SegmentFail(err::vez::SegmentNotFound);
  Xml().SetCurrentSegment(segment);
  // Without a point operand the base point is the origin.
  segment->SetBasePoint(havePoint ? bx : 0, havePoint ? by : 0);
  DogXmlLoadSegment(*segment);
}

// --------------------------------------------------------------------- MKSEGM

void MkSegm() {
  bool havePoint = false;
  double bx = 0, by = 0;
  DogSegments.Operand.clear();
  // Name and point may come in any order. A point takes four cells and a string one, and with a
  // repeated operand the last one counts.
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    if (Vez.Cell(i).Tag == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) return SegmentFail(err::vez::PointUndefined);
      havePoint = true;
      bx = p.X;
      by = p.Y;
      i += 4;
    } else if (Vez.IsStringAt(i)) {
      if (!DogReadFileNameOperand(i - Vez.Word)) return;
      ++i;
    } else {
      return SegmentFail(err::vez::BadSegmentOperand);
    }
  }
  if (DogXmlBaseActive()) return XmlMkSegm(havePoint, bx, by);
  // Only a number for a possible new page; it is dropped when the parent already has a child of
  // this name.
  const int32_t number = DogNewPageNumber();
  // Called with false, the search leaves the parent in Addressed and the new segment's own name as
  // the last path level.
  if (!DogFindSegmentPath(false)) return;
  const int32_t parent = DogSegments.Addressed;
  const TDogPathLevel& last = DogSegments.Path.back();
  const std::vector<TDogChild> children = DogChildren(parent);
  const TDogChild* same = nullptr;
  for (const TDogChild& c : children)
    if (c.Name == last.Name) same = &c;
  TDogSegmentHeader ph;
  DogGetSegmHeader(parent, ph);
  int32_t page = number;
  TDogSegmentHeader h = DogNewSegmentHeader(static_cast<int16_t>(parent), last.Name.View());
  // Making a segment that exists reuses its page and keeps its comment and its table of
  // sub-segments; the base point and the other header fields start afresh.
  if (same) {
    page = same->Number;
    TDogSegmentHeader old;
    DogGetSegmHeader(page, old);
    h.Comment = old.Comment;
    std::memcpy(h.Sub, old.Sub, sizeof h.Sub);
  } else {
    // A zero entry is a free slot, which works because page 0 is the root and never a child. With
    // entries 3, 0, 7 the new page goes into slot 1.
    int slot = -1;
    for (int k = 0; k < 32 && slot < 0; ++k)
      if (ph.Sub[k] == 0) slot = k;
    if (slot < 0) {
      DogSegmEnd();
      return SegmentFail(err::vez::NoFreeSubSegment);
    }
    // Checked before the parent's header is written, so that the parent never names a page beyond
    // the limit.
    if (page > kDogMaxPage) return SegmentFail(err::vez::BaseIoError);
    ph.Sub[slot] = static_cast<int16_t>(page);
    DogPutSegmHeader(parent, ph);
  }
  h.BaseX = Real48Encode(bx);
  h.BaseY = Real48Encode(by);
  DogWriteSegment(page, h);
  // The segment list no longer matches the tree, so it is dropped.
  DogFreeSegmentList(Dog.CurrentBase);
  DogSegments.Addressed = page;
  DogResetShell();
  EnterSegment(page);
}

// --------------------------------------------------------------------- CGSEGM

void CgSegm() {
  if (!DogReadFileNameOperand(1)) return;
  if (DogXmlBaseActive()) {
    const int32_t id = XmlSegmentId(DogSegments.Operand);
    tXBSegmentData* segment = id >= 0 ? Xml().FindSegment(id) : nullptr;
    if (!segment) return SegmentFail(err::vez::SegmentNotFound);
    return XmlEnter(segment);
  }
  // The search moves the store's position; on failure it goes back, so that drawing goes on where
  // it was.
  const TDogSavedPosition at = DogSavePositionState();
  if (!DogFindSegmentPath(true)) {
    DogRestorePositionState(at);
    Dog.Segment = DogSegments.Addressed;
    return;
  }
  EnterSegment(DogSegments.Addressed);
}

// --------------------------------------------------------------------- DELSEGM

void DelSegm() {
  if (!DogReadFileNameOperand(1)) return;
  // An empty name would stand for the root in an XML base, so it is refused for both forms of
  // base.
  if (DogSegments.Operand.empty()) return SegmentFail(err::vez::SegmentNotDeletable);
  if (DogXmlBaseActive()) {
    tXBSegmentData* current = Xml().CurrentSegment();
    if (!current) return SegmentFail(err::vez::SegmentNotFound);
    const int32_t id = XmlSegmentId(DogSegments.Operand);
    if (id < 0 || !Xml().FindSegment(id)) return SegmentFail(err::vez::SegmentNotFound);
    // The current segment, the root and a segment with children are each refused with their own
    // error before the base is asked to delete.
    if (id == current->Id()) return SegmentFail(err::vez::SegmentNotDeletable);
    if (Xml().IsRootSegment(id)) return SegmentFail(err::vez::RootSegment);
    if (Xml().HasSubSegments(id)) return SegmentFail(err::vez::SegmentHasSubSegments);
    try {
      Xml().DeleteSegment(id);
    } catch (const eXMLBaseException&) {
      SegmentFail(err::vez::SegmentHasSubSegments);
    }
    return;
  }
  // The search overwrites Addressed, so the old value is needed twice: to refuse deleting the
  // segment in use and to address it again afterwards.
  const int32_t before = DogSegments.Addressed;
  const TDogSavedPosition at = DogSavePositionState();
  if (DogFindSegmentPath(true)) {
    const int32_t segment = DogSegments.Addressed;
    if (segment == before || segment == 0) {
      SegmentFail(err::vez::SegmentNotDeletable);
    } else if (DogSubSegmExists(segment)) {
      SegmentFail(err::vez::SegmentHasSubSegments);
    } else {
      TDogSegmentHeader h, ph;
      DogGetSegmHeader(segment, h);
      // Deleting only unlinks: the parent's slot becomes 0, which MkSegm takes as free, and the
      // segment's own page is not written here. Deleting page 5 turns the entries 3, 5, 7 into 3,
      // 0, 7.
      if (DogGetSegmHeader(h.Parent, ph)) {
        for (int16_t& s : ph.Sub)
          if (s == segment) s = 0;
        DogPutSegmHeader(h.Parent, ph);
      }
      DogFreeSegmentList(Dog.CurrentBase);
    }
    DogSegments.Addressed = before;
  }
  DogRestorePositionState(at);
}

// --------------------------------------------------------------------- CLRSEGM

void ClrSegm() {
  if (!DogReadFileNameOperand(1)) return;
  if (DogXmlBaseActive()) {
    tXBSegmentData* segment = DogSegments.Operand.empty() ? Xml().CurrentSegment() : nullptr;
    if (!segment) {
      const int32_t id = XmlSegmentId(DogSegments.Operand);
      segment = id >= 0 ? Xml().FindSegment(id) : nullptr;
    }
    if (!segment) return SegmentFail(err::vez::SegmentNotFound);
    segment->Reset();
    segment->MarkChanged();
    // The current segment is loaded again, or the scratch data would still show what was just
    // cleared.
    if (segment == Xml().CurrentSegment()) XmlEnter(segment);
    return;
  }
  const int32_t before = DogSegments.Addressed;
  const TDogSavedPosition at = DogSavePositionState();
  if (!DogFindSegmentPath(true)) return DogRestorePositionState(at);
  const int32_t segment = DogSegments.Addressed;
  DogResetShell();
  TDogSegmentHeader h;
  // The header copy is not used afterwards; the call matters for the page it leaves in Dog.Page,
  // which the next steps edit in place.
  DogGetSegmHeader(segment, h);
  Real48 shell[4];
  DogDefaultShell(shell);
  std::memcpy(TDogSegmentHeaderEdit(Dog.Page).ShellXMinAt(), shell, sizeof shell);
  Dog.Dirty = 1;
  // In the root a font table may follow the header directly. Stepping over it puts the end mark
  // behind the table, so that the fonts survive the clearing.
  if (segment == 0 && Dog.Page[sizeof(TDogSegmentHeader)] == kDogFontTable) DogStep();
  DogEndSegment();
  DogWritePage();
  Dog.Modified = 1;
  // A position saved in another segment is still good. In the cleared segment it could point at a
  // record that is gone, so the new end is taken instead.
  if (segment != before) DogRestorePositionState(at);
  else DogSegmEnd();
}

// --------------------------------------------------------------------- RENSEGM

void RenSegm() {
  if (Vez.Count < Vez.Word + 1) return SegmentFail(err::vez::TooFewOperands);
  if (!Vez.IsStringAt(Vez.Word + 1)) return SegmentFail(err::vez::BadOperand);
  const std::string text = TakeStringAt(Vez.Word + 1);
  if (DogXmlBaseActive()) {
    tXBSegmentData* current = Xml().CurrentSegment();
    // The tests run left to right, so the rename is tried only when there is a current segment and
    // the name is free.
    if (!current || !Xml().ChildNameFree(current->Id(), text) || !Xml().RenameSegment(current->Id(), text))
      return SegmentFail(err::vez::RenameFailed);
    return;
  }
  // Names in a .dog base hold 8 bytes, and the comparison below uses the cut form: "SEGMENT10" and
  // "SEGMENT12" both become "SEGMENT1" and collide.
  const std::string name = platform::AnsiToOem(text).substr(0, 8);
  const TDogSavedPosition at = DogSavePositionState();
  TDogSegmentHeader h;
  if (DogGetSegmHeader(DogSegments.Addressed, h)) {
    // The segment being renamed is among these children, so its own present name counts as taken
    // too.
    const std::vector<TDogChild> siblings = DogChildren(h.Parent);
    bool taken = false;
    for (const TDogChild& c : siblings) taken = taken || c.Name.View() == name;
    if (taken) {
      SegmentFail(err::vez::RenameFailed);
      ErrorContext = " : " + text.substr(0, 11);
    } else {
      for (const TDogChild& c : siblings)
        if (c.Name == h.Name) {
          TDogSegmentHeader s;
          DogGetSegmHeader(c.Number, s);
          s.Name = name;
          DogPutSegmHeader(c.Number, s);
          break;
        }
      // The list holds names as well as structure, so it is rebuilt after the header is written.
      DogBuildSegmentList(Dog.CurrentBase);
    }
  }
  DogRestorePositionState(at);
}

// --------------------------------------------------------------------- SHELSEGM

void ShelSegm() {
  // Cell indexes, not coordinates: the two points are places for the result, so they need four
  // cells each but no defined value.
  int points[2] = {0, 0}, pointCount = 0;
  bool haveGroup = false;
  int32_t group = 0;
  DogSegments.Operand.clear();
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      if (pointCount == 2) return SegmentFail(err::vez::TooManyPoints);
      if (i + 3 > Vez.Count) return SegmentFail(err::vez::PointIncomplete);
      points[pointCount++] = i;
      i += 4;
    } else if (t == kN) {
      // An N operand limits the box to the elements of that block; without it all blocks count.
      haveGroup = true;
      group = static_cast<int32_t>(std::lround(Vez.NumberAt(i)));
      ++i;
    } else if (Vez.IsStringAt(i)) {
      if (!DogReadFileNameOperand(i - Vez.Word)) return;
      ++i;
    } else {
      return SegmentFail(err::vez::BadOperand);
    }
  }
  if (pointCount < 2) return SegmentFail(err::vez::PointIncomplete);
  const TDogSavedPosition at = DogSavePositionState();
  if (!DogFindSegmentPath(true)) return DogRestorePositionState(at);
  const int32_t segment = DogSegments.Addressed;
  DogLoadVisibleLayers();
  // Starts from an empty box. With ShellOnly set, drawing the records below serves to grow
  // Dog.Shell, and both flags must be cleared after the walk.
  DogResetShell();
  DogOut.ShellFlag = 1;
  DogOut.ShellOnly = 1;
  DogReadPage(segment);
  for (uint8_t code = DogCode(); code != kDogEnd; code = DogStep()) {
    const uint8_t* r = DogRecordPtr();
    // Elements on layers that are not visible do not widen the box.
    if (!DogElementCode(code) || !DogLayerVisible(TDogElementHeadView(r).Layer())) continue;
    if (haveGroup && TDogElementHeadView(r).Block() != group) continue;
    DogDrawCurrentRecord(0, TDogElementHeadView(r).Color());
  }
  DogOut.ShellOnly = 0;
  DogOut.ShellFlag = 0;
  // The walk may have ended on a later page, so the segment's first page is read again before the
  // box goes into its header.
  if (DogReadPage(segment)) {
    std::memcpy(TDogSegmentHeaderEdit(Dog.Page).ShellXMinAt(), Dog.Shell, sizeof Dog.Shell);
    Dog.Dirty = 1;
    DogWritePage();
  }
  // The two points, over the statement word, and the results mark.
  const int s = Vez.Word;
  // Built aside because the result overlaps the operands it copies from. With the word in cell 10,
  // the points go to cells 10..13 and 14..17 and the mark to 18; a point is its original first
  // cell, x, y and status 0.
  TOperandCell result[8];
  for (int k = 0; k < 2; ++k) {
    result[4 * k] = Vez.Cell(points[k]);
    result[4 * k + 1] = MakeCell(tag::Number, Real48Decode(Dog.Shell[2 * k]));
    result[4 * k + 2] = MakeCell(tag::Number, Real48Decode(Dog.Shell[2 * k + 1]));
    result[4 * k + 3] = MakeCell(tag::Number, 0);
  }
  BusFreeCells(s, Vez.Count);
  for (int k = 0; k < 8; ++k) Vez.Cell(s + k) = result[k];
  Vez.Cell(s + 8) = MakeCell(tag::OpenArgList, 0);
  // The 8 is the number of result cells below the mark.
  Vez.Cell(s + 8).SetWord(1, 8);
  DogRestorePositionState(at);
}

// --------------------------------------------------------------------- BASESEGM

void BaseSegm() {
  bool havePoint = false;
  double px = 0, py = 0;
  std::vector<int> variables;
  DogSegments.Operand.clear();
  const int start = Vez.Word;
  // This handler ends the bus itself, so each return has to pass through here; one that did not
  // would leave operand cells behind.
  auto finish = [&] {
    BusFreeCells(start + 1, Vez.Count);
    OperandBus.SetArgEnd(start);
  };
  for (int i = start + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        SegmentFail(err::vez::PointUndefined);
        return finish();
      }
      havePoint = true;
      px = p.X;
      py = p.Y;
      i += 4;
    } else if (Vez.IsStringAt(i)) {
      if (!DogReadFileNameOperand(i - start)) return finish();
      ++i;
    } else if (t >= tag::LastErrorNumber && Vez.IsNumberAt(i)) {
      // The index is kept because the answer is written into this very cell and stored to the
      // variable from there.
      variables.push_back(i);
      ++i;
    } else {
      SegmentFail(err::vez::BadFindOperand);
      return finish();
    }
  }
  if (!havePoint && variables.empty()) {
    SegmentFail(err::vez::NoPointOrVariable);
    return finish();
  }
  if (DogXmlBaseActive()) {
    tXBSegmentData* segment = DogSegments.Operand.empty() ? Xml().CurrentSegment() : nullptr;
    if (!DogSegments.Operand.empty()) {
      const int32_t id = XmlSegmentId(DogSegments.Operand);
      if (id < 0) {
        SegmentFail(err::vez::SegmentNotFound);
        return finish();
      }
      segment = Xml().FindSegment(id);
    }
    if (!segment) {
      SegmentFail(err::vez::SegmentItemMissing);
      return finish();
    }
    // A point sets the base point and wins over variables, which then stay unchanged. Without a
    // point the first variable receives x and the second, if given, y; further ones are ignored.
    if (havePoint) {
      segment->SetBasePoint(px, py);
    } else {
      Vez.Cell(variables[0]).SetNumber(segment->BasePointX());
      QelStoreCell(variables[0]);
      if (variables.size() > 1) {
        Vez.Cell(variables[1]).SetNumber(segment->BasePointY());
        QelStoreCell(variables[1]);
      }
    }
    return finish();
  }
  const TDogSavedPosition at = DogSavePositionState();
  const int32_t working = DogSegments.Working;
  // Without a name the segment meant is the one being drawn into, whatever was addressed last.
  if (DogSegments.Operand.empty()) {
    DogSegments.Addressed = working;
  } else if (!DogFindSegmentPath(true)) {
    DogRestorePositionState(at);
    return finish();
  }
  TDogSegmentHeader h;
  if (DogGetSegmHeader(DogSegments.Addressed, h)) {
    if (havePoint) {
      h.BaseX = Real48Encode(px);
      h.BaseY = Real48Encode(py);
      DogPutSegmHeader(DogSegments.Addressed, h);
    } else {
      Vez.Cell(variables[0]).SetNumber(Real48Decode(h.BaseX));
      QelStoreCell(variables[0]);
      if (variables.size() > 1) {
        Vez.Cell(variables[1]).SetNumber(Real48Decode(h.BaseY));
        QelStoreCell(variables[1]);
      }
    }
  }
  // Reading or writing the header moved the store's position, so the drawing position is put back
  // before the bus is trimmed.
  DogRestorePositionState(at);
  finish();
}

// --------------------------------------------------------------------- SEGNAMES

std::string FullPath(const TDogSegmentList& list, size_t at) {
  // Relies on the list holding a parent before its children, with the root at index 0 and depth 1.
  // Going backwards, the first node of each smaller depth is the ancestor: for the depths 1, 2, 3
  // of root, A and B, starting at B collects B, then A, and gives "\A\B".
  if (at == 0) return "\\";
  std::vector<std::string> names;
  uint8_t depth = list.Nodes[at].Depth;
  for (size_t i = at + 1; i-- > 0 && depth > 1;)
    if (list.Nodes[i].Depth == depth) {
      names.push_back(list.Nodes[i].Name.Str());
      --depth;
    }
  std::string path;
  for (size_t k = names.size(); k-- > 0;) path += "\\" + names[k];
  return path;
}

void SegNames() {
  int32_t setId = 0;
  // Mode 1 lists the names of the segment and its siblings, 2 their full paths, 3 the paths of all
  // segments, 4 the siblings' comments and 5 all comments. The last two exist only for a .dog
  // base.
  int32_t mode = 1;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kSetsSet) setId = static_cast<int32_t>(std::lround(Vez.NumberAt(i)));
    else if (t == kMode) mode = static_cast<int32_t>(std::lround(Vez.NumberAt(i)));
    else return SegmentFail(err::vez::BadOperand);
  }
  // Set number 0 is the same as no set operand.
  if (setId == 0) return SegmentFail(err::vez::TooFewOperands);
  if (mode < 1 || mode > 5) return SegmentFail(err::vez::BlockBoundsNeedFour);
  const bool xml = DogXmlBaseActive();
  if (xml && mode >= 4) return SegmentFail(err::vez::ModeNotInXmlBase);
  std::vector<std::string> texts;
  if (xml) {
    tXBSegmentData* current = Xml().CurrentSegment();
    tXMLBase::TTreeItem* item = current ? Xml().FindTreeItem(current->Id()) : nullptr;
    if (!item) return SegmentFail(err::vez::SegmentItemMissing);
    if (mode == 3) {
      std::vector<const tXMLBase::TTreeItem*> stack{Xml().RootItem()};
      while (!stack.empty()) {
        const tXMLBase::TTreeItem* n = stack.back();
        stack.pop_back();
        if (!n) continue;
        texts.push_back(Xml().GetSegmentPath(std::stoi(n->DataStrings.empty() ? "0" : n->DataStrings[0])));
        // Children are pushed last to first so that they come off the stack in their own order: a
        // root with A and B lists root, A, B.
        for (size_t k = n->Children.size(); k-- > 0;) stack.push_back(n->Children[k].get());
      }
    } else {
      // The root has no parent, so its own children are listed for it.
      const tXMLBase::TTreeItem* parent = item->Parent ? item->Parent : item;
      for (const auto& c : parent->Children) {
        const int32_t id = c->DataStrings.empty() ? 0 : std::atoi(c->DataStrings[0].c_str());
        texts.push_back(mode == 1 ? c->Text : Xml().GetSegmentPath(id));
      }
    }
  } else {
    const TDogSavedPosition at = DogSavePositionState();
    TDogSegmentList& list = DogSegmentListOf(Dog.CurrentBase);
    if (!list.Built) DogBuildSegmentList(Dog.CurrentBase);
    if (mode == 3 || mode == 5) {
      for (size_t i = 0; i < list.Nodes.size(); ++i)
        texts.push_back(mode == 3 ? FullPath(list, i) : list.Nodes[i].Comment.Str());
    } else {
      TDogSegmentHeader h;
      DogGetSegmHeader(DogSegments.Addressed, h);
      // With the root addressed, the children of the root are listed.
      const int32_t parent = DogSegments.Addressed == 0 ? 0 : h.Parent;
      for (const TDogChild& c : DogChildren(parent)) {
        size_t at = 0;
        for (size_t i = 0; i < list.Nodes.size(); ++i)
          if (list.Nodes[i].Number == c.Number) at = i;
        texts.push_back(mode == 1 ? c.Name.Str() : mode == 2 ? FullPath(list, at) : c.Comment.Str());
      }
    }
    // Names and comments of a .dog base are OEM text; those of an XML base skip this step.
    for (std::string& t : texts) t = platform::OemToAnsi(t);
    DogRestorePositionState(at);
  }
  // Each text a string cell of the set.
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return SegmentFail(err::vez::NoSetsModule);
  SetHeap& heap = *stores->Sets;
  if (heap.FindSet(setId)) heap.Truncate(setId, 1);
  else heap.NewSet(setId, sizeof(TOperandCell));
  TSetDesc* set = heap.FindSet(setId);
  if (!set) return;
  // Elements are numbered from 1.
  uint16_t index = 1;
  for (const std::string& t : texts) {
    // Pool position 0 means that there was no room. The texts stored before it remain in the set.
    const uint16_t text = SetsPoolPut(*stores, SetsPoolFor(setId), t);
    if (text == 0) return SegmentFail(err::vez::StringPoolFull);
    TOperandCell c{};
    c.Tag = tag::String;
    c.SetWord(0, static_cast<int16_t>(text));
    set->HasStrings = 1;
    heap.PutElement(setId, index++, &c);
  }
}

// --------------------------------------------------------------------- bases

void NewBase() {
  std::string name;
  bool xml = false;
  if (!DogReadBaseFileName(1, name, xml)) return;
  DogNewBase(name, xml);
}

void OldBase() {
  std::string name;
  bool xml = false;
  DogReadBaseFileName(1, name, xml);
  DogOpenOldBase(name, xml);
}

void ComprDog() {
  if (Vez.Count > Vez.Word) return SegmentFail(err::vez::ExtraNumber);
  if (!Dog.Base[1].Open) return;
  // Copied first, because closing may clear the entry that the file has to be opened from again.
  const std::string name = Dog.Base[1].FileName;
  DogBaseClose(0, -1);
  // The dispatcher cleared ErrorByte before this statement, so a value here comes from the
  // closing, and the base is not opened again.
  if (ErrorByte != 0) return;
  DogOpenBase(1, name);
  DogBuildSegmentList(1);
  // After reopening, the path, the list's current node, the shell and the addressed segment all
  // start again at the root, page 0; a position from before the closing must not be used.
  DogSegments.Path.assign(1, TDogPathLevel{TShortStr<8>("\\"), TShortStr<77>()});
  DogSegments.Operand = "\\";
  TDogSegmentList& list = DogSegmentListOf(1);
  list.Current = 0;
  TDogSegmentHeader h;
  if (DogGetSegmHeader(0, h)) std::memcpy(Dog.Shell, &h.ShellXMin, sizeof Dog.Shell);
  DogSegments.Addressed = 0;
  EnterSegment(0);
  if (DogXmlBaseActive()) DogXmlSave();
}

}  // namespace

void InstallVezSegmentStatements() {
  VezSetHandler(kMkSegm, MkSegm);
  VezSetHandler(kCgSegm, CgSegm);
  VezSetHandler(kDelSegm, DelSegm);
  VezSetHandler(kClrSegm, ClrSegm);
  VezSetHandler(kRenSegm, RenSegm);
  VezSetHandler(kShelSegm, ShelSegm);
  VezSetHandler(kBaseSegm, BaseSegm);
  VezSetHandler(kSegNames, SegNames);
  VezSetHandler(kNewBase, NewBase);
  VezSetHandler(kOldBase, OldBase);
  VezSetHandler(kComprDog, ComprDog);
}

}  // namespace kv
