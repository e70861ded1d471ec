#pragma once
// A fresh base 1 in a folder of the test's own, records written and read back by hand, and
// the stand-in editor library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/library.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

inline TDogCut Line(double x1, double y1, double x2, double y2, int16_t number = 0) {
  TDogCut c{};
  c.Head.Code = kDogCut;
  c.Head.Layer = 1;
  c.Head.Color = 7;
  c.Head.Number = number;
  c.Head.LineType = 1;
  c.X1 = Real48Encode(x1);
  c.X2 = Real48Encode(x2);
  c.Y1 = Real48Encode(y1);
  c.Y2 = Real48Encode(y2);
  return c;
}

inline TDogCrk CircleOf(double x, double y, double r) {
  TDogCrk c{};
  c.Head.Code = kDogCrk;
  c.Head.Layer = 1;
  c.Head.Color = 7;
  c.Head.LineType = 1;
  c.CX = Real48Encode(x);
  c.CY = Real48Encode(y);
  c.Radius = Real48Encode(r);
  return c;
}

inline TDogArc ArcOf(double x, double y, double r, double a1, double a2) {
  TDogArc a{};
  a.Head.Code = kDogArc;
  a.Head.Layer = 1;
  a.Head.Color = 7;
  a.Head.LineType = 1;
  a.CX = Real48Encode(x);
  a.CY = Real48Encode(y);
  a.Radius = Real48Encode(r);
  a.StartAngle = Real48Encode(a1);
  a.EndAngle = Real48Encode(a2);
  return a;
}

inline TDogModel ModelHeader(uint32_t id, std::string_view name = "") {
  TDogModel m{};
  m.Code = kDogModel;
  m.Length = sizeof m;
  m.Id = id;
  m.Name = name;
  return m;
}

// A generated line of the hatch at `owner`.
inline TDogHatchLine HatchLineOf(TDogAddress owner) {
  TDogHatchLine cut{};
  cut.Code = kDogHatchLine;
  cut.Length = sizeof cut;
  cut.Layer = 1;
  cut.OwnerPage = owner.Page;
  cut.OwnerOffset = owner.Offset;
  return cut;
}

template <typename T>
TDogAddress Append(const T& record) {
  TDogAddress at{-1, -1};
  EXPECT_TRUE(DogAppendBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record, at));
  return at;
}

// A contour element: its point and, for an arc span, the span's centre and signed radius.
inline TDogContourElement ContourElementOf(uint8_t code, double x, double y, double cx = 0, double cy = 0,
                                           double r = 0) {
  TDogContourElement e{};
  e.Code = code;
  e.X = Real48Encode(x);
  e.Y = Real48Encode(y);
  e.A = Real48Encode(cx);
  e.B = Real48Encode(cy);
  e.C = Real48Encode(r);
  return e;
}

// A contour record and its elements behind it.
inline TDogAddress ContourOf(std::initializer_list<TDogContourElement> elements) {
  TDogKont k{};
  k.Head.Code = kDogKont;
  k.Head.Layer = 1;
  k.Head.LineType = 1;
  k.Count = static_cast<uint16_t>(elements.size());
  const TDogAddress at = Append(k);
  for (const TDogContourElement& e : elements) Append(e);
  return at;
}

inline double R(const Real48& r) { return Real48Decode(r); }

// The codes of the current segment's stream from its header on (the header's included).
inline std::vector<int> WalkCodes() {
  std::vector<int> codes;
  if (!DogReadPage(Dog.Segment)) return codes;
  for (uint8_t c = DogCode(); codes.push_back(c), c != kDogEnd; c = DogStep()) {
    if (codes.size() > 100000) break;
  }
  return codes;
}

// The codes behind the layer records.
inline std::vector<int> ElementCodes() {
  std::vector<int> all = WalkCodes(), out;
  for (int c : all)
    if (c != kDogSegment && c != kDogFontTable && c != kDogLayer) out.push_back(c);
  return out;
}

// What the later parts of the base hook into the store and the drawing dispatch. Starting the
// statement module fills them for the process; a test puts back what it found, so that the
// next one meets the store it would meet alone.
struct TDogHooks {
  TDogRecordDrawer Drawers[kDogCodeCount];
  TDogHatchDrawer Hatch;
  TDogBitmapDrawer Bitmap;
  void (*Model)(uint8_t, int32_t);
  TDogHatchCutsHook HatchCuts;
  TDogEraseModelHook ModelEraser;
  TDogBaseChangeHook BaseChanged;

  static TDogHooks Now() {
    TDogHooks h;
    std::copy(std::begin(DogRecordDrawers), std::end(DogRecordDrawers), h.Drawers);
    h.Hatch = DrawHatch;
    h.Bitmap = DogDrawBitmapRecord;
    h.Model = drawCurrentModel;
    h.HatchCuts = DogDeleteHatchCuts;
    h.ModelEraser = EraseModel;
    h.BaseChanged = DogWorkBaseChanged;
    return h;
  }
  void Restore() const {
    std::copy(std::begin(Drawers), std::end(Drawers), DogRecordDrawers);
    DrawHatch = Hatch;
    DogDrawBitmapRecord = Bitmap;
    drawCurrentModel = Model;
    DogDeleteHatchCuts = HatchCuts;
    EraseModel = ModelEraser;
    DogWorkBaseChanged = BaseChanged;
  }
};

class DogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks_ = TDogHooks::Now();
    ApIInsideCad = 0;
    EditorLibrary = nullptr;
    KcadToolsRelease();
    ErrorByte = 0;
    DogCacheReset();
    file_ = (dir_ / "test.dog").string();
    DogCreateNewBase(1, file_);
    ASSERT_TRUE(Dog.Base[1].Open);
    DogReadPage(0);
    Dog.Segment = 0;
  }
  void TearDown() override {
    if (Dog.Base[2].Open) DogCloseBase(2);
    if (Dog.Base[1].Open) DogCloseBase(1);
    Dog.CurrentBase = 0;
    ApIInsideCad = 0;
    KcadToolsRelease();
    if (stub_) {
      EditorLibrary = nullptr;
      platform::FreeLibrary(stub_);
      stub_ = nullptr;
    }
    hooks_.Restore();
  }

  // Reopens base 1 from its file.
  void Reopen() {
    DogCloseBase(1);
    DogOpenBase(1, file_);
    ASSERT_TRUE(Dog.Base[1].Open);
    DogReadPage(0);
    Dog.Segment = 0;
  }

  std::string FileBytes() const { return ReadFileBytes(file_); }

  // The stand-in editor as if the editor had started the run-time inside itself.
  void AttachStub() {
    stub_ = platform::LoadLibrary(KV_KCAD_STUB);
    ASSERT_NE(stub_, nullptr) << platform::LastLibraryError();
    EditorLibrary = stub_;
    KcadToolsBind("");
    ApIInsideCad = 1;
    StubCall<void (*)()>("StubReset")();
  }
  template <typename Fn>
  Fn StubCall(const char* name) {
    return reinterpret_cast<Fn>(platform::GetProcAddress(stub_, name));
  }
  std::string StubLog() { return StubCall<const char* (*)()>("StubLog")(); }

  TempDir dir_;
  std::string file_;
  void* stub_ = nullptr;
  TDogHooks hooks_{};
};

}  // namespace kv::test
