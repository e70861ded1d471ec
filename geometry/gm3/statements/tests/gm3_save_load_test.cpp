// SAVEGM and LOADGM: the model back as saved, the counters with it, and files that are
// missing, damaged or badly named leaving the model as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_solid_faces.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "runtime/io/gps_file.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using namespace gm3word;

class Gm3SaveLoad : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
    PutPoint(1, 0, 0, 0);
    PutPoint(2, 0, 0, 2);
  }
  static int Run(int op, const std::string& name) {
    Gm3Place(op, {StrCell(name)});
    ErrorByte = 0;
    Gm3Dispatch();
    const int error = ErrorByte;
    ErrorByte = 0;
    return error;
  }
  static double PointX(int n) {
    TGm3Vec3 p{};
    Gm3GetObject(gm3kind::Point, static_cast<uint16_t>(n), &p);
    return p.x;
  }
  TempDir dir;
};

TEST_F(Gm3SaveLoad, LoadGivesBackTheSavedModel) {
  EXPECT_EQ(Gm3ObjectCount(gm3kind::ListEntry), 2);  // kept for the counters from the start
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(1)}), 0);
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Cyl, 1)}), 0);
  const uint16_t slots = Gm3Counters.SolidSlots;
  ASSERT_EQ(Gm3Words(Volume, {W(Solid, 1)}), 0);
  const double volume = OperandBus.Cells[1].Number();
  GpsWriteElement({2, 0, 7, 8, 0, 0, 0}, 1);
  const std::string n = (dir / "model1").string();
  ASSERT_EQ(Run(SaveGm, n), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "model2"));
  EXPECT_EQ(std::filesystem::file_size(dir / "model3"), 44u);
  // Redefine everything, then load.
  PutPoint(1, 5, 0, 0);
  ASSERT_EQ(Gm3Statement(Solid, 1, {W(Cyl, 1)}), 0);
  GpsWriteElement({2, 0, 9, 9, 0, 0, 0}, 1);
  GpsWriteElement({2, 0, 9, 9, 0, 0, 0}, 2);
  ASSERT_EQ(Run(LoadGm, n), 0);
  EXPECT_EQ(PointX(1), 0);
  EXPECT_EQ(+Gm3Counters.SolidSlots, slots);
  std::vector<TGm3Face> faces;
  ASSERT_TRUE(Gm3ReadFaceChain(false, 1, faces));
  EXPECT_EQ(faces.size(), 3u);
  EXPECT_EQ(GetGpsPosition(), 1);
  TGpsElement e{};
  GpsReadElement(e, 1);
  EXPECT_EQ(+e.X, 7);
  // The caps' cells came back with the mesh store: the solid integrates as before.
  ASSERT_EQ(Gm3Words(Volume, {W(Solid, 1)}), 0);
  EXPECT_EQ(OperandBus.Cells[1].Number(), volume);
}

TEST_F(Gm3SaveLoad, BadFilesLeaveTheModelAsItWas) {
  const std::string n = (dir / "m1").string();
  ASSERT_EQ(Run(SaveGm, n), 0);
  PutPoint(1, 5, 0, 0);
  // The element file missing: 87, nothing loaded.
  std::filesystem::rename(dir / "m3", dir / "kept");
  EXPECT_EQ(Run(LoadGm, n), 87);
  EXPECT_EQ(PointX(1), 5);
  std::filesystem::rename(dir / "kept", dir / "m3");
  // A damaged object store (cut short) and a damaged mesh store.
  for (const char* damaged : {"m1", "m2"}) {
    const auto path = dir / damaged;
    const auto size = std::filesystem::file_size(path);
    std::filesystem::copy_file(path, dir / "whole", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(path, size / 2);
    EXPECT_EQ(Run(LoadGm, n), 85) << damaged;
    EXPECT_EQ(PointX(1), 5) << damaged;
    std::filesystem::copy_file(dir / "whole", path, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::resize_file(dir / "m3", 45);  // not whole records
  EXPECT_EQ(Run(LoadGm, n), 85);
  EXPECT_EQ(PointX(1), 5);
  // A name whose siblings would end in a dot: refused, nothing written.
  EXPECT_EQ(Run(SaveGm, (dir / "x,").string()), 87);
  EXPECT_FALSE(std::filesystem::exists(dir / "x,"));
}

}  // namespace
}  // namespace kv::test
