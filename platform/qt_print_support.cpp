// The print-support module, found as the editor module is and loaded when the first printer
// is asked for.
#include <dlfcn.h>

#include <string>

#include "platform/application.h"
#include "platform/print_support.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"
#include "platform/system_module.h"
#include "platform/terminator.h"

namespace kv::platform {

namespace {

constexpr const char* kModuleFile = "libkv_printsupport.so";

const TPrintSupportModule* LoadModule() {
  std::string failures;
  const TPrintSupportModule* module = nullptr;
  OpenSystemModule(
      kModuleFile, reinterpret_cast<const void*>(&PrintSupportModule), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE,
      kPrintSupportModuleEntry,
      [&module](void* address, std::string& why) {
        module = reinterpret_cast<TPrintSupportModuleEntry*>(address)();
        if (!module) why = "no print-support module entry";
        return module != nullptr;
      },
      failures);
  if (module) return module;
  const std::string text = std::string("The print-support module ") + kModuleFile + " cannot be loaded" +
                           (failures.empty() ? std::string(": not found") : failures);
  FatalError(text.c_str(), "Printer");
}

}  // namespace

const TPrintSupportModule& PrintSupportModule() {
  static const TPrintSupportModule* const module = LoadModule();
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
