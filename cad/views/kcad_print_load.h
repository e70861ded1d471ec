#pragma once
// A drawing of the project made into a print base: its program run once, with a header that
// loads the drawing systems and keeps the run-time's messages quiet, into a base file of its
// own, whose shell then holds the drawing's extents.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphicsdb/format/dog_records.h"

namespace kv::cad {

// A font of the project's list, as the print base's font table takes it.
struct TPrintFont {
  std::string name;
  std::int32_t angle = 0;
};
// The font-table record of a print base: slot i the project's font i (its name cut to 12
// characters, the low 16 bits of its angle), the slots past the list empty.
TDogFontTable PrintFontTable(const std::vector<TPrintFont>& fonts);

// The temporary program "KCAD$$$": the header lines, the segment's own lines, its end.
std::vector<std::string> PrintProgramText(const std::vector<std::string>& segmentLines);
// The program translated into the object file "KCAD$$$.OBJ3" of the scratch folder (only the
// object is written); its name without the extension, empty when the text does not translate.
std::string TranslatePrintProgram(const std::vector<std::string>& text, std::vector<std::string>* errors = nullptr);

struct TPrintExtents {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// What loading asks of the run-time; bound to its exports by name, tests put their own.
struct TPrintSegmentLoader {
  std::function<bool(const std::string& file)> OpenBase;  // the print base opened (made when new)
  std::function<void(const TDogFontTable&)> SetFontTable;  // the project's fonts for its texts
  std::function<void()> ClearSegment;                     // its segment 0 emptied
  std::function<void()> ClearGeometry;                    // the editor's geometry tables back to their reserved entries
  std::function<std::int32_t(const std::string& objectName)> CallSub;
  std::function<TPrintExtents()> MeasureExtents;          // what was drawn
  std::function<void(const TPrintExtents&)> StoreShell;   // as the print base's shell
  std::function<void(bool locked)> LockPreview;
};
TPrintSegmentLoader RunTimeSegmentLoader();

// The segment's program run into the print base `baseName` ("prn<N>", or "noname" for
// browsing, whose shell is left alone); the extents drawn, or nothing when the base could not
// be opened or the program does not translate.
bool LoadSegmentToBase(const std::vector<std::string>& segmentLines, const std::string& baseName,
                       TPrintSegmentLoader& loader, TPrintExtents* extents = nullptr,
                       const std::vector<TPrintFont>& fonts = {});

}  // namespace kv::cad
