#pragma once
// The automation information of each class that has been asked for it, found once and kept
// for the life of the library in the process-wide DispatchInfoList. A class whose lookup
// failed keeps an entry without type information and is never looked up again.
#include <cstddef>
#include <typeindex>
#include <vector>

#include "core/obj_mapper.h"
#include "platform/automation.h"

namespace kv {

class TDispatchedObjMapper;

class TKTDispatchInfo : public TObjMapper {
 public:
  explicit TKTDispatchInfo(std::type_index classRef) : ClassRef(classRef) {}
  ~TKTDispatchInfo() override;

  platform::ITypeInfo* TypeInfo = nullptr;  // one reference held
  // The class's entry for Guid in its interface table: where the interface that Invoke calls
  // lies from the object's mapper part. Absent when the class does not give it.
  bool HasInterfaceEntry = false;
  std::ptrdiff_t InterfaceOffset = 0;
  TGUID Guid{};
  std::type_index ClassRef;
};

class TKTDispatchInfoList : public TObjMapper {
 public:
  ~TKTDispatchInfoList() override;  // frees the entries, last first

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TKTDispatchInfo* Items(int32_t index) const { return items_.at(static_cast<size_t>(index)); }
  // -1 when the class has no entry.
  int32_t IndexOfClass(std::type_index classRef) const;
  // Looks up the class of `object` (its identifier, its type library and the interface) and
  // appends its entry, also when the lookup fails; the entry's index.
  int32_t Register(TDispatchedObjMapper& object);

 private:
  std::vector<TKTDispatchInfo*> items_;
};

// Made when the curve library is initialised, released when it is finalised.
extern TKTDispatchInfoList* DispatchInfoList;

}  // namespace kv
