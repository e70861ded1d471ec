#include "graphics/wmf_bitmap.h"

namespace kv {

TWMFBITMAP::TWMFBITMAP() = default;
TWMFBITMAP::~TWMFBITMAP() = default;

// No metafile recorder exists on this platform yet: a recording cannot start, and the
// buffer stays a bitmap. Ending a recording (empty name) always succeeds.
bool TWMFBITMAP::SwitchToMetafile(const std::string& name, std::int32_t, std::int32_t) {
  keepSize = false;
  if (!name.empty()) return false;
  SaveRecording();
  recordingCanvas = nullptr;
  recording = false;
  monochrome = false;
  return true;
}

platform::TCanvas& TWMFBITMAP::GetCanvas() {
  if (recording && recordingCanvas) return *recordingCanvas;
  return bitmap.Canvas();
}

void TWMFBITMAP::SetHeight(std::int32_t h) {
  if (!recording) bitmap.SetHeight(h);
}

void TWMFBITMAP::SetWidth(std::int32_t w) {
  if (!recording) bitmap.SetWidth(w);
}

void TWMFBITMAP::SaveRecording() {
  // Only a recording is written; there is none without a recorder.
}

void TWMFBITMAP::SaveViewState(std::int32_t height, std::int32_t width, std::uint8_t alignment) {
  keptViewHeight = height;
  keptViewWidth = width;
  keptViewAlignment = alignment;
}

void TWMFBITMAP::GetViewState(std::int32_t& height, std::int32_t& width, std::uint8_t& alignment) const {
  height = keptViewHeight;
  width = keptViewWidth;
  alignment = keptViewAlignment;
}

}  // namespace kv
