#pragma once
// The exchange with plug-in libraries: the current object list, the import's progress, and the
// exports (declared in module_exports.h).
#include <cstdint>

#include "planning/module/object_model.h"

namespace kv::planning {

// The one current list: an export's while its plug-in runs, an import's until
// DestroyTPObjectList.
extern TTPObjectList* CurrentObjectList;

// Drives the common library's progress window from a list's save events.
class TTPNotifier {
 public:
  void SaveCount(TCommonList* sender, int32_t count);
  void SaveObject(TCommonList* sender, int32_t index);
  void SaveObjectLinks(TTPObjectList* sender, int32_t index);
};

// The load options of kvExportTPObjectsEx's option structure (row 1): "loAll" 1 gives all.
TTPLoadOptions LoadOptionsOf(int32_t handle);

}  // namespace kv::planning
