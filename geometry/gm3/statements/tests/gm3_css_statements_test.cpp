// CSS, SS from a slot, the IMPORT forms, EXPORT, REGULAR and the copies of a stored surface as
// the translator lays them on the bus: errors in their order, slots, files and grids after.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geometry/gm3/statements/gm3_derived_statements.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_coons_net.h"
#include "geometry/gm3/surfaces/gm3_css_files.h"
#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using namespace gm3word;

TOperandCell C(int tag, double v = 0) { return MakeCell(static_cast<int16_t>(tag), v); }

// Statement word `op` and its cells, dispatched; the error byte afterwards.
int Dispatch(int op, const std::vector<TOperandCell>& cells) {
  Gm3Place(op, cells);
  ErrorByte = 0;
  Gm3Dispatch();
  const int error = ErrorByte;
  ErrorByte = 0;
  return error;
}

class Gm3CssStatements : public Gm3SurfaceFixture {
 protected:
  void SetUp() override {
    Gm3InstallStatements();
    Gm3SurfaceFixture::SetUp();
  }
  static TGm3SurfaceHeader Header(uint8_t n) {
    TGm3SurfaceHeader h{};
    Gm3GetSurface(n, h);
    return h;
  }
  static bool Defined(uint8_t n) {
    TGm3IndexEntry e{};
    Gm3GetObject(gm3kind::SurfaceIndex, n, &e);
    return e.State >= 2;
  }
  static std::vector<TGm3StreamPoint> Points(uint8_t n) {
    const TGm3SurfaceHeader h = Header(n);
    std::vector<TGm3StreamPoint> out;
    for (int32_t r = h.FirstRecord; r <= h.LastRecord; ++r) {
      TGm3StreamPoint p{};
      Gm3StreamRead(r, p);
      out.push_back(p);
    }
    return out;
  }
  // Rows of a stored grid by its row-end flags.
  static std::vector<int> RowLengths(uint8_t n) {
    std::vector<int> rows{0};
    for (const TGm3StreamPoint& p : Points(n)) {
      ++rows.back();
      if (p.Flag & kGm3EndOfRun) rows.push_back(0);
    }
    if (rows.back() == 0) rows.pop_back();
    return rows;
  }
  static void Wave(double u, double v, double p[3]) { p[0] = 8 * u, p[1] = 6 * v, p[2] = std::sin(2 * u) + v * v; }
  TempDir dir;
  std::string File(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(Gm3CssStatements, CssErrorsInTheirOrder) {
  PutGrid(5, 4, 3, Wave);
  const struct {
    std::vector<TOperandCell> Cells;
    int Error;
  } cases[] = {
      {{C(tag::Number, 0.4), C(Semicolon), C(SS, 5)}, 35},
      {{C(tag::Number, 11), C(Semicolon), C(SS, 5)}, 35},
      {{C(tag::Number, 3), C(SS, 5)}, 23},
      {{C(tag::Number, 3), C(Semicolon), C(SS, 6)}, 35},
      {{C(tag::Number, 3), C(Semicolon), C(SS, 251)}, 35},
      {{C(tag::Number, 3), C(Semicolon), C(CC, 1)}, 34},
      {{C(tag::Number, 3), C(Semicolon), C(Import)}, 83},
      {{C(tag::Number, 3), C(Semicolon), C(Import), C(tag::Number, 1)}, 83},
      {{C(tag::Number, 3), C(Semicolon), C(Import), StrCell(File("none.pat"))}, 84},
  };
  for (const auto& c : cases) EXPECT_EQ(Dispatch(CSS, c.Cells), c.Error) << c.Error;
  EXPECT_EQ(Copy(Gm3CoonsTable[3].Defined), 0);
  EXPECT_EQ(Dispatch(CSS, {C(tag::Number, 3), C(Semicolon), C(SS, 5)}), 0);
  EXPECT_EQ(Copy(Gm3CoonsTable[3].Defined), 1);
  // SHOW of a slot draws its net: 13 above 10, 35 for a slot without one.
  ASSERT_NE(Gm3ShowPatchSlot, nullptr);
  for (const auto& [slot, error] : {std::pair{3, 0}, {11, 13}, {4, 35}}) {
    ErrorByte = 0;
    Gm3ShowPatchSlot(slot);
    EXPECT_EQ(ErrorByte, error) << slot;
  }
  ErrorByte = 0;
  EXPECT_EQ(Copy(Gm3CoonsTable[3].CountU), 4);
  EXPECT_EQ(Copy(Gm3CoonsTable[3].CountV), 3);
}

TEST_F(Gm3CssStatements, CssOfASurfaceWithTheCacheFullIs54AndLeavesTheSlot) {
  PutGrid(1, 3, 3, Wave);
  PutGrid(2, 3, 3, Wave);
  PutGrid(3, 3, 3, Wave);
  ASSERT_EQ(Dispatch(CSS, {C(tag::Number, 2), C(Semicolon), C(SS, 1)}), 0);
  const TGm3CoonsSlot kept = Gm3CoonsTable[2];
  ASSERT_TRUE(Gm3SurfaceOpen(1));
  ASSERT_TRUE(Gm3SurfaceOpen(2));
  EXPECT_EQ(Dispatch(CSS, {C(tag::Number, 2), C(Semicolon), C(SS, 3)}), 54);
  EXPECT_EQ(std::memcmp(&kept, &Gm3CoonsTable[2], sizeof kept), 0);
  const std::string file = File("full.pat");
  EXPECT_EQ(Dispatch(Export, {C(SS, 3), StrCell(file)}), 54);
  EXPECT_FALSE(std::filesystem::exists(file));
  Gm3SurfaceClose(2);
  Gm3SurfaceClose(1);
}

TEST_F(Gm3CssStatements, PatchFilesOutAndBackIn) {
  PutGrid(5, 4, 3, Wave);
  ASSERT_EQ(Dispatch(CSS, {C(tag::Number, 1), C(Semicolon), C(SS, 5)}), 0);
  Gm3CoonsTable[1].PatchOffset = 2.5;  // not written
  const std::string file = File("one.pat");
  ASSERT_EQ(Dispatch(Export, {C(CSS, 1), StrCell(file)}), 0);
  const std::string bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), 16u * (1 + 36));
  ASSERT_EQ(Dispatch(CSS, {C(tag::Number, 2), C(Semicolon), C(Import), StrCell(file)}), 0);
  const TGm3CoonsSlot& a = Gm3CoonsTable[1];
  const TGm3CoonsSlot& b = Gm3CoonsTable[2];
  EXPECT_EQ(Copy(b.CountU), 4);
  EXPECT_EQ(Copy(b.CountV), 3);
  EXPECT_EQ(Copy(b.PatchOffset), 0);
  std::vector<TGm3CoonsNode> na, nb;
  ASSERT_TRUE(Gm3CoonsLoadNodes(a, na));
  ASSERT_TRUE(Gm3CoonsLoadNodes(b, nb));
  for (size_t i = 0; i < na.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Copy(nb[i].C[k].Value), static_cast<float>(Copy(na[i].C[k].Value)));
      EXPECT_EQ(Copy(nb[i].C[k].DerivU), static_cast<float>(Copy(na[i].C[k].DerivU)));
      EXPECT_EQ(Copy(nb[i].C[k].DerivV), static_cast<float>(Copy(na[i].C[k].DerivV)));
      EXPECT_EQ(Copy(nb[i].C[k].Twist), 0);
    }
  // Lengths from node distances: node (1, 1) to (2, 1) along v is 3 (the wave's v^2 aside).
  double p[3], q[3];
  Wave(0, 0, p);
  Wave(0, 0.5, q);
  EXPECT_NEAR(Copy(nb[0].C[1].Scale), std::hypot(q[1] - p[1], q[2] - p[2]), 1e-5);
  // An EXPORT of a surface's net leaves the node file as long as it was.
  const int32_t records = Gm3ConRecordCount();
  ASSERT_EQ(Dispatch(Export, {C(SS, 5), StrCell(File("net.pat"))}), 0);
  EXPECT_EQ(Gm3ConRecordCount(), records);
  EXPECT_EQ(ReadFileBytes(File("net.pat")), bytes);  // the same net as slot 1's
}

// A patch file of the given header and `records` node records of (1, 2, 3, 4).
std::string PatchFile(float cu, float cv, int records, float magnitude = 0, float sign = 0) {
  std::string out;
  const auto put = [&](float f) { out.append(reinterpret_cast<const char*>(&f), 4); };
  put(cu), put(cv), put(magnitude), put(sign);
  for (int i = 0; i < records; ++i) put(1), put(2), put(3), put(4);
  return out;
}

TEST_F(Gm3CssStatements, PatchFilesThatAreRefusedLeaveTheSlot) {
  const struct {
    std::string Bytes;
    int Error;
  } cases[] = {
      {PatchFile(2.0000001f, 2, 12), 0},  // within 1e-7 of whole
      {PatchFile(2, 2, 11), 85},           // one record short
      {PatchFile(2, 2, 13), 85},           // one too many
      {PatchFile(2.5f, 2, 12), 85},
      {PatchFile(0, 2, 0), 85},
      {PatchFile(-3, 2, 0), 85},
      {PatchFile(40000, 1, 120000), 85},  // above the slot's int16 count
      {PatchFile(2, 2, 12).substr(0, 100), 85},
      {PatchFile(2, 2, 12, 1, std::nanf("")), 85},
      {PatchFile(1, 1, 3, 1.5f, -1), 0},  // one node, no patch; offset -1.5
  };
  for (const auto& c : cases) {
    WriteFileBytes(dir / "p.pat", c.Bytes);
    Gm3CoonsTable[7].Defined = 0;
    EXPECT_EQ(Dispatch(CSS, {C(tag::Number, 7), C(Semicolon), C(Import), StrCell(File("p.pat"))}), c.Error) << c.Error;
    EXPECT_EQ(Copy(Gm3CoonsTable[7].Defined), c.Error == 0 ? 1 : 0);
  }
  EXPECT_EQ(Copy(Gm3CoonsTable[7].PatchOffset), -1.5);
  EXPECT_EQ(Copy(Gm3CoonsTable[7].CountU), 1);
  // A slot without a patch gives a grid of nothing: no surface, no error.
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 30), C(Semicolon), C(CSS, 7), C(Step, 1), C(tag::Number, 1)}), 0);
  EXPECT_FALSE(Defined(30));
  // A value that is not finite in the body is refused too.
  std::string bad = PatchFile(2, 2, 12);
  const float inf = INFINITY;
  std::memcpy(&bad[16 * 5 + 4], &inf, 4);
  WriteFileBytes(dir / "p.pat", bad);
  EXPECT_EQ(Dispatch(CSS, {C(tag::Number, 8), C(Semicolon), C(Import), StrCell(File("p.pat"))}), 85);
  EXPECT_EQ(Copy(Gm3CoonsTable[8].Defined), 0);
}

TEST_F(Gm3CssStatements, SurfaceFilesOutAndBackIn) {
  PutGrid(4, 5, 3, Wave, 'p');
  const std::string file = File("s.dat");
  ASSERT_EQ(Dispatch(Export, {C(SS, 4), StrCell(file), C(Shade)}), 0);
  const std::string bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), 25u * (7 + 15));
  EXPECT_EQ(bytes[155], 'S');
  ASSERT_EQ(Dispatch(SS, {C(tag::Number, 9), C(Semicolon), C(Import), StrCell(file)}), 0);
  const TGm3SurfaceHeader h4 = Header(4), h9 = Header(9);
  EXPECT_EQ(Copy(h9.LastRecord) - Copy(h9.FirstRecord), 14);
  EXPECT_EQ(Copy(h9.FirstRecord), Gm3PointCount() - 15);
  EXPECT_EQ(Copy(h9.ViewA), -999.8);
  EXPECT_EQ(Copy(h9.ShdNext), 0);
  EXPECT_EQ(Copy(h9.GridKind), 'p');
  EXPECT_EQ(Copy(h9.BoxValid), 1);
  EXPECT_EQ(Copy(h9.BoxMax[0]), 8);
  EXPECT_EQ(Copy(h9.BoxMin[1]), 0);
  EXPECT_EQ(Copy(h9.BoxMax[1]), 6);
  const auto a = Points(4), b = Points(9);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof a[i]), 0);
  int32_t nu = 0, nv = 0;
  ASSERT_TRUE(Gm3SurfaceOpen(9));
  Gm3SurfaceGridSize(9, nu, nv);
  Gm3SurfaceClose(9);
  EXPECT_EQ(nu, 5);
  EXPECT_EQ(nv, 3);
  (void)h4;
}

TEST_F(Gm3CssStatements, SurfaceFilesThatAreRefusedStoreNothing) {
  PutGrid(4, 5, 3, Wave);
  ASSERT_EQ(Dispatch(Export, {C(SS, 4), StrCell(File("s.dat")), C(Shade)}), 0);
  const std::string good = ReadFileBytes(dir / "s.dat");
  TGm3SurfaceHeader h{};
  std::memcpy(&h, good.data(), sizeof h);
  const auto withHeader = [&](const TGm3SurfaceHeader& x) {
    std::string s = good;
    std::memcpy(s.data(), &x, sizeof x);
    return s;
  };
  TGm3SurfaceHeader longer = h, kind = h;
  longer.LastRecord = longer.LastRecord + 5;
  kind.GridKind = 'q';
  std::string unmarked = good, flagged = good, ragged = good;
  unmarked[155] = 'X';
  flagged[175] = static_cast<char>(0x40);
  ragged[175 + 25 * 4] = 0;  // the first row ends one point late
  ragged[175 + 25 * 5] = 2;
  const std::string cases[] = {good.substr(0, good.size() - 25), good.substr(0, 170), unmarked, withHeader(longer),
                               withHeader(kind), flagged, ragged, std::string()};
  int i = 0;
  for (const std::string& c : cases) {
    WriteFileBytes(dir / "bad.dat", c);
    EXPECT_EQ(Dispatch(SS, {C(tag::Number, 20), C(Semicolon), C(Import), StrCell(File("bad.dat"))}), 85) << i++;
    EXPECT_FALSE(Defined(20));
  }
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 20), C(Semicolon), C(Import), StrCell(File("missing.dat"))}), 85);
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 0), C(Semicolon), C(Import), StrCell(File("s.dat"))}), 35);
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 20), C(Step), C(Import), StrCell(File("s.dat"))}), 23);
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 20), C(Semicolon), C(Import), C(tag::Number, 2)}), 83);
}

TEST_F(Gm3CssStatements, ExportErrorsAndLongNames) {
  PutGrid(4, 3, 3, Wave);
  const std::string longName = File(std::string(90, 'n'));
  const struct {
    std::vector<TOperandCell> Cells;
    int Error;
  } cases[] = {
      {{C(CSS, 1), StrCell(File("a"))}, 35},
      {{C(CSS, 11), StrCell(File("a"))}, 35},
      {{C(SS, 5), StrCell(File("a"))}, 35},
      {{C(CC, 5), StrCell(File("a"))}, 34},
      {{C(SS, 4), StrCell(File("a")), C(Step, 1)}, 34},
      {{C(SS, 4), C(tag::Number, 1)}, 83},
      {{C(SS, 4), StrCell(longName), C(Shade)}, 83},
      {{C(SS, 4), StrCell(File("no/such/folder/a"))}, 85},
      {{C(SS, 4), StrCell(File("no/such/folder/a")), C(Shade)}, 85},
  };
  for (const auto& c : cases) EXPECT_EQ(Dispatch(Export, c.Cells), c.Error) << c.Error;
  EXPECT_FALSE(std::filesystem::exists(longName));
  EXPECT_FALSE(std::filesystem::exists(longName.substr(0, 80)));
}

TEST_F(Gm3CssStatements, SsFromASlot) {
  PutGrid(1, 2, 2, [](double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 6 * v, p[2] = 1; });
  ASSERT_EQ(Dispatch(CSS, {C(tag::Number, 1), C(Semicolon), C(SS, 1)}), 0);
  const auto ss = [](std::vector<TOperandCell> more) {
    std::vector<TOperandCell> cells{C(tag::Number, 3), C(Semicolon), C(CSS, 1)};
    cells.insert(cells.end(), more.begin(), more.end());
    return Dispatch(SS, cells);
  };
  EXPECT_EQ(ss({}), 21);
  EXPECT_EQ(ss({C(Step, 3)}), 21);
  EXPECT_EQ(ss({C(Step, -3), C(tag::Number, 3)}), 21);
  EXPECT_EQ(ss({C(Step, 3), C(tag::Number, -2)}), 22);
  EXPECT_EQ(ss({C(Step, 1e-8), C(tag::Number, 2)}), 100);
  EXPECT_EQ(ss({C(Step, 3), C(tag::Number, 2), C(CC, 1)}), 13);
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 3), C(Semicolon), C(CSS, 2), C(Step, 3), C(tag::Number, 3)}), 35);
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 3), C(Step), C(CSS, 1), C(Step, 3), C(tag::Number, 3)}), 23);
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 251), C(Semicolon), C(CSS, 1), C(Step, 3), C(tag::Number, 3)}), 33);
  EXPECT_FALSE(Defined(3));
  // Step 3 along u: S = Round(10 / 3) + 1 = 4, rows 2.5 apart: five rows.
  ASSERT_EQ(ss({C(Step, 3), C(tag::Number, 3)}), 0);
  EXPECT_EQ(RowLengths(3), (std::vector<int>{4, 4, 4, 4, 4}));
  const auto p = Points(3);
  for (int r = 0; r < 5; ++r) EXPECT_NEAR(Copy(p[static_cast<size_t>(4 * r)].X), 2.5 * r, 1e-12);
  EXPECT_EQ(Copy(Header(3).GridKind), 'p');
  EXPECT_EQ(Copy(Header(3).NetFlag), 1);
  // A ball tool of radius 2 on the net's normal (downwards: v x u) takes it to z = -1; RGT turns
  // the normal, so the points rise to z = 3.
  ASSERT_EQ(ss({C(Step, 3), C(tag::Number, 3), C(Tool), C(Semicolon), C(R, 2)}), 0);
  EXPECT_NEAR(Copy(Points(3)[5].Z), -1, 1e-12);
  ASSERT_EQ(ss({C(Step, 3), C(tag::Number, 3), C(Rgt), C(Tool), C(Semicolon), C(R, 2)}), 0);
  EXPECT_NEAR(Copy(Points(3)[5].Z), 3, 1e-12);
  EXPECT_EQ(Copy(Header(3).Reversed), 1);
  EXPECT_EQ(ss({C(Step, 3), C(tag::Number, 3), C(Tool), C(R, 2)}), 73);
}

TEST_F(Gm3CssStatements, ToolOperands) {
  const auto read = [](std::vector<TOperandCell> cells, TGm3ToolShape& shape) {
    Gm3Place(SS, cells);
    Gm3.Args = TStatementArgs::Dispatched();
    int cursor = Gm3.Args.Word;
    return Gm3ToolReadShape(shape, cursor, Gm3.Args.Count);
  };
  TGm3ToolShape s;
  ASSERT_EQ(read({C(Semicolon), C(R, 0.0001)}, s), 0);
  EXPECT_EQ(Copy(s.R), 4e-4);
  ASSERT_EQ(read({C(Semicolon), C(R, 5), C(A, 0.5), C(R, 1), C(Step, 2)}, s), 0);
  EXPECT_EQ(Copy(s.R), 5);
  EXPECT_EQ(Copy(s.r), 1);
  EXPECT_NEAR(Copy(s.SinA), std::sin(0.5), 1e-11);
  EXPECT_EQ(Copy(s.Flags), 1 | 2 | 8);
  EXPECT_EQ(read({C(Semicolon), C(R, 5), C(A, 1), C(A, 2)}, s), 73);
  EXPECT_EQ(read({C(R, 5)}, s), 73);
  EXPECT_EQ(read({C(Semicolon), C(A, 5)}, s), 73);
}

TEST_F(Gm3CssStatements, RegularResamplesEveryRow) {
  // Rows 10 long: points at 0, 2.5, 5, 10 along x (shortest segment 2.5): five points a row.
  TGm3SurfaceHeader h{};
  h.GridKind = 'w';
  h.FirstRecord = Gm3PointCount();
  const double xs[] = {0, 2.5, 5, 10};
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 4; ++i) Gm3EmitPoint({static_cast<uint8_t>(i == 3 ? 2 : 0), xs[i], 2.0 * row, 0}, 1);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3PutSurface(2, h);
  ASSERT_EQ(Dispatch(Regular, {C(SS, 2.7)}), 0);  // the number truncated
  EXPECT_EQ(RowLengths(2), (std::vector<int>{5, 5, 5}));
  const auto p = Points(2);
  for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(Copy(p[i].X), 2.5 * (i % 5), 1e-12) << i;
  EXPECT_EQ(Copy(Header(2).NetFlag), 1);
  ASSERT_TRUE(Gm3SurfaceOpen(2));
  Gm3SurfaceClose(2);
  // A row of tiny segments only keeps the count of the row before (2 for the first row).
  h.FirstRecord = Gm3PointCount();
  for (int i = 0; i < 4; ++i) Gm3EmitPoint({static_cast<uint8_t>(i == 3 ? 2 : 0), 0.005 * i, 0, 0}, 1);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3PutSurface(3, h);
  ASSERT_EQ(Dispatch(Regular, {C(SS, 3)}), 0);
  EXPECT_EQ(RowLengths(3), (std::vector<int>{2}));
  // Errors: outside 1..250 or undefined, one point, more than 200 rows.
  EXPECT_EQ(Dispatch(Regular, {C(SS, 251)}), 35);
  EXPECT_EQ(Dispatch(Regular, {C(SS, 0)}), 35);
  EXPECT_EQ(Dispatch(Regular, {C(SS, 9)}), 35);
  EXPECT_EQ(Dispatch(Regular, {C(CC, 9)}), 0);  // REGULAR of no surface does nothing
  h.FirstRecord = Gm3PointCount();
  Gm3EmitPoint({2, 1, 1, 1}, 1);
  h.LastRecord = h.FirstRecord;
  Gm3PutSurface(4, h);
  EXPECT_EQ(Dispatch(Regular, {C(SS, 4)}), 43);
  PutGrid(5, 2, 201, Plane);
  EXPECT_EQ(Dispatch(Regular, {C(SS, 5)}), 105);
  PutGrid(6, 2, 200, Plane);
  EXPECT_EQ(Dispatch(Regular, {C(SS, 6)}), 0);
}

TEST_F(Gm3CssStatements, TransposedCopies) {
  // 3 rows of 4: row k of the copy is column k of the source, first row to last.
  const auto f = [](double u, double v, double p[3]) { p[0] = 3 * u, p[1] = 2 * v, p[2] = 0; };
  PutGrid(1, 4, 3, f, 'w');
  TGm3SurfaceHeader h = Header(1);
  h.NetFlag = 1;
  h.DisplayKind = 'b';
  Gm3PutSurface(1, h);
  ASSERT_EQ(Dispatch(SS, {C(tag::Number, 2), C(Semicolon), C(SS, 1), C(Dc)}), 0);
  EXPECT_EQ(RowLengths(2), (std::vector<int>{3, 3, 3, 3}));
  const auto p = Points(2);
  for (int k = 0; k < 4; ++k)
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(Copy(p[static_cast<size_t>(3 * k + r)].X), k);
      EXPECT_EQ(Copy(p[static_cast<size_t>(3 * k + r)].Y), r);
    }
  EXPECT_EQ(Copy(Header(2).DisplayKind), 'd');
  // Without the net flag nothing is stored.
  h.NetFlag = 0;
  Gm3PutSurface(1, h);
  EXPECT_EQ(Dispatch(SS, {C(tag::Number, 3), C(Semicolon), C(SS, 1), C(Dc)}), 0);
  EXPECT_FALSE(Defined(3));
}

TEST_F(Gm3CssStatements, PlaneSections) {
  // The plane z = 5 as 0 x + 0 y + 1 z - 5 = 0.
  const TGm3Plane z5{0, 0, 1, -5}, upright{1, 0, 1e-9, 0};
  Gm3PutObject(gm3kind::Plane, 1, &z5);
  Gm3PutObject(gm3kind::Plane, 2, &upright);
  PutGrid(1, 4, 3, [](double u, double v, double p[3]) { p[0] = 3 * u, p[1] = 2 * v, p[2] = 6 + u; });
  PutGrid(2, 4, 3, [](double u, double v, double p[3]) { p[0] = 3 * u, p[1] = 2 * v, p[2] = 4 - u; });
  // A ramp from z = 2 to z = 10 along x: 2, 4, 6, 8, 10 at x = 0..4.
  PutGrid(3, 5, 2, [](double u, double v, double p[3]) { p[0] = 4 * u, p[1] = v, p[2] = 2 + 8 * u; });
  const auto section = [](int n, int m, std::vector<TOperandCell> more) {
    std::vector<TOperandCell> cells{C(tag::Number, n), C(Semicolon), C(SS, m)};
    cells.insert(cells.end(), more.begin(), more.end());
    return Dispatch(SS, cells);
  };
  EXPECT_EQ(section(4, 1, {C(Ps), C(Semicolon), C(SS, 1)}), 36);
  EXPECT_EQ(section(4, 1, {C(Ps), C(Semicolon), C(PL, 0)}), 32);
  EXPECT_EQ(section(4, 1, {C(Ps), C(Semicolon), C(PL, 2)}), 45);
  EXPECT_EQ(section(4, 1, {C(Ps), C(Semicolon), C(PL, 1), C(Step, 1)}), 23);
  EXPECT_EQ(section(4, 1, {C(Ps), C(Semicolon), C(PL, 1), C(126), C(Semicolon), C(CC, 1)}), 37);
  EXPECT_EQ(section(4, 1, {C(Ps), C(Semicolon), C(PL, 1), C(126), C(Semicolon), C(SS, 77)}), 35);
  EXPECT_EQ(section(4, 1, {C(Ps), C(Semicolon), C(PL, 1), C(126), C(Semicolon), C(SS, 3)}), 38);
  EXPECT_FALSE(Defined(4));
  // PS keeps everything above z = 5; below it keeps nothing; CS the other way.
  ASSERT_EQ(section(4, 1, {C(Ps), C(Semicolon), C(PL, 1)}), 0);
  EXPECT_EQ(Points(4).size(), 12u);
  EXPECT_EQ(Copy(Header(4).NetFlag), 0);
  ASSERT_EQ(section(5, 2, {C(Ps), C(Semicolon), C(PL, 1)}), 0);
  EXPECT_FALSE(Defined(5));
  ASSERT_EQ(section(5, 2, {C(Cs), C(Semicolon), C(PL, 1)}), 0);
  EXPECT_EQ(Points(5).size(), 12u);
  // The ramp crosses at x = 1.5: each row keeps the crossing (z = 5) and x = 2, 3, 4.
  ASSERT_EQ(section(6, 3, {C(Ps), C(Semicolon), C(PL, 1)}), 0);
  auto p = Points(6);
  ASSERT_EQ(p.size(), 8u);
  EXPECT_NEAR(Copy(p[0].X), 1.5, 1e-12);
  EXPECT_NEAR(Copy(p[0].Z), 5, 1e-12);
  EXPECT_EQ(RowLengths(6), (std::vector<int>{4, 4}));
  // With PRON the removed points are projected onto the plane: every point stays, plus the
  // crossing ones.
  ASSERT_EQ(section(7, 3, {C(Ps), C(Semicolon), C(PL, 1), C(127)}), 0);
  p = Points(7);
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(Copy(p[0].Z), 5);
  // An offset surface (offset 3) is cut at z = 5 + 3 = 8 on the side of the plane's c: each
  // row keeps the crossing at x = 3 and x = 4.
  TGm3SurfaceHeader h = Header(3);
  h.Offset = 3;
  Gm3PutSurface(8, h);
  ASSERT_EQ(section(9, 8, {C(Ps), C(Semicolon), C(PL, 1)}), 0);
  p = Points(9);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NEAR(Copy(p[0].X), 3, 1e-12);
  // CS with limits walls the cut down: crossing, then the wall at the second crossing.
  PutGrid(10, 5, 2, [](double u, double v, double p[3]) { p[0] = 4 * u, p[1] = v, p[2] = 8 - 8 * std::abs(u - 0.5); });
  ASSERT_EQ(section(11, 10, {C(Cs), C(Semicolon), C(PL, 1), C(Abs, -1), C(Abs, -2)}), 0);
  p = Points(11);
  bool wall = false;
  for (const auto& q : p) wall = wall || (q.Flag & 4);
  EXPECT_TRUE(wall);
  double lowest = 0;
  for (const auto& q : p) lowest = std::min(lowest, Copy(q.Z));
  EXPECT_EQ(lowest, -2);
}

TEST_F(Gm3CssStatements, TrimmedCopies) {
  // A flat grid of 11 x 11 points over [0, 10]^2 at z = 3, cut by the square 2.5 .. 7.5.
  PutGrid(1, 11, 11, [](double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 10 * v, p[2] = 3; });
  const int32_t last = Write(1, {Start(2.5, 2.5), Line(7.5, 2.5), Line(7.5, 7.5), Line(2.5, 7.5), Line(2.5, 2.5)});
  const int32_t open = Write(10, {Start(2.5, 2.5), Line(7.5, 2.5), Line(7.5, 7.5), Line(2.5, 7.6)});
  const auto trim = [](int n, int32_t first, int32_t lastRecord, std::vector<TOperandCell> more) {
    std::vector<TOperandCell> cells{C(tag::Number, n), C(Semicolon), C(SS, 1), C(K, 0), C(tag::ElementValue, first),
                                    C(tag::ElementValue, lastRecord), C(tag::ElementValue, 0)};
    cells.insert(cells.end(), more.begin(), more.end());
    return Dispatch(SS, cells);
  };
  EXPECT_EQ(trim(2, 10, open, {}), 72);
  EXPECT_FALSE(Defined(2));
  EXPECT_EQ(trim(2, 1, last, {C(Step, 1)}), 23);
  // OUT without limits: the inside points go, each cut row joins its exit to its entry by a
  // wall down to z = 0 and a line there.
  ASSERT_EQ(trim(2, 1, last, {}), 0);
  std::vector<int> rows = RowLengths(2);
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], 11);
  EXPECT_EQ(rows[5], 3 + 4 + 3);
  std::vector<TGm3StreamPoint> p = Points(2);
  const size_t row5 = 11 * 3 + 10 * 2;
  EXPECT_NEAR(Copy(p[row5 + 3].X), 2.5, 1e-12);
  EXPECT_EQ(Copy(p[row5 + 3].Flag), 4);
  EXPECT_EQ(Copy(p[row5 + 4].Z), 0);
  EXPECT_NEAR(Copy(p[row5 + 5].X), 7.5, 1e-12);
  EXPECT_EQ(Copy(p[row5 + 5].Z), 0);
  EXPECT_EQ(Copy(p[row5 + 6].Z), 3);
  EXPECT_EQ(Copy(Header(2).NetFlag), 0);
  // The rows differ in length: the access cache does not open the copy.
  EXPECT_FALSE(Gm3SurfaceOpen(2));
  // IN with a first limit 5 lower: the outside points follow the surface at z = -2, with walls
  // at the crossings.
  ASSERT_EQ(trim(3, 1, last, {C(128), C(Zu, -5)}), 0);
  rows = RowLengths(3);
  EXPECT_EQ(rows[0], 11);
  EXPECT_EQ(rows[5], 3 + 2 + 5 + 2 + 3);
  p = Points(3);
  EXPECT_EQ(Copy(p[0].Z), -2);
  const size_t in5 = 11 * 3 + 15 * 2;
  EXPECT_EQ(Copy(p[in5 + 3].Z), -2);
  EXPECT_EQ(Copy(p[in5 + 3].Flag), 4);
  EXPECT_EQ(Copy(p[in5 + 4].Z), 3);
  EXPECT_EQ(Copy(p[in5 + 5].X), 3);
  // TP: a second surface not at the offset distance is refused.
  PutGrid(4, 11, 11, [](double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 10 * v, p[2] = 5 + u; });
  EXPECT_EQ(trim(5, 1, last, {C(126), C(Semicolon), C(SS, 4)}), 38);
  // TP: an offset surface 1 along x (offset 1 from m's 0) decides inside and outside by its own
  // points; the emitted points are m's, so the cuts move to x = 1.5 and 6.5.
  PutGrid(6, 11, 11, [](double u, double v, double p[3]) { p[0] = 10 * u + 1, p[1] = 10 * v, p[2] = 3; });
  TGm3SurfaceHeader h6 = Header(6);
  h6.Offset = 1;
  Gm3PutSurface(6, h6);
  ASSERT_EQ(trim(7, 1, last, {C(126), C(Semicolon), C(SS, 6)}), 0);
  p = Points(7);
  const size_t tp5 = 11 * 3 + 10 * 2;
  EXPECT_NEAR(Copy(p[tp5 + 2].X), 1.5, 1e-12);
  EXPECT_EQ(Copy(p[tp5 + 2].Flag), 4);
  EXPECT_NEAR(Copy(p[tp5 + 4].X), 6.5, 1e-12);
  EXPECT_EQ(Copy(p[tp5 + 4].Z), 0);
}

TEST_F(Gm3CssStatements, AddupEnvelopes) {
  const auto flat = [](double z) {
    return [z](double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 10 * v, p[2] = z; };
  };
  PutGrid(1, 11, 11, flat(1));
  PutGrid(2, 6, 6, flat(2));
  const auto addup = [](int n, std::vector<TOperandCell> more) {
    std::vector<TOperandCell> cells{C(tag::Number, n), C(Semicolon), C(Addup)};
    cells.insert(cells.end(), more.begin(), more.end());
    return Dispatch(SS, cells);
  };
  EXPECT_EQ(addup(5, {C(SS, 1)}), 21);
  EXPECT_EQ(addup(5, {C(SS, 1), C(Step, 0.005)}), 21);
  EXPECT_EQ(addup(5, {C(SS, 1), C(Step, 0.04)}), 105);  // a range of 10: 250 levels
  EXPECT_EQ(addup(5, {C(SS, 3), C(Step, 4)}), 35);
  EXPECT_EQ(addup(5, {C(As, 1), C(Step, 4)}), 87);     // no body
  EXPECT_EQ(addup(5, {C(As, 0), C(Step, 4)}), 35);
  EXPECT_EQ(addup(251, {C(SS, 1), C(Step, 4)}), 33);
  EXPECT_EQ(addup(5, {C(Step, 4)}), 0);  // no surface: nothing happens
  EXPECT_FALSE(Defined(5));
  PutGrid(3, 2, 2, [](double u, double v, double p[3]) { p[0] = u, p[1] = 10 * v, p[2] = 0; });
  EXPECT_EQ(addup(5, {C(SS, 3), C(Step, 0.6)}), 107);  // a range of 1: one level
  // A range of 10 with STEP 4: three levels centred in it, at x = 1, 5 and 9; rows alternate.
  ASSERT_EQ(addup(5, {C(SS, 1), C(Solid, 4), C(Step, 4)}), 0);  // a word the form does not know is passed over
  std::vector<TGm3StreamPoint> p = Points(5);
  std::vector<int> rows = RowLengths(5);
  ASSERT_EQ(rows.size(), 3u);
  size_t at = 0;
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Copy(p[at].X), 1 + 4 * r);
    EXPECT_NEAR(Copy(p[at].Y), r == 1 ? 10 : 0, 1e-9) << "the first row runs from small to large y, the second back";
    EXPECT_NEAR(p[at + static_cast<size_t>(rows[r]) - 1].Y, r == 1 ? 0 : 10, 1e-9);
    at += static_cast<size_t>(rows[r]);
  }
  EXPECT_EQ(Copy(Header(5).GridKind), 'p');
  // The planes z = 1 and z = 2 over the same square: z = 2 everywhere.
  ASSERT_EQ(addup(6, {C(SS, 1), C(SS, 2), C(Step, 1)}), 0);
  p = Points(6);
  ASSERT_FALSE(p.empty());
  for (const auto& q : p) EXPECT_NEAR(Copy(q.Z), 2, 1e-9);
  // Two crossing surfaces: at every level the higher of z = y and z = 10 - y, with the switch
  // point at y = 5.
  PutGrid(7, 11, 11, [](double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 10 * v, p[2] = 10 * v; });
  PutGrid(8, 11, 11, [](double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 10 * v, p[2] = 10 - 10 * v; });
  ASSERT_EQ(addup(9, {C(SS, 7), C(SS, 8), C(Step, 4)}), 0);
  p = Points(9);
  bool switchPoint = false;
  for (const auto& q : p) {
    EXPECT_NEAR(Copy(q.Z), std::max(Copy(q.Y), 10 - Copy(q.Y)), 1e-9);
    switchPoint = switchPoint || (std::abs(q.Y - 5) < 1e-9 && std::abs(q.Z - 5) < 1e-9);
  }
  EXPECT_TRUE(switchPoint);
  // A = 0: planes y = constant, rows along x; the levels run in the turned frame (x' = -y).
  ASSERT_EQ(addup(10, {C(SS, 1), C(Step, 4), C(A, 0)}), 0);
  rows = RowLengths(10);
  ASSERT_EQ(rows.size(), 3u);
  p = Points(10);
  EXPECT_NEAR(Copy(p[0].Y), 9, 1e-9);
  EXPECT_NEAR(Copy(p[1].Y), 9, 1e-9);
  EXPECT_NEAR(p.back().Y, 1, 1e-9);
  EXPECT_GT(std::abs(Copy(p[1].X) - Copy(p[0].X)), 0.05);
  // A ball tool of radius 1 over the plane z = 1 facing up: the envelope of its centres is
  // z = 2 inside, and rolls down over the border.
  PutGrid(12, 11, 11, [](double u, double v, double p[3]) { p[0] = 10 * v, p[1] = 10 * u, p[2] = 1; });
  ASSERT_TRUE(Gm3SurfaceOpen(12));
  TGm3SurfaceSample up{};
  Gm3SurfaceDerivsAt(12, up, 4, 0.5, 0.5);
  Gm3SurfaceClose(12);
  ASSERT_GT(Gm3CurrentNormal[2], 0.99);
  ASSERT_EQ(addup(11, {C(SS, 12), C(Step, 4), C(Tool), C(Semicolon), C(R, 1)}), 0);
  p = Points(11);
  double top = -1e9, bottom = 1e9;
  for (const auto& q : p) top = std::max(top, Copy(q.Z)), bottom = std::min(bottom, Copy(q.Z));
  EXPECT_NEAR(top, 2, 1e-9);
  EXPECT_LT(bottom, 2 - 0.1);
  EXPECT_GE(bottom, 1 - 1e-9);
}

}  // namespace
}  // namespace kv::test
