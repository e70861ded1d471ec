/*
 * Opens compiled programs and libraries, finds code and other resources in them by name, and keeps
 * the place instructions are fetched from. OpenFile appends an entry to Files and has ReadHeader
 * parse it; an entry that fails is dropped again. ResolveLibraryName splits a library part off a
 * name and may open that library; a name without one is looked up in the current file before entry
 * 0, the program. Entering code takes two steps: FindCode sets CodeBase and PC, SetCurrent sets
 * Current and CodeStore. CodeStore is a borrowed pointer, so the methods that close a store also
 * clear it.
 */
#include "runtime/image/kvx.h"

#include <cstring>

#include "core/file_names.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/image/ide_library.h"
#include "runtime/image/kvx_line_table.h"

namespace kv {
namespace {

constexpr size_t kShortTextSize = 13;  // length byte and up to 12 characters
constexpr int32_t kReadPlainHeaderSize = 352;
constexpr int64_t kReservedHeaderBytes = 337;

std::string Upper(std::string_view s) { return platform::AnsiUpperCase(s); }

// The extension is counted with its dot, so ".KVX" has size 4.
bool HasThreeLetterExt(std::string_view name) { return fname::ExtractFileExt(name).size() == 4; }

std::string WithoutExt(std::string_view name) { return fname::ChangeFileExt(name, ""); }

// A subroutine name of upper-case letters, digits and "_" only: no library, folder or
// extension to take apart, so the name is its own key (every CALL of a program's own
// subroutine takes this way).
bool IsPlainCodeName(std::string_view name) {
  // An empty name must go the long way, where SwitchLibrary and ResourceExists put the module name
  // of the resolved file in its place.
  if (name.empty()) return false;
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Takes 13 bytes whatever the text's length, so the next field stays aligned: a length byte of 5
// yields five characters and skips the other seven. A length byte above 12 is cut to 12, which
// keeps the copy inside raw.
bool ReadShortText(TKVXAbstract& store, std::string& text) {
  uint8_t raw[kShortTextSize];
  if (!store.Read(raw, sizeof raw)) return false;
  const size_t n = std::min<size_t>(raw[0], kShortTextSize - 1);
  text.assign(reinterpret_cast<const char*>(raw + 1), n);
  return true;
}

}  // namespace

TKVX::TKVX(std::string_view fileName) {
  // A program object at the address of one gone.
  QelNoteCodeChange();
  if (!fileName.empty()) Load(fileName);
}

// A header that does not parse raises nothing here: ReadHeader drops the entry and the result
// comes back with FileHigh -1. CodeBase -1 makes fetches fail until code is chosen, and CodeStore
// stays null until a later call such as Reset with an empty name attaches the store.
std::unique_ptr<TKVX> TKVX::CreateFromImage(std::string_view fileName, int64_t size,
                                            const void* image) {
  auto kvx = std::make_unique<TKVX>();
  TKvxFileEntry entry;
  entry.FileName = Upper(fname::ChangeFileExt(fname::ExpandFileName(fileName), ".KVX"));
  entry.Store = std::make_unique<TKVXMem>(image, size);
  kvx->Files.push_back(std::move(entry));
  kvx->FileHigh = 0;
  kvx->ReadHeader();
  kvx->CodeBase = -1;
  kvx->PC = 0;
  return kvx;
}

void TKVX::Load(std::string_view fileName) {
  const int32_t index = OpenFile(fileName);
  if (index < 0)
    throw KvxLoadError("cannot load " + platform::ToUtf8(fileName));
  SetCurrent(index);
  const TKvxFileEntry& entry = Files[static_cast<size_t>(index)];
  // A program starts at the code named like its own module, so a renamed file still starts. A
  // library just becomes current, with CodeBase and PC left as they were.
  if (Upper(fname::ExtractFileExt(entry.FileName)) == ".KVX") {
    const std::string key = WithoutExt(fname::ExtractFileName(entry.ModuleName));
    if (const TKvxResource* code = entry.Resources.Find(key, rkind::Code)) {
      PC = 0;
      CodeBase = code->Offset();
    }
  }
}

// A name without a three-letter extension matches an open library before an open program: "tools"
// tries TOOLS.KVL, then TOOLS.KVX. OpenFile prefers the library on disk in the same way.
int32_t TKVX::FindFile(std::string_view name) const {
  const std::string full = Upper(fname::ExpandFileName(name));
  auto find = [&](const std::string& wanted) -> int32_t {
    for (int32_t i = 0; i <= FileHigh; ++i)
      if (Files[static_cast<size_t>(i)].FileName == wanted) return i;
    return -1;
  };
  if (HasThreeLetterExt(full)) return find(full);
  const int32_t lib = find(full + ".KVL");
  return lib >= 0 ? lib : find(full + ".KVX");
}

int32_t TKVX::OpenFile(std::string_view name) {
  if (const int32_t found = FindFile(name); found >= 0) return found;
  std::string full = Upper(fname::ExpandFileName(name));
  if (full.find(".KVX") == std::string::npos && full.find(".KVL") == std::string::npos)
    full += platform::FileExists(full + ".KVL") ? ".KVL" : ".KVX";
  if (!platform::FileExists(full)) return -1;
  const std::string disk = platform::NativePath(full);
  TKvxFileEntry entry;
  entry.FileName = full;
  entry.DiskPath = disk;
  auto store = std::make_unique<TKVXVMA>(PageSize, disk, PagesInMemory);
  // Nothing has been added to Files yet, so these early returns leave the object as it was.
  if (!store->IsOpen()) return -1;
  entry.Store = std::move(store);
  // Growing the vector may move the entries, so references to them must not be held across
  // OpenFile. CodeStore survives the move because it points to the store itself, which stays where
  // it is.
  Files.push_back(std::move(entry));
  FileHigh = static_cast<int32_t>(Files.size()) - 1;
  return ReadHeader();
}

void TKVX::DropLastEntry() {
  TKvxFileEntry& entry = Files.back();
  if (entry.Store) {
    // The pointer is compared while the store still exists; left alone, it would dangle after
    // pop_back and the next fetch would read through it.
    if (CodeStore == entry.Store.get()) {
      CodeStore = nullptr;
      CodeStream = nullptr;
    }
    entry.Store->Close();
  }
  Files.pop_back();
  FileHigh = static_cast<int32_t>(Files.size()) - 1;
}

// Fills the entry from its store and returns false at the first field that is missing or out of
// range. It does not undo what it has filled in; ReadHeader discards the whole entry instead.
// Versions 181 and 182 hold short names, 183 counted ones, and the runtime name and header text
// exist from 182 on.
bool TKVX::ParseHeader(TKvxFileEntry& entry) {
  TKVXAbstract& s = *entry.Store;
  s.Seek(0, false);
  char signature[2];
  uint8_t version = 0;
  int32_t headerSize = 0, high = 0;
  if (!s.Read(signature, 2) || !s.Read(&version, 1) || !s.Read(&headerSize, 4) ||
      !s.Read(&high, 4))
    return false;
  if (signature[0] != 'K' || signature[1] != 'X') return false;
  if (version < 181 || version > 183) return false;
  const bool counted = version == 183;
  std::string module;
  if (!(counted ? s.ReadCountedText(module) : ReadShortText(s, module))) return false;
  s.Seek(kReservedHeaderBytes, true);
  entry.ModuleName = WithoutExt(module);
  if (headerSize > kReadPlainHeaderSize) {
    int32_t w = 0, h = 0;
    if (!s.Read(&w, 4) || !s.Read(&h, 4)) return false;
    // Version 181 has neither text, so with a screen size it gets "QEL" and an empty header text.
    // All four values belong to the program object, not the entry, so a later file with such a
    // header replaces them.
    std::string runtime = "QEL", text;
    if (version >= 182 && (!s.ReadCountedText(runtime) || !s.ReadCountedText(text))) return false;
    ScreenWidth = w;
    ScreenHeight = h;
    RuntimeName = runtime;
    HeaderText = text;
  } else {
    ScreenWidth = ScreenHeight = 0;
  }
  // Each index entry needs at least a kind byte, an empty name and the tail; a count the
  // file cannot hold is damage, not a reason to allocate.
  const int64_t minEntry = 1 + (counted ? 4 : int64_t{kShortTextSize}) + 13;
  // In version 183 an entry takes at least 1 + 4 + 13 = 18 bytes. A file of 1000 bytes with a
  // 352-byte header has 648 left, room for 36 entries, so a highest index of 35 passes and 36 is
  // refused. The 64-bit sum keeps a huge index from overflowing.
  if (headerSize < 0 || high < -1 || headerSize > s.Size + 1 ||
      (int64_t{high} + 1) * minEntry > s.Size + 1 - headerSize)
    return false;
  entry.Resources.Clear();
  entry.HasPictures = 0;
  // The index is found by the header size, not by where reading stopped: with a short module name
  // the reserved bytes end at 24 + 337 = 361, while a plain header's index begins at 352.
  s.Seek(headerSize, false);
  for (int32_t i = 0; i <= high; ++i) {
    TKvxResource r;
    if (!s.Read(&r.Kind, 1)) return false;
    if (!(counted ? s.ReadCountedText(r.Name) : ReadShortText(s, r.Name))) return false;
    if (!s.Read(r.Tail, sizeof r.Tail)) return false;
    // An offset equal to the byte count is accepted, since an empty resource at the end of the
    // file starts there.
    if (r.Offset() < 0 || r.Offset() > s.Size + 1) return false;
    // Code is looked up without extension, so the stored key must lose it too; other kinds keep
    // theirs.
    if (r.Kind == rkind::Code) r.Name = WithoutExt(r.Name);
    if (r.Kind == rkind::Picture) entry.HasPictures = 1;
    entry.Resources.Insert(std::move(r));
  }
  entry.ResourceHigh = high;
  return true;
}

// Works on the last entry, so the caller must have appended it and set FileHigh. On failure the
// entry is gone and the indexes before it are unchanged.
int32_t TKVX::ReadHeader() {
  if (FileHigh < 0) return -1;
  TKvxFileEntry& entry = Files.back();
  if (entry.Store && ParseHeader(entry)) return FileHigh;
  DropLastEntry();
  return -1;
}

void TKVX::CloseObjectModule() {
  if (!objectStore_) return;
  if (CodeStore == objectStore_.get()) {
    CodeStore = nullptr;
    CodeStream = nullptr;
  }
  objectStore_->Close();
  objectStore_.reset();
}

// Leaving an object module closes its store, even when the next one is an object module too.
// CodeBase and PC are left to the caller, who sets them around this call.
void TKVX::SetCurrent(int32_t index, std::string_view moduleName) {
  if (Current == ObjectModule) CloseObjectModule();
  Current = index;
  if (index == ObjectModule) {
    const std::string object = WithoutExt(moduleName) + ".OBJ3";
    const std::string disk = platform::FileExists(object) ? platform::NativePath(object) : "";
    auto store = std::make_unique<TKVXVMA>(PageSize, disk, PagesInMemory);
    objectStore_ = std::move(store);
    CodeStore = objectStore_.get();
    CodeStream = CodeStore->Stream;
  } else if (ValidIndex(index)) {
    CodeStore = Files[static_cast<size_t>(index)].Store.get();
    CodeStream = CodeStore->Stream;
  }
}

// On success this moves CodeBase and PC but not Current, so a caller that searched another file
// must follow with SetCurrent, or the new offset would be read from the old store. A failed search
// changes nothing.
bool TKVX::FindCode(int32_t index, std::string_view name) {
  if (!ValidIndex(index)) return false;
  std::string key;
  if (!IsPlainCodeName(name)) key = WithoutExt(fname::ExtractFileName(name));
  const TKvxResource* code =
      Files[static_cast<size_t>(index)].Resources.Find(key.empty() ? name : key, rkind::Code);
  if (!code) return false;
  PC = 0;
  CodeBase = code->Offset();
  return true;
}

// Splits at the last colon, so a library path may hold a drive: "D:\LIBS\TOOLS:SUB" opens
// D:\LIBS\TOOLS and leaves "SUB". ":SUB" means entry 0, "SUB" the current file, and "C:\DIR\SUB"
// is a path without a library and gives -1. The name comes back in upper case.
int32_t TKVX::ResolveLibraryName(std::string& name, bool& unqualified) {
  name = Upper(name);
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos) {
    unqualified = true;
    return Current;
  }
  if (colon == 0) {
    unqualified = false;
    name = fname::ExtractFileName(name.substr(1));
    return 0;
  }
  if (colon == 1 && name.size() > 2 && (name[2] == '\\' || name[2] == '/')) {
    unqualified = true;  // a drive path
    return -1;
  }
  unqualified = false;
  // The library is named relative to the first file's folder; the folder is given to the
  // expansion directly, so the process's current folder never changes.
  const std::string base =
      FileHigh >= 0 ? fname::ExtractFilePath(Files[0].FileName) : std::string();
  const std::string library = fname::ExpandFileName(name.substr(0, colon), base);
  name = fname::ExtractFileName(name.substr(colon + 1));
  const int32_t index = OpenFile(library);
  // SwitchLibrary skips SetCurrent when the index is already Current, so the store is attached
  // here for that case.
  if (index >= 0 && index == Current && ValidIndex(index)) {
    CodeStore = Files[static_cast<size_t>(index)].Store.get();
    CodeStream = CodeStore->Stream;
  }
  return index;
}

bool TKVX::SwitchLibrary(std::string_view wanted) {
  if (IsPlainCodeName(wanted)) {
    // The current file, then the program's; what is not found takes the long way below.
    if (FindCode(Current, wanted)) return true;
    if (Current != 0 && FindCode(0, wanted)) {
      SetCurrent(0);
      return true;
    }
  }
  std::string name = WithoutExt(wanted);
  bool unqualified = false;
  const int32_t index = ResolveLibraryName(name, unqualified);
  if (name.empty() && ValidIndex(index)) name = Files[static_cast<size_t>(index)].ModuleName;
  // A named library other than the current file is the one place searched, with no fall back to
  // the program. A library that could not be opened gives -1 and goes on to the search below.
  if (ValidIndex(index) && index != Current) {
    if (!FindCode(index, name)) return false;
    SetCurrent(index);
    return true;
  }
  bool found = FindCode(Current, name);
  if (!found && Current != 0) {
    found = FindCode(0, name);
    if (found) SetCurrent(0);
  }
  if (found) return true;
  if (unqualified) {
    const std::string object = name + ".OBJ3";
    if (platform::FileExists(object)) {
      SetCurrent(ObjectModule, name);
      CodeBase = 0;
      PC = 0;
      IdeTellObjectModule(object);
    }
  }
  return false;
}

// Makes the same first search as SwitchLibrary but changes nothing, so the caller can keep the
// answer. Both serials are recorded because a replaced current file could hold the name ahead of
// the program's. An object module has no entry, hence the refusal when Current is not valid.
bool TKVX::FindPlainCode(std::string_view name, TPlainTarget& target) const {
  if (!IsPlainCodeName(name) || !ValidIndex(Current) || !ValidIndex(0)) return false;
  int32_t where = NoFile;
  const TKvxResource* code = FindResource(Current, name, rkind::Code, &where);
  if (!code) return false;
  target.File = where;
  target.CodeBase = code->Offset();
  target.CurrentSerial = Files[static_cast<size_t>(Current)].Store->Serial;
  target.FirstSerial = Files[0].Store->Serial;
  return true;
}

// Serves stores without direct memory and the fetches ReadInstruction finds out of range. PC moves
// on by one cell even when the read fails.
bool TKVX::ReadStoredInstruction(TOperandCell& cell) {
  bool ok = false;
  if (CodeStore && CodeBase >= 0) ok = CodeStore->ReadCell(CodeBase + PC, cell);
  else cell = TOperandCell{};
  PC += 10;
  return ok;
}

std::string TKVX::CurrentFileName() const {
  if (Current < 0 || Current > FileHigh) return {};
  return Files[static_cast<size_t>(Current)].FileName;
}

std::string TKVX::SourceLineOf(std::string_view codeName, int64_t instruction) const {
  if (!ValidIndex(Current)) return {};
  const TKvxFileEntry& entry = Files[static_cast<size_t>(Current)];
  const TKvxResource* r = entry.Resources.Find(LineTableName(codeName), rkind::LineTable);
  TStream* stream = entry.Store->Stream;
  // A table past the size of any code's (damaged bytes) is not read.
  constexpr int32_t kLargestTable = 64 << 20;
  // The size is checked before the buffer is made, so damaged bytes cannot ask for gigabytes. The
  // limit is 67,108,864 bytes, over 16 million line numbers of four bytes.
  if (!r || !stream || r->DataSize() <= 0 || r->DataSize() > kLargestTable ||
      !stream->SetPosition(r->Offset()))
    return {};
  std::string bytes(static_cast<size_t>(r->DataSize()), '\0');
  TLineTable table;
  if (!stream->Read(bytes.data(), static_cast<int64_t>(bytes.size())) || !DecodeLineTable(bytes, table))
    return {};
  return table.Where(instruction);
}

const TKvxResource* TKVX::FindResource(int32_t index, std::string_view key, uint8_t kind,
                                       int32_t* where) const {
  if (ValidIndex(index)) {
    if (const TKvxResource* r = Files[static_cast<size_t>(index)].Resources.Find(key, kind)) {
      *where = index;
      return r;
    }
  }
  if (index != 0 && ValidIndex(0)) {
    if (const TKvxResource* r = Files[0].Resources.Find(key, kind)) {
      *where = 0;
      return r;
    }
  }
  return nullptr;
}

// A name with a library part may open that library, which then stays in Files. Loose .BMP and
// .OBJ3 files count when the name has no library part or the resolved index is not valid.
bool TKVX::ResourceExists(std::string_view wanted, uint8_t kind) {
  int32_t found = -1;
  if (kind == rkind::Code && IsPlainCodeName(wanted) && FindResource(Current, wanted, kind, &found))
    return true;
  std::string name(wanted);
  bool unqualified = false;
  const int32_t index = ResolveLibraryName(name, unqualified);
  std::string bare = WithoutExt(name);
  if (bare.empty() && ValidIndex(index)) {
    name = Files[static_cast<size_t>(index)].ModuleName;
    bare = WithoutExt(name);
  }
  const std::string key = kind == rkind::Code ? WithoutExt(fname::ExtractFileName(name))
                                              : fname::ExtractFileName(name);
  int32_t where = -1;
  if (FindResource(index, key, kind, &where)) return true;
  if (!ValidIndex(index) || unqualified) {
    if (kind == rkind::Picture) return platform::FileExists(bare + ".BMP");
    if (kind == rkind::Code) return platform::FileExists(bare + ".OBJ3");
  }
  return false;
}

bool TKVX::LoadPicture(std::string_view wanted, TStreamLoadable& graphic) {
  std::string name(wanted);
  bool unqualified = false;
  const int32_t index = ResolveLibraryName(name, unqualified);
  int32_t where = -1;
  const TKvxResource* r = FindResource(index, fname::ExtractFileName(name), rkind::Picture, &where);
  if (!r) return false;
  // The offset is meaningful in the file that holds the resource, which may be entry 0 rather than
  // the resolved one, so the stream is taken through where.
  TStream* stream = Files[static_cast<size_t>(where)].Store->Stream;
  if (!stream || !stream->SetPosition(r->Offset())) return false;
  return graphic.LoadFromStream(*stream);
}

// The result tells whether the file has the resource, not whether the table managed to read it.
bool TKVX::LoadClassTable(TStreamLoadable& table, bool fromFirst) {
  if (Current < 0) return false;
  const int32_t index = fromFirst ? 0 : Current;
  if (!ValidIndex(index)) return false;
  const TKvxFileEntry& entry = Files[static_cast<size_t>(index)];
  const TKvxResource* r = entry.Resources.Find("MODEL.KMD", rkind::ClassModel);
  if (!r) return false;
  if (entry.Store->Stream && entry.Store->Stream->SetPosition(r->Offset()))
    table.LoadFromStream(*entry.Store->Stream);
  return true;
}

int32_t TKVX::UnloadFile(std::string_view name) {
  const int32_t index = FindFile(name);
  if (index < 0) return -1;
  TKvxFileEntry& entry = Files[static_cast<size_t>(index)];
  if (entry.Store) {
    if (CodeStore == entry.Store.get()) {
      CodeStore = nullptr;
      CodeStream = nullptr;
    }
    entry.Store->Close();
    entry.Store.reset();
  }
  // The lower-case mark cannot equal the upper-case names FindFile looks for, so opening the same
  // file again appends a new entry.
  entry.FileName = "#del";
  entry.ModuleName.clear();
  entry.Resources.Clear();
  entry.ResourceHigh = -1;
  if (index == Current) Current = NoFile;
  return index;
}

int32_t TKVX::CloseAll() {
  CloseObjectModule();
  for (auto& entry : Files)
    if (entry.Store) entry.Store->Close();
  Files.clear();
  CodeStore = nullptr;
  CodeStream = nullptr;
  FileHigh = -1;
  Current = NoFile;
  return 0;
}

void TKVX::Reset(std::string_view name) {
  if (!name.empty()) {
    // Everything is closed before loading, so when Load throws because the file cannot be opened,
    // no earlier file is left current.
    CloseAll();
    Load(name);
    return;
  }
  CloseObjectModule();
  while (FileHigh > 0) DropLastEntry();
  // Dropping the libraries may have cleared CodeStore, so the program's store is attached again.
  // CodeBase and PC keep their old values until code is chosen.
  Current = 0;
  if (ValidIndex(0)) {
    CodeStore = Files[0].Store.get();
    CodeStream = CodeStore->Stream;
  }
}

}  // namespace kv
