#pragma once
// The object stream of the curve library and the registry of the classes it may carry. The
// stream lives in memory only, for the time of a Clone. All integers are int32 little-endian.
//
//   class-name table   TextLength N | N bytes: every registered name in registry order,
//                      each followed by CR LF (a reader also takes a lone CR or LF; a zero
//                      byte ends the text)
//   object block       Count | Count records
//   record             NextPos (stream position after the record) | ClassIndex (into the
//                      class-name table, -1: not registered) | body (only for ClassIndex >= 0)
//
// Record 0 is the root; the objects it references follow in the order they were first
// referenced, and a reference in a body is the referenced record's number. A body that reads
// less or more than was written does not disturb the next record; a record whose class is
// unknown, or whose body fails, reads back as an empty entry.
//
// Invariant: the object table is empty between stream operations; Clone saves and restores
// the tables around its own use of them.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/obj_mapper.h"

namespace kv {

class TKTEntity;
class TStream;

// A registered class: its name, its exact C++ type and its loading constructor.
struct TKTEntityClass {
  std::string_view Name;
  std::type_index Type;
  TKTEntity* (*CreateLoaded)(TStream& stream);
};

// The class record of T, which has a StaticClassName and a loading constructor T(TStream&).
template <class T>
const TKTEntityClass& EntityClassOf() {
  static const TKTEntityClass entry{T::StaticClassName, typeid(T),
                                    [](TStream& stream) -> TKTEntity* { return new T(stream); }};
  return entry;
}

class TKTObjectManager : public TObjMapper {
 public:
  ~TKTObjectManager() override;

  // Appends the class to the registry (duplicates are not checked); its registry index.
  int32_t RegisterClass(const TKTEntityClass& entry);
  template <class T>
  int32_t RegisterClass() {
    return RegisterClass(EntityClassOf<T>());
  }
  int32_t ClassCount() const { return static_cast<int32_t>(classes_.size()); }
  // Throws std::out_of_range for an index outside the registry.
  const TKTEntityClass& GetClass(int32_t index) const;
  // The registry index of exactly that class, -1 when it is not registered.
  int32_t IndexOfClass(std::type_index type) const;
  // A name a stream may give in place of a registered class's own.
  void AddAltName(std::string name, int32_t registryIndex);

  // The object table.
  int32_t ObjectCount() const { return static_cast<int32_t>(objects_.size()); }
  // Null outside the table.
  TKTEntity* GetObject(int32_t index) const;
  // The entity's record number: null gives -1; a used entity is added once; any other is
  // added again on every call unless `reuse` finds it in the table already.
  int32_t AddObject(TKTEntity* entity, bool reuse);
  void ClearObjects() { objects_.clear(); }

  // size = N + 4. False (nothing passed on) when the table cannot be written or read; reading
  // also fails with an empty registry.
  bool WriteClassTable(TStream& stream, int32_t& size);
  bool ReadClassTable(TStream& stream, int32_t& size);
  const std::vector<int32_t>& ClassMap() const { return classMap_; }
  // The class of a class index of the stream being read; null when there is none.
  const TKTEntityClass* ClassOfStreamIndex(int32_t k) const;

  // Writes every object of the table (the table grows while bodies add references), then
  // clears it.
  void WriteObjects(TStream& stream);
  // Reads the object block into the table, then runs ResolveReferences and AfterLoad on every
  // object, last first. The objects stay in the table for the caller to take.
  void ReadObjects(TStream& stream);

  // The tables into a scratch stream and back, so that a clone can run while another stream
  // operation holds them.
  void SaveState(TStream& stream) const;
  void RestoreState(TStream& stream);

  // The deep copy of `entity` through a stream (TKTEntity::Clone).
  TKTEntity* Clone(TKTEntity* entity);

 private:
  int32_t IndexOfName(std::string_view name) const;

  std::vector<int32_t> classMap_;
  std::vector<const TKTEntityClass*> classes_;
  std::vector<TKTEntity*> objects_;
  std::vector<std::pair<std::string, int32_t>> altNames_;  // sorted, ignoring letter case
};

// Made when the curve library is initialised, after DispatchInfoList; destroyed (its lists,
// not the objects they point to) when it is finalised.
extern TKTObjectManager* ObjectManager;

// The stream version this library writes, announced to readers while a clone runs. Readers of
// blocks that came with a version test StreamVersion against it (the technology curve's arcs:
// above 228).
inline constexpr int32_t CurrentVersion = 229;
// The version entity readers are to assume: 0 unless a clone is running.
extern int32_t ReadVersion;

}  // namespace kv
