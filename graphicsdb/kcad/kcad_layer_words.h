#pragma once
// A layer record as the editor's addLayerToKcad takes it by value: 24 four-byte words, 95
// bytes used. The editor's export and the base's call share this one type, so the call goes
// through a pointer of the export's own type.
#include <cstdint>

struct TKcadLayerWords {
  uint8_t Bytes[96];
};
