/*
 * Keeps the KIMS menu table and decides which menu blocks stay in memory. A lookup by name leads
 * to KimsTouchMenu, which ages the other menus, may write one block to a swap file, and reads the
 * wanted block back when asked to load. Slots 1 to Count are always contiguous, so deleting a menu
 * renumbers those above it and a slot number must not be kept across a deletion. Failures are
 * reported through ErrorByte, which the callers here test after a touch.
 */
#include "dialogs/kims/kims_menus.h"

#include <filesystem>
#include <system_error>

#include "core/error_byte.h"
#include "dialogs/kims/kims_state.h"
#include "errors/kims.h"
#include "platform/codepage.h"
#include "platform/file_write.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"

namespace kv {

namespace {

constexpr int kFileError = 46;

// Commit runs only after a complete Write, so a failed write is never committed, and the caller
// drops the block from memory only when both succeed.
bool WriteBlock(const std::string& pathText, const TKimsMenuBlock& block) {
  platform::TFileReplacement file(pathText);
  const auto& bytes = block.Bytes();
  return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool ReadBlock(const std::string& nativePath, TKimsMenuBlock& block) {
  std::string bytes;
  return platform::ReadNativeFile(nativePath, bytes) && KimsParseMenuBlock(bytes, block);
}

// A menu name as a plain file name: separators and "%" escaped, so every name has a file of
// its own in the scratch folder.
std::string SwapFileName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    // The unsigned value keeps bytes above 127, such as Cyrillic letters, from counting as control
    // characters and makes the shifts below index kHex correctly.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == '%' || u < 32) {
      out += '%';
      // Two hex digits follow the percent sign: "A/B" gives "A%2FB.SWP".
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + ".SWP";
}

}  // namespace

TKimsMenuTable& KimsMenus() {
  static TKimsMenuTable table;
  return table;
}

std::string KimsSwapPath(const std::string& name) {
  return platform::ScratchPath(platform::ToUtf8(SwapFileName(name))).string();
}

int KimsFindMenu(const std::string& name) {
  TKimsMenuTable& t = KimsMenus();
  // Starts at 1, so the work slot 0 is never found by name.
  for (int s = 1; s <= t.Count; ++s)
    if (t.Slots[static_cast<size_t>(s)].Name == name) return s;
  return 0;
}

void KimsTouchMenu(int s, bool load) {
  TKimsMenuTable& t = KimsMenus();
  int inMemory = 0, oldest = 0;
  for (int k = 1; k <= t.Count; ++k) {
    TKimsMenuSlot& slot = t.Slots[static_cast<size_t>(k)];
    if (k == s) continue;
    // A swapped-out menu has a large negative age, so it is neither lowered here nor counted as in
    // memory below.
    if (slot.Age > 0) --slot.Age;
    if (slot.Age >= 0) {
      ++inMemory;
      // The strict comparison lets the lowest slot win among equal ages; with ages 1, 0, 0 the
      // second of them is chosen.
      if (oldest == 0 || slot.Age < t.Slots[static_cast<size_t>(oldest)].Age) oldest = k;
    }
  }
  // Slot s is not in the count: with eight others in memory, one has to go before s takes its
  // place.
  if (inMemory >= kMenusInMemory && oldest != 0) {
    TKimsMenuSlot& out = t.Slots[static_cast<size_t>(oldest)];
    bool written = false;
    try {
      written = WriteBlock(platform::PathTextFromNative(KimsSwapPath(out.Name)), out.Block);
    } catch (const std::exception&) {
      written = false;
    }
    if (written) {
      // The block is released only once its file is written, and the age then tells later touches
      // to read it back.
      out.Block = {};
      out.Age = kSwappedOut;
    } else {
      // The menu stays in memory rather than being lost.
      ErrorByte = kFileError;
    }
  }
  TKimsMenuSlot& slot = t.Slots[static_cast<size_t>(s)];
  if (load && slot.Age == kSwappedOut) {
    bool read = false;
    try {
      read = ReadBlock(KimsSwapPath(slot.Name), slot.Block);
    } catch (const std::exception&) {
      read = false;
    }
    if (!read) {
      ErrorByte = kFileError;
      // The age stays kSwappedOut, so a later touch with load tries the file again.
      return;
    }
  }
  slot.Age = 3;
}

int KimsMenuInMemory(const std::string& name) {
  const int s = KimsFindMenu(name);
  if (s == 0) {
    ErrorByte = err::kims::MenuNotFound;
    return 0;
  }
  KimsTouchMenu(s, true);
  // An error from writing another menu out also gives 0 here, even if the wanted block is in
  // memory.
  return ErrorByte == 0 ? s : 0;
}

bool KimsReadMenuFile(int s) {
  TKimsMenuSlot& slot = KimsMenus().Slots[static_cast<size_t>(s)];
  TKimsMenuBlock block;
  if (!ReadBlock(platform::NativePath(Kims.DirectoryPrefix + slot.Name + ".MNU"), block)) {
    ErrorByte = kFileError;
    return false;
  }
  // Parsing went into a local block, so a failed read leaves the slot's old block as it was.
  slot.Block = std::move(block);
  return true;
}

void KimsLoadMenu() {
  TKimsMenuTable& t = KimsMenus();
  if (t.Count >= kMenuSlots) {
    ErrorByte = err::kims::TooManyMenus;
    return;
  }
  const int s = t.Count + 1;
  TKimsMenuSlot& slot = t.Slots[static_cast<size_t>(s)];
  slot = {};
  slot.Name = Kims.MenuName;
  // The new slot lies just past Count, so all counted menus are aged and one may be swapped out
  // before the file is read. Count grows only after a successful read, and until then the slot
  // stays invisible to lookups.
  KimsTouchMenu(s, false);
  if (ErrorByte == 0 && KimsReadMenuFile(s)) {
    ++t.Count;
  } else {
    slot = {};
  }
}

void KimsDeleteMenu(int s) {
  TKimsMenuTable& t = KimsMenus();
  if (s < 1 || s > t.Count) return;
  std::error_code ec;
  try {
    std::filesystem::remove(KimsSwapPath(t.Slots[static_cast<size_t>(s)].Name), ec);
  } catch (const std::exception&) {
  }
  // Moves each later slot down by one; deleting slot 2 of 4 puts 3 into 2 and 4 into 3, and the
  // old last slot is then cleared.
  for (int k = s; k < t.Count; ++k) t.Slots[static_cast<size_t>(k)] = std::move(t.Slots[static_cast<size_t>(k + 1)]);
  t.Slots[static_cast<size_t>(t.Count)] = {};
  --t.Count;
}

void KimsDeleteAllMenus() {
  TKimsMenuTable& t = KimsMenus();
  t.Slots[0] = {};
  while (t.Count > 0) KimsDeleteMenu(t.Count);
  // Clears the slots beyond Count as well, including the extra one for a dialog.
  for (auto& slot : t.Slots) slot = {};
  t.LastLength = 0;
}

}  // namespace kv
