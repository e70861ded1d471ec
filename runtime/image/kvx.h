#pragma once
// The program object: every compiled file a running program has touched (the program,
// its libraries and at most one object module), with their code stores and resource
// indexes, and the place (file, code base, program counter) of the code that runs.
//
// Invariants:
//   Current  >= 0  an entry of Files runs; CodeStore is its store
//            == -1 an object module runs; CodeStore is objectStore_, CodeBase 0
//            == -2 nothing (after CloseAll or unloading the current file)
//   Files only grows; an unloaded entry stays as "#del" so later indexes keep their meaning.
//   PC is a multiple of 10 counted from CodeBase.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/image/kvx_resources.h"
#include "runtime/image/kvx_store.h"
#include "runtime/image/operand_cell.h"

namespace kv {

// What a picture or a class table offers to read itself from a resource's bytes.
class TStreamLoadable {
 public:
  virtual ~TStreamLoadable() = default;
  virtual bool LoadFromStream(TStream& stream) = 0;
};

// Raised by Load when the file cannot be opened as a program or library.
class KvxLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TKvxFileEntry {
  std::unique_ptr<TKVXAbstract> Store;
  std::string FileName;    // expanded, upper case, with extension; "#del" once unloaded
  std::string DiskPath;    // the file found on disk for it
  std::string ModuleName;  // from the header, without extension
  int32_t ResourceHigh = -1;
  TKvxResourceIndex Resources;
  uint8_t HasPictures = 0;
};

class TKVX {
 public:
  static constexpr int32_t PageSize = 16384;
  static constexpr int32_t PagesInMemory = 4;
  static constexpr int32_t NoFile = -2;
  static constexpr int32_t ObjectModule = -1;

  explicit TKVX(std::string_view fileName = {});
  // Entry 0 over a program image the caller keeps alive as long as this object.
  static std::unique_ptr<TKVX> CreateFromImage(std::string_view fileName, int64_t size,
                                              const void* image);
  ~TKVX() {
    CloseAll();
    QelNoteCodeChange();
  }
  TKVX(const TKVX&) = delete;
  TKVX& operator=(const TKVX&) = delete;

  void Load(std::string_view fileName);  // throws KvxLoadError
  int32_t FindFile(std::string_view name) const;
  int32_t OpenFile(std::string_view name);
  int32_t ReadHeader();
  void SetCurrent(int32_t index, std::string_view moduleName = {});
  bool FindCode(int32_t index, std::string_view name);
  int32_t ResolveLibraryName(std::string& name, bool& unqualified);
  bool SwitchLibrary(std::string_view name);
  // Where SwitchLibrary takes a plain upper-case subroutine name (letters, digits, "_"): its
  // file (the current one or the program's) and code base; false when it would take the long
  // way. What it finds holds while both files keep the stores it was found in.
  struct TPlainTarget {
    int32_t File = NoFile;
    int64_t CodeBase = 0;
    uint64_t CurrentSerial = 0, FirstSerial = 0;
  };
  bool FindPlainCode(std::string_view name, TPlainTarget& target) const;
  // Whether a target found before still holds, and the serials it is checked against.
  bool PlainTargetHolds(const TPlainTarget& target) const {
    return ValidIndex(Current) && ValidIndex(0) &&
           Files[static_cast<size_t>(Current)].Store->Serial == target.CurrentSerial &&
           Files[0].Store->Serial == target.FirstSerial;
  }
  // Makes the target's code current, as SwitchLibrary does when it finds it.
  void EnterPlainCode(const TPlainTarget& target) {
    PC = 0;
    CodeBase = target.CodeBase;
    if (target.File != Current) SetCurrent(target.File);
  }
  // False when the cell does not lie inside the current code (the cell is then zero).
  // Inline for code held in memory: the interpreter fetches every instruction through it.
  bool ReadInstruction(TOperandCell& cell) {
    const TKVXAbstract* store = CodeStore;
    if (store && store->Direct && CodeBase >= 0) {
      const int64_t at = CodeBase + PC;
      if (at >= 0 && at <= store->Size + 1 - static_cast<int64_t>(sizeof cell)) {
        CopyCell(cell, store->Direct + at);
        PC += 10;
        return true;
      }
    }
    return ReadStoredInstruction(cell);
  }
  // An index no code reaches (from damaged code) leaves PC past every image: the next read fails.
  void SetInstructionIndex(int32_t n) { PC = n >= 0 && n <= 200'000'000 ? 10 * n : 2'000'000'000; }
  std::string CurrentFileName() const;
  // "FILE(LINE)" of instruction `instruction` of the code `codeName` in the current file, from
  // the line table beside the code; empty when the file has none or it does not know the line.
  std::string SourceLineOf(std::string_view codeName, int64_t instruction) const;
  bool LoadPicture(std::string_view name, TStreamLoadable& graphic);
  bool ResourceExists(std::string_view name, uint8_t kind);
  bool LoadClassTable(TStreamLoadable& table, bool fromFirst);
  int32_t UnloadFile(std::string_view name);
  int32_t CloseAll();
  void Reset(std::string_view name);

  TKVXAbstract* CodeStore = nullptr;
  TStream* CodeStream = nullptr;
  int64_t CodeBase = 0;
  int32_t PC = 0;
  int32_t Current = 0;
  int32_t FileHigh = -1;
  std::vector<TKvxFileEntry> Files;
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  std::string RuntimeName = "QEL";
  std::string HeaderText;

 private:
  bool ValidIndex(int32_t index) const {
    return index >= 0 && index <= FileHigh && Files[static_cast<size_t>(index)].Store;
  }
  bool ReadStoredInstruction(TOperandCell& cell);
  void DropLastEntry();
  void CloseObjectModule();
  bool ParseHeader(TKvxFileEntry& entry);
  // Finds the resource in the resolved entry, then in entry 0.
  const TKvxResource* FindResource(int32_t index, std::string_view key, uint8_t kind,
                                   int32_t* where) const;

  std::unique_ptr<TKVXAbstract> objectStore_;
};

}  // namespace kv
