// A Jet file from the input opened through mdbtools and every table read: an orderly error
// or rows, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

#include "fuzz/fuzz_folder.h"
#include "platform/database.h"

namespace {
namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("jet");
  const std::string file = folder.path + "/f.mdb";
  kvfuzz::WriteInput(file, data, size);
  try {
    auto c = kv::platform::db::NewJetConnection(file);
    c->Open();
    for (const std::string& t : c->TableNames()) c->Query("SELECT * FROM " + c->QuoteIdentifier(t));
  } catch (const kv::platform::db::TDbError&) {
  }
  return 0;
}
