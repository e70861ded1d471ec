/*
 * Turns a stored blob into a bitmap and paints it in a control. SketchPicture takes off the zip
 * layer first and then picks the decoder from the bytes themselves; the view keeps the result in
 * picture_ and scales it anew at each Paint.
 */
#include "planning/dialogs/sketch.h"

#include <algorithm>

#include "platform/colors.h"
#include "platform/wmf_picture.h"
#include "platform/zip_archive.h"

namespace kv::planning {

std::optional<platform::TBitmap> SketchPicture(const std::string& blob, bool zipped) {
  if (blob.empty()) return std::nullopt;
  std::string bytes = blob;
  if (zipped) {
    const auto entries = platform::ZipEntries(blob);
    if (!entries || entries->empty()) return std::nullopt;
    bytes = entries->front().bytes;
  }
  // A Windows metafile is drawn into a bitmap, as the picture boxes show one.
  if (platform::LooksLikeWindowsMetafile(bytes)) return platform::WindowsMetafilePicture(bytes);
  platform::TBitmap picture;
  if (!picture.LoadFromBytes(bytes) || picture.Empty()) return std::nullopt;
  return picture;
}

TSketchView::TSketchView() {
  SetColor(platform::ColorToRGB(platform::clBtnFace));
  SetOpaque(true);
}

void TSketchView::SetPicture(std::optional<platform::TBitmap> picture) {
  picture_ = std::move(picture);
  Invalidate();
}

void TSketchView::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {Color(), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  if (picture_ && picture_->Width() > 0 && picture_->Height() > 0) {
    // The 1.0 keeps small pictures at their own size. A 200 by 100 picture in a 104 by 54 view
    // gets scale 0.5 and is drawn 100 by 50 at (2, 2).
    const double scale = std::min({1.0, static_cast<double>(Width() - 4) / picture_->Width(),
                                  static_cast<double>(Height() - 4) / picture_->Height()});
    // Without the floor of 1, a very thin picture would truncate to a zero side.
    const int w = std::max(1, static_cast<int>(picture_->Width() * scale)),
              h = std::max(1, static_cast<int>(picture_->Height() * scale));
    const int x = (Width() - w) / 2, y = (Height() - h) / 2;
    c.StretchDraw({x, y, x + w, y + h}, *picture_);
  }
  c.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  // A solid brush here would fill the frame's rectangle over the picture.
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Rectangle(0, 0, Width(), Height());
}

}  // namespace kv::planning
