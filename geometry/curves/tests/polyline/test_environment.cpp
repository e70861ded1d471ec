// The curve library as a loaded run-time library has it, for every test of this program.
#include <gtest/gtest.h>

#include "geometry/curves/curve_library.h"

namespace kv::test {
namespace {

class CurveLibraryEnvironment : public testing::Environment {
 public:
  void SetUp() override { CurveLibraryInitialize(); }
  void TearDown() override { CurveLibraryFinalize(); }
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new CurveLibraryEnvironment);

}  // namespace
}  // namespace kv::test
