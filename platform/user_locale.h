#pragma once
// Number conventions of the user's locale (the environment's LC_NUMERIC), as 1251 text.
#include <string>

namespace kv::platform {

// The thousands separator of the user's locale; empty for the C locale or one without.
std::string UserThousandsSeparator();

}  // namespace kv::platform
