/*
 * Saves a graph of entities to a stream and loads it back, with classes stored by name so that a
 * file can be read by a registry with another order. Classes are registered first. On save,
 * WriteClassTable puts out the names and WriteObjects the records, while the object list grows as
 * bodies add what they reference. On load, ReadClassTable must run before ReadObjects, because it
 * fills the map from stream class numbers to registry indices that turns each record into an
 * object. Clone runs both halves over a memory stream and puts the manager's state back
 * afterwards.
 */
#include "geometry/curves/object_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/stream.h"
#include "geometry/curves/entity.h"
#include "platform/ansi_text.h"

namespace kv {

TKTObjectManager* ObjectManager = nullptr;
int32_t ReadVersion = 0;

namespace {

// The names of a class-name table: lines ended by CR LF, CR or LF; a zero byte ends the text.
std::vector<std::string_view> TableNames(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string_view> names;
  size_t i = 0;
  // A line end closes a name but opens none, so "A\r\nB\r\n" gives two names, not three. A blank
  // line in the middle does give an empty name, which keeps later names at their own positions.
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      names.push_back(text.substr(i));
      break;
    }
    names.push_back(text.substr(i, end - i));
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return names;
}

bool LessIgnoringCase(const std::pair<std::string, int32_t>& a, std::string_view b) {
  return platform::AnsiCompareText(a.first, b) < 0;
}

template <class T>
void WriteList(TStream& stream, const std::vector<T>& items) {
  stream.WriteLE<uint64_t>(items.size());
  for (const T& item : items) stream.WriteLE(item);
}

template <class T>
void ReadList(TStream& stream, std::vector<T>& items) {
  items.resize(stream.ReadLE<uint64_t>());
  for (T& item : items) item = stream.ReadLE<T>();
}

}  // namespace

TKTObjectManager::~TKTObjectManager() = default;

// Only the address is kept, so the entry must outlive its use here. The returned index is the
// class number that WriteObjects stores.
int32_t TKTObjectManager::RegisterClass(const TKTEntityClass& entry) {
  classes_.push_back(&entry);
  return ClassCount() - 1;
}

const TKTEntityClass& TKTObjectManager::GetClass(int32_t index) const {
  if (index < 0 || index >= ClassCount()) throw std::out_of_range("List index out of bounds");
  return *classes_[static_cast<size_t>(index)];
}

// Matches the exact dynamic type: an object of an unregistered subclass gives -1 even if its base
// is registered.
int32_t TKTObjectManager::IndexOfClass(std::type_index type) const {
  for (size_t i = 0; i < classes_.size(); ++i)
    if (classes_[i]->Type == type) return static_cast<int32_t>(i);
  return -1;
}

// Inserting at the lower bound keeps the list sorted without regard to case, which the binary
// search in IndexOfName depends on. A name equal to an existing one lands before it, so the latest
// addition is the one found.
void TKTObjectManager::AddAltName(std::string name, int32_t registryIndex) {
  const auto at = std::lower_bound(altNames_.begin(), altNames_.end(), name, LessIgnoringCase);
  altNames_.insert(at, {std::move(name), registryIndex});
}

// Unlike GetClass, a bad index gives null instead of an exception. Null is also what a slot holds
// when its record could not be loaded.
TKTEntity* TKTObjectManager::GetObject(int32_t index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return objects_[static_cast<size_t>(index)];
}

// Returns the entity's place in the list, or -1 for null. A TKTUsedEntity remembers its place in
// StreamIndex, so it is listed once whatever reuse says; other entities are searched for only when
// reuse is set, and are otherwise appended again.
int32_t TKTObjectManager::AddObject(TKTEntity* entity, bool reuse) {
  if (!entity) return -1;
  if (auto* used = dynamic_cast<TKTUsedEntity*>(entity)) {
    if (used->StreamIndex < 0) {
      used->StreamIndex = ObjectCount();
      objects_.push_back(entity);
    }
    return used->StreamIndex;
  }
  if (reuse) {
    const auto found = std::find(objects_.begin(), objects_.end(), entity);
    if (found != objects_.end()) return static_cast<int32_t>(found - objects_.begin());
  }
  objects_.push_back(entity);
  return ObjectCount() - 1;
}

bool TKTObjectManager::WriteClassTable(TStream& stream, int32_t& size) {
  try {
    std::string text;
    for (const TKTEntityClass* entry : classes_) {
      text += entry->Name;
      text += "\r\n";
    }
    stream.WriteLE<int32_t>(static_cast<int32_t>(text.size()));
    stream.WriteBuffer(text.data(), text.size());
    // The size counts the 4-byte length prefix too: names "Ab" and "C" make 7 bytes of text and a
    // size of 11.
    size = static_cast<int32_t>(text.size()) + 4;
    return true;
  } catch (...) {
    return false;
  }
}

// Registered names win over alternative ones, which are consulted only when no class has the name.
int32_t TKTObjectManager::IndexOfName(std::string_view name) const {
  for (size_t r = 0; r < classes_.size(); ++r)
    if (platform::AnsiSameText(classes_[r]->Name, name)) return static_cast<int32_t>(r);
  const auto alt = std::lower_bound(altNames_.begin(), altNames_.end(), name, LessIgnoringCase);
  if (alt != altNames_.end() && platform::AnsiSameText(alt->first, name)) return alt->second;
  return -1;
}

bool TKTObjectManager::ReadClassTable(TStream& stream, int32_t& size) {
  try {
    const int32_t length = stream.ReadLE<int32_t>();
    // Checked before the buffer is allocated, so a corrupt length cannot ask for more memory than
    // the stream could fill.
    if (length < 0 || length > stream.Remaining()) return false;
    std::string text(static_cast<size_t>(length), '\0');
    stream.ReadBuffer(text.data(), text.size());
    if (classes_.empty()) return false;
    const std::vector<std::string_view> names = TableNames(text);
    // One slot per name in the stream, in stream order. A name that stays at -1 makes ReadObjects
    // skip the records of that class rather than fail.
    classMap_.assign(names.size(), -1);
    for (size_t i = 0; i < names.size(); ++i) {
      // A table written by this registry has every class at its own place.
      if (i < classes_.size() && platform::AnsiSameText(classes_[i]->Name, names[i]))
        classMap_[i] = static_cast<int32_t>(i);
      else
        classMap_[i] = IndexOfName(names[i]);
    }
    size = length + 4;
    return true;
  } catch (...) {
    return false;
  }
}

const TKTEntityClass* TKTObjectManager::ClassOfStreamIndex(int32_t k) const {
  if (k < 0 || static_cast<size_t>(k) >= classMap_.size()) return nullptr;
  const int32_t r = classMap_[static_cast<size_t>(k)];
  return r >= 0 && r < ClassCount() ? classes_[static_cast<size_t>(r)] : nullptr;
}

// Layout: an object count, then for each object the absolute position where its record ends, its
// class index and its body. With the count at 0, the first record starts at 4 and its body at 12;
// a 20-byte body puts 32 in the first field.
void TKTObjectManager::WriteObjects(TStream& stream) {
  const int64_t countAt = stream.Position();
  stream.WriteLE<int32_t>(ObjectCount());
  for (size_t i = 0; i < objects_.size(); ++i) {  // bodies may add the objects they reference
    TKTEntity* object = objects_[i];
    const int64_t recordAt = stream.Position();
    // Placeholder for the end position, known only after the body is written and filled in below.
    stream.WriteLE<int32_t>(0);
    const int32_t classIndex = IndexOfClass(typeid(*object));
    stream.WriteLE<int32_t>(classIndex);
    if (classIndex >= 0) {
      try {
        object->BeforeSave();
        object->SaveToStream(stream);
      } catch (...) {
        // The record ends where the body stopped.
      }
    }
    const int64_t end = stream.Position();
    stream.SetPosition(recordAt);
    stream.WriteLE<int32_t>(static_cast<int32_t>(end));
    stream.SetPosition(end);
  }
  // StreamIndex lives in the entities, so it must be reset here, or the next save would take them
  // as already listed and leave them out.
  for (TKTEntity* object : objects_)
    if (auto* used = dynamic_cast<TKTUsedEntity*>(object)) used->StreamIndex = -1;
  const int64_t end = stream.Position();
  stream.SetPosition(countAt);
  // The count is written again because bodies may have added objects since the first time.
  stream.WriteLE<int32_t>(ObjectCount());
  stream.SetPosition(end);
  ClearObjects();
}

void TKTObjectManager::ReadObjects(TStream& stream) {
  const int32_t count = stream.ReadLE<int32_t>();
  // Every record holds at least its NextPos.
  if (count < 0 || count > stream.Remaining() / 4) throw StreamError("Object count beyond the stream");
  // All slots exist from the start and stay null on failure, so an object's index here equals its
  // index at save time even when earlier records are skipped.
  objects_.assign(static_cast<size_t>(count), nullptr);
  int64_t recordAt = stream.Position();
  const int64_t size = stream.Size();
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (!stream.SetPosition(recordAt) || size - recordAt < 4) break;
    const int64_t next = stream.ReadLE<int32_t>();
    TKTEntity* object = nullptr;
    try {
      const TKTEntityClass* entry = ClassOfStreamIndex(stream.ReadLE<int32_t>());
      if (entry) {
        object = entry->CreateLoaded(stream);
        object->AfterRead();
        // Stored only after AfterRead succeeds; if it throws, the slot stays null and the object
        // goes to FreeMapper.
        objects_[i] = object;
      }
    } catch (...) {
      FreeMapper(object);
    }
    // A record that does not end after its own start leaves the rest unreadable.
    if (next <= recordAt || next > size) break;
    // Moves by the stored position, not by where the reader stopped, so an unknown class or a
    // half-read body does not disturb the next record.
    recordAt = next;
  }
  // References are resolved in a pass of their own because an object may refer to one with a
  // higher index, which does not exist while records are still being read. AfterLoad waits for a
  // further pass, so it runs once every object has had its turn at resolving.
  for (size_t i = objects_.size(); i-- > 0;) {
    try {
      if (objects_[i]) objects_[i]->ResolveReferences();
    } catch (...) {
      // The pass goes on with the other objects.
    }
  }
  for (size_t i = objects_.size(); i-- > 0;) {
    try {
      if (objects_[i]) objects_[i]->AfterLoad();
    } catch (...) {
      // The pass goes on with the other objects.
    }
  }
}

// Classes and objects go out as raw pointer values, so the result is meaningful only within this
// process and while what they point to is alive. RestoreState must read the fields in the same
// order.
void TKTObjectManager::SaveState(TStream& stream) const {
  WriteList(stream, classMap_);
  WriteList(stream, classes_);
  WriteList(stream, objects_);
  stream.WriteLE<uint64_t>(altNames_.size());
  for (const auto& [name, index] : altNames_) {
    TKTEntity::WriteText(stream, name);
    stream.WriteLE<int32_t>(index);
  }
}

void TKTObjectManager::RestoreState(TStream& stream) {
  ReadList(stream, classMap_);
  ReadList(stream, classes_);
  ReadList(stream, objects_);
  // The names come back in the order they were saved, so the list is still sorted and needs no new
  // sort.
  altNames_.resize(stream.ReadLE<uint64_t>());
  for (auto& [name, index] : altNames_) {
    TKTEntity::ReadText(stream, name);
    index = stream.ReadLE<int32_t>();
  }
}

// Copies by saving and loading in memory, so objects that the entity's body adds to the list are
// copied with it. The result is null when the entity is null or its class is not registered, since
// slot 0 is then missing or empty.
TKTEntity* TKTObjectManager::Clone(TKTEntity* entity) {
  const int32_t savedVersion = ReadVersion;
  ReadVersion = CurrentVersion;
  TMemoryStream state;
  // The round trip overwrites the object list and class map, which a load or save already under
  // way may still need.
  SaveState(state);
  auto restore = [&] {
    state.SetPosition(0);
    RestoreState(state);
    ReadVersion = savedVersion;
  };
  TKTEntity* copy = nullptr;
  try {
    TMemoryStream work;
    ClearObjects();
    AddObject(entity, false);
    int32_t size = 0;
    WriteClassTable(work, size);
    WriteObjects(work);
    work.SetPosition(0);
    // Slot 0 is the copy of the entity itself, as it was the first object added.
    ClearObjects();
    ReadClassTable(work, size);
    ReadObjects(work);
    copy = GetObject(0);
    ClearObjects();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return copy;
}

}  // namespace kv
