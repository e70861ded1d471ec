#pragma once
// Switching the run's graphics base to another file: NEWBASE, OLDBASE and COMPRDOG, and the
// XML graphics base (".sgb") with its scratch ".dog" base, into which the current segment's
// program text is compiled and run.
//
// A segment's program comes from the file, so it is checked before it runs: statements that
// reach outside the drawing (outside library calls, external commands, writing files,
// starting or calling modules other than KGR, GPS and VEZ, and the VEZ statements that open,
// write or export files) are refused, and such a segment is not run.
#include <string>
#include <string_view>
#include <vector>

#include "graphicsdb/xml/xml_base.h"

namespace kv {

// Operand n (1 the first) as a base file name: error 73 unless it is a string with a file
// part. `xml` tells an ".sgb" name outside the CAD editor (kept as it is); any other name gets
// the extension ".dog".
bool DogReadBaseFileName(int n, std::string& name, bool& xml);

// OpenOldBase: false when a run-time error was pending (nothing done) or when the base could
// not be opened (a new empty base is open instead). The root is the working segment and the
// position is at its end afterwards.
bool DogOpenOldBase(const std::string& name, bool xml);
void DogNewBase(const std::string& name, bool xml);

// The scratch base emptied and positioned at the root's end; false without an XML base.
bool DogXmlResetScratch();
// Compiles the segment's program into the scratch base and runs it (recording off).
bool DogXmlLoadSegment(tXBSegmentData& segment);

// The subroutine text of a segment's program (its parameter block left out); false for a
// "{$DEFVAR}" without "{$ENDDEF}".
bool DogSegmentSubroutine(const std::vector<std::string>& program, std::vector<std::string>& text);
// Translates the text under the module name "dog" into the object file; false with the
// refusal's or translator's message in `why` when it has errors or reaches outside the drawing.
bool DogTranslateSegment(const std::vector<std::string>& text, const std::string& objectFile, std::string& why);

}  // namespace kv
