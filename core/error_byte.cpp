#include "core/error_byte.h"

namespace kv {

uint8_t ErrorByte = 0;

}  // namespace kv
