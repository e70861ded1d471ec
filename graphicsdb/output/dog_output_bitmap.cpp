// Pictures of the output layer: bitmap records drawn scaled and clipped to the viewport.
#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/output/dog_model_folders.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/bitmap.h"
#include "platform/paths.h"

namespace kv {

namespace {

// As a transparent colour this value means: take the colour of the picture's pixel in column 0 of
// the last row.
constexpr int32_t kAutoTransparent = 3330710;
constexpr int kPlaceholder = 20;

// Keeps the separator: "C:\jobs\a.x" gives "C:\jobs\". A name without a folder gives an empty
// text, so the result of joining stays a bare name.
std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The frame runs at offset 19, the last pixel of the 20 wide square. Changes the view's pen colour
// and does not restore it.
void Placeholder(TKGRView& v, int32_t px, int32_t py) {
  v.PixelFillRectIndex(px, py, px + kPlaceholder, py + kPlaceholder, 15);
  v.SetPenColorIndex(0);
  v.PixelLineRaw(px, py, px + kPlaceholder - 1, py);
  v.PixelLineRaw(px + kPlaceholder - 1, py, px + kPlaceholder - 1, py + kPlaceholder - 1);
  v.PixelLineRaw(px + kPlaceholder - 1, py + kPlaceholder - 1, px, py + kPlaceholder - 1);
  v.PixelLineRaw(px, py + kPlaceholder - 1, px, py);
  v.SetPenColorIndex(12);
  // Each diagonal is drawn twice, one pixel apart, which makes the cross two pixels wide.
  for (int k = 0; k < 2; ++k) {
    v.PixelLineRaw(px + 7 + k, py + 7, px + 13 + k, py + 13);
    v.PixelLineRaw(px + 13 + k, py + 7, px + 7 + k, py + 13);
  }
}

// A file that loads but holds no picture counts as missing.
bool Load(platform::TBitmap& picture, const std::string& name) {
  const std::string native = platform::NativePath(name);
  return platform::FileExists(name) && picture.LoadFromFile(native) && !picture.Empty();
}

void MakeTransparent(platform::TBitmap& b, bool transparent, int32_t colour) {
  if (!transparent) return;
  b.SetTransparent(true);
  b.SetTransparentColor(colour == kAutoTransparent ? b.Pixel(0, b.Height() - 1)
                                                   : static_cast<platform::TColor>(colour));
}

}  // namespace

// A name with a drive is returned as it stands; "{MODEL}", in either case, leads to the model
// folder, and text before it is dropped; other names are taken beside the file of Dog.Base[1].
// With the model folder "D:\lib\Model", "{MODEL}\pic\a.bmp" is cut at 7 + 1 = 8 and gives
// "D:\lib\Model\pic\a.bmp".
std::string DogBitmapFileName(std::string_view name) {
  const std::string text(name);
  if (platform::HasDrivePrefix(text)) return text;
  const std::string upper = platform::AnsiUpperCase(text);
  const size_t model = upper.find("{MODEL}");
  if (model != std::string::npos) {
    std::string folder = DogModelDir();
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    // The character behind "{MODEL}" is the separator the folder already ends in.
    const size_t rest = model + 7 + 1;
    const std::string inside = rest < text.size() ? text.substr(rest) : std::string();
    // A name that climbs out of the model folder is no picture of it.
    if (!DogNameStaysInside(inside)) return std::string();
    return folder + inside;
  }
  return FolderOf(Dog.Base[1].FileName) + text;
}

// width and height are set only once a picture is loaded. A missing one sets `drawn` alone, and an
// invisible one or no view leaves all three as they were.
void DogOutBitmap(const std::string& fileName, bool visible, int32_t& width, int32_t& height, bool noScale,
                  bool transparent, int32_t transparentColour, double scale, double x, double y,
                  TDogPixelRect& drawn) {
  if (!visible) return;
  TKGRView* view = GR();
  if (!view) return;
  TKGRView& v = *view;
  const int32_t px = v.WorldToPixelX(x), py = v.WorldToPixelY(y);
  platform::TBitmap picture;
  if (!Load(picture, fileName)) {
    if (DogDrawingOn() && !(DogOut.ShellFlag == 1 && DogOut.ShellOnly)) Placeholder(v, px, py);
    drawn = {px, py, px + kPlaceholder, py + kPlaceholder};
    return;
  }
  width = picture.Width();
  height = picture.Height();
  MakeTransparent(picture, transparent, transparentColour);
  double s = scale * v.scaleX;
  // Without noScale the size follows the zoom through scaleX; with it the picture keeps its size
  // in pixels, times 5 in a printer view.
  if (noScale) s = v.IsPrinterView() ? scale * 5.0 : scale;
  // s divides the crop bounds below, so zero or a value that is not finite must stop here.
  if (s == 0 || !std::isfinite(s)) return;
  const int32_t w = static_cast<int32_t>(std::lround(width * s)), h = static_cast<int32_t>(std::lround(height * s));
  if (DogOut.ShellFlag == 1) {
    double wx, wy;
    // The far corner is taken back from the rounded pixel size, so the shell gets drawing units in
    // the noScale case too.
    v.PixelToWorld(px + w, py + h, wx, wy);
    DogPointShell(x, y);
    DogPointShell(wx, wy);
    if (DogOut.ShellOnly) return;
  }
  if (!DogDrawingOn()) return;
  int32_t left, top, right, bottom;
  v.GetViewportRect(left, top, right, bottom);
  int32_t cx1, cy1, cx2, cy2;
  if (v.quarterTurn) {
    // The view turns the picture as it draws it: crop where it lands on the page, then take the
    // plain rectangle that turns onto the kept part. Pixel (x, y) lands at
    // (bx + y - by, by + bx - x), so columns [x1, x2) become rows (by + bx - x2, by + bx - x1].
    const int32_t bx = v.WorldToPixelX(v.pivotX), by = v.WorldToPixelY(v.pivotY);
    // Width and height change places. With bx = by = 100, px = 120, py = 130, w = 40 and h = 20
    // the picture lands at x 130 to 150 and y 41 to 81. If the viewport starts at y 51, the lines
    // below give cx1 = 200 - 81 + 1 = 120 and cx2 = 200 - 51 + 1 = 150: the last ten columns are
    // cut off.
    const int32_t tx = bx + py - by, ty = by + bx - (px + w) + 1;
    const int32_t tx1 = std::max(tx, left), ty1 = std::max(ty, top);
    const int32_t tx2 = std::min(tx + h, right), ty2 = std::min(ty + w, bottom);
    if (tx2 < tx1 || ty2 < ty1) return;
    drawn = {tx1, ty1, tx2, ty2};
    if (tx2 == tx1 || ty2 == ty1) {
      v.PixelFillRectIndex(tx1, ty1, tx1, ty1, 0);
      return;
    }
    cx1 = by + bx - ty2 + 1;
    cx2 = by + bx - ty1 + 1;
    cy1 = tx1 - bx + by;
    cy2 = tx2 - bx + by;
  } else {
    cx1 = std::max(px, left);
    cy1 = std::max(py, top);
    cx2 = std::min(px + w, right);
    cy2 = std::min(py + h, bottom);
    if (cx2 < cx1 || cy2 < cy1) return;
    drawn = {cx1, cy1, cx2, cy2};
    // A side is 0 when the scaled picture rounds to nothing (a width of 0.4 pixels) or just
    // touches the viewport's edge; this case ends before a part bitmap with a zero side is made.
    if (cx2 == cx1 || cy2 == cy1) {
      v.PixelFillRectIndex(cx1, cy1, cx1, cy1, 0);
      return;
    }
  }
  // Only the visible part is scaled: its source rectangle in picture pixels.
  const platform::TRect src{static_cast<int>((cx1 - px) / s), static_cast<int>((cy1 - py) / s),
                            static_cast<int>(std::ceil((cx2 - px) / s)), static_cast<int>(std::ceil((cy2 - py) / s))};
  // The source start was cut down and its end rounded up, so picture pixels partly in view are
  // copied too: with s = 2 and px = 10, columns 13 to 19 need source columns 1 to 5.
  platform::TBitmap part(cx2 - cx1, cy2 - cy1);
  part.Canvas().CopyRect({0, 0, cx2 - cx1, cy2 - cy1}, picture, src);
  // The automatic colour must come from the whole picture, where it was set above; the corner
  // pixel of a cropped part can have another colour.
  MakeTransparent(part, transparent, transparentColour == kAutoTransparent ? static_cast<int32_t>(picture.TransparentColor())
                                                                          : transparentColour);
  v.DrawBitmap(part, cx1, cy1);
}

// Needs no view: one picture pixel counts as Scale drawing units, so 200 x 100 pixels at 0.5 give
// 100 x 50. On false, width and height are not touched.
bool DogBitmapExtent(const TDogBitmap& record, double& width, double& height) {
  if (!record.Visible) return false;
  platform::TBitmap picture;
  if (!Load(picture, DogBitmapFileName(record.FileName.View()))) return false;
  const double scale = Real48Decode(record.Scale);
  width = picture.Width() * scale;
  height = picture.Height() * scale;
  return true;
}

}  // namespace kv
