/*
 * Keeps two graphics bases open behind one page buffer, Dog.Page, with one base selected at a
 * time. DogReadPage loads a page after writing back a dirty one, DogStep moves from record to
 * record across continuations and fillers, and adding, deleting and header functions change the
 * buffer and write it out. DogSelectBase keeps each base's position while the other is in use, so
 * work on either base must select it first. An attached editor is told of changes and may be
 * called in the middle of them, which is why positions are saved and put back around such calls. A
 * small cache of element positions speeds up lookups by number.
 */
#include "graphicsdb/store/dog_store.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/error_byte.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_roles.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_leftovers.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/terminator.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/variables.h"
#include "errors/vez.h"

namespace kv {

// Constant-initialised: the start of a run touches none of the store's pages. Clang before 15
// cannot build a std::string at compile time and initialises the store at start-up instead.
#if defined(__clang__) && __clang_major__ < 15
TDogStore Dog;
#else
constinit TDogStore Dog;
#endif
// The hooks stay null until something sets them, and each call tests for that first.
TDogHatchCutsHook DogDeleteHatchCuts = nullptr;
TDogBaseChangeHook DogWorkBaseChanged = nullptr;
TDogEraseModelHook EraseModel = nullptr;

namespace {

constexpr int32_t kPageCache = 8;
// Tells whether the last InitBase found an empty file and laid it out; a failed open leaves it
// false.
bool gCameOutNew = false;

// Does not return, so code behind a page load can rely on a filled buffer.
[[noreturn]] void ReadFailure() {
  platform::MessageBox(platform::FromUtf8(" DG.GetData. Внутренняя ошибка. Выполнение прерванно."), "",
                       platform::MB_OK | platform::MB_ICONINFORMATION);
  platform::EndProcess(2);
}


// A read page whose segment header has no shell gets the sheet's.
void RepairShell() {
  if (Dog.Page[0] != kDogSegment) return;
  // Only the first of the four reals is tested, but all four are replaced. Dirty is not set, so
  // the repair reaches the file only when the page is written for another reason.
  if (std::memcmp(TDogSegmentHeaderEdit(Dog.Page).ShellXMinAt(), &DogUndefinedReal(), 6) != 0) return;
  Real48 shell[4];
  DogDefaultShell(shell);
  std::memcpy(TDogSegmentHeaderEdit(Dog.Page).ShellXMinAt(), shell, sizeof shell);
}

void LoadPage(TDogBase& b, int32_t page) {
  // Cleared first, so that the test below speaks of this read alone.
  b.File->IoFailed = false;
  b.File->ReadRecords(page, Dog.Page, 1);
  if (b.File->IoFailed) ReadFailure();
}

// The current record becomes the end of the segment.
uint8_t EndHere() {
  // Written at once, so the cut is in the file too and later walks stop at the same place.
  Dog.Page[Dog.Offset] = kDogEnd;
  DogWritePage();
  return kDogEnd;
}

// On a continuation: goes on at its page. False for one that names no page above its own
// that the base holds.
bool FollowContinuation() {
  // The record must lie wholly in the page before its page number is read.
  if (Dog.Offset + kDogContinuationSize > kDogPageSize) return false;
  const int32_t next = TDogContinueView(Dog.Page + Dog.Offset).Page();
  // Page numbers along a chain can only rise, so even a damaged chain comes to an end.
  if (next <= Dog.CurrentPage || !DogPageValid(next)) return false;
  return DogReadPage(next);
}

// Codes for which DogAddRecord first asks the editor for an undo step; 1 to 3 can be deleted but
// are not among them.
bool NotifiedCode(uint8_t code) {
  return (code >= 4 && code <= 20) || code == 27 || (code >= 29 && code <= 36);
}

bool DeletableCode(uint8_t code) {
  return (code >= 1 && code <= 20) || code == 27 || (code >= 29 && code <= 36);
}

// Writes a new base's layout: root header, font table, the 255 layers, end marker, on
// pages 0, 1, ... chained by continuations.
void WriteNewLayout(TDogBase& b) {
  std::memset(Dog.Page, 0, kDogPageSize);
  Dog.CurrentPage = 0;
  Dog.Offset = 0;
  int32_t at = 0;
  // Places one record, starting a new page when too little would be left for a continuation. With
  // a continuation of 5 bytes, a 100-byte record fits where 105 bytes are left, but where 104 are
  // left it goes to the next page. So there is also room for the end marker after the last record.
  auto put = [&](const void* record, int length) {
    if (kDogPageSize - at - length < kDogContinuationSize) {
      const TDogContinue c{kDogContinue, {0, 0}, static_cast<uint16_t>(Dog.CurrentPage + 1)};
      std::memcpy(Dog.Page + at, &c, sizeof c);
      DogWritePage();
      std::memset(Dog.Page, 0, kDogPageSize);
      ++Dog.CurrentPage;
      at = 0;
    }
    std::memcpy(Dog.Page + at, record, static_cast<size_t>(length));
    at += length;
  };
  const TDogSegmentHeader root = DogNewRootHeader();
  put(&root, sizeof root);
  b.Fonts = DogNewFontTable();
  put(&b.Fonts, sizeof b.Fonts);
  for (int n = kDogFirstLayer; n <= kDogLastLayer; ++n) {
    b.Layers[n] = DogNewLayer(n);
    put(&b.Layers[n], sizeof b.Layers[n]);
  }
  Dog.Page[at] = kDogEnd;
  Dog.Offset = at;
  DogWritePage();
  b.Notch = 0;
}

// The flags follow from the names, whatever the file held: ".FNT" anywhere in the name, in either
// case, sets one.
void RecomputeFntFlags(TDogFontTable& t) {
  for (int k = 0; k < 10; ++k) {
    const std::string upper = platform::AnsiUpperCase(t.Name[k].View());
    t.IsFnt[k] = upper.find(".FNT") != std::string::npos;
  }
}

// Expects base n selected, closed and with its FileName set, since the page functions work on the
// selected base. Failures are reported through ErrorByte and leave the base closed.
void InitBase(int n) {
  TDogBase& b = Dog.Base[n];
  ++Dog.Changes;
  Dog.InsertModel = 0;
  Dog.RememberedPage = -1;
  if (n == 1 && DogWorkBaseChanged) DogWorkBaseChanged();
  gCameOutNew = false;
  // A base in a folder that does not exist cannot be made: an open error, not a full disk
  // at the first page written.
  const std::filesystem::path native(platform::NativePath(b.FileName));
  std::error_code ec;
  if (native.has_parent_path() && !std::filesystem::is_directory(native.parent_path(), ec)) {
    ErrorByte = err::vez::StringPoolFull;
    return;
  }
  b.File = TVMA::CreateOpen(kDogPageSize, kDogPageSize, kPageCache, native.string());
  b.File->ReportIoErrors = false;
  // The buffer holds no page of this file yet; without this a page of equal number would be taken
  // as loaded, or an old change written into the new file.
  Dog.CurrentPage = -1;
  Dog.Dirty = 0;
  if (b.File->IoFailed) {
    b.File.reset();
    ErrorByte = err::vez::StringPoolFull;
    return;
  }
  // Set before the first page access, because DogReadPage refuses a base that is not open.
  b.Open = 1;
  if (b.File->Count() == 0) {
    gCameOutNew = true;
    WriteNewLayout(b);
    Dog.FontTable = b.Fonts;
    return;
  }
  DogReadPage(0);
  if (Dog.Page[0] != kDogSegment) {
    ErrorByte = err::vez::NotAGraphicsBase;
    b.Open = 0;
    b.File.reset();
    Dog.CurrentPage = -1;
    return;
  }
  b.Notch = TDogSegmentHeaderView(Dog.Page).Notch();
  b.Fonts = DogNewFontTable();
  // The font table is looked for only right behind the root header; without one the default table
  // stays.
  if (Dog.Page[sizeof(TDogSegmentHeader)] == kDogFontTable) {
    std::memcpy(&b.Fonts, Dog.Page + sizeof(TDogSegmentHeader), sizeof b.Fonts);
    RecomputeFntFlags(b.Fonts);
  }
  Dog.FontTable = b.Fonts;
  DogLoadLayers(0);
  // Loading the layers moved the cursor on; an opened base starts at its root header.
  DogReadPage(0);
}

// A file that is not there is no error, as the error code is ignored.
void ErasePath(const std::string& pathText) {
  std::error_code ec;
  std::filesystem::remove(platform::NativePath(pathText), ec);
}

// A bare file name is taken from the current folder.
std::string AbsoluteBaseName(std::string_view name) {
  if (name.find_first_of("\\/:") != std::string_view::npos) return std::string(name);
  return platform::CurrentFolderText() + "/" + std::string(name);
}

}  // namespace

// Before any base is selected CurrentBase is 0, which counts as base 1.
TDogBase& DogCurrentBase() { return Dog.Base[Dog.CurrentBase == 2 ? 2 : 1]; }

int32_t DogPageCount() {
  const TDogBase& b = DogCurrentBase();
  if (!b.File) return 0;
  int32_t n = b.File->Count();
  // A new page may so far exist only in the buffer. With 4 pages in the file and page 4 in the
  // buffer the count is 5, so that page is valid before it is written.
  if (Dog.CurrentPage >= n) n = Dog.CurrentPage + 1;
  return n;
}

bool DogPageValid(int32_t page) { return page >= 0 && page <= kDogMaxPage && page < DogPageCount(); }

int DogRecordLength(int32_t offset) { return DogRecordLengthIn(Dog.Page, offset, kDogPageSize); }

bool DogRecordFits(int32_t offset) { return DogRecordLength(offset) >= 0; }

// Works on loose bytes, with no check against a page end. Gives 0 for a code that cannot stand as
// a record; codes with a length of their own need their head to be readable.
int DogBytesLength(const uint8_t* record) {
  const uint8_t code = record[0];
  if (code == kDogEnd) return 1;
  if (!DogValidCode(code) || code == kDogUnused12) return 0;
  if (DogOwnLength(code)) return TDogShortHeadView(record).Length();
  return kDogRecordSize[code];
}

// False changes nothing. Otherwise the cursor goes to offset 0, even when the page was already in
// the buffer, so unwritten changes there are kept.
bool DogReadPage(int32_t page) {
  TDogBase& b = DogCurrentBase();
  if (!b.Open || !DogPageValid(page)) return false;
  if (page != Dog.CurrentPage) {
    // The change belongs to the page still in the buffer and would be lost with the load.
    if (Dog.Dirty) DogWritePage();
    LoadPage(b, page);
    Dog.CurrentPage = page;
    ++Dog.PageLoads;
  }
  Dog.Offset = 0;
  RepairShell();
  return true;
}

void DogWritePage() {
  TDogBase& b = DogCurrentBase();
  if (Dog.CurrentPage < 0 || !b.File) return;
  b.File->IoFailed = false;
  // Base 1 goes to its file at once; base 2 into its page cache, saved at its close.
  if (Dog.CurrentBase == 2) b.File->WriteRecords(Dog.CurrentPage, Dog.Page, 1);
  else b.File->PutRecord(Dog.CurrentPage, Dog.Page);
  if (b.File->IoFailed) QelHaltDiskFull();
  Dog.Dirty = 0;
  ++Dog.Changes;
}

void DogFlushPage() {
  if (Dog.Dirty) DogWritePage();
}

// Checks only that the offset lies in the page; that a record begins there is up to the caller.
bool DogSetPointer(int32_t page, int32_t offset) {
  if (offset < 0 || offset >= kDogPageSize) return false;
  if (!DogReadPage(page)) return false;
  Dog.Offset = offset;
  return true;
}

// First leaves the current record, then passes fillers and continuations until another code comes.
// From a 20-byte record at 100 with a 30-byte filler behind it, one call goes to 150. Damage on
// the way ends the segment at that point, so a loop that runs until kDogEnd finishes.
uint8_t DogStep() {
  if (Dog.CurrentPage < 0) return kDogEnd;
  if (DogCode() == kDogContinue) {
    if (!FollowContinuation()) return EndHere();
  } else {
    const int length = DogRecordLength(Dog.Offset);
    if (length < 0) return EndHere();
    // Nothing can follow a record of length 0, so the cursor stays and further calls give the end
    // again.
    if (length == 0) return kDogEnd;
    Dog.Offset += length;
  }
  for (;;) {
    const uint8_t code = DogCode();
    if (code == kDogContinue) {
      if (!FollowContinuation()) return EndHere();
    } else if (code == kDogFiller) {
      const int length = DogRecordLength(Dog.Offset);
      if (length < 0) return EndHere();
      Dog.Offset += length;
    } else {
      break;
    }
  }
  // The caller gets a code only for a record that fits in the page, and can read its bytes without
  // a further check.
  if (!DogRecordFits(Dog.Offset)) return EndHere();
  return DogCode();
}

void DogSegmEnd() {
  while (Dog.CurrentPage >= 0 && DogCode() != kDogEnd) DogStep();
}

// Cuts the segment behind the current record, or right at the cursor when that record has no
// length. It only marks the page dirty; writing it is left to the caller or a later page change.
// On a continuation it does nothing.
void DogEndSegment() {
  if (Dog.CurrentPage < 0 || DogCode() == kDogContinue) return;
  const int length = DogRecordLength(Dog.Offset);
  Dog.Page[Dog.Offset + (length > 0 ? length : 0)] = kDogEnd;
  Dog.Dirty = 1;
}

// The base is not part of a saved position, so the same base must be selected when it is put back.
TDogSavedPosition DogSavePositionState() { return {Dog.CurrentPage, Dog.Offset, Dog.Segment}; }

void DogRestorePositionState(const TDogSavedPosition& saved) {
  if (saved.Page >= 0) DogSetPointer(saved.Page, saved.Offset);
  Dog.Segment = saved.Segment;
}

// AutoUndo decides which of the two editor functions is called. The position is put back
// afterwards, whatever the call did to it.
void DogEditorUndo() {
  if (!KcadAttached()) return;
  const TDogSavedPosition at = DogSavePositionState();
  if (Dog.AutoUndo) {
    if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::CallMakeUndo)) f();
  } else if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoPut)) {
    f();
  }
  DogRestorePositionState(at);
}

void DogNotifyEditor(bool force) {
  if (!KcadAttached() || Dog.CurrentPage < 0) return;
  if (!force && !DogElementCode(DogCode())) return;
  TNextSub* head = Variables.Current;
  // Goes up the callers from the running unit to the nearest one whose name contains the mark;
  // without one the editor is not told.
  for (TNextSub* unit = head; unit; unit = unit->Caller) {
    if (unit->Name.find("KCAD$$$") == std::string::npos) continue;
    auto f = reinterpret_cast<TKcadDogDataDefFn>(KcadLookup("DogDataDef"));
    if (!f) return;
    // A unit below the head is at the call it made: the return position of the frame above.
    int32_t position = StatementPc;
    // If K called B and B called the running unit, then for K the frame whose Caller is K is B,
    // and its CallerPc less 1 is passed on.
    if (unit != head)
      for (TNextSub* callee = head; callee; callee = callee->Caller)
        if (callee->Caller == unit) position = callee->CallerPc - 1;
    const TDogSavedPosition at = DogSavePositionState();
    f(Dog.CurrentPage, Dog.Offset, DogCode(), position, head->Kind);
    DogRestorePositionState(at);
    return;
  }
}

// The first number behind the file, or one more when the buffer already holds a page of that
// number that is not yet in the file: with 4 pages in the file and page 4 current it gives 5.
int32_t DogNewPageNumber() {
  const TDogBase& b = DogCurrentBase();
  const int32_t count = b.File ? b.File->Count() : 0;
  return count == Dog.CurrentPage ? count + 1 : count;
}

// Adds a zeroed record at the end of the current segment, wherever the cursor stood, and leaves
// the cursor on it so the caller can fill it through DogRecordPtr. False means that no record was
// added.
bool DogAddRecord(uint8_t code, int length, bool tellEditor) {
  if (length < 1 || length > kDogPageSize - kDogContinuationSize) return false;
  if (Dog.CurrentPage < 0) return false;
  if (DogCode() != kDogEnd) DogSegmEnd();
  const bool base1 = Dog.CurrentBase != 2;
  const bool editor = base1 && tellEditor;
  // Asked for before the page changes, so the undo step can hold the earlier state.
  if (editor && NotifiedCode(code)) DogEditorUndo();
  if (base1) Dog.Modified = 1;
  if (kDogPageSize - Dog.Offset - length < kDogContinuationSize) {
    const int32_t count = DogCurrentBase().File->Count();
    int32_t next = DogNewPageNumber();
    if (editor) {
      // The editor's generation 3.3 goes on at the next page number; a page another
      // segment holds is never taken for it.
      auto is33 = KcadFunction<TKcadBoolFn>(TKcadFn::kcadIs33);
      if (is33 && is33() && Dog.CurrentPage + 1 >= count) next = Dog.CurrentPage + 1;
    }
    // Tested before the continuation is written, so on refusal the segment still has its end
    // marker.
    if (next > kDogMaxPage) {
      ErrorByte = err::vez::BaseIoError;
      return false;
    }
    const TDogContinue c{kDogContinue, {0, 0}, static_cast<uint16_t>(next)};
    // The continuation takes the place of the end marker, and the page must be written before the
    // buffer is cleared for the next one.
    std::memcpy(Dog.Page + Dog.Offset, &c, sizeof c);
    DogWritePage();
    std::memset(Dog.Page, 0, kDogPageSize);
    Dog.CurrentPage = next;
    Dog.Offset = 0;
    if (base1 && Dog.InsertModel) {
      Dog.RememberedPage = next;
      Dog.InsertModel = 0;
    }
  }
  std::memset(Dog.Page + Dog.Offset, 0, static_cast<size_t>(length));
  Dog.Page[Dog.Offset] = code;
  Dog.Dirty = 1;
  if (editor) DogNotifyEditor(false);
  // The test above left at least a continuation's room behind the record, so the marker fits here
  // and can later be replaced by a continuation.
  Dog.Page[Dog.Offset + length] = kDogEnd;
  Dog.LastWritten = {Dog.CurrentPage, Dog.Offset};
  return true;
}

// Takes a finished record whose code and length must agree. Codes that would end the segment,
// leave the page or start another segment are refused. Unlike DogAddRecord it leaves the cursor on
// the end marker, with the record's place in at.
bool DogAppendBytes(const uint8_t* bytes, int length, TDogAddress& at) {
  if (!bytes || length < 1 || length > kDogPageSize - kDogContinuationSize) return false;
  const uint8_t code = bytes[0];
  if (code == kDogContinue || code == kDogSegment || code == kDogEnd || DogBytesLength(bytes) != length) return false;
  if (DogOwnLength(code) && length < 3) return false;
  if (Dog.CurrentPage < 0 || !DogCurrentBase().Open) return false;
  DogSegmEnd();
  if (!DogAddRecord(code, length)) return false;
  // Read only now, since DogAddRecord may have gone on to a new page.
  at = {Dog.CurrentPage, Dog.Offset};
  std::memcpy(DogRecordPtr(), bytes, static_cast<size_t>(length));
  Dog.Offset += length;
  Dog.Page[Dog.Offset] = kDogEnd;
  Dog.Dirty = 1;
  Dog.LastWritten = {Dog.CurrentPage, Dog.Offset};
  return true;
}

// Turns the record into a filler of the same length, so the records behind keep their offsets and
// DogStep passes over it. The cursor stays on that place, and a walk can go on from there. Codes
// outside DeletableCode and damaged records are left alone.
void DogDeleteRecord(bool undo) {
  if (Dog.CurrentPage < 0) return;
  const uint8_t code = DogCode();
  if (!DeletableCode(code) || !DogRecordFits(Dog.Offset)) return;
  const TDogSavedPosition at = DogSavePositionState();
  if (KcadAttached()) {
    // The editor is called while the record is still whole on the page.
    if (undo) DogEditorUndo();
    if (code != kDogHatchLine)
      if (auto f = KcadFunction<TKcadDogDataEraseFn>(TKcadFn::DogDataErase)) f(at.Page, at.Offset, StatementPc);
    DogRestorePositionState(at);
  }
  if (code >= kDogSizeL) {
    // The length is worked out while the old code still stands, as a fixed-size record gets its
    // length from its code.
    TDogShortHeadEdit(DogRecordPtr()).SetLength(static_cast<uint16_t>(DogRecordLength(Dog.Offset)));
    Dog.Page[Dog.Offset] = kDogFiller;
  }
  Dog.Dirty = 1;
  DogWritePage();
  if (code == kDogHatch && DogDeleteHatchCuts) {
    const uint8_t autoUndo = Dog.AutoUndo;
    // While the hook deletes the cuts, an undo step asked for goes through CallUndoPut; the
    // caller's setting comes back afterwards.
    Dog.AutoUndo = 0;
    DogDeleteHatchCuts(at.Page, at.Offset);
    Dog.AutoUndo = autoUndo;
  }
  DogRestorePositionState(at);
}

void DogDeleteRecordAt(bool undo, int32_t page, int32_t offset) {
  if (page < 0 || offset < 0) return;
  const TDogSavedPosition saved = DogSavePositionState();
  if (!DogSetPointer(page, offset)) return;
  if (undo)
    if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoPut)) {
      f();
      // The editor may have moved the cursor, so it is set again before the record is looked at.
      DogSetPointer(page, offset);
    }
  if (DogCode() == kDogModel && DogRecordLength(Dog.Offset) >= static_cast<int>(sizeof(TDogModel)) && EraseModel)
    EraseModel(TDogModelView(DogRecordPtr()).Id());
  else
    DogDeleteRecord(undo);
  DogRestorePositionState(saved);
}

// Both ends are included. If the second address is never met, the deletion goes on to the end of
// the segment.
void DogDeleteRecordsInRange(bool undo, int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
  if (p1 < 0 || o1 < 0 || p2 < 0 || o2 < 0) return;
  const TDogSavedPosition saved = DogSavePositionState();
  if (!DogSetPointer(p1, o1)) return;
  if (undo)
    if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoPut)) {
      f();
      DogSetPointer(p1, o1);
    }
  while (DogCode() != kDogEnd) {
    const bool last = Dog.CurrentPage == p2 && Dog.Offset == o2;
    DogDeleteRecord(undo);
    if (last) break;
    DogStep();
  }
  DogRestorePositionState(saved);
}

// Fills the base's layer table from the segment's records; numbers that have no record keep the
// values they had. The cursor ends behind the layers, so callers set it again.
void DogLoadLayers(int32_t segmentPage) {
  TDogBase& b = DogCurrentBase();
  if (!DogReadPage(segmentPage)) return;
  uint8_t code = DogStep();
  if (code == kDogFontTable) code = DogStep();
  while (code == kDogLayer) {
    TDogLayerRecord layer;
    std::memcpy(&layer, DogRecordPtr(), sizeof layer);
    if (layer.Number >= kDogFirstLayer) b.Layers[layer.Number] = layer;
    code = DogStep();
  }
}

// More than a read: it makes this the remembered segment, puts the cursor on the header and
// replaces the base's layer table with the segment's. The page's code is not tested, so callers
// that need a real segment check header.Code.
bool DogGetSegmHeader(int32_t page, TDogSegmentHeader& header) {
  if (!DogReadPage(page)) return false;
  Dog.Segment = page;
  std::memcpy(&header, Dog.Page, sizeof header);
  const uint8_t next = Dog.Page[sizeof header];
  if (next == kDogFontTable || next == kDogLayer) {
    DogLoadLayers(page);
    DogReadPage(page);
  }
  return true;
}

bool DogPutSegmHeader(int32_t page, const TDogSegmentHeader& header) {
  if (!DogReadPage(page)) return false;
  Dog.Segment = page;
  std::memcpy(Dog.Page, &header, sizeof header);
  Dog.Dirty = 1;
  DogWritePage();
  return true;
}

bool DogLayerUsable(int n) {
  // The range is tested first because n indexes the layer table.
  if (n < kDogFirstLayer || n > kDogLastLayer) return false;
  const TDogLayerRecord& l = DogCurrentBase().Layers[n];
  return l.InUse != 0 && l.Frozen == 0;
}

void DogSelectBase(int n) {
  if (n != 1 && n != 2) return;
  if (n == Dog.CurrentBase) return;
  if (Dog.CurrentBase != 0) {
    TDogBase& leaving = DogCurrentBase();
    leaving.SavedValid = leaving.Open && Dog.CurrentPage >= 0;
    leaving.SavedPage = Dog.CurrentPage;
    leaving.SavedOffset = Dog.Offset;
    leaving.SavedSegment = Dog.Segment;
    // Must come before the switch, as DogWritePage writes to whichever base is selected.
    if (Dog.Dirty) DogWritePage();
  }
  Dog.CurrentBase = n;
  // Page numbers repeat between bases, so the buffer has to be forgotten or page 3 of one would
  // pass for page 3 of the other.
  Dog.CurrentPage = -1;
  Dog.Dirty = 0;
  TDogBase& b = Dog.Base[n];
  b.Number = static_cast<uint8_t>(n);
  Dog.FontTable = b.Fonts;
  Dog.Aspect = b.Aspect;
  if (b.Open && b.SavedValid) {
    DogSetPointer(b.SavedPage, b.SavedOffset);
    Dog.Segment = b.SavedSegment;
  }
}

void DogOpenBase(int n, std::string_view fileName) {
  DogSelectBase(n);
  TDogBase& b = Dog.Base[n];
  // Closed while FileName still has the old name, since closing an empty base erases the file of
  // that name.
  if (b.Open) DogCloseBase(n);
  b.FileName = AbsoluteBaseName(fileName);
  DogRemoveLeftovers(b.FileName);
  InitBase(n);
}

void DogCreateNewBase(int n, std::string_view fileName) {
  DogSelectBase(n);
  TDogBase& b = Dog.Base[n];
  if (b.Open) DogCloseBase(n);
  b.FileName = AbsoluteBaseName(fileName);
  ErasePath(b.FileName);
  InitBase(n);
  // Empties the names in memory only; DogCloseBase copies the table to page 0.
  for (int k = 0; k < 10; ++k) {
    b.Fonts.Name[k] = "";
    b.Fonts.Slant[k] = 0;
    b.Fonts.IsFnt[k] = 1;
  }
  Dog.FontTable = b.Fonts;
}

bool DogBaseCameOutNew() { return gCameOutNew; }

// Leaves base n selected with no page loaded. Does nothing for a base that is not open.
void DogCloseBase(int n) {
  TDogBase& b = Dog.Base[n];
  if (!b.Open) return;
  DogSelectBase(n);
  DogFlushPage();
  DogReadPage(0);
  if (Dog.Page[sizeof(TDogSegmentHeader)] == kDogFontTable) {
    b.Fonts.Code = kDogFontTable;
    b.Fonts.Length = sizeof(TDogFontTable);
    std::memcpy(Dog.Page + sizeof(TDogSegmentHeader), &b.Fonts, sizeof b.Fonts);
    Dog.Dirty = 1;
    DogWritePage();
  }
  // The second buffer may hold a page of the base being closed.
  Dog.Second.reset();
  Dog.SecondPage = -1;
  // Just a root header followed by the end counts as empty, and its file is removed. A base laid
  // out by WriteNewLayout has its font table there and is kept.
  const bool empty = b.File->Count() <= 1 && Dog.Page[sizeof(TDogSegmentHeader)] == kDogEnd;
  if (empty) {
    b.File->Destroy();
    b.File.reset();
    ErasePath(b.FileName);
  } else {
    b.File->IoFailed = false;
    const bool saved = b.File->DestroySave();
    b.File.reset();
    if (!saved) QelHaltDiskFull();
  }
  b.Open = 0;
  b.SavedValid = false;
  Dog.CurrentPage = -1;
  Dog.Dirty = 0;
  ++Dog.Changes;
  if (n == 1 && DogWorkBaseChanged) DogWorkBaseChanged();
}

// Reads a page without moving the cursor or touching Dog.Page. The bytes stay valid until the next
// call or until a base is closed; a page the base does not have gives null.
const uint8_t* DogReadSecond(int32_t page) {
  TDogBase& b = DogCurrentBase();
  if (!b.Open || !DogPageValid(page)) return nullptr;
  if (!Dog.Second) Dog.Second = std::make_unique<uint8_t[]>(kDogPageSize);
  if (page == Dog.CurrentPage) {
    // Copied from the buffer, because the file may not have its latest changes yet.
    std::memcpy(Dog.Second.get(), Dog.Page, kDogPageSize);
  } else {
    b.File->IoFailed = false;
    b.File->ReadRecords(page, Dog.Second.get(), 1);
    if (b.File->IoFailed) ReadFailure();
  }
  Dog.SecondPage = page;
  return Dog.Second.get();
}

// Position caches.
namespace {
struct TCacheSlot {
  int16_t Number, Page, Offset;
};
TCacheSlot gCache[kDogCacheKinds][kDogCacheSlots];
// Slot written last for each kind, or -1 after a reset, when none has been written.
int gCacheIndex[kDogCacheKinds];
}  // namespace

void DogCacheReset() {
  std::memset(gCache, 0, sizeof gCache);
  for (int& i : gCacheIndex) i = -1;
}

static_assert(kDogCacheKinds == kDogNumberedKinds);
int DogCacheKind(uint8_t code) { return DogRecordRole(code).Numbered; }

// Records the cursor's place, so it must stand on the element. Codes without a kind are ignored.
void DogCacheAdd(uint8_t code, int16_t number) {
  const int kind = DogCacheKind(code);
  if (kind < 0) return;
  int& i = gCacheIndex[kind];
  // Goes round the ring: from -1 to slot 0, and from the last slot back to 0, over the oldest
  // entry.
  i = (i + 1) % kDogCacheSlots;
  gCache[kind][i] = {number, static_cast<int16_t>(Dog.CurrentPage), static_cast<int16_t>(Dog.Offset)};
}

bool DogCacheFind(TDogRefEntry& entry) {
  const int kind = DogCacheKind(entry.Code);
  if (kind >= 0) {
    const int last = gCacheIndex[kind] < 0 ? 0 : gCacheIndex[kind];
    for (int k = 0; k < kDogCacheSlots; ++k) {
      // Newest first, so the latest place wins when a number was added twice. From slot 2 the
      // order is 2, 1, 0 and then the top slot; adding kDogCacheSlots keeps the index from going
      // negative.
      const TCacheSlot& slot = gCache[kind][(last - k + kDogCacheSlots) % kDogCacheSlots];
      if (slot.Number == entry.Number) {
        entry.Page = slot.Page;
        entry.Offset = slot.Offset;
        return true;
      }
    }
  }
  // Not among the last written: a walk of the whole segment from its header, which finds the
  // elements of a base opened from its file as well. The position is set back.
  const TDogSavedPosition from = DogSavePositionState();
  bool found = false;
  // The walk covers the remembered segment, so Dog.Segment must name the one the element is in.
  if (DogSetPointer(Dog.Segment, 0)) {
    for (uint8_t code = DogStep(); code != kDogEnd; code = DogStep()) {
      // The length is tested before the number is read, so a record too short for an element head
      // is passed over.
      if (code == entry.Code && DogRecordLength(Dog.Offset) >= 10 &&
          TDogElementHeadView(DogRecordPtr()).Number() == entry.Number) {
        entry.Page = static_cast<int16_t>(Dog.CurrentPage);
        entry.Offset = static_cast<int16_t>(Dog.Offset);
        found = true;
        break;
      }
    }
  }
  DogRestorePositionState(from);
  if (found) return true;
  ErrorByte = err::vez::ElementNotFound;
  return false;
}

}  // namespace kv
