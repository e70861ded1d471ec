// The segment output statements: OUTSEGM draws a segment named by its path, OUTBMP a picture
// file at a pixel position.
#include <cmath>
#include <string>

#include "core/error_byte.h"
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

bool DogReadFileNameOperand(int n) {
  DogSegments.Operand.clear();
  const int i = Vez.Start + n;
  if (i > Vez.End) return true;
  if (!vez::IsString(i)) {
    ErrorByte = 76;
    return false;
  }
  std::string text = TakeStringAt(i).substr(0, 255);
  if (!DogXmlBaseActive() && !text.empty()) text = platform::AnsiToOem(text);
  DogSegments.Operand = text;
  return true;
}

namespace {

void OutSegm() {
  DogOut.ShellFlag = 0;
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
  double numbers[2] = {0, 0};
  int count = 0;
  for (int i = Vez.Start + 1; i <= Vez.End; ++i) {
    if (vez::IsString(i)) {
      file = TakeStringAt(i).substr(0, 255);
      haveFile = true;
    } else if (vez::IsNumber(i)) {
      if (count == 2) {
        ErrorByte = 112;
        return;
      }
      numbers[count++] = vez::Value(i);
    } else {
      ErrorByte = 113;
      return;
    }
  }
  if (count < 2 || !haveFile) {
    ErrorByte = 114;
    return;
  }
  DogDrawBitmapFile(file, static_cast<int32_t>(std::lround(numbers[0])), static_cast<int32_t>(std::lround(numbers[1])), 0);
}

}  // namespace

void InstallVezOutputStatements() {
  VezSetHandler(vez::kOutSegm, OutSegm);
  VezSetHandler(vez::kOutBmp, OutBmp);
}

}  // namespace kv
