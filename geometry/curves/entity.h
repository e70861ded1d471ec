#pragma once
// Entities: the objects of the curve library that an object stream can carry (object_manager.h
// has the stream). Each class writes and reads only its own fields; the manager keeps class
// identity, record boundaries, references and the order of the passes after reading.
//
// Writing a body: SaveToStream. Reading it back: the class's loading constructor, which runs
// its base's loading constructor first and then reads its own fields in the order they were
// written. References to other entities are written as record numbers (WriteReference) and
// turned back into objects in ResolveReferences, once every object of the stream exists.
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/curves/dispatched_obj_mapper.h"

namespace kv {

class TStream;

class TKTEntity : public TKTTypesDispObjMapper {
 public:
  TKTEntity() = default;
  // The loading constructor: the base reads nothing.
  explicit TKTEntity(TStream& stream);

  // The class's name in stream class tables and descriptions ("TKTRefCurve").
  virtual std::string_view ClassName() const = 0;

  // Virtual operations in their slot order (the loading constructor stands for slot 9).
  virtual void SaveToStream(TStream& stream);
  // After every object of the stream exists.
  virtual void ResolveReferences();
  // Right after the loading constructor.
  virtual void AfterRead();
  // Right before SaveToStream.
  virtual void BeforeSave();
  // A deep copy through an object stream; null when the class is not registered.
  virtual TKTEntity* Clone();
  virtual void EntityNotify();
  // After the ResolveReferences pass.
  virtual void AfterLoad();

  // One int32: -1 for null, else the entity's record number in the stream being written
  // (which also puts it in the stream, see TKTObjectManager::AddObject).
  static void WriteReference(TStream& stream, TKTEntity* entity, bool reuse);
  // The record number, to be resolved with TKTObjectManager::GetObject.
  static int32_t ReadReference(TStream& stream);
  // int32 byte length, then the bytes.
  static void WriteText(TStream& stream, std::string_view text);
  // Throws StreamError when the length does not fit the stream.
  static void ReadText(TStream& stream, std::string& text);
  // The version readers are to assume (ReadVersion).
  static int32_t StreamVersion();
};

// An entity that several owners share. In a stream it is written once however often it is
// referenced: StreamIndex remembers its record while the stream is written.
class TKTUsedEntity : public TKTEntity {
 public:
  TKTUsedEntity() = default;
  explicit TKTUsedEntity(TStream& stream) : TKTEntity(stream) {}

  virtual void AddUse();
  // Never frees the entity.
  virtual void ReleaseUse();

  int32_t UseCount = 0;
  int32_t StreamIndex = -1;
};

}  // namespace kv
