/*
 * Drives a tutorial library through functions looked up by name, and keeps the main form out of
 * the tutorial window's way. Load opens the library, the first ToggleTutorial initialises it and
 * hands over two callbacks, and later toggles run or stop it. The library answers through those
 * callbacks: RunChanged ticks the menu item and ApplyTutorialDock squeezes the form. Finish must
 * come before Free, since after unloading no function can be found.
 */
#include "cad/tools/kcad_tutorial.h"

#include <algorithm>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

// The library's calls; texts are wide (UTF-16), callbacks come as (code, data) with the data
// handed back first.
using TInit = void (*)(const char16_t* folder);
using TRunCallback = void (*)(void* data, int32_t flag);
using TSizeCallback = void (*)(void* data, uint8_t side, int32_t position);
using TSetCallback = void (*)(void* code, void* data);
using TIsRunned = int32_t (*)();
using TRun = void (*)(const char16_t* name);
using TPlain = void (*)();

// Goes by way of UTF-8 and decodes that by hand. The Cyrillic letter U+041A is D0 9A: the lead
// byte gives 0xD0 & 0x1F = 0x10, and (0x10 << 6) | 0x1A = 0x41A. A sequence cut short at the end
// of the text stops at the last byte.
std::u16string Wide(const std::string& ansi) {
  const std::string utf8 = platform::ToUtf8(ansi);
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t u = c;
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n > 1) u = c & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    // Above 0xFFFF a surrogate pair is needed: U+1F600 leaves 0xF600, which becomes D83D and DE00.
    if (u >= 0x10000) {
      u -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (u >> 10));
      out += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
    } else {
      out += static_cast<char16_t>(u);
    }
  }
  return out;
}

// The data pointer is the TKcadTutorial given at registration, so that object must stay at its
// address until the library is finished.
void OnRunChanged(void* data, int32_t flag) { static_cast<TKcadTutorial*>(data)->RunChanged(flag); }
void OnSizeChanged(void* data, uint8_t side, int32_t position) {
  static_cast<TKcadTutorial*>(data)->ApplyTutorialDock(side, position);
}

}  // namespace

TKcadTutorial::TKcadTutorial() = default;
TKcadTutorial::~TKcadTutorial() { Free(); }

bool TKcadTutorial::Load(const std::string& libraryDir) {
  // Loading again starts from nothing; the old library must be finished by then, as the flag is
  // simply cleared below.
  Free();
  libraryDir_ = libraryDir;
  TutorialStarted = false;
  const std::filesystem::path folder = platform::NativePath(libraryDir);
  // "Tutorial\KTTutorial.dll" named alone would be looked for from the current folder, which
  // other commands change: only the library folder's own copy is loaded.
  if (!libraryDir.empty() && folder.is_absolute())
    TutorialLib = platform::LoadLibrary(libraryDir + "Tutorial\\KTTutorial.dll");
  if (EnableMenuItem) EnableMenuItem(TutorialLib != nullptr);
  return TutorialLib != nullptr;
}

void TKcadTutorial::ToggleTutorial() {
  if (!TutorialLib) return;
  if (!TutorialStarted) {
    const auto init = Entry<TInit>("KT_InitTutorial");
    if (!init) return;
    // The converted path is a temporary that lives only until the call returns.
    init(Wide(libraryDir_ + "Tutorial\\").c_str());
    if (const auto set = Entry<TSetCallback>("KT_SetOnRunnedStatusChange"))
      set(reinterpret_cast<void*>(&OnRunChanged), this);
    if (const auto set = Entry<TSetCallback>("KT_SetOnTutorialSizeChange"))
      set(reinterpret_cast<void*>(&OnSizeChanged), this);
    // Set even if a callback could not be registered: it records that the library was initialised,
    // which is what Finish has to undo.
    TutorialStarted = true;
  }
  // The library is asked for its state each time, as a tutorial may end without this menu item.
  // The tick is left to RunChanged.
  const auto isRunned = Entry<TIsRunned>("KT_IsRunned");
  if (!isRunned) return;
  if (isRunned()) {
    if (const auto stop = Entry<TPlain>("KT_StopTutorial")) stop();
  } else if (const auto run = Entry<TRun>("KT_RunTutorial")) {
    run(u"KavroCAM");
  }
}

void TKcadTutorial::RunChanged(int32_t flag) {
  if (CheckMenuItem) CheckMenuItem(flag != 0);
}

// Side 1, position 300 with the form's left at 0: the edge is kept as 0 and left becomes max(0,
// 300) = 300. A move to 250 gives max(0, 250) = 250, not a squeeze on top of the last one. Side 0
// then puts left back to 0. A form already starting at 400 is not moved.
void TKcadTutorial::ApplyTutorialDock(uint8_t side, int32_t position) {
  if (side == 0 && TutorialSide == 0) return;
  if (!GetBounds || !SetBounds) return;
  platform::TRect r = GetBounds();
  if (side != TutorialSide) {
    // The old side's squeeze is undone first.
    switch (TutorialSide) {
      case 1: r.left = TutorialEdge; break;
      case 2: r.right = TutorialEdge; break;
      case 3: r.top = TutorialEdge; break;
      case 4: r.bottom = TutorialEdge; break;
      default: break;
    }
    switch (side) {
      case 1: TutorialEdge = r.left; break;
      case 2: TutorialEdge = r.right; break;
      case 3: TutorialEdge = r.top; break;
      case 4: TutorialEdge = r.bottom; break;
      default: break;
    }
  }
  switch (side) {
    case 1: r.left = std::max(TutorialEdge, position); break;
    case 2: r.right = std::min(TutorialEdge, position); break;
    case 3: r.top = std::max(TutorialEdge, position); break;
    case 4: r.bottom = std::min(TutorialEdge, position); break;
    default: break;
  }
  SetBounds(r);
  TutorialSide = side;
  TutorialPos = position;
}

// Maximized, the form is set to overlap the tutorial by 4 (position 300 on the left gives 296),
// and the edge to return to is that of the screen. Otherwise only a form reaching into the
// tutorial is cut; one that stays clear has its present edge remembered as the one to restore.
void TKcadTutorial::KeepClear(bool maximized, int screenWidth, int screenHeight) {
  if (TutorialSide == 0 || !GetBounds || !SetBounds) return;
  platform::TRect r = GetBounds();
  constexpr int kOverlap = 4;
  if (maximized) {
    switch (TutorialSide) {
      case 1: r.left = TutorialPos - kOverlap, TutorialEdge = 0; break;
      case 2: r.right = TutorialPos + kOverlap, TutorialEdge = screenWidth; break;
      case 3: r.top = TutorialPos - kOverlap, TutorialEdge = 0; break;
      case 4: r.bottom = TutorialPos + kOverlap, TutorialEdge = screenHeight; break;
      default: break;
    }
    SetBounds(r);
    return;
  }
  bool cut = false;
  switch (TutorialSide) {
    case 1:
      if (r.left < TutorialPos) r.left = TutorialPos, cut = true;
      else TutorialEdge = r.left;
      break;
    case 2:
      if (r.right > TutorialPos) r.right = TutorialPos, cut = true;
      else TutorialEdge = r.right;
      break;
    case 3:
      if (r.top < TutorialPos) r.top = TutorialPos, cut = true;
      else TutorialEdge = r.top;
      break;
    case 4:
      if (r.bottom > TutorialPos) r.bottom = TutorialPos, cut = true;
      else TutorialEdge = r.bottom;
      break;
    default: break;
  }
  if (cut) SetBounds(r);
}

// Clearing the flag makes a second call harmless and lets the next toggle initialise the library
// again.
void TKcadTutorial::Finish() {
  if (!TutorialStarted) return;
  if (const auto fini = Entry<TPlain>("KT_FiniTutorial")) fini();
  TutorialStarted = false;
}

void TKcadTutorial::Free() {
  if (TutorialLib) platform::FreeLibrary(TutorialLib);
  TutorialLib = nullptr;
}

}  // namespace kv::cad
