// XML graphics bases from outside bytes. Whatever the file holds, reading either gives a base
// or raises the reader's error; a base read is written, and what was written reads back and
// is written again the same way.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "graphicsdb/xml/xml_base.h"
#include "platform/scratch_folder.h"

namespace {

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Entries of one number in another order would be swapped on every reading.
bool FontsOrderedForGood(const kv::tXMLBase& base) {
  for (int32_t i = 0; i + 1 < base.FontCount(); ++i) {
    kv::tXBKavroFont a, b;
    base.GetFont(i, a);
    base.GetFont(i + 1, b);
    if (a.Number == b.Number && (a.Name != b.Name || a.Angle != b.Angle)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string in = kv::platform::ScratchPath("fuzz_in.sgb").string();
  static const std::string out = kv::platform::ScratchPath("fuzz_out.sgb").string();
  kvfuzz::WriteInput(in, data, size);
  std::unique_ptr<kv::tXMLBase> base;
  try {
    base = kv::tXMLBase::CreateFromFile(in, nullptr, nullptr);
  } catch (const kv::eXMLBaseException&) {
    return 0;
  }
  bool renamed = false;
  base->SaveAs(out, renamed);
  const std::string once = ReadBytes(out);
  auto again = kv::tXMLBase::CreateFromFile(out, nullptr, nullptr);
  if (again->SegmentCount() != base->SegmentCount() || again->FontCount() != base->FontCount() ||
      again->BlockHigh() != base->BlockHigh() || again->Modified())
    std::abort();
  again->SaveToFile();
  const std::string twice = ReadBytes(out);
  if (FontsOrderedForGood(*again) ? twice != once : twice.size() != once.size()) std::abort();
  return 0;
}
