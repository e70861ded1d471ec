#pragma once
// The sketch of a typical object: the blob of its DOC_OBJ row "PICTURE", a zip archive whose
// first entry is the picture when ISZIPPED is 1 (unpacked in memory), a bitmap (BMP, PNG) or a
// Windows metafile, shown centred and shrunk to fit when larger, keeping its proportions.
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::planning {

// The picture of the bytes; nothing when they are empty or no picture decodes from them.
std::optional<platform::TBitmap> SketchPicture(const std::string& blob, bool zipped);

class TSketchView : public platform::TCanvasControl {
 public:
  TSketchView();
  void SetPicture(std::optional<platform::TBitmap> picture);
  bool HasPicture() const { return picture_.has_value(); }
  const platform::TBitmap* Picture() const { return picture_ ? &*picture_ : nullptr; }

 protected:
  void Paint() override;

 private:
  std::optional<platform::TBitmap> picture_;
};

}  // namespace kv::planning
