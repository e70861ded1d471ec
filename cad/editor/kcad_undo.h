#pragma once
// The editor's undo files of the graphics base (unit Ouundo): before a running program
// overwrites a record the run-time makes it current and the editor copies it, with its address,
// into the undo file; an undo step writes the saved bytes back, a redo the bytes it replaced.
//
// Both files ("KCAD.~u1" undo, "KCAD.~u2" redo) have no header: entries of 16 bytes, a record
// copy followed by its bytes (little-endian):
//   0  uint8  kind: 0 step mark, 4 record copy          1  3 bytes reserved (0)
//   4  int32  copy: page of the record's address;  mark: offset of the previous mark, -1 none
//   8  int32  copy: offset in the page              12  int32  copy: number of bytes after the
//                                                          header (1..4096)
// A step is a mark and the copies after it up to the next mark or the logical end; the marks
// chain backwards from the last one. Every transfer is checked: a record longer than the
// 4096-byte buffer is not copied, and an undo or redo that meets a short read, a stored
// length above 4096 or a failed write writes nothing back into the base.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace kv::cad {

inline constexpr int32_t kUndoBufferSize = 4096;
inline constexpr int32_t kUndoEntrySize = 16;
enum : uint8_t { kUndoStepMark = 0, kUndoRecordCopy = 4 };

#pragma pack(push, 1)
struct TUndoEntry {
  uint8_t Kind = kUndoStepMark;
  uint8_t Reserved[3] = {};
  int32_t Page = -1;  // a mark: the previous mark
  int32_t Offset = 0;
  int32_t Length = 0;
};
#pragma pack(pop)
static_assert(sizeof(TUndoEntry) == kUndoEntrySize);

// The graphics base as the undo files reach it; by default the run-time's record cursor
// (GetBuff, GetBaseAdr, SizeRecord, GetBuffByAdr, PutBuff). Tests put a store of their own.
struct TUndoRecordStore {
  // The current record into the buffer (4096 bytes).
  std::function<void(uint8_t* buffer)> GetCurrent;
  // The current record's address.
  std::function<void(int32_t& page, int32_t& offset)> CurrentAddress;
  // The current record's size as the base reports it.
  std::function<int32_t()> CurrentSize;
  // The record at the address made current and copied into the buffer.
  std::function<void(uint8_t* buffer, int32_t page, int32_t offset)> SelectAt;
  // The buffer written over the record at `offset` of the current page.
  std::function<void(const uint8_t* buffer, int32_t offset)> PutBack;
};
TUndoRecordStore KcadRunTimeUndoStore();

// One file (ObUndo_).
class ObUndo_ {
 public:
  ObUndo_(std::string fileName, TUndoRecordStore& store, std::array<uint8_t, kUndoBufferSize>& buffer);
  ~ObUndo_();  // closes and deletes the file
  ObUndo_(const ObUndo_&) = delete;
  ObUndo_& operator=(const ObUndo_&) = delete;

  bool Opened() const { return file_ != nullptr; }
  const std::string& FileName() const { return fileName_; }
  void Clear();
  bool IsEmpty() const { return lastMark_ == -1; }
  // A record copy of the buffer's first `length` bytes (from RecordSize, at least 1) at the
  // end; false when it could not be written (nothing is added then).
  bool WriteRecord(int32_t page, int32_t offset, int32_t length);
  // The base's current record, with its address and size.
  bool WriteCurrentRecord();
  // A mark, unless the last step holds no copy yet.
  bool WriteStepMark();
  bool ReadHeader();
  // The next entry read: false when it is a record copy (then in Header()).
  bool AtStepEnd();
  void SeekLastMark() { position_ = lastMark_; }
  void SeekAfterLastMark() { position_ = lastMark_ + kUndoEntrySize; }
  // The end goes back to the last mark and the mark before it becomes the last; false (and
  // the file emptied) when the mark cannot be read.
  bool DropLastStep();
  // Reads the record copy's bytes (after its header) into the buffer; false when short.
  bool ReadRecordBytes();
  void FixPos() { fixedEnd_ = position_, fixedMark_ = lastMark_; }
  void RestoreFixedPos();
  // Cut at an offset: end, position := offset; last mark := mark.
  void CutAt(int32_t offset, int32_t mark);

  int32_t End() const { return end_; }
  int32_t Position() const { return position_; }
  void SetPosition(int32_t p) { position_ = p; }
  int32_t LastMark() const { return lastMark_; }
  const TUndoEntry& Header() const { return header_; }

 private:
  bool WriteAt(int32_t at, const void* data, int32_t size);
  bool ReadAt(int32_t at, void* data, int32_t size);
  void Truncate(int32_t size);

  std::string fileName_;
  std::FILE* file_ = nullptr;
  TUndoRecordStore& store_;
  std::array<uint8_t, kUndoBufferSize>& buffer_;
  int32_t end_ = 0, position_ = 0, lastMark_ = -1;
  int32_t written_ = 0;    // bytes of the file, written ones included that the stream holds
  int32_t streamAt_ = -1;  // where the stream's next write goes, -1 unknown
  int32_t fixedEnd_ = 0, fixedMark_ = -1;
  TUndoEntry header_;
};

// The pair of files (ObUndo).
class ObUndo {
 public:
  // The two files in `folder` (ending with a separator), created empty.
  explicit ObUndo(const std::string& folder, TUndoRecordStore store = KcadRunTimeUndoStore());
  ~ObUndo();  // both files deleted

  ObUndo_& UndoFile() { return *undo_; }
  ObUndo_& RedoFile() { return *redo_; }
  TUndoRecordStore& Store() { return store_; }

  void Reset(int32_t page = 0);
  void NewStep(int32_t page = 0);
  bool PutCurrent();
  // Mode 2 is Redo; any other mode undoes the last step. False when nothing was done.
  bool Undo(int32_t mode);
  bool Redo();
  void FixPos(int32_t page = 0);
  void RestoreFixPos();
  void Truncate(int32_t page, int32_t offset);

  // After an undo or redo step: the drawing panel redrawn in full.
  std::function<void()> Redraw;

 private:
  // The last step of `from` written back into the base, the present bytes into `to`.
  bool StepBack(ObUndo_& from, ObUndo_& to);

  TUndoRecordStore store_;
  std::array<uint8_t, kUndoBufferSize> buffer_{};
  std::unique_ptr<ObUndo_> undo_, redo_;
};

// The editor's store: made when a standalone or model-mode editor starts, none for an
// embedded one (its undo exports then do nothing).
ObUndo* KcadUndo();
void KcadCreateUndo(const std::string& folder);
void KcadFreeUndo();

// What the undo exports ask of the rest of the editor; each may stay unset.
struct TKcadUndoHooks {
  // The current page is driven by a running program (kind 4): no undo is kept.
  std::function<bool()> RunTimePage;
  // A model of the library is being inserted (CallMakeUndo then does nothing).
  std::function<bool()> ModelInserting;
  // After CallUndoInit: in model mode the program editor's caret to the start of its line.
  std::function<void()> AfterInit;
  // After an export changed the files (the step buttons follow).
  std::function<void()> Changed;
};
TKcadUndoHooks& KcadUndoHooks();
// While one lives the undo exports keep nothing: a program the editor runs into a base of its
// own (a print base) changes nothing the user could undo.
class TKcadUndoPause {
 public:
  TKcadUndoPause();
  ~TKcadUndoPause();
  TKcadUndoPause(const TKcadUndoPause&) = delete;
  TKcadUndoPause& operator=(const TKcadUndoPause&) = delete;
};

// The exports' work, without the export guard.
void KcadCallUndoInit();
void KcadCallUndoPut();
void KcadCallMakeUndo();
void KcadCallUndoFixPos();
void KcadCallUndoRestoreFixPos();
void KcadCallUndoTrunc(int32_t page, int32_t offset);

}  // namespace kv::cad
