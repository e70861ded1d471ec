#pragma once
// TWMFBITMAP: the back buffer of a drawing surface. A bitmap of the window's size; the
// surface paints the window from it. On request it records into an enhanced metafile
// instead, written to a file when the recording ends.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/metafile_canvas.h"

namespace kv {

// The picture a back buffer shows: its metafile while recording, else its bitmap.
struct TBufferGraphic {
  const platform::TBitmap* bitmap = nullptr;
  const platform::TMetafile* metafile = nullptr;
  // At the canvas's origin; a metafile is played over what the canvas holds.
  void Draw(platform::TCanvas& canvas) const;
};

class TWMFBITMAP {
 public:
  TWMFBITMAP();
  virtual ~TWMFBITMAP();

  // Starts recording into a metafile written to `fileName`, or with an empty name ends a
  // recording. A recording still running is written to its own file first. False on any
  // failure (a file that cannot be written).
  virtual bool SwitchToMetafile(const std::string& fileName, std::int32_t height, std::int32_t width);

  // The recording canvas while recording (made again over the recorded content when it was
  // freed), else the bitmap's.
  platform::TCanvas& GetCanvas();
  void SetHeight(std::int32_t h);
  void SetWidth(std::int32_t w);
  // What the surface paints.
  TBufferGraphic GetGraphic() const;
  platform::TBitmap& Bitmap() { return bitmap; }
  platform::TMetafile& Metafile() { return *metafile; }
  // While recording: the recording canvas is freed and the metafile written to the file
  // name (nothing is written without one). False when writing fails.
  bool SaveRecording();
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

 private:
  void FreeRecordingCanvas();
  std::unique_ptr<platform::TMetafile> metafile;
  std::unique_ptr<platform::TMetafileCanvas> recorder;  // behind recordingCanvas
};

}  // namespace kv
