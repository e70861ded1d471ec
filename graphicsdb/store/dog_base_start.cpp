/*
 * Brings the graphics base to a known state, shuts it down again, and keeps the position, shell
 * and view helpers that work on the open base. DogStart closes leftovers, chooses the folders,
 * opens base 1, checks its version and then opens the block base. DogStop and DogBaseClose write a
 * modified segment's end and shell before base 1 is closed. The functions share Dog, the current
 * page and position, and DogBase, the settings and helper lists; failures are mostly told through
 * ErrorByte.
 */
#include "graphicsdb/store/dog_base_start.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/error_byte.h"
#include "core/file_helpers.h"
#include "core/long_string.h"
#include "core/keyboard_mouse.h"
#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_compaction.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "runtime/api/api.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "errors/vez.h"

namespace kv {

TDogBaseState DogBase;

namespace {

constexpr int kVezModule = 6;
// Indexed by size number; entry 0 is a filler, since DogSetFontSize refuses numbers below 1.
constexpr double kTextSizes[8] = {0, 2.0, 2.5, 3.0, 5.0, 7.0, 10.0, 15.0};

// The editor's configuration folder, else the user's data folder; base 1's file name.
void ChooseFolders(std::string& folder, std::string& base1) {
  if (auto confPath = KcadFunction<TKcadPathFn>(TKcadFn::kcadGetConfPath)) {
    PLongStr path = nullptr;
    // The editor fills the long string and it is released here, after its text has been copied
    // into folder.
    confPath(&path);
    folder = platform::IncludeTrailingSlash(LongStrView(path));
    LongStrRelease(path);
    base1 = folder + "noname.dog";
    return;
  }
  // The system's own folder in the user's data folder, beside nothing of other programs.
  std::string data = GetLocalAppDataFolder(true);
  if (data.empty()) data = platform::UserDataFolder();
  folder = platform::IncludeTrailingSlash(data) + "kavro3/";
  std::error_code ec;
  // The error_code form is used so that a folder that can't be made does not throw out of the
  // start.
  std::filesystem::create_directories(platform::NativePath(folder), ec);
  base1 = platform::PathTextFromNative(platform::ScratchPath("NONAME.VEZ").string());
}

void OpenBlockBase() {
  TDogBaseState& s = DogBase;
  s.BlockBaseName = s.Folder + "dogBlock$.dog";
  try {
    s.BlockBase.Open(s.BlockBaseName, kDogPageSize);
    // The shell is copied out of the page while the reader still holds it. A failed open only
    // leaves BlockBaseOpen at 0, and the start goes on without a block base.
    std::memcpy(s.BlockShell, TDogSegmentHeaderEdit(s.BlockBase.PageStart()).ShellXMinAt(), sizeof s.BlockShell);
    s.BlockBaseOpen = 1;
  } catch (const EDogIoError&) {
    s.BlockBaseOpen = 0;
  }
}

}  // namespace

void (*DogStartHook)() = nullptr;

void DogStart() {
  if (ModuleTable[kVezModule].Running) return;
  TDogBaseState& s = DogBase;
  s.PageBoxes = std::make_unique<TDMA>(36, 10, 10, false);
  s.Highlights = std::make_unique<TDMA>(48, 10, 10, false);
  s.BlockItems = std::make_unique<TDMA>(16, 100, 100, false);
  // Sets all 256 bits of the filter.
  std::memset(s.LayerFilter, 0xFF, sizeof s.LayerFilter);
  DogCacheReset();
  Dog.Base[1].OutputWord = 4;
  Dog.Modified = 0;
  s.CurrentLayer = 1;
  s.GraphicsOutput = 1;
  // A base still open from an earlier start keeps what it holds.
  if (Dog.Base[2].Open) DogCloseBase(2);
  // Both bases are closed before their segment lists are freed and before base 1 is opened again
  // under its number.
  if (Dog.Base[1].Open) DogCloseBase(1);
  Dog.CurrentBase = 0;
  DogFreeSegmentList(1);
  DogFreeSegmentList(2);
  DogSegments.Working = DogSegments.Addressed = 0;
  std::string base1;
  ChooseFolders(s.Folder, base1);
  DogCreateNewBase(1, base1);
  // Only a base that existed before is checked. The check may close, upgrade and reopen base 1, so
  // the root is read after it.
  if (!DogBaseCameOutNew() && Dog.Base[1].Open) DogCheckBaseVersion();
  if (ErrorByte == 0) {
    DogGoToRoot();
    DogResetShell();
  }
  Dog.Base[1].Number = 1;
  Dog.Base[2].Number = 2;
  DogSetFontSize(1);
  Dog.AutoUndo = 1;
  Dog.LastModelId = 0;
  // A block base left open by an earlier start is closed before the same reader is opened again.
  if (s.BlockBaseOpen) s.BlockBase.Close();
  OpenBlockBase();
  s.Started = true;
  if (DogStartHook) DogStartHook();
}

void DogStop() {
  TDogBaseState& s = DogBase;
  // The end of the segment and its shell must be written while base 1 is selected and still open.
  if (Dog.Base[1].Open && Dog.Modified) {
    DogSelectBase(1);
    DogEndSegment();
    DogPutSegmentShell();
  }
  // Inside the editor the base stays open for the editor.
  if (HostKind != 0) {
    s.PageBoxes.reset();
    s.Highlights.reset();
    s.BlockItems.reset();
    if (Dog.Base[1].Open) DogCloseBase(1);
    if (Dog.Base[2].Open) DogCloseBase(2);
  }
  if (s.BlockBaseOpen) {
    try {
      // An I/O error here is swallowed so the stop can finish; the base counts as closed either
      // way.
      s.BlockBase.Close();
    } catch (const EDogIoError&) {
    }
    s.BlockBaseOpen = 0;
  }
  s.Started = false;
}

// After the close the file is handed to DogComprBase, whose result is returned. When the file is
// gone or the work fails with an I/O error, key comes back unchanged, and the latter also sets
// ErrorByte.
int32_t DogBaseClose(uint8_t upgrade, int32_t key) {
  if (!Dog.Base[1].Open) return -1;
  DogSelectBase(1);
  if (Dog.Modified) {
    DogEndSegment();
    DogPutSegmentShell();
  }
  // Copied before the close, because the name is needed afterwards to find the file.
  const std::string name = Dog.Base[1].FileName;
  DogCloseBase(1);
  DogFreeSegmentList(1);
  // A base that had nothing in it was erased by its close.
  if (!platform::FileExists(name)) return key;
  try {
    return DogComprBase(name, upgrade != 0, key);
  } catch (const EDogIoError&) {
    ErrorByte = err::vez::BaseIoError;
    return key;
  }
}

// Size 3, for example, gives a height of 3.0, a double height of 6.0 and 2.1 for Height07.
void DogSetFontSize(int32_t n) {
  if (n < 1 || n > 7) return;
  DogBase.TextHeight = Real48Encode(kTextSizes[n]);
  DogBase.DoubleHeight = Real48Encode(2 * kTextSizes[n]);
  DogBase.Height07 = Real48Encode(0.7 * kTextSizes[n]);
}

void DogWaitIdle() {
  TKeyboardMouse& mouse = KgrConsole();
  do {
    mouse.MouseClicked();
  } while (mouse.MouseDown());
}

// There is a single slot, so a second save replaces the first and saves can't be nested.
void DogSavePosition() {
  TDogPosition& p = DogBase.Saved;
  p.DisplayMode = ScreenMode;
  p.GraphicsOutput = DogBase.GraphicsOutput;
  p.Page = Dog.CurrentPage;
  p.Offset = Dog.Offset;
  p.SegmentFirstPage = static_cast<uint16_t>(Dog.Segment);
  std::memcpy(p.Shell, Dog.Shell, sizeof p.Shell);
}

void DogRestorePosition() {
  const TDogPosition& p = DogBase.Saved;
  // The page must be loaded before the offset into it means anything; if it can't be read, the
  // saved offset, segment and shell are not applied.
  if (!DogReadPage(p.Page)) return;
  if (p.Offset >= 0 && p.Offset < kDogPageSize) Dog.Offset = p.Offset;
  Dog.Segment = p.SegmentFirstPage;
  std::memcpy(Dog.Shell, p.Shell, sizeof Dog.Shell);
}

// The two values must be taken first, because the last step loads the segment's first page and so
// moves away from them.
void DogGetPosition(int32_t& page, int32_t& offset) {
  page = Dog.CurrentPage;
  offset = Dog.Offset;
  DogReadPage(Dog.Segment);
}

void DogGoToRoot() {
  DogReadPage(0);
  Dog.Segment = 0;
  Dog.Modified = 0;
}

void DogPutSegmentShell() {
  const TDogSavedPosition at = DogSavePositionState();
  // The header is on another page than the writing position may be, so the position is saved, the
  // segment's first page changed and written, and the position put back.
  if (!DogReadPage(Dog.Segment)) return;
  std::memcpy(TDogSegmentHeaderEdit(Dog.Page).ShellXMinAt(), Dog.Shell, sizeof Dog.Shell);
  Dog.Dirty = 1;
  DogWritePage();
  DogRestorePositionState(at);
}

void DogResetShell() {
  Dog.Shell[0] = Dog.Shell[1] = DogUndefinedReal();
  Dog.Shell[2] = Dog.Shell[3] = Real48Encode(-kDogUndefined);
}

// Widens the box about its centre to the base's aspect, so nothing asked for is cut off. With
// aspect 1.5, a box of 0..30 by 0..10 has half sizes 15 and 5; as 15 >= 7.5, hy becomes 10 and y
// runs from -5 to 15. The corners may come in any order.
bool DogZoomToBox(const Real48& rx1, const Real48& ry1, const Real48& rx2, const Real48& ry2) {
  Dog.Aspect = Dog.Base[1].Aspect;
  const double aspect = Dog.Aspect;
  double x1 = Real48Decode(rx1), y1 = Real48Decode(ry1), x2 = Real48Decode(rx2), y2 = Real48Decode(ry2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  double hx = std::fabs(x2 - x1) / 2, hy = std::fabs(y2 - y1) / 2;
  const double cx = x1 + hx, cy = y1 + hy;
  if (hx >= aspect * hy) {
    hy = hx / aspect;
    y1 = cy - hy;
    y2 = cy + hy;
  } else {
    hx = aspect * hy;
    x1 = cx - hx;
    x2 = cx + hx;
  }
  // Judged on the widened half sizes: a box with both at most 0.1 is refused and the view stays.
  // Without a view the answer still tells whether the box was usable.
  const bool ok = !(hx <= 0.1 && hy <= 0.1);
  TKGRView* view = GR();
  if (!ok || !view) return ok;
  int32_t left, top, right, bottom;
  view->GetViewportRect(left, top, right, bottom);
  // An empty viewport counts as one pixel, which keeps the divisions below valid.
  const double w = right - left > 0 ? right - left : 1, h = bottom - top > 0 ? bottom - top : 1;
  // hx is half the width, so this margin is half a pixel: 15 over 300 pixels gives 0.05.
  const double mx = hx / w, my = hy / h;
  view->SetWindow(x1 - mx, y1 - my, x2 + mx, y2 + my);
  return ok;
}

void DogDrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TKGRView* view = GR();
  if (!view) return;
  view->PixelLineRaw(x1, y1, x2, y1);
  view->PixelLineRaw(x2, y1, x2, y2);
  view->PixelLineRaw(x2, y2, x1, y2);
  view->PixelLineRaw(x1, y2, x1, y1);
}

void DogCheckBaseVersion() {
  if (Dog.CurrentPage < 0 || DogCode() != kDogSegment) {
    ErrorByte = err::vez::NotAGraphicsBase;
    return;
  }
  char version[8] = {};
  std::memcpy(version, DogRecordPtr() + kDogVersionOffset, 7);
  // Blanks the last three of the seven characters, so only the first four decide the comparisons.
  std::memset(version + 4, ' ', 3);
  if (std::memcmp(version, kDogOldVersion, 7) == 0) {
    // Closing with upgrade set rewrites the file, and base 1 is then opened again under the name
    // copied here.
    const std::string name = Dog.Base[1].FileName;
    DogBaseClose(1, -1);
    DogOpenBase(1, name);
    return;
  }
  // A byte-wise text comparison. The base stays open, but the error makes DogStart skip going to
  // the root and resetting the shell.
  if (std::memcmp(version, kDogVersion, 7) > 0) {
    ErrorByte = err::vez::BaseVersionNewer;
    platform::MessageBox(platform::FromUtf8(" несоответствие версии базы и пакета"), "",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
  }
}

}  // namespace kv
