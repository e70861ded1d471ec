#pragma once
// BlockHeap: blocks of up to 65535 bytes addressed by small IDs (1 .. Count) instead of
// pointers. When the blocks in memory would pass MemLimit, unlocked ones go to a swap file
// and their memory is released; touching a swapped-out block reads it back.
//
// Swap file: records appended at the end, little-endian, packed:
//
//   offset size
//     0     4   owner   int32    ID of the owning block, 0 for a free record
//     4     2   C       uint16   capacity of the data
//     6     C   data             the block uses the first Size bytes
//
// Compaction keeps only the live records, in their order, from the start of the file. A record
// is live when its owner's entry points back at it (FileOffset), so a stale owner never counts.
// The compacted file is built beside the swap file and replaces it only when complete.
//
// Entry states: 0 free, 1 in memory and modified (or never written), 3 only in the swap file,
// 11 in memory and equal to its record.
//
// Swap-file failures set the run-time error code (GetErrorCode) and report it: 106 the file
// cannot be opened, 101 a short write, 100 a short read; the block then stays where it was.
// An ID out of range ends the process with "VMList Error : <operation> ID не попал в диапазон
// индексов".
//
// Pointers handed out are valid until the next operation that may swap (NewBlock, GetPtrR,
// GetPtrW, PutBlock, Lock, Exclude, SwapOut) unless the block is locked.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/stream.h"

namespace kv {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
// Memory handed over to the caller, released with std::free.
using OwnedBlock = std::unique_ptr<uint8_t[], FreeDeleter>;

class BlockHeap {
 public:
  static constexpr uint8_t kFree = 0, kModified = 1, kSwapped = 3, kClean = 11;
  static constexpr int32_t kRecordHeader = 6;

  // fileName: the swap file's path (UTF-8). Nothing is created on disk until a block is
  // swapped out.
  BlockHeap(int32_t memLimit, std::string fileName);
  // Frees every block; the swap file, once created, is closed and deleted.
  virtual ~BlockHeap();
  BlockHeap(const BlockHeap&) = delete;
  BlockHeap& operator=(const BlockHeap&) = delete;

  // A new block of `size` bytes (contents undefined), State 1.
  int32_t NewBlock(uint16_t size);
  // Null for a free ID or when a swapped-out block cannot be read back.
  const void* GetPtrR(int32_t id);
  // As GetPtrR, and the block counts as modified.
  void* GetPtrW(int32_t id);
  // Copies GetSize(id) bytes from src into the block.
  void PutBlock(int32_t id, const void* src);
  // A locked block is never swapped out.
  void Lock(int32_t id);
  void Unlock(int32_t id);
  uint16_t GetSize(int32_t id);
  // Hands the block's memory to the caller and frees the ID. Null for a free ID or when a
  // swapped-out block cannot be read back (the block then stays).
  OwnedBlock Exclude(int32_t id);
  // ID 0 and free IDs are ignored.
  void FreeBlock(int32_t id);

  // Releases unlocked blocks in ID order until `bytes` are freed; true when any was released.
  virtual bool SwapOut(int32_t bytes);
  virtual bool SwapOutDefault();

  int32_t GetMemUsed() const { return MemUsed; }
  int32_t GetMemLimit() const { return MemLimit; }
  int32_t GetCount() const { return Count; }
  int32_t GetCapacity() const { return Capacity; }
  int32_t GetFreeEntries() const { return FreeEntries; }
  int32_t GetFreedBytes() const { return FreedBytes; }
  const std::string& GetFileName() const { return FileName; }
  // The swap file's run-time error codes.
  enum : int { kSwapReadFailed = 100, kSwapWriteFailed = 101, kSwapOpenFailed = 106 };
  // The run-time error code of the last operation that touched the swap file; 0 none.
  int GetErrorCode() const { return ErrorCode; }
  // For inspection; out-of-range IDs give State 0, FileOffset -1.
  uint8_t GetState(int32_t id) const;
  int32_t GetFileOffset(int32_t id) const;
  bool IsLocked(int32_t id) const;

 protected:
  struct Entry {
    uint16_t Size;
    uint8_t State;
    bool Locked;
    int32_t FileOffset;  // -1: no record
    uint8_t* Data;
  };

  // For derived heaps: gives the block a new size, keeping its first bytes; State 1.
  void ResizeBlock(int32_t id, uint16_t size);

  TFileStream SwapFile;
  bool SwapFileCreated = false;
  int32_t MemUsed = 0;
  int32_t MemLimit = 0;
  Entry* Entries = nullptr;
  int32_t FreedBytes = 0;
  int32_t Count = 0;
  int32_t Capacity = 0;
  int32_t FreeEntries = 0;

 private:
  Entry& Checked(int32_t id, const char* operation);
  void SetCapacity(int32_t capacity);
  // readBack false: the caller overwrites the whole block, its record need not be read.
  bool LoadBlock(int32_t id, bool readBack = true);
  bool ReadBlock(int32_t id);
  bool WriteBlock(int32_t id);
  bool OpenSwapFile(bool create);
  bool Fail(int code);
  void MarkRecordFree(int32_t offset);
  void CompactFile(int32_t freed);
  void CutFile(int64_t size);

  std::string FileName;
  int ErrorCode = 0;
};

// The run-time's own heap: a limit of 655360 bytes, swap file KAVRO.VMX in the process's
// scratch folder. Made on first use, destroyed at normal exit.
BlockHeap& GlobalBlockHeap();

}  // namespace kv
