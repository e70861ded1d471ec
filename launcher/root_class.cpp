/*
 * Finds class 0 of a class table and answers questions about it by name. LoadedClassTable asks the
 * run-time for its table on each call and keeps nothing, and RootClass picks the class out of it.
 * RootPropertyLookup and RootHasMethod then work on that pointer and answer false when it is null.
 */
#include "launcher/root_class.h"

#include <cmath>
#include <cstring>
#include <string>

#include "launcher/binding/qel_binding.h"

namespace kv::launcher {

namespace {
enum : int32_t { kTypeInteger = 1, kTypeReal = 2, kTypeBoolean = 3 };
}

TAbstractKClass* RootClass(TAbstractClassTable* table) {
  return table && table->ClassHigh() >= 0 ? table->GetClass(0) : nullptr;
}

TAbstractClassTable* LoadedClassTable() {
  using F = TAbstractClassTable* (*)();
  const auto f = QelBinding().EntryAs<F>("GetKClassTable");
  return f ? f() : nullptr;
}

TRootPropertyLookup RootPropertyLookup(TAbstractKClass* root) {
  // The lookup holds the bare root pointer, so it is good only while that class object lives.
  return [root](std::string_view name, int32_t& value) {
    if (!root) return false;
    const std::string path(name);
    const int32_t handle = root->FindPropertyByPath(path.c_str());
    if (handle == -1) return false;
    int32_t type = -1, kind = 0;
    PHeapStr typeName = nullptr;
    root->GetPropertyType(handle, type, typeName, kind);
    // The type's name is not used, but it is freed here, ahead of the returns below, so that none
    // of them leaks it.
    root->FreeText(typeName);
    if (kind != kKindSingle) return false;  // a list or an array is no single value
    const void* data = root->GetPropertyData(handle, type);
    if (!data) return false;
    switch (type) {
      case kTypeInteger:
        std::memcpy(&value, data, sizeof value);
        return true;
      case kTypeBoolean:
        value = *static_cast<const uint8_t*>(data);
        return true;
      case kTypeReal: {
        double d;
        std::memcpy(&d, data, sizeof d);
        // Checked before the cast, since a value outside int32_t could not be kept. Halves round
        // away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (!std::isfinite(d) || std::fabs(d) > 2147483647.0) return false;
        value = static_cast<int32_t>(std::lround(d));
        return true;
      }
      default:
        return false;
    }
  };
}

bool RootHasMethod(TAbstractKClass* root, std::string_view name) {
  if (!root) return false;
  const std::string n(name);
  return root->FindMethodByName(n.c_str()) >= 0;
}

}  // namespace kv::launcher
