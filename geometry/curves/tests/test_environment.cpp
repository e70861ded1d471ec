// The curve library as a loaded run-time library has it, for every test of this program, with
// the test classes registered behind its own.
#include <gtest/gtest.h>

#include "geometry/curves/curve_library.h"
#include "geometry/curves/tests/test_entities.h"
#include "geometry/curves/tests/test_polyline.h"

namespace kv::test {
namespace {

class CurveLibraryEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    CurveLibraryInitialize();
    ObjectManager->RegisterClass<TTestPolyline>();
    ObjectManager->RegisterClass<TRecordEntity>();
    ObjectManager->RegisterClass<TShortReader>();
    ObjectManager->RegisterClass<TUsedThing>();
  }
  void TearDown() override { CurveLibraryFinalize(); }
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new CurveLibraryEnvironment);

}  // namespace
}  // namespace kv::test
