#pragma once
// The editor's command line: "model=F" opens a program as a model page, "base=F" (or a bare
// file name) a drawing, "segm=S" a segment of the last drawing, "print" prints and exits.
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

// One entry: a program (ModelFile set) or a drawing (BaseFile, optionally a segment).
struct tParam {
  std::string ModelFile, BaseFile, SegmentName;
  bool operator==(const tParam&) const = default;
};

struct TKcadCommandLine {
  std::vector<tParam> Entries;
  bool PrintAndExit = false;
};

// Words separated by blanks; a double quote toggles quoting and is dropped, and a closing
// quote followed by anything but a blank ends the word there.
std::vector<std::string> KcadSplitCommandLine(std::string_view text);

// Step 1 of processing: the words as entries.
TKcadCommandLine KcadParseCommandLine(const std::vector<std::string>& words);

// ".S" appended unless the name ends in ".s" (any case), made absolute.
std::string KcadModelFileName(std::string_view name);
// ".dog" appended unless the name ends in ".dog" (any case), made absolute.
std::string KcadBaseFileName(std::string_view name);
// A segment path begins with "\" ("\" when empty).
std::string KcadSegmentPath(std::string_view segment);
// The name a page's segment is found by: the last part of the path, or for the root the
// upper-cased file name without extension.
std::string KcadSegmentLookupName(std::string_view segmentPath, std::string_view baseFile);

}  // namespace kv::cad
