/*
 * Drives the run-time library's segment output for three uses: measuring, showing on screen and
 * recording a metafile. Both drawing paths first measure the current segment and then frame the
 * view from its shell, so the window fits what is about to be drawn. The functions take no segment
 * number and work on the base's current segment, which the caller must have set.
 */
#include "drafting/segment_drawing.h"

#include <cctype>
#include <filesystem>

#include "core/real48.h"
#include "drafting/metafile_size.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "platform/paths.h"
#include "shell/console/console_exports.h"

namespace kv::drafting {

namespace {

constexpr double kNoExtent = 1.0E37;

// The window record the segment output takes: none, the whole segment.
TDogWindow WholeSegment() { return TDogWindow{}; }

bool SameAsStored(double value, double stored) {
  // The stored number went through the six-byte real format and lost digits, so a plain double
  // comparison could miss it. Both sides are encoded the same way first; a value the format cannot
  // hold is compared as a double.
  Real48 a{}, b{};
  if (!Real48TryEncode(value, a) || !Real48TryEncode(stored, b)) return value == stored;
  return a == b;
}

void Frame(TKGRView& view) {
  const TShell w = FramedWindow(MeasureSegment());
  view.SetWindowKeepAspect(w.XMin, w.YMin, w.XMax, w.YMax);
}

}  // namespace

TShell MeasureSegment() {
  OutSegmToKCAD(1, 1, -1, WholeSegment());
  TShell s;
  GetShell(&s.XMin, &s.YMin, &s.XMax, &s.YMax);
  Real48 x1{}, y1{}, x2{}, y2{};
  // The header is corrected only when all four bounds can be encoded, so it does not receive a
  // partly converted shell.
  if (Real48TryEncode(s.XMin, x1) && Real48TryEncode(s.YMin, y1) && Real48TryEncode(s.XMax, x2) &&
      Real48TryEncode(s.YMax, y2))
    CorrectShell(x1, y1, x2, y2);
  return s;
}

// One bound still at its starting extreme is enough to count as empty.
bool ShellIsEmpty(const TShell& s) {
  return SameAsStored(s.XMin, kNoExtent) || SameAsStored(s.YMin, kNoExtent) || SameAsStored(s.XMax, -kNoExtent) ||
         SameAsStored(s.YMax, -kNoExtent);
}

TShell FramedWindow(const TShell& shell) {
  TShell w = shell.XMin > shell.XMax ? TShell{0, 0, 420, 300} : shell;
  const double dx = (w.XMax - w.XMin) / 20, dy = (w.YMax - w.YMin) / 20;
  // A shell of (0, 0)-(100, 40) becomes (-5, -2)-(105, 42).
  return {w.XMin - dx, w.YMin - dy, w.XMax + dx, w.YMax + dy};
}

void ShowSegment(TKGRView& view) {
  Frame(view);
  if (GetLoopFlag() && !GetClearFlag()) {
    // Drawing now would nest inside the running loop, so that loop is told to exit; the view has
    // its new frame already.
    SetLoopExitFlag(1);
    return;
  }
  view.LockScreen();
  view.ClearViewportBack();  // nothing of the segment shown before
  OutSegmToKCAD(1, 0, -1, WholeSegment());
  view.UnlockScreen();
  SetClearFlag(0);
}

namespace {

bool EndsWithWmf(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wmf";
}

}  // namespace

bool DrawSegmentToMetafile(const std::string& fileName, int32_t scale) {
  auto* view = static_cast<TKGRView*>(GetWMFGr());
  GetPrintTr();
  if (!view) return false;
  ApIInit_Print();
  // Measured again here: a segment chosen without the preview has no stored shell yet.
  const TShell shell = MeasureSegment();
  const bool empty = ShellIsEmpty(shell);
  if (!empty) {
    const TMetafileSize size = MetafileSize(shell.XMax - shell.XMin, shell.YMax - shell.YMin, scale);
    view->SetSize(size.Width + 2, size.Height + 2);
    view->ResetViewport();
    // The metafile view writes the older format for a name ending ".wmf"; a segment's
    // metafile is enhanced whatever its name, so it is recorded beside and renamed.
    const std::string recorded = EndsWithWmf(fileName) ? fileName + ".emf" : fileName;
    QELSwithToWMF(view, recorded.c_str(), size.Height, size.Width);
    view->RebindBufferPen();
    view->SetPenColorIndex(0);
    view->LockScreen();
    Frame(*view);
    view->UnlockScreen();
    // The output must fall between the two QELSwithToWMF calls, and the rename waits for the
    // second.
    OutSegmToKCAD(0, 0, -1, WholeSegment());
    QELSwithToWMF(view, "", 0, 0);
    if (recorded != fileName) {
      std::error_code ec;
      std::filesystem::rename(platform::NativePath(recorded), platform::NativePath(fileName), ec);
    }
  }
  // Runs for an empty segment too, since ApIInit_Print has already been called by then.
  GetPrintGr();
  GetPrintTr();
  return !empty;
}

}  // namespace kv::drafting
