// Host binding, paths and forms of the exported API.
#include <cstring>
#include <string>

#include "core/library_folder.h"
#include "core/stream.h"
#include "platform/ansi_text.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "runtime/api/api.h"
#include "runtime/api/api_exports.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {
namespace {

// A picture resource is a whole BMP file; the bitmap reads it back from a scratch copy.
class TBitmapSink final : public TStreamLoadable {
 public:
  explicit TBitmapSink(platform::TBitmap& bitmap) : bitmap_(bitmap) {}
  bool LoadFromStream(TStream& stream) override {
    char header[14];
    if (stream.Remaining() < static_cast<int64_t>(sizeof header) || stream.Read(header, sizeof header) != sizeof header ||
        header[0] != 'B' || header[1] != 'M')
      return false;
    uint32_t size = 0;
    std::memcpy(&size, header + 2, sizeof size);
    // The size from the file is checked against what the resource can hold.
    if (size < sizeof header || static_cast<int64_t>(size - sizeof header) > stream.Remaining()) return false;
    std::string bytes(header, sizeof header);
    bytes.resize(size);
    if (stream.Read(bytes.data() + sizeof header, size - sizeof header) != size - sizeof header) return false;
    const std::filesystem::path file = platform::ScratchPath("KVPICTURE.BMP");
    {
      TFileStream out(file.string(), TFileStream::Mode::Create);
      if (out.Write(bytes.data(), bytes.size()) != bytes.size()) return false;
    }
    const bool ok = bitmap_.LoadFromFile(file.string());
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return ok;
  }

 private:
  platform::TBitmap& bitmap_;
};

}  // namespace

void AssignLongStr(PLongStr* target, std::string_view text) {
  if (!target) return;
  PLongStr s = LongStrNew(text);
  LongStrRelease(*target);
  *target = s;
}

}  // namespace kv

using namespace kv;

KV_EXPORT void Call_KAVRO(void* window, uint8_t mode) {
  HostWindow = window;
  Embedded = mode ^ 1;
}

KV_EXPORT void* GetHandle() { return HostWindow; }

KV_EXPORT void KV_Path(PLongStr* path) {
  try {
    AssignLongStr(path, WithTrailingDelimiter(platform::ModuleFolder()));
  } catch (...) {
  }
}

KV_EXPORT void KV_idePath(PLongStr* path) {
  try {
    AssignLongStr(path, GetKavroIDEPath());
  } catch (...) {
  }
}

KV_EXPORT void KV_SetMainForm(void* form) {
  try {
    platform::SetMainForm(static_cast<platform::TForm*>(form));
  } catch (...) {
  }
}

KV_EXPORT void KV_SetFocus() {
  try {
    if (Console().DisplayExists()) Console().FocusDisp();
  } catch (...) {
  }
}

KV_EXPORT void KV_OpenBMP(PLongStr fileName, void* bitmap) {
  if (!bitmap) return;
  try {
    auto& target = *static_cast<platform::TBitmap*>(bitmap);
    const std::string name = platform::AnsiUpperCase(LongStrView(fileName));
    TBitmapSink sink(target);
    if (Program && Program->LoadPicture(name, sink)) return;
    const std::string file(LongStrView(fileName));
    if (platform::FileExists(file)) target.LoadFromFile(platform::NativePath(file));
  } catch (...) {
  }
}
