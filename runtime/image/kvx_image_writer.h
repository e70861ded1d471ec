#pragma once
// Writes compiled program (.KVX) and library (.KVL) images:
//
//   0    "KX", version (181..183), header size, highest resource index
//   11   module name: counted text (183) or 13-byte short text (181, 182)
//        337 reserved bytes (zeros)
//        with a screen size: width, height; for 182/183 the runtime name and header text
//   header size: the resource index, sorted as the reader sorts it
//        kind, name (counted or short), time stamp, one byte, data size, data offset
//   then the resources' data, each at its offset
//
// Without a screen size the header size is 352 and the index starts there, over the tail
// of the reserved bytes, which no reader interprets.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

class KvxImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TKvxImageResource {
  uint8_t Kind = 0;  // 99 code, 1 picture, 50 class model
  std::string Name;  // Windows-1251; code names get ".OBJ3" when they have no extension
  std::string Data;
  int32_t TimeStamp = 0;
};

struct TKvxImageContent {
  uint8_t Version = 183;
  std::string ModuleName;  // with or without extension
  std::optional<std::pair<int32_t, int32_t>> Screen;
  std::string RuntimeName = "QEL";
  std::string HeaderText;
  std::vector<TKvxImageResource> Resources;
};

// The image bytes; throws KvxImageError when the content cannot be written (a version outside
// 181..183, a name too long for the short form, an image past 2 GB).
std::string WriteKvxImage(const TKvxImageContent& content);

}  // namespace kv
