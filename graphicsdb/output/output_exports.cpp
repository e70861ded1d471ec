// The output layer's exports for the editor: the shell and the text width.
#include <string>

#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/output/dog_output.h"
#include "platform/codepage.h"

// Widens the same Dog.Shell that the output layer gathers into, so the editor's points and drawn
// geometry end up in one box.
KV_EXPORT void PointShell(kv::Real48 x, kv::Real48 y) { kv::DogPointShell(kv::Real48Decode(x), kv::Real48Decode(y)); }

KV_EXPORT void ArcShell(kv::Real48 cx, kv::Real48 cy, kv::Real48 xs, kv::Real48 ys, kv::Real48 xe, kv::Real48 ye,
                        kv::Real48 radius) {
  using kv::Real48Decode;
  kv::DogArcShell(Real48Decode(cx), Real48Decode(cy), Real48Decode(xs), Real48Decode(ys), Real48Decode(xe),
                  Real48Decode(ye), Real48Decode(radius));
}

// Takes zero-terminated UTF-16 and goes through UTF-8 to the program's code page, which
// DogTextWidth expects. A null text counts as empty.
KV_EXPORT double TextWidth(const char16_t* text, uint8_t font, kv::Real48 height) {
  try {
    std::string utf8;
    for (const char16_t* p = text; p && *p; ++p) {
      const char32_t c = *p;
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else if (c < 0x800) {
        // Two-byte form: U+0416 gives 0xD0 and 0x96.
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return kv::DogTextWidth(kv::platform::FromUtf8(utf8), font, kv::Real48Decode(height));
  } catch (...) {
    // An exception must not cross the export boundary, so a failure is reported as width 0.
    return 0;
  }
}
