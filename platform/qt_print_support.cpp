// The print-support module, found as the editor module is and loaded when the first printer
// is asked for.
#include <string>

#include "platform/application.h"
#include "platform/print_support.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"
#include "platform/system_module.h"

namespace kv::platform {

namespace {

constexpr const char* kModuleFile = "libkv_printsupport.so";

}  // namespace

const TPrintSupportModule& PrintSupportModule() {
  static const TPrintSupportModule* const module =
      LoadOwnModule<TPrintSupportModule>(kModuleFile, reinterpret_cast<const void*>(&PrintSupportModule), kPrintSupportModuleEntry, "print-support", "Printer");
  return *module;
}

const TPrintSupportHost& PrintSupportHost() {
  static const TPrintSupportHost host{
      &EnsureApplication,
      &EnsureFontDatabase,
      [](TNativeWindow* dialog) { OwnByMainForm(*ToQt(dialog)); },
  };
  return host;
}

}  // namespace kv::platform
