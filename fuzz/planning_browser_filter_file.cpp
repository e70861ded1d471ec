// Filter files (".xft") from outside bytes, loaded into a browser frame's filter over a fixed
// metadata root: a file loads or is refused with the reader's error, and the condition the
// filter then gives holds every value as a bound parameter, none in its text.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "planning/browser/obj_filter.h"
#include "planning/browser/obj_list.h"
#include "fuzz/planning_metadata_root.h"
#include "planning/metadata/methadata.h"
#include "platform/xml_document.h"

namespace {

size_t Placeholders(const std::string& text) {
  size_t n = 0;
  for (size_t at = text.find(":F"); at != std::string::npos; at = text.find(":F", at + 2)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("filter");
  static kv::planning::TObjList* frame = [] {
    kv::planning::BrowserSettings().Methadata = &kvfuzz::PlanningRoot();
    kv::planning::BrowserSettings().ClassList = kvfuzz::PlanningRoot().Classes;
    return new kv::planning::TObjList;
  }();
  const std::string file = folder.path + "/filter.xft";
  if (!kvfuzz::WriteInput(file, data, size)) return 0;
  kv::planning::TTPFilter& filter = *frame->Filter;
  filter.Reset();
  try {
    filter.LoadFromFile(file);
  } catch (const std::exception&) {
    return 0;
  }
  const kv::planning::TFilterSQL sql = filter.GetSQL();
  if (sql.Text.find('\'') != std::string::npos || sql.Text.find(';') != std::string::npos) std::abort();
  if (Placeholders(sql.Text) != sql.Params.size()) std::abort();
  return 0;
}
