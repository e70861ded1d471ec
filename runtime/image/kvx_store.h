#pragma once
// Code stores of the program object: the bytes of one compiled file, read cell by cell.
//
//   TKVXAbstract   Size, Position and a stream over the same bytes
//   ├── TKVXVMA    paged read-only cache over a file (pages loaded on demand, few kept; a
//   │              file no larger than the pages it may keep is read whole and held in memory)
//   └── TKVXMem    a program image the caller holds in memory (not copied)
//
// Reads never reach outside the stored bytes: whatever lies past the end reads as zeros and
// the read reports false, so a damaged offset in compiled code cannot touch other memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/heap_string.h"
#include "core/stream.h"
#include "runtime/image/code_changes.h"
#include "runtime/image/operand_cell.h"

namespace kv {

class TKVXAbstract {
 public:
  // What was found in a store may have lain in this one or in the one at its address before.
  TKVXAbstract() { QelNoteCodeChange(); }
  virtual ~TKVXAbstract() { QelNoteCodeChange(); }
  TKVXAbstract(const TKVXAbstract&) = delete;
  TKVXAbstract& operator=(const TKVXAbstract&) = delete;

  // Copies the 10 bytes at the absolute offset; false (and zeros where the data ends) when
  // the cell does not lie wholly inside the data.
  virtual bool ReadCell(int64_t offset, TOperandCell& cell) = 0;
  // Copies `count` bytes from Position and advances it; false when some lay past the end.
  virtual bool Read(void* buffer, int64_t count) = 0;
  // Bytes that can be read in place from `offset` on, until the next read of this store: the
  // offsets they hold are [first, end), and the result is the address of `first`; nullptr when
  // none. In memory that is all the data; a paged store gives the page, loading it.
  virtual const uint8_t* Window(int64_t offset, int64_t& first, int64_t& end);
  // Tells the bytes Window gives for `offset` from any bytes it gave there before or gives
  // there later, while they stay where it gave them: 0 once they are gone (a page let go,
  // the store closed) or when no window holds the offset. Bytes held in memory keep theirs
  // as long as they last; a page gets a new one each time it is loaded.
  virtual uint64_t WindowSerial(int64_t offset) const;
  // Releases pages and streams; never deletes the file.
  virtual void Close() = 0;
  virtual bool HasData() const = 0;

  void Seek(int64_t value, bool relative) { Position = relative ? Position + value : value; }
  // An int32 length and that many bytes; false on a negative length or one past the end.
  bool ReadCountedText(std::string& text);
  // The same as a heap string (a block even for length 0); nil when the text is damaged.
  PHeapStr ReadHeapStr();

  int64_t Size = -1;  // highest byte position held; -1 when empty
  int64_t Position = 0;
  TStream* Stream = nullptr;
  // All Size + 1 bytes when they lie in memory (the instruction fetch copies from here
  // without a call); nullptr for paged stores.
  const uint8_t* Direct = nullptr;

  // What a reader derives from the bytes for its own use (the interpreter's decoded form of
  // the code); it lives and dies with the store and goes when the bytes do.
  struct TDerived {
    virtual ~TDerived() = default;
  };
  std::unique_ptr<TDerived> Derived;
  // Tells this store from any earlier one at the same address.
  const uint64_t Serial = ++lastSerial_;

 private:
  inline static uint64_t lastSerial_ = 0;
};

class TKVXVMA final : public TKVXAbstract {
 public:
  // Page states.
  enum : uint8_t { NeverExisted = 0, Dirty = 1, OnDisk = 3, Loaded = 4 };

  struct TPage {
    uint8_t State = NeverExisted;
    uint8_t Pinned = 0;
    uint64_t Load = 0;  // this load's serial (WindowSerial), 0 while not loaded
    std::unique_ptr<uint8_t[]> Data;
  };

  // `diskPath` is the Linux path of an existing file. Open() reports whether it opened.
  TKVXVMA(int32_t pageSize, const std::string& diskPath, int32_t maxLoaded);
  ~TKVXVMA() override { Close(); }

  bool IsOpen() const { return file_.IsOpen(); }
  bool ReadCell(int64_t offset, TOperandCell& cell) override;
  bool Read(void* buffer, int64_t count) override;
  const uint8_t* Window(int64_t offset, int64_t& first, int64_t& end) override;
  uint64_t WindowSerial(int64_t offset) const override;
  void Close() override;
  bool HasData() const override { return HasDataFlag != 0; }

  // 2^k with 2^k <= size < 2^(k+1), rounded up when 2^(k+1) - size <= size div 4.
  static int32_t RoundPageSize(int32_t size);

  std::string FileName;
  int32_t PageSize = 0;
  int32_t PageHigh = -1;
  std::vector<TPage> Pages;
  int32_t PageShift = 0;
  int32_t LoadedCount = 0;
  int32_t MaxLoaded = 0;
  uint8_t ReadOnly = 1;
  uint8_t HasDataFlag = 0;

 private:
  // The page holding byte p loaded, or nullptr when p lies outside the file.
  const uint8_t* PageFor(int64_t p);
  void AllocatePage(TPage& page);
  bool CopyOut(int64_t from, uint8_t* to, int64_t count);

  uint64_t lastLoad_ = 0;
  TFileStream file_;    // pages
  TFileStream stream_;  // Stream: pictures and the model, with their own position
  std::unique_ptr<uint8_t[]> whole_;  // a small file's bytes, all its pages in one block
};

// A read-only stream over memory that stays the caller's.
class TKVXMemoryStream final : public TStream {
 public:
  TKVXMemoryStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Seek(int64_t offset, SeekOrigin origin) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class TKVXMem final : public TKVXAbstract {
 public:
  TKVXMem(const void* image, int64_t size);
  bool ReadCell(int64_t offset, TOperandCell& cell) override;
  bool Read(void* buffer, int64_t count) override;
  void Close() override;
  bool HasData() const override { return Image != nullptr && Size >= 0; }

  const uint8_t* Image = nullptr;

 private:
  bool CopyOut(int64_t from, uint8_t* to, int64_t count) const;
  std::unique_ptr<TKVXMemoryStream> stream_;
};

}  // namespace kv
