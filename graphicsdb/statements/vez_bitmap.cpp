// BITMAP: a picture file placed as a record 35. The stored name stays portable: "{MODEL}"
// names keep the marker, names on the base's drive are kept relative to the base's folder.
#include <cmath>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "errors/vez.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/output/dog_bmp_header.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"

namespace kv {
namespace {

using namespace vez;

// Means that no colour was written after TRANSPARENT; the recorded text then leaves the number
// out.
constexpr int32_t kAutoTransparent = 3330710;

// Splits at either slash. There is at least one part, and the last is the file name: "C:\a\b.bmp"
// gives "C:", "a" and "b.bmp".
std::vector<std::string> Parts(std::string_view path) {
  std::vector<std::string> out;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      out.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  out.push_back(part);
  return out;
}

std::string DrivePart(std::string_view path) {
  return platform::HasDrivePrefix(path) ? platform::AnsiUpperCase(path.substr(0, 2)) : std::string();
}

// The name relative to the base file's folder when both lie on one drive; else unchanged.
std::string StoredName(const std::string& name) {
  const std::string& base = Dog.Base[1].FileName;
  if (!platform::IsAbsolutePathText(name) || !platform::IsAbsolutePathText(base) || DrivePart(name) != DrivePart(base))
    return name;
  // For the base "C:\proj\base\plan.dog" and the name "C:\proj\pics\a.bmp" the folders are {C:,
  // proj, base} and the parts {C:, proj, pics, a.bmp}. Two are common, one base folder is left
  // over, and the result is "..\pics\a.bmp". The test common + 1 < to.size() keeps the file name
  // itself out of the common part.
  std::vector<std::string> from = Parts(base), to = Parts(name);
  from.pop_back();  // the base's own file name
  size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string out;
  for (size_t k = common; k < from.size(); ++k) out += "..\\";
  for (size_t k = common; k < to.size(); ++k) out += to[k] + (k + 1 < to.size() ? "\\" : "");
  return out;
}

bool HasExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.'), slash = name.find_last_of("\\/");
  // The dot must come after the last slash, so "pics.old\a" has no extension.
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

void Bitmap() {
  if (DogRecordingBlocked()) return;
  std::string name;
  double x = 0, y = 0, scale = 1;
  bool visible = false, transparent = false, noScale = false, colourAllowed = false;
  int32_t colour = kAutoTransparent;
  // Operands may come in any order, and a repeated one replaces the earlier value. A bare number
  // is accepted directly after TRANSPARENT and nowhere else; the continue there skips the reset of
  // colourAllowed at the end of the pass.
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (Vez.IsStringAt(i)) {
      name = TakeStringAt(i);
    } else if (t == kX) {
      x = Vez.NumberAt(i);
    } else if (t == kY) {
      y = Vez.NumberAt(i);
    } else if (t == kM) {
      scale = Vez.NumberAt(i);
    } else if (t == kVisible) {
      visible = true;
    } else if (t == kTransparent) {
      transparent = colourAllowed = true;
      continue;
    } else if (t == kNoScale) {
      noScale = true;
    } else if (Vez.IsNumberAt(i)) {
      if (!colourAllowed) {
        ErrorByte = err::vez::BaseIoError;
        return;
      }
      // The clamp keeps the rounded value within the range of int32_t.
      colour = static_cast<int32_t>(std::lround(std::clamp(Vez.NumberAt(i), -2e9, 2e9)));
    }
    colourAllowed = false;
  }
  if (name.empty() || scale == 0) {
    ErrorByte = err::vez::BlockBoundsNeedFour;
    return;
  }
  // A "{MODEL}" name, in any letter case, bypasses StoredName and is stored as written.
  const bool model = platform::AnsiUpperCase(name).find("{MODEL}") != std::string::npos;
  std::string stored = model ? name : StoredName(name);
  std::string file = DogBitmapFileName(stored);
  // The name is tried as given first. ".bmp" is added when that file is missing and the name has
  // no extension, and the longer name is then the one stored.
  if (!platform::FileExists(file) && !HasExtension(stored)) {
    stored += ".bmp";
    file = DogBitmapFileName(stored);
  }
  std::string bytes;
  TDogBmpInfo info;
  // The picture is read and its headers checked before a record is made, so a bad file leaves the
  // base unchanged.
  if (file.empty() || !platform::FileExists(file) || !platform::ReadNativeFile(platform::NativePath(file), bytes) ||
      !DogReadBmpHeaders(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info)) {
    ErrorByte = err::vez::BadBitmapFile;
    return;
  }
  // Refused rather than cut: a shortened name would point to a different file.
  if (stored.size() > 255) {
    ErrorByte = err::vez::BadBitmapFile;
    return;
  }
  TNewRecord<TDogBitmap> n(kDogBitmap);
  if (!n.Made) return;
  TDogBitmap& r = n.Rec;
  r.X = R48(x);
  r.Y = R48(y);
  r.Angle = R48(0);
  r.FileName = stored;
  r.Scale = R48(scale);
  r.Visible = visible;
  r.Transparent = transparent;
  r.TransparentColor = colour;
  r.NoScale = noScale;
  r.Resolution = info.XPelsPerMeter;
  n.Store();
  // Rebuilds the statement from the stored name, not the operand, so the recorded text is as
  // portable as the record. Operands with their default value are left out.
  std::string text = "bitmap " + DogProgramLiteral(stored) + ", x(" + XbFloatToText(x) + "), y(" + XbFloatToText(y) + ")";
  if (scale != 1) text += ", m(" + XbFloatToText(scale) + ")";
  if (visible) text += ", visible";
  if (transparent) text += ", transparent" + (colour != kAutoTransparent ? ", " + std::to_string(colour) : std::string());
  if (noScale) text += ", noScale";
  DogRecordText(text);
  if (CurrentLayerUsable()) DrawCurrentRecord();
}

}  // namespace

void InstallVezBitmapStatement() { VezSetHandler(kBitmap, Bitmap); }

}  // namespace kv
