/*
 * Gives entities empty default steps for saving and loading, and the helpers that put references
 * and texts into a stream. References and cloning go through the global ObjectManager, which must
 * exist before a non-null reference is written.
 */
#include "geometry/curves/entity.h"

#include <stdexcept>

#include "core/stream.h"
#include "geometry/curves/object_manager.h"

namespace kv {

TKTEntity::TKTEntity(TStream&) {}

void TKTEntity::SaveToStream(TStream&) {}
void TKTEntity::ResolveReferences() {}
void TKTEntity::AfterRead() {}
void TKTEntity::BeforeSave() {}
void TKTEntity::EntityNotify() {}
void TKTEntity::AfterLoad() {}

// Without an object manager the answer is null, so callers must check it.
TKTEntity* TKTEntity::Clone() { return ObjectManager ? ObjectManager->Clone(this) : nullptr; }

void TKTEntity::WriteReference(TStream& stream, TKTEntity* entity, bool reuse) {
  // A null entity needs no manager: it is written as -1.
  if (entity && !ObjectManager) throw std::logic_error("The curve library is not initialised");
  stream.WriteLE<int32_t>(entity ? ObjectManager->AddObject(entity, reuse) : -1);
}

int32_t TKTEntity::ReadReference(TStream& stream) { return stream.ReadLE<int32_t>(); }

void TKTEntity::WriteText(TStream& stream, std::string_view text) {
  stream.WriteLE<int32_t>(static_cast<int32_t>(text.size()));
  stream.WriteBuffer(text.data(), text.size());
}

void TKTEntity::ReadText(TStream& stream, std::string& text) {
  const int32_t length = stream.ReadLE<int32_t>();
  // Checked before the resize, so a damaged length cannot cause a huge allocation or a read past
  // the end.
  if (length < 0 || length > stream.Remaining()) throw StreamError("Text length beyond the stream");
  text.resize(static_cast<size_t>(length));
  stream.ReadBuffer(text.data(), text.size());
}

int32_t TKTEntity::StreamVersion() { return ReadVersion; }

void TKTUsedEntity::AddUse() { ++UseCount; }

void TKTUsedEntity::ReleaseUse() { --UseCount; }

}  // namespace kv
