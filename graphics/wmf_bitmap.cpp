/*
 * Keeps two drawing targets, a bitmap and a metafile, and lets the recording flag choose between
 * them for drawing, sizing and showing. SwitchToMetafile starts and ends a recording, and
 * GetCanvas makes the recorder again when it is needed. The recorder draws into the metafile, so
 * it is freed before the metafile is saved, cleared or replaced.
 */
#include "graphics/wmf_bitmap.h"

namespace kv {

void TBufferGraphic::Draw(platform::TCanvas& canvas) const {
  if (metafile)
    metafile->Play(canvas);
  else if (bitmap)
    canvas.Draw(0, 0, *bitmap);
}

// The result points into this object. Fetch it again after SwitchToMetafile, which can replace the
// metafile.
TBufferGraphic TWMFBITMAP::GetGraphic() const {
  if (recording) return {nullptr, metafile.get()};
  return {&bitmap, nullptr};
}

TWMFBITMAP::TWMFBITMAP() : metafile(std::make_unique<platform::TMetafile>()) {}

// Frees the canvas only; a running recording reaches its file through SaveRecording or
// SwitchToMetafile.
TWMFBITMAP::~TWMFBITMAP() { FreeRecordingCanvas(); }

void TWMFBITMAP::FreeRecordingCanvas() {
  recorder.reset();
  recordingCanvas = nullptr;
}

bool TWMFBITMAP::SwitchToMetafile(const std::string& name, std::int32_t height, std::int32_t width) {
  keepSize = false;
  if (!name.empty()) {
    FreeRecordingCanvas();
    if (recording) {
      const bool saved = SaveRecording();
      metafile = std::make_unique<platform::TMetafile>();
      if (!saved) return false;
    }
    metafile->Clear();
    metafile->SetEnhanced(true);
    recording = true;
    metafile->SetHeight(height);
    metafile->SetWidth(width);
    recorder = std::make_unique<platform::TMetafileCanvas>(*metafile);
    recordingCanvas = recorder.get();
    fileName = name;
    monochrome = true;
    return true;
  }
  FreeRecordingCanvas();
  // Saving comes before Clear, which would empty the picture. Recording ends even if the write
  // fails; only the result tells.
  const bool saved = SaveRecording();
  metafile->Clear();
  recording = false;
  monochrome = false;
  return saved;
}

platform::TCanvas& TWMFBITMAP::GetCanvas() {
  if (!recording) return bitmap.Canvas();
  if (!recorder) {
    // Drawing goes on after what was recorded.
    recorder = std::make_unique<platform::TMetafileCanvas>(*metafile);
    recordingCanvas = recorder.get();
  }
  return *recordingCanvas;
}

void TWMFBITMAP::SetHeight(std::int32_t h) {
  // Ignored while recording, where the size is the one given to SwitchToMetafile.
  if (!recording) bitmap.SetHeight(h);
}

void TWMFBITMAP::SetWidth(std::int32_t w) {
  if (!recording) bitmap.SetWidth(w);
}

bool TWMFBITMAP::SaveRecording() {
  if (!recording) return true;
  // The recording flag stays set, so the next GetCanvas continues on the same metafile.
  FreeRecordingCanvas();
  if (fileName.empty()) return true;
  return metafile->SaveToFile(fileName);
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
