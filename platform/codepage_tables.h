#pragma once

namespace kv::platform::detail {

// Unicode code points of bytes 0x80..0xFF; 0 where the code page has no character.
extern const char16_t kCp1251High[128];
extern const char16_t kCp866High[128];

}  // namespace kv::platform::detail
