#pragma once
// TWMFBITMAP: the back buffer of a drawing surface. A bitmap of the window's size; the
// surface paints the window from it.
#include <cstdint>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv {

class TWMFBITMAP {
 public:
  TWMFBITMAP();
  virtual ~TWMFBITMAP();

  // Starts recording into a metafile written to `fileName`, or with an empty name ends a
  // recording. False on any failure.
  virtual bool SwitchToMetafile(const std::string& fileName, std::int32_t height, std::int32_t width);

  platform::TCanvas& GetCanvas();
  void SetHeight(std::int32_t h);
  void SetWidth(std::int32_t w);
  // What the surface paints.
  const platform::TBitmap& GetGraphic() const { return bitmap; }
  platform::TBitmap& Bitmap() { return bitmap; }
  void SaveRecording();
  void SaveViewState(std::int32_t height, std::int32_t width, std::uint8_t alignment);
  void GetViewState(std::int32_t& height, std::int32_t& width, std::uint8_t& alignment) const;

  std::int32_t keptViewHeight = 0, keptViewWidth = 0;
  std::uint8_t keptViewAlignment = 0;
  platform::TCanvas* recordingCanvas = nullptr;
  platform::TBitmap bitmap;
  std::string fileName;
  bool keepSize = false;
  bool recording = false;
  bool monochrome = false;
};

}  // namespace kv
