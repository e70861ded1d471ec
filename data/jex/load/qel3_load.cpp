// Part of libQel3.so only: the run-time's version is read from its resource as it loads.
#include "data/jex/version_texts.h"

namespace {

__attribute__((constructor(500))) void ReadVersionOnLoad() {
  try {
    kv::jex::RunTimeVersion();
  } catch (...) {
  }
}

}  // namespace
