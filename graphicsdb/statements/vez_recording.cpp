/*
 * Holds the run's single XML graphics base with its recording switch, and appends program lines to
 * the base's current segment. A line is kept only while recording is on, a base is loaded and a
 * segment is current; otherwise it is dropped without an error. An added line marks its segment as
 * changed, and release tries to save a modified base before freeing it.
 */
#include "graphicsdb/statements/vez_recording.h"

#include <exception>
#include <vector>

#include "graphics/kgr_module.h"
#include "graphicsdb/statements/vez_module.h"
#include "runtime/vm/error_reports.h"

namespace kv {

TDogXmlSession DogXml;

namespace {

constexpr int kSaveFailed = 1;

void RecordKgrText(std::string_view text) { DogRecordText(text); }

}  // namespace

bool DogXmlBaseActive() { return DogXml.Base != nullptr; }

tXBSegmentData* DogXmlSegment() { return DogXml.Base ? DogXml.Base->CurrentSegment() : nullptr; }

bool DogRecordingBlocked() { return DogXml.Recording && !DogXml.Base; }

void DogSetRecording(bool on) {
  DogXml.Recording = on;
  // KGR statements reach the same recorder through this hook, which is null while recording is
  // off.
  KgrRecordProc = on ? RecordKgrText : nullptr;
}

void DogAddCommand(tXBSegmentData& segment, std::string_view line) {
  segment.ProgramLines().emplace_back(line);
  segment.MarkChanged();
}

void DogRecordText(std::string_view line) {
  if (!DogXml.Recording) return;
  if (tXBSegmentData* segment = DogXmlSegment()) DogAddCommand(*segment, line);
}

std::unique_ptr<tXMLBase> DogNewXmlBase(std::string_view fileName) {
  std::vector<tXBKavroFont> fonts;
  for (int32_t n = 1; n <= 10; ++n) fonts.push_back({n, "", 0});
  return std::make_unique<tXMLBase>(fileName, nullptr, nullptr, std::move(fonts));
}

bool DogXmlSave() {
  if (!DogXml.Base || !DogXml.Base->Modified()) return true;
  try {
    DogXml.Base->SaveToFile();
    return true;
  } catch (const std::exception& e) {
    ErrorContext = std::string(" : ") + e.what();
  } catch (...) {
  }
  QelReportError(kVezModuleIndex, kSaveFailed);
  return false;
}

void DogXmlRelease() {
  if (!DogXml.Base) return;
  DogXmlSave();
  DogXml.Base->SetCurrentSegment(nullptr);
  DogXml.Base.reset();
}

}  // namespace kv
