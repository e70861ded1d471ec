/*
 * Loads the run-time library, resolves its names into one flat table of pointers and keeps it
 * loaded while a module still holds it. The name groups lie one after another in the table, and
 * binding, lookup and the list of missing names share that order. Load fills the first group after
 * clearing the whole table, so the other two groups have to be bound after it, not before.
 */
#include "launcher/binding/qel_binding.h"

#include <set>

#include "core/library_folder.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "runtime/api/entry_point_names.h"

namespace kv::launcher {

namespace {

constexpr size_t kStructFirst = 0;
constexpr size_t kRunTimeFirst = std::size(kStructFieldEntryNames);
constexpr size_t kHostFirst = kRunTimeFirst + std::size(kRunTimeEntryNames);
// Ties the table size in the header to the name lists: a name added to one list alone stops the
// build instead of letting Bind write past the array.
static_assert(kHostFirst + std::size(kHostInterfaceEntryNames) == TQelBinding::kEntryCount);

// Windows' codes for a library that is missing and for one that is not a loadable module.
constexpr int kModuleNotFound = 126;
constexpr int kBadModule = 193;

// Turns a table index back into its name by subtracting the start of its group; `i` must be below
// kEntryCount.
const char* NameAt(size_t i) {
  if (i < kRunTimeFirst) return kStructFieldEntryNames[i - kStructFirst];
  if (i < kHostFirst) return kRunTimeEntryNames[i - kRunTimeFirst];
  return kHostInterfaceEntryNames[i - kHostFirst];
}

void DebugLine(const std::string& line) { platform::OutputDebugLine(line); }

}  // namespace

bool TQelBinding::Load(std::string_view pathText, int& errorCode) {
  // Dropping the old library first also nulls the entries, so a failed load leaves no pointer into
  // a freed library.
  Unload();
  errorCode = 0;
  module_ = platform::LoadLibrary(pathText);
  if (!module_) {
    // The file is looked for only after loading has failed: not found gives 126, found but not
    // loadable gives 193.
    errorCode = platform::FindLibraryFile(pathText).empty() ? kModuleNotFound : kBadModule;
    return false;
  }
  Bind(kStructFirst, kStructFieldEntryNames, std::size(kStructFieldEntryNames));
  return true;
}

void TQelBinding::BindQELEntryPoints() { Bind(kRunTimeFirst, kRunTimeEntryNames, std::size(kRunTimeEntryNames)); }

void TQelBinding::BindHostInterface() {
  Bind(kHostFirst, kHostInterfaceEntryNames, std::size(kHostInterfaceEntryNames));
}

void TQelBinding::Bind(size_t first, const char* const* names, size_t count) {
  // With no module the group is filled with nulls, so the bind calls may follow a failed Load.
  for (size_t i = 0; i < count; ++i) entries_[first + i] = module_ ? platform::GetProcAddress(module_, names[i]) : nullptr;
}

void TQelBinding::Unload() {
  if (module_) platform::FreeLibrary(module_);
  module_ = nullptr;
  for (void*& e : entries_) e = nullptr;
}

void* TQelBinding::Entry(std::string_view name) const {
  for (size_t i = 0; i < kEntryCount; ++i)
    if (name == NameAt(i)) return entries_[i];
  return nullptr;
}

std::string TQelBinding::MissingNames() const {
  std::string out;
  for (size_t i = 0; i < kEntryCount; ++i)
    if (!entries_[i]) out += (out.empty() ? "" : ", ") + std::string(NameAt(i));
  return out;
}

size_t TQelBinding::BoundCount() const {
  size_t n = 0;
  for (void* e : entries_) n += e != nullptr;
  return n;
}

TQelBinding& QelBinding() {
  static TQelBinding binding;
  return binding;
}

namespace {

// The modules that loaded the binding and have not unloaded it. Never destroyed: the modules
// unload it as the process ends, after the static objects of the library may be gone.
std::set<std::string>& Holders() {
  static auto* const holders = new std::set<std::string>;
  return *holders;
}

}  // namespace

void KavroLoadQELLibrary(const std::filesystem::path& module) {
  DebugLine("QEL Load from " + module.string());
  // Holders are kept by file name, so a module that loads twice is one holder and a single unload
  // releases it. It is entered before loading and stays a holder even if the load fails.
  Holders().insert(module.string());
  const std::string path = WithTrailingDelimiter(GetDllPath(kRunTimeLibraryName)) + kRunTimeLibraryName;
  int code = 0;
  TQelBinding& b = QelBinding();
  if (!b.Load(path, code)) {
    // "Ошибка!", "Библиотека Qel3.DLL не может быть загружена "
    platform::MessageBox("\xC1\xE8\xE1\xEB\xE8\xEE\xF2\xE5\xEA\xE0 Qel3.DLL \xED\xE5 \xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC "
                         "\xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xE0 " + std::to_string(code),
                         "\xCE\xF8\xE8\xE1\xEA\xE0!", platform::MB_OK | platform::MB_ICONERROR);
  }
  b.BindQELEntryPoints();
  b.BindHostInterface();
}

void KavroUnloadQELLibrary(const std::filesystem::path& module) {
  DebugLine("QEL Unload from " + module.string());
  Holders().erase(module.string());
  if (Holders().empty()) QelBinding().Unload();
}

}  // namespace kv::launcher
