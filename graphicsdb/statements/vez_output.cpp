// The segment output statements: OUTSEGM draws a segment named by its path, OUTBMP a picture
// file at a pixel position of the graphics view.
#include <cmath>
#include <string>

#include "core/error_byte.h"
#include "errors/vez.h"
#include "graphics/current_view.h"
#include "graphics/dog_bitmaps.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_segments.h"
#include "platform/codepage.h"

namespace kv {

// n counts from the statement word, so 1 is the first operand. An operand that is absent is no
// error: the result is true with an empty name, and the caller decides what that means. False
// means that ErrorByte is set.
bool DogReadFileNameOperand(int n) {
  DogSegments.Operand.clear();
  const int i = Vez.Word + n;
  if (i > Vez.Count) return true;
  if (!Vez.IsStringAt(i)) {
    ErrorByte = err::vez::EmptySegmentName;
    return false;
  }
  std::string text = TakeStringAt(i).substr(0, 255);
  // A .dog base keeps its names in the OEM code page, while names for an XML base stay ANSI.
  if (!DogXmlBaseActive() && !text.empty()) text = platform::AnsiToOem(text);
  DogSegments.Operand = text;
  return true;
}

namespace {

void OutSegm() {
  DogOut.ShellFlag = 0;
  // The text size threshold is off while the segment is drawn and comes back on each path, also
  // when the name or the segment is not found.
  const double threshold = DogOut.MinTextPixels;
  DogOut.MinTextPixels = 0;
  if (DogReadFileNameOperand(1)) {
    DogSavePosition();
    if (DogFindSegmentPath(true)) {
      DogLoadVisibleLayers();
      TKGRView* view = GR();
      const bool clipped = view && view->ClipToViewport();
      DogBaseOut();
      if (clipped) view->RestoreClip();
    }
    DogRestorePosition();
  }
  DogOut.MinTextPixels = threshold;
}

void OutBmp() {
  std::string file;
  bool haveFile = false;
  // The file name may stand before, between or after the numbers; the first number is x and the
  // second y. Of several names the last one counts.
  double numbers[2] = {0, 0};
  int count = 0;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    if (Vez.IsStringAt(i)) {
      file = TakeStringAt(i).substr(0, 255);
      haveFile = true;
    } else if (Vez.IsNumberAt(i)) {
      if (count == 2) {
        ErrorByte = err::vez::ExtraNumber;
        return;
      }
      numbers[count++] = Vez.NumberAt(i);
    } else {
      ErrorByte = err::vez::BadOperand;
      return;
    }
  }
  if (count < 2 || !haveFile) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  // A picture that cannot be read is the program's error, not a silent nothing.
  if (!DogDrawBitmapFile(file, static_cast<int32_t>(std::lround(numbers[0])),
                         static_cast<int32_t>(std::lround(numbers[1])), 0))
    ErrorByte = err::vez::BadBitmapFile;
}

}  // namespace

void InstallVezOutputStatements() {
  VezSetHandler(vez::kOutSegm, OutSegm);
  VezSetHandler(vez::kOutBmp, OutBmp);
}

}  // namespace kv
