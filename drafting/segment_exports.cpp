// DecideDogSeg and DogSegmToWMF: the segment choice dialog over a program's structure row.
#include <string>

#include "drafting/ornex_exports.h"
#include "drafting/segment_dialog.h"
#include "drafting/structure_link.h"
#include "platform/paths.h"

namespace kv::drafting {
namespace {

constexpr char kDogName[] = "DogName";
constexpr char kSegName[] = "SegName";
constexpr char kMetafileField[] = "FileWMFName";
// "Выбор граф.БД и сегмента"
constexpr char kChoiceCaption[] = "\xC2\xFB\xE1\xEE\xF0 \xE3\xF0\xE0\xF4.\xC1\xC4 \xE8 \xF1\xE5\xE3\xEC\xE5\xED\xF2\xE0";

// Strips spaces at both ends and leaves other white space alone; a text of nothing but spaces
// becomes empty.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The dialog as both exports show it: the caller's base opened and its segment selected, or
// the file dialog at once. 1 for OK.
int RunChoice(TGetDogSeg& dialog, const std::string& dogName, const std::string& segName) {
  if (platform::FileExists(dogName)) {
    dialog.OpenBase(dogName);
    // The result is ignored on purpose of the flow: for an unknown segment the dialog still opens,
    // with the first node that OpenBase selected.
    if (!segName.empty()) dialog.SelectPath(segName);
  } else if (!dialog.ChooseFile()) {
    return 0;
  }
  return dialog.ShowModal() == 1 ? 1 : 0;
}

// Called after a confirmed choice, so a cancelled dialog leaves the row unchanged. The metafile
// field is written just for a conversion.
void WriteChoice(int32_t structure, int32_t row, const TSegmentChoice& choice) {
  WriteField(structure, row, kDogName, choice.FileName);
  WriteField(structure, row, kSegName, choice.SegmentPath);
  if (choice.Convert) WriteField(structure, row, kMetafileField, choice.MetafileWritten);
}

template <typename F>
int32_t Guarded(F&& f) {
  // Turns an exception into the result 0, so it does not travel into the calling program;
  // unwinding destroys the dialog, which closes it and returns what it borrowed.
  try {
    return f();
  } catch (...) {
    return 0;
  }
}

}  // namespace
}  // namespace kv::drafting

using namespace kv::drafting;

KV_EXPORT int32_t DecideDogSeg(int32_t structure, int32_t row, const char* caption) {
  // Tested before a dialog is built, as the row could be neither read nor written.
  if (!StructureAccessorsBound()) return 0;
  return Guarded([&] {
    // Declared before the dialog, which keeps a reference to it and must be destroyed first.
    TSegmentChoice choice;
    const std::string dogName = Trimmed(ReadField(structure, row, kDogName));
    const std::string segName = Trimmed(ReadField(structure, row, kSegName));
    TGetDogSeg dialog(caption ? caption : "", choice);
    if (!RunChoice(dialog, dogName, segName)) return 0;
    WriteChoice(structure, row, choice);
    return 1;
  });
}

KV_EXPORT int32_t DogSegmToWMF(int32_t structure, int32_t row, const char* metafileName, int32_t quiet,
                               int32_t scale, int32_t, int32_t) {
  if (!StructureAccessorsBound()) return 0;
  return Guarded([&] {
    TSegmentChoice choice;
    choice.Convert = true;
    choice.MetafileName = Trimmed(metafileName ? metafileName : "");
    choice.Scale = scale;
    const std::string dogName = ReadField(structure, row, kDogName);
    const std::string segName = ReadField(structure, row, kSegName);
    TGetDogSeg dialog(kChoiceCaption, choice);
    // The quiet way needs both fields filled and an existing base; otherwise the dialog appears in
    // spite of `quiet`.
    if (quiet != 0 && !dogName.empty() && !segName.empty() && kv::platform::FileExists(Trimmed(dogName))) {
      dialog.OpenBase(Trimmed(dogName));
      // Confirm is called without showing the form. An unknown segment or one with nothing to draw
      // gives 0, and the row stays as it was.
      if (!dialog.SelectPath(Trimmed(segName)) || !dialog.Confirm()) return 0;
    } else if (!RunChoice(dialog, Trimmed(dogName), Trimmed(segName))) {
      return 0;
    }
    WriteChoice(structure, row, choice);
    return 1;
  });
}
