#pragma once
// Program-text recording: while a program works on an XML graphics base (".sgb") outside the
// CAD editor, each drawing statement appends its program text to the current segment's
// command list, so that the base can be rebuilt from that text.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TDogRecorder {
  bool Recording = false;  // on: an XML base outside the editor, not being rebuilt
  bool XmlLoaded = false;  // an XML base is loaded
  // The current segment data's command list (null: no segment data) and the mark of the
  // base's change.
  std::vector<std::string>* Commands = nullptr;
  void (*Changed)() = nullptr;
};
extern TDogRecorder DogRecorder;

// Recording is on but no XML base is loaded: the drawing statements do nothing at all.
bool DogRecordingBlocked();
// Appends one line while recording and segment data exists (AddCommand).
void DogRecordText(std::string_view line);

}  // namespace kv
