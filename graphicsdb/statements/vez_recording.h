#pragma once
// The XML graphics base of a run, and program-text recording into it: while a program works
// on an XML graphics base (".sgb") outside the CAD editor, each drawing statement (and each
// KGR statement) appends its program text to the current segment's command list, so that
// the base can be rebuilt from that text.
#include <memory>
#include <string>
#include <string_view>

#include "graphicsdb/xml/xml_base.h"

namespace kv {

struct TDogXmlSession {
  std::unique_ptr<tXMLBase> Base;
  bool Recording = false;  // on: an XML base outside the editor, not being rebuilt
};
extern TDogXmlSession DogXml;

// An XML base is loaded.
bool DogXmlBaseActive();
// Its current segment data, null when none.
tXBSegmentData* DogXmlSegment();
// Recording is on but no XML base is loaded: the drawing statements do nothing at all.
bool DogRecordingBlocked();
// Recording on or off; KGR's statements record through the same line.
void DogSetRecording(bool on);
// One line onto the segment's command list; the base is changed (AddCommand).
void DogAddCommand(tXBSegmentData& segment, std::string_view line);
// AddCommand on the current segment data while recording.
void DogRecordText(std::string_view line);

// A new XML base as the graphics base makes one: ten empty font entries numbered 1..10.
std::unique_ptr<tXMLBase> DogNewXmlBase(std::string_view fileName);
// Saves the base when it is modified. A failure is reported as a run-time error of the VEZ
// module and the base stays modified; false then.
bool DogXmlSave();
// Saved when modified, then freed with its current segment data.
void DogXmlRelease();

}  // namespace kv
