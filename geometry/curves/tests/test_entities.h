#pragma once
// Entities for the tests of the object stream, registered after the library's own classes
// (test_environment.cpp), so that the test registry is:
//   0 TKTRefCurve, 1 TTestPolyline, 2 TRecordEntity, 3 TShortReader, 4 TUsedThing.
#include <functional>
#include <string>

#include "core/stream.h"
#include "geometry/curves/entity.h"
#include "geometry/curves/object_manager.h"

namespace kv::test {

// Body: int32 number, text, reference first, reference second. The references are not owned.
class TRecordEntity : public TKTEntity {
 public:
  static constexpr std::string_view StaticClassName = "TRecordEntity";
  TRecordEntity() = default;
  explicit TRecordEntity(TStream& stream) : TKTEntity(stream) {
    number = stream.ReadLE<int32_t>();
    ReadText(stream, text);
    firstRecord_ = ReadReference(stream);
    secondRecord_ = ReadReference(stream);
    versionSeen = StreamVersion();
  }
  ~TRecordEntity() override { log += "~" + std::to_string(number) + " "; }
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override {
    if (onSave) onSave();
    stream.WriteLE<int32_t>(number);
    WriteText(stream, text);
    WriteReference(stream, first, reuse);
    WriteReference(stream, second, reuse);
  }
  void ResolveReferences() override {
    first = ObjectManager->GetObject(firstRecord_);
    second = ObjectManager->GetObject(secondRecord_);
    log += "R" + std::to_string(number) + " ";
  }
  void AfterRead() override { log += "r" + std::to_string(number) + " "; }
  void AfterLoad() override { log += "L" + std::to_string(number) + " "; }

  int32_t number = 0;
  std::string text;
  TKTEntity* first = nullptr;
  TKTEntity* second = nullptr;
  bool reuse = false;
  std::function<void()> onSave;
  // The passes and destructions of every record entity, in order.
  static inline std::string log;
  static inline int32_t versionSeen = -1;

 private:
  int32_t firstRecord_ = -1;
  int32_t secondRecord_ = -1;
};

// Writes 10 bytes and reads back only the first 6.
class TShortReader : public TKTEntity {
 public:
  static constexpr std::string_view StaticClassName = "TShortReader";
  TShortReader() = default;
  explicit TShortReader(TStream& stream) : TKTEntity(stream) {
    char head[6];
    stream.ReadBuffer(head, sizeof head);
  }
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override { stream.WriteBuffer("0123456789", 10); }
};

class TUsedThing : public TKTUsedEntity {
 public:
  static constexpr std::string_view StaticClassName = "TUsedThing";
  TUsedThing() = default;
  explicit TUsedThing(TStream& stream) : TKTUsedEntity(stream) { tag = stream.ReadLE<int32_t>(); }
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override { stream.WriteLE<int32_t>(tag); }
  int32_t tag = 0;
};

// Never registered.
class TStranger : public TKTEntity {
 public:
  static constexpr std::string_view StaticClassName = "TStranger";
  std::string_view ClassName() const override { return StaticClassName; }
};

}  // namespace kv::test
