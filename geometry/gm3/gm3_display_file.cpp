/*
 * Keeps display records in one scratch file, written and read in blocks. A write pass opens,
 * appends and closes, and the close returns the range first to next, with next excluded; a read
 * pass takes such a range after Gm3ShdStartRead is set and hands out one record a call. Each pass
 * has a single shared state, so only one writer and one reader can be active at a time.
 */
#include "geometry/gm3/gm3_display_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/stream.h"
#include "geometry/gm3/gm3_scratch.h"
#include "runtime/vm/error_reports.h"

namespace kv {

// Set by the caller to begin a run; the first read clears it.
bool Gm3ShdStartRead = false;

namespace {

constexpr size_t kRec = sizeof(TGm3ShdRecord);

struct TWritePass {
  TFileStream File;
  std::vector<TGm3ShdRecord> Buffer;
  int32_t First = 0;
  bool Open = false;
} writer;

struct TReadPass {
  TFileStream File;
  std::vector<TGm3ShdRecord> Buffer;
  size_t Cursor = 0;
  int32_t Next = 0;
  int32_t LastHeld = -1;
  int32_t FilePos = 0;
  bool Open = false;
  std::vector<int32_t> Blocks;
} reader;

// Moves the file position to the end, so callers must seek before they read or write. An
// incomplete record at the tail is not counted.
int32_t RecordsIn(TFileStream& f) {
  const int64_t size = f.Seek(0, SeekOrigin::End);
  return size < 0 ? 0 : static_cast<int32_t>(size / static_cast<int64_t>(kRec));
}

// The buffered records as one block; a short write means no room is left on the disk.
void WriteBlock() {
  if (writer.Buffer.empty()) return;
  const size_t bytes = writer.Buffer.size() * kRec;
  if (writer.File.Write(writer.Buffer.data(), bytes) != bytes || !writer.File.Flush()) QelHaltDiskFull();
  writer.Buffer.clear();
}

// Loads the next block without going beyond the run's end and keeps only whole records. At the end
// it leaves the buffer empty, which later reads take as the end of the run.
void Fill(int32_t end) {
  const int32_t n = std::clamp(end - reader.FilePos, 0, kGm3ShdBlock);
  reader.Buffer.resize(static_cast<size_t>(n));
  const size_t got = n > 0 ? reader.File.Read(reader.Buffer.data(), static_cast<size_t>(n) * kRec) : 0;
  const int32_t records = static_cast<int32_t>(got / kRec);
  reader.Buffer.resize(static_cast<size_t>(records));
  if (records > 0) reader.Blocks.push_back(records);
  reader.FilePos += records;
  reader.Cursor = 0;
  reader.LastHeld = reader.FilePos - 1;
}

}  // namespace

const std::string& Gm3ShdPath() {
  static const std::string path = Gm3ScratchPath("GM3.SHD");
  return path;
}

void Gm3ShdRewrite() { Gm3RewriteEmpty(Gm3ShdPath()); }

void Gm3ShdErase() {
  writer.File.Close();
  writer.Open = false;
  Gm3ShdCloseRead();
  Gm3EraseFile(Gm3ShdPath());
}

void Gm3ShdOpenWrite(int32_t number, int32_t endMark) {
  writer.File.Close();
  writer.Buffer.clear();
  writer.Buffer.reserve(kGm3ShdBlock);
  // An existing file is opened with its contents kept; creating comes second.
  writer.Open = writer.File.Open(Gm3ShdPath(), TFileStream::Mode::ReadWrite) ||
                writer.File.Open(Gm3ShdPath(), TFileStream::Mode::Create);
  if (!writer.Open) QelHaltDiskFull();
  const int32_t records = RecordsIn(writer.File);
  // A run never starts past the file's end: a gap would hold records nobody wrote.
  const int32_t at = number == endMark ? records : std::clamp(number, 0, records);
  writer.File.Seek(static_cast<int64_t>(at) * static_cast<int64_t>(kRec), SeekOrigin::Begin);
  writer.First = at;
}

void Gm3ShdAppend(const TGm3ShdRecord& record) {
  if (!writer.Open) return;
  // A full block is written only when another record arrives, so the remainder waits for
  // Gm3ShdCloseWrite.
  if (writer.Buffer.size() >= static_cast<size_t>(kGm3ShdBlock)) WriteBlock();
  writer.Buffer.push_back(record);
}

void Gm3ShdCloseWrite(int32_t& first, int32_t& next) {
  first = writer.First;
  if (!writer.Open) {
    next = first;
    return;
  }
  // Has to come before the position is read, since next is derived from it.
  WriteBlock();
  const int64_t pos = writer.File.Seek(0, SeekOrigin::Current);
  next = static_cast<int32_t>(pos / static_cast<int64_t>(kRec));
  writer.File.Close();
  writer.Open = false;
  writer.Buffer = {};
}

// Returns true with the last record and also when there is nothing to give, in which case the
// record is untouched. For the run 4 to 7 the calls give records 4, 5 and 6 with false, false,
// true.
bool Gm3ShdReadRecord(TGm3ShdRecord& record, int32_t first, int32_t end) {
  if (Gm3ShdStartRead) {
    Gm3ShdStartRead = false;
    Gm3ShdCloseRead();
    reader.Blocks.clear();
    if (first < 0 || first >= end) return true;
    if (!reader.File.Open(Gm3ShdPath(), TFileStream::Mode::Read)) return true;
    if (end > RecordsIn(reader.File)) {
      reader.File.Close();
      return true;
    }
    reader.Open = true;
    reader.File.Seek(static_cast<int64_t>(first) * static_cast<int64_t>(kRec), SeekOrigin::Begin);
    reader.FilePos = first;
    Fill(end);
    record = reader.Buffer[reader.Cursor++];
    reader.Next = first + 1;
    return reader.Next == end;
  }
  // Past the run, or a run refused at its start: nothing more comes.
  if (!reader.Open || reader.Cursor >= reader.Buffer.size()) return true;
  record = reader.Buffer[reader.Cursor];
  // Next is the number of the record just copied. If it is the last one held, the following block
  // is loaded now, after the copy, because Fill overwrites the buffer.
  if (reader.Next < reader.LastHeld) ++reader.Cursor;
  else Fill(end);
  ++reader.Next;
  return reader.Next == end;
}

void Gm3ShdCloseRead() {
  reader.File.Close();
  reader.Open = false;
  reader.Buffer = {};
  reader.Cursor = 0;
}

// The block sizes outlive the closing of the read pass and are cleared when the next run starts.
const std::vector<int32_t>& Gm3ShdReadBlocks() { return reader.Blocks; }

}  // namespace kv
