#include "graphicsdb/statements/vez_recording.h"

namespace kv {

TDogRecorder DogRecorder;

bool DogRecordingBlocked() { return DogRecorder.Recording && !DogRecorder.XmlLoaded; }

void DogRecordText(std::string_view line) {
  if (!DogRecorder.Recording || !DogRecorder.Commands) return;
  DogRecorder.Commands->emplace_back(line);
  if (DogRecorder.Changed) DogRecorder.Changed();
}

}  // namespace kv
