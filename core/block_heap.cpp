/*
 * Keeps numbered memory blocks within a memory limit by moving unlocked ones to a swap file and
 * loading them again on access. NewBlock and the access methods go through LoadBlock, which calls
 * SwapOut when the limit would be passed; SwapOut saves modified blocks with WriteBlock and drops
 * their memory. Ids count from 1, while the Entries table counts from 0. A file record is a
 * header, with a 4-byte owner id and a 2-byte capacity, followed by the data; owner 0 marks it
 * free. FreeBlock releases records, and CompactFile rewrites the file once enough of it is dead.
 */
#include "core/block_heap.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/container_memory.h"
#include "core/error_report.h"
#include "platform/codepage.h"
#include "platform/scratch_folder.h"
#include "platform/terminator.h"

namespace kv {
namespace {

constexpr int32_t kTableStep = 24;
// Stays below 65535, the largest capacity the header's 16-bit field can hold.
constexpr int32_t kMaxMergedCapacity = 65528;
constexpr int32_t kCompactThreshold = 307200;
constexpr int32_t kDefaultSwapOut = 655360;

[[noreturn]] void HeapReallocError() {
  platform::FatalError("VMList Error : memory reallocation error.", "Error");
}

[[noreturn]] void RangeError(const char* operation) {
  const std::string text = std::string("VMList Error : ") + operation +
                           platform::FromUtf8(" ID не попал в диапазон индексов");
  platform::FatalError(text.c_str(), "Error");
}

uint8_t* AllocBlock(uint16_t size) {
  auto* p = static_cast<uint8_t*>(ContainerRealloc(nullptr, size));
  if (!p) HeapReallocError();
  return p;
}

}  // namespace

BlockHeap::BlockHeap(int32_t memLimit, std::string fileName)
    : MemLimit(memLimit), FileName(std::move(fileName)) {}

// Swapped-out entries have a null Data, so this loop releases the blocks in memory. The file is
// closed before it is removed, as some systems refuse to delete an open one, and it is removed
// only if this heap created it.
BlockHeap::~BlockHeap() {
  for (int32_t i = 0; i < Count; ++i) ContainerFree(Entries[i].Data);
  ContainerFree(Entries);
  Entries = nullptr;
  if (SwapFileCreated) {
    SwapFile.Close();
    std::error_code ec;
    std::filesystem::remove(FileName, ec);
  }
  MemUsed = FreedBytes = Count = Capacity = FreeEntries = 0;
}

BlockHeap::Entry& BlockHeap::Checked(int32_t id, const char* operation) {
  if (id < 1 || id > Count) RangeError(operation);
  return Entries[id - 1];
}

uint8_t BlockHeap::GetState(int32_t id) const {
  return id >= 1 && id <= Count ? Entries[id - 1].State : kFree;
}

int32_t BlockHeap::GetFileOffset(int32_t id) const {
  return id >= 1 && id <= Count ? Entries[id - 1].FileOffset : -1;
}

bool BlockHeap::IsLocked(int32_t id) const { return id >= 1 && id <= Count && Entries[id - 1].Locked; }

// Reallocation may move the table, so an Entry reference or pointer taken before this call must
// not be used after it.
void BlockHeap::SetCapacity(int32_t capacity) {
  void* p = ContainerRealloc(Entries, static_cast<size_t>(capacity) * sizeof(Entry));
  if (!p) HeapReallocError();
  Entries = static_cast<Entry*>(p);
  Capacity = capacity;
}

bool BlockHeap::Fail(int code) {
  ErrorCode = code;
  ReportRuntimeError(0, code, platform::FromUtf8(FileName).c_str());
  return false;
}

// Takes the lowest free id before growing the table; FreeEntries spares the search when there is
// no hole. The new block's bytes are not initialised.
int32_t BlockHeap::NewBlock(uint16_t size) {
  int32_t id = 0;
  if (FreeEntries > 0) {
    for (int32_t i = 0; i < Count; ++i)
      if (Entries[i].State == kFree) {
        id = i + 1;
        break;
      }
  }
  if (id) {
    --FreeEntries;
  } else {
    if (Count == Capacity) SetCapacity(Capacity + kTableStep);
    id = ++Count;
  }
  // The entry starts as kFree so that a SwapOut started by LoadBlock passes over it while it has
  // no data. LoadBlock then marks it kModified, as no file copy exists yet.
  Entries[id - 1] = Entry{size, kFree, false, -1, nullptr};
  LoadBlock(id);
  return id;
}

bool BlockHeap::LoadBlock(int32_t id, bool readBack) {
  ErrorCode = 0;
  Entry& e0 = Entries[id - 1];
  // The limit is a target, not a guarantee: if too little can be swapped out, for instance because
  // blocks are locked, the block is allocated all the same. With a limit of 655360, 655000 in use
  // and a block of 1000, SwapOut is asked for the full 1000 bytes, not just the excess.
  if (MemUsed + e0.Size > MemLimit) SwapOut(e0.Size);
  Entry& e = Entries[id - 1];
  e.Data = AllocBlock(e.Size);
  MemUsed += e.Size;
  e.Locked = false;
  if (e.State == kSwapped && readBack) {
    if (!ReadBlock(id)) {
      // The contents stay in the file; handing out garbage as the block would lose them.
      ContainerFree(e.Data);
      e.Data = nullptr;
      MemUsed -= e.Size;
      return false;
    }
    // Clean means that the file holds the same bytes, so SwapOut can drop the block without
    // writing it.
    e.State = kClean;
  } else {
    e.State = kModified;
  }
  return true;
}

// The pointer holds only while the block stays in memory. Loading or creating another block may
// swap this one out unless it is locked.
const void* BlockHeap::GetPtrR(int32_t id) {
  Entry& e = Checked(id, "GetPtrR");
  if (e.State == kFree) return nullptr;
  if (e.State == kSwapped && !LoadBlock(id)) return nullptr;
  return Entries[id - 1].Data;
}

void* BlockHeap::GetPtrW(int32_t id) {
  const void* p = GetPtrR(id);
  // Marked before the caller writes, because a block still marked clean would be dropped by
  // SwapOut and the changes lost.
  if (p) Entries[id - 1].State = kModified;
  return const_cast<void*>(p);
}

void BlockHeap::PutBlock(int32_t id, const void* src) {
  Entry& e = Checked(id, "PutBlock");
  if (e.State == kFree) return;
  // The old contents are not read back, as the copy below replaces all of them. The source must
  // supply the block's full size.
  if (e.State == kSwapped) LoadBlock(id, false);
  Entry& loaded = Entries[id - 1];
  std::memcpy(loaded.Data, src, loaded.Size);
  loaded.State = kModified;
}

void BlockHeap::Lock(int32_t id) {
  Entry& e = Checked(id, "Lock");
  if (e.State == kFree) return;
  if (e.State == kSwapped && !LoadBlock(id)) return;
  // Set after loading, since LoadBlock clears the flag. Locks are not counted: one Unlock ends any
  // number of Lock calls.
  Entries[id - 1].Locked = true;
}

void BlockHeap::Unlock(int32_t id) { Checked(id, "Unlock").Locked = false; }

uint16_t BlockHeap::GetSize(int32_t id) { return Checked(id, "GetSize").Size; }

OwnedBlock BlockHeap::Exclude(int32_t id) {
  Entry& e = Checked(id, "Exclude");
  if (e.State == kFree) return nullptr;
  if (e.State == kSwapped && !LoadBlock(id)) return nullptr;
  Entry& loaded = Entries[id - 1];
  // Ownership passes to the caller. With Data now null, FreeBlock neither frees the memory nor
  // subtracts its size, which is why MemUsed is reduced here.
  OwnedBlock block(std::exchange(loaded.Data, nullptr));
  MemUsed -= loaded.Size;
  FreeBlock(id);
  return block;
}

void BlockHeap::FreeBlock(int32_t id) {
  if (id == 0) return;
  Entry& e = Checked(id, "FreeBlock");
  if (e.State == kFree) return;
  if (e.Data) {
    ContainerFree(e.Data);
    e.Data = nullptr;
    MemUsed -= e.Size;
  }
  e.State = kFree;
  e.Locked = false;
  ++FreeEntries;
  if (e.FileOffset != -1) {
    const int32_t offset = std::exchange(e.FileOffset, -1);
    MarkRecordFree(offset);
    CompactFile(e.Size);
  }
  // Only freeing the last id shortens the table; other freed entries remain as holes. With five
  // blocks, freeing 4 and then 5 leaves Count at 4 and FreeEntries at 1, and the next NewBlock
  // returns 4.
  if (id == Count) {
    --Count;
    --FreeEntries;
    const int32_t spare = (Capacity - Count) / kTableStep;
    if (spare >= 3) SetCapacity(Capacity - spare);
  }
}

// Walks from the lowest id until enough is released, so it can exceed the request: asked for 1000
// with two blocks of 600, it releases both. A failed write ends the walk and leaves that block in
// memory. True means that at least one block was released, not that the request was met.
bool BlockHeap::SwapOut(int32_t bytes) {
  ErrorCode = 0;
  bool released = false;
  for (int32_t id = 1; id <= Count && bytes > 0; ++id) {
    Entry& e = Entries[id - 1];
    if (e.Locked || (e.State != kModified && e.State != kClean)) continue;
    if (e.State == kModified && !WriteBlock(id)) break;
    Entry& w = Entries[id - 1];
    ContainerFree(w.Data);
    w.Data = nullptr;
    w.State = kSwapped;
    MemUsed -= w.Size;
    bytes -= w.Size;
    released = true;
  }
  return released;
}

bool BlockHeap::SwapOutDefault() { return SwapOut(kDefaultSwapOut); }

void BlockHeap::ResizeBlock(int32_t id, uint16_t size) {
  Entry& e = Checked(id, "PutBlock");
  if (e.State == kFree) return;
  if (e.State == kSwapped && !LoadBlock(id)) return;
  Entry& loaded = Entries[id - 1];
  void* p = ContainerRealloc(loaded.Data, size);
  if (!p) HeapReallocError();
  loaded.Data = static_cast<uint8_t*>(p);
  // The difference must be taken before Size changes; going from 100 to 300 adds 200, and
  // shrinking gives a negative amount.
  MemUsed += size - loaded.Size;
  loaded.Size = size;
  loaded.State = kModified;
}

// --- swap file ---

bool BlockHeap::OpenSwapFile(bool create) {
  if (SwapFile.IsOpen()) return true;
  if (SwapFileCreated) return SwapFile.Open(FileName, TFileStream::Mode::ReadWrite) || Fail(kSwapOpenFailed);
  if (!create) return Fail(kSwapOpenFailed);
  // Create mode is used only the first time. Later openings take the ReadWrite branch above, which
  // keeps the records already written.
  if (!SwapFile.Open(FileName, TFileStream::Mode::Create)) return Fail(kSwapOpenFailed);
  SwapFileCreated = true;
  return true;
}

bool BlockHeap::ReadBlock(int32_t id) {
  if (!OpenSwapFile(false)) return false;
  Entry& e = Entries[id - 1];
  if (!SwapFile.SetPosition(static_cast<int64_t>(e.FileOffset) + kRecordHeader) ||
      SwapFile.Read(e.Data, e.Size) != e.Size)
    return Fail(kSwapReadFailed);
  return true;
}

// Only the owner is zeroed. The capacity stays, so that CompactFile can step over the record and
// WriteBlock can merge it into the one before.
void BlockHeap::MarkRecordFree(int32_t offset) {
  if (!OpenSwapFile(false)) return;
  const int32_t none = 0;
  if (!SwapFile.SetPosition(offset) || SwapFile.Write(&none, 4) != 4 || !SwapFile.Flush()) Fail(kSwapWriteFailed);
}

void BlockHeap::CutFile(int64_t size) {
  SwapFile.Flush();
  std::error_code ec;
  std::filesystem::resize_file(FileName, static_cast<uintmax_t>(size), ec);
}

// Tries three places in turn: the block's own record, that record joined with a free one behind
// it, and a new record at the end of the file. The caller changes the block's state, so after a
// failure it is still marked modified.
bool BlockHeap::WriteBlock(int32_t id) {
  if (!OpenSwapFile(true)) return false;
  Entry* e = &Entries[id - 1];
  const int64_t fileSize = SwapFile.Size();

  auto writeAt = [&](int64_t offset, const void* data, size_t n) {
    return SwapFile.SetPosition(offset) && SwapFile.Write(data, n) == n;
  };

  if (e->FileOffset != -1 && static_cast<int64_t>(e->FileOffset) + kRecordHeader <= fileSize) {
    uint8_t header[kRecordHeader];
    int32_t owner = 0;
    uint16_t capacity = 0;
    if (SwapFile.SetPosition(e->FileOffset) && SwapFile.Read(header, sizeof header) == sizeof header) {
      std::memcpy(&owner, header, 4);
      std::memcpy(&capacity, header + 4, 2);
    }
    if (owner == id) {
      const int64_t dataAt = static_cast<int64_t>(e->FileOffset) + kRecordHeader;
      if (capacity >= e->Size) {
        if (!writeAt(dataAt, e->Data, e->Size) || !SwapFile.Flush()) return Fail(kSwapWriteFailed);
        return true;
      }
      // A free record right behind may give the room.
      const int64_t next = dataAt + capacity;
      int32_t nextOwner = -1;
      uint16_t nextCapacity = 0;
      if (next + kRecordHeader <= fileSize && SwapFile.SetPosition(next) &&
          SwapFile.Read(header, sizeof header) == sizeof header) {
        std::memcpy(&nextOwner, header, 4);
        std::memcpy(&nextCapacity, header + 4, 2);
      }
      // The neighbour's header becomes data space as well, so capacities of 100 and 50 join to 150
      // plus one header.
      const int32_t merged = capacity + kRecordHeader + nextCapacity;
      if (nextOwner == 0 && next + kRecordHeader + nextCapacity <= fileSize && merged >= e->Size &&
          merged <= kMaxMergedCapacity) {
        const uint16_t word = static_cast<uint16_t>(merged);
        if (!writeAt(e->FileOffset + 4, &word, 2) || !writeAt(dataAt, e->Data, e->Size) ||
            !SwapFile.Flush())
          return Fail(kSwapWriteFailed);
        return true;
      }
      // The offset is cleared before compaction, which would otherwise take the abandoned record
      // for a live one and copy it.
      const int32_t old = std::exchange(e->FileOffset, -1);
      MarkRecordFree(old);
      CompactFile(capacity + kRecordHeader);
      e = &Entries[id - 1];
    }
  }

  // Append a new record.
  const int64_t end = SwapFile.Size();
  // Offsets are kept in 32 bits, so a record that would end beyond INT32_MAX is refused.
  if (end < 0 || end + kRecordHeader + e->Size > INT32_MAX) return Fail(kSwapWriteFailed);
  uint8_t header[kRecordHeader];
  const uint16_t capacity = e->Size;
  std::memcpy(header, &id, 4);
  std::memcpy(header + 4, &capacity, 2);
  if (!writeAt(end, header, sizeof header) || SwapFile.Write(e->Data, e->Size) != e->Size ||
      !SwapFile.Flush()) {
    // A torn record at the end would misguide the next walk over the file.
    CutFile(end);
    return Fail(kSwapWriteFailed);
  }
  e->FileOffset = static_cast<int32_t>(end);
  return true;
}

void BlockHeap::CompactFile(int32_t freed) {
  FreedBytes += freed;
  if (FreedBytes <= kCompactThreshold || !SwapFile.IsOpen()) return;
  const int64_t fileSize = SwapFile.Size();
  // Compaction needs more than 307200 freed bytes and more than three quarters of the file. At
  // 400000 bytes the second bound is 300000, so 310000 freed is enough; at 1000000 bytes it takes
  // more than 750000.
  if (FreedBytes <= fileSize - fileSize / 4) return;

  // A failure on the way leaves the old file as it was (and compaction for a later time).
  const std::string tempName = FileName + "~";
  TFileStream out(tempName, TFileStream::Mode::Create);
  if (!out.IsOpen()) return;
  std::vector<std::pair<int32_t, int32_t>> moved;  // owner, new offset
  std::vector<uint8_t> buffer(kRecordHeader + 65535);
  int64_t read = 0;
  int64_t write = 0;
  bool ok = true;
  while (ok && read + kRecordHeader <= fileSize) {
    if (!SwapFile.SetPosition(read) || SwapFile.Read(buffer.data(), kRecordHeader) != kRecordHeader) {
      ok = false;
      break;
    }
    int32_t owner = 0;
    uint16_t capacity = 0;
    std::memcpy(&owner, buffer.data(), 4);
    std::memcpy(&capacity, buffer.data() + 4, 2);
    const int64_t length = kRecordHeader + capacity;
    if (read + length > fileSize) break;  // a torn tail holds nothing live
    // An owner id alone does not make a record live: the entry must also point at this very
    // offset, which rules out records left behind by an earlier place or use of the id.
    const bool live = owner >= 1 && owner <= Count && Entries[owner - 1].State != kFree &&
                      Entries[owner - 1].FileOffset == read;
    if (live) {
      ok = SwapFile.Read(buffer.data() + kRecordHeader, capacity) == capacity &&
           out.Write(buffer.data(), static_cast<size_t>(length)) == static_cast<size_t>(length);
      moved.emplace_back(owner, static_cast<int32_t>(write));
      write += length;
    }
    read += length;
  }
  ok = ok && out.Flush();
  out.Close();
  std::error_code ec;
  if (!ok) {
    std::filesystem::remove(tempName, ec);
    return;
  }
  SwapFile.Close();
  std::filesystem::rename(tempName, FileName, ec);
  if (ec) {
    std::filesystem::remove(tempName, ec);
  } else {
    // The new offsets are applied only once the rename has succeeded; until then the entries still
    // describe the old file.
    for (const auto& [owner, offset] : moved) Entries[owner - 1].FileOffset = offset;
    FreedBytes = 0;
  }
  // Opened again when next needed.
  SwapFile.Open(FileName, TFileStream::Mode::ReadWrite);
}

// Constructed on the first call and shared by the whole process; its destructor removes the swap
// file at normal exit.
BlockHeap& GlobalBlockHeap() {
  static BlockHeap heap(655360, platform::ScratchPath("KAVRO.VMX").string());
  return heap;
}

}  // namespace kv
