#include "cad/editor/kcad_undo.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_tool_forms.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

std::unique_ptr<ObUndo> gUndo;

}  // namespace

TUndoRecordStore KcadRunTimeUndoStore() {
  TUndoRecordStore s;
  s.GetCurrent = [](uint8_t* buffer) {
    if (const auto f = KcadRuntime().GetBuff) f(buffer);
  };
  s.CurrentAddress = [](int32_t& page, int32_t& offset) {
    page = offset = -1;
    uint8_t code = 0;
    if (const auto f = KcadRuntime().GetBaseAdr) f(&page, &offset, &code);
  };
  s.CurrentSize = [] { return KcadRuntime().SizeRecord ? KcadRuntime().SizeRecord() : 0; };
  s.SelectAt = [](uint8_t* buffer, int32_t page, int32_t offset) {
    if (const auto f = KcadRuntime().GetBuffByAdr) f(buffer, page, offset);
  };
  s.PutBack = [](const uint8_t* buffer, int32_t offset) {
    if (const auto f = KcadRuntime().PutBuff) f(buffer, offset);
  };
  return s;
}

// --- one file ---

ObUndo_::ObUndo_(std::string fileName, TUndoRecordStore& store, std::array<uint8_t, kUndoBufferSize>& buffer)
    : fileName_(std::move(fileName)), store_(store), buffer_(buffer) {
  // Created, or emptied when it exists, and open for reading and writing.
  file_ = std::fopen(fileName_.c_str(), "w+b");
  Clear();
}

ObUndo_::~ObUndo_() {
  if (file_) std::fclose(file_);
  std::error_code ec;
  std::filesystem::remove(fileName_, ec);
}

void ObUndo_::Truncate(int32_t size) {
  // Nothing was written past the size: the file is no longer already (a program's every
  // change begins a step, which empties the redo file).
  if (!file_ || size >= written_) return;
  // A failed cut is no harm: the logical end says where the entries stop.
  std::fflush(file_);
  std::error_code ec;
  std::filesystem::resize_file(fileName_, static_cast<std::uintmax_t>(size), ec);
  written_ = size;
  streamAt_ = -1;
}

bool ObUndo_::WriteAt(int32_t at, const void* data, int32_t size) {
  if (!file_ || at < 0 || size < 0) return false;
  // Entries follow one another: a write where the last one ended needs no seek.
  if (at != streamAt_ && std::fseek(file_, at, SEEK_SET) != 0) {
    streamAt_ = -1;
    return false;
  }
  const bool ok =
      std::fwrite(data, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size) && std::fflush(file_) == 0;
  streamAt_ = ok ? at + size : -1;
  if (ok) written_ = std::max(written_, at + size);
  return ok;
}

bool ObUndo_::ReadAt(int32_t at, void* data, int32_t size) {
  if (!file_ || at < 0 || size < 0 || at + size > end_) return false;
  streamAt_ = -1;  // a write after a read must seek
  if (std::fseek(file_, at, SEEK_SET) != 0) return false;
  return std::fread(data, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size);
}

void ObUndo_::Clear() {
  lastMark_ = -1;
  end_ = position_ = 0;
  Truncate(0);
}

bool ObUndo_::WriteRecord(int32_t page, int32_t offset, int32_t length) {
  // The reported size as an unsigned 16-bit number, at least 1; what the buffer cannot hold
  // is refused.
  length = static_cast<uint16_t>(length);
  if (length == 0) length = 1;
  if (length > kUndoBufferSize) return false;
  TUndoEntry h;
  h.Kind = kUndoRecordCopy;
  h.Page = page;
  h.Offset = offset;
  h.Length = length;
  // The header and the bytes in one write.
  std::array<uint8_t, kUndoEntrySize + kUndoBufferSize> entry;
  std::memcpy(entry.data(), &h, kUndoEntrySize);
  std::memcpy(entry.data() + kUndoEntrySize, buffer_.data(), static_cast<size_t>(length));
  if (!WriteAt(end_, entry.data(), kUndoEntrySize + length)) {
    // A half-written entry stays beyond the logical end.
    return false;
  }
  header_ = h;
  end_ += kUndoEntrySize + length;
  position_ = end_;
  return true;
}

bool ObUndo_::WriteCurrentRecord() {
  if (!store_.GetCurrent || !store_.CurrentAddress) return false;
  buffer_.fill(0);
  store_.GetCurrent(buffer_.data());
  int32_t page = -1, offset = -1;
  store_.CurrentAddress(page, offset);
  return WriteRecord(page, offset, store_.CurrentSize ? store_.CurrentSize() : 0);
}

bool ObUndo_::WriteStepMark() {
  // A step without a copy gets no second mark.
  if (lastMark_ >= 0 && lastMark_ == end_ - kUndoEntrySize) return true;
  TUndoEntry h;
  h.Kind = kUndoStepMark;
  h.Page = lastMark_;
  h.Offset = h.Length = 0;
  if (!WriteAt(end_, &h, kUndoEntrySize)) return false;
  header_ = h;
  lastMark_ = end_;
  end_ += kUndoEntrySize;
  position_ = end_;
  return true;
}

bool ObUndo_::ReadHeader() {
  if (!ReadAt(position_, &header_, kUndoEntrySize)) return false;
  position_ += kUndoEntrySize;
  return true;
}

bool ObUndo_::AtStepEnd() {
  if (position_ >= end_) return true;
  const int32_t at = position_;
  if (!ReadHeader()) return true;
  if (header_.Kind == kUndoRecordCopy) return false;
  position_ = at;
  return true;
}

bool ObUndo_::ReadRecordBytes() {
  if (header_.Kind != kUndoRecordCopy || header_.Length < 1 || header_.Length > kUndoBufferSize) return false;
  if (!ReadAt(position_, buffer_.data(), header_.Length)) return false;
  position_ += header_.Length;
  return true;
}

bool ObUndo_::DropLastStep() {
  if (lastMark_ < 0) return false;
  const int32_t mark = lastMark_;
  TUndoEntry h;
  if (!ReadAt(mark, &h, kUndoEntrySize) || h.Kind != kUndoStepMark || h.Page >= mark || h.Page < -1) {
    Clear();
    return false;
  }
  end_ = position_ = mark;
  lastMark_ = h.Page;
  header_ = h;
  return true;
}

void ObUndo_::RestoreFixedPos() {
  end_ = position_ = fixedEnd_;
  lastMark_ = fixedMark_;
  Truncate(fixedEnd_);
}

void ObUndo_::CutAt(int32_t offset, int32_t mark) {
  end_ = position_ = offset;
  lastMark_ = mark;
  Truncate(offset);
}

// --- the pair ---

ObUndo::ObUndo(const std::string& folder, TUndoRecordStore store) : store_(std::move(store)) {
  undo_ = std::make_unique<ObUndo_>(platform::NativePath(folder + "KCAD.~u1"), store_, buffer_);
  redo_ = std::make_unique<ObUndo_>(platform::NativePath(folder + "KCAD.~u2"), store_, buffer_);
}

ObUndo::~ObUndo() = default;

void ObUndo::Reset(int32_t) {
  undo_->Clear();
  redo_->Clear();
}

void ObUndo::NewStep(int32_t) {
  redo_->Clear();
  undo_->WriteStepMark();
}

bool ObUndo::PutCurrent() { return undo_->WriteCurrentRecord(); }

bool ObUndo::StepBack(ObUndo_& from, ObUndo_& to) {
  if (from.IsEmpty()) return false;
  // Every copy of the step read and checked first: a damaged step changes nothing.
  struct TCopy {
    int32_t Page, Offset, Length;
    std::vector<uint8_t> Bytes;
  };
  std::vector<TCopy> copies;
  from.SeekAfterLastMark();
  while (!from.AtStepEnd()) {
    const TUndoEntry h = from.Header();
    if (!from.ReadRecordBytes()) return false;
    copies.push_back({h.Page, h.Offset, h.Length, std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + h.Length)});
  }
  if (from.Position() < from.End()) {
    // The walk stopped before the end: on a damaged entry, or on something that is no mark.
    if (!from.ReadHeader() || from.Header().Kind != kUndoStepMark) return false;
  }
  // The present bytes into the other file: when that fails, it is cut back and nothing is
  // written into the base.
  const int32_t toEnd = to.End(), toMark = to.LastMark();
  bool ok = to.WriteStepMark();
  for (const TCopy& c : copies) {
    if (!ok) break;
    if (!store_.SelectAt) return false;
    store_.SelectAt(buffer_.data(), c.Page, c.Offset);
    int32_t page = c.Page, offset = c.Offset;
    if (store_.CurrentAddress) store_.CurrentAddress(page, offset);
    ok = to.WriteRecord(page, offset, store_.CurrentSize ? store_.CurrentSize() : 0);
  }
  if (!ok) {
    to.CutAt(toEnd, toMark);
    return false;
  }
  for (const TCopy& c : copies) {
    store_.SelectAt(buffer_.data(), c.Page, c.Offset);
    std::memcpy(buffer_.data(), c.Bytes.data(), c.Bytes.size());
    if (store_.PutBack) store_.PutBack(buffer_.data(), c.Offset);
  }
  from.DropLastStep();
  if (Redraw) Redraw();
  return true;
}

bool ObUndo::Undo(int32_t mode) {
  if (mode == 2) return Redo();
  return StepBack(*undo_, *redo_);
}

bool ObUndo::Redo() { return StepBack(*redo_, *undo_); }

void ObUndo::FixPos(int32_t) {
  undo_->FixPos();
  redo_->FixPos();
}

void ObUndo::RestoreFixPos() {
  redo_->RestoreFixedPos();
  undo_->RestoreFixedPos();
}

void ObUndo::Truncate(int32_t page, int32_t offset) {
  ObUndo_& f = *undo_;
  if (f.Position() == 0) return;
  int32_t at = 0, mark = -1;
  while (at + kUndoEntrySize <= f.End()) {
    f.SetPosition(at);
    if (!f.ReadHeader()) break;
    const TUndoEntry h = f.Header();
    if (h.Kind == kUndoStepMark) {
      mark = at;
      at += kUndoEntrySize;
    } else if (h.Kind == kUndoRecordCopy && h.Length >= 1 && h.Length <= kUndoBufferSize) {
      if (h.Page == page && h.Offset == offset) {
        f.CutAt(at, mark);
        return;
      }
      at += kUndoEntrySize + h.Length;
    } else {
      break;
    }
  }
  // No match: the file stays as it was.
  f.SetPosition(f.End());
}

// --- the editor's store and the exports' work ---

ObUndo* KcadUndo() { return gUndo.get(); }

void KcadCreateUndo(const std::string& folder) { gUndo = std::make_unique<ObUndo>(folder); }

void KcadFreeUndo() { gUndo.reset(); }

TKcadUndoHooks& KcadUndoHooks() {
  static TKcadUndoHooks hooks;
  return hooks;
}

namespace {

int gPaused = 0;

// The store when the exports may act: there is one, it is not paused and the page is no
// run-time page.
ObUndo* Acting() {
  ObUndo* u = gUndo.get();
  if (!u || gPaused > 0) return nullptr;
  if (KcadUndoHooks().RunTimePage) {
    if (KcadUndoHooks().RunTimePage()) return nullptr;
  } else {
    const int32_t page = KcadCurrentPage();
    if (page >= 0 && page < static_cast<int32_t>(KcadTabs().size()) && KcadTabs()[page].Kind == 4) return nullptr;
  }
  return u;
}

void Changed() {
  if (KcadUndoHooks().Changed) KcadUndoHooks().Changed();
}

bool ModelInserting() {
  if (KcadUndoHooks().ModelInserting) return KcadUndoHooks().ModelInserting();
  return KcadModelLibrary().Inserting;
}

}  // namespace

void KcadCallUndoInit() {
  ObUndo* u = Acting();
  if (!u) return;
  u->NewStep();
  if (KcadUndoHooks().AfterInit) KcadUndoHooks().AfterInit();
  Changed();
}

void KcadCallUndoPut() {
  if (ObUndo* u = Acting()) {
    u->PutCurrent();
    Changed();
  }
}

void KcadCallMakeUndo() {
  ObUndo* u = Acting();
  if (!u || ModelInserting()) return;
  u->NewStep();
  u->PutCurrent();
  Changed();
}

void KcadCallUndoFixPos() {
  if (ObUndo* u = Acting()) u->FixPos();
}

void KcadCallUndoRestoreFixPos() {
  if (ObUndo* u = Acting()) {
    u->RestoreFixPos();
    Changed();
  }
}

void KcadCallUndoTrunc(int32_t page, int32_t offset) {
  if (ObUndo* u = Acting()) {
    u->Truncate(page, offset);
    Changed();
  }
}

TKcadUndoPause::TKcadUndoPause() { ++gPaused; }
TKcadUndoPause::~TKcadUndoPause() { --gPaused; }

}  // namespace kv::cad
