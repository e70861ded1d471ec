/*
 * Keeps the table of Hermite nets in memory and their nodes in a scratch file, and evaluates and
 * draws the bicubic patches between the nodes. A patch is made by collecting its four corner
 * nodes, either from a loaded array or straight from the file, and scaling their derivatives into
 * geometry matrices; points then come from those matrices and two basis rows. File calls open and
 * close the file themselves, so no position or handle is shared between them, and callers pass
 * record numbers taken from a slot.
 */
#include "geometry/gm3/surfaces/gm3_coons_table.h"

#include <cstring>
#include <memory>

#include "core/view3d.h"
#include "geometry/gm3/gm3_scratch.h"

namespace kv {

TGm3CoonsSlot Gm3CoonsTable[kGm3CoonsSlots + 1];

void Gm3CoonsReset() {
  // Only the flags are cleared; the other slot fields and the node file stay as they are.
  for (TGm3CoonsSlot& s : Gm3CoonsTable) s.Defined = 0;
}

double Gm3HermiteBasis(int kind, int end, double t) {
  // Kind 0 weights the end values and kind 1 the end derivatives. At t = 0.5 the four weights are
  // 0.5, 0.5, 0.125 and -0.125.
  const double t2 = t * t, t3 = t2 * t;
  if (kind == 0) return end == 0 ? 1 - 3 * t2 + 2 * t3 : 3 * t2 - 2 * t3;
  if (kind == 1) return end == 0 ? t - 2 * t2 + t3 : t3 - t2;
  return 0;
}

double Gm3HermiteBasisDeriv(int kind, int end, double t) {
  const double t2 = t * t;
  if (kind == 0) return end == 0 ? 6 * t2 - 6 * t : 6 * t - 6 * t2;
  if (kind == 1) return end == 0 ? 1 - 4 * t + 3 * t2 : 3 * t2 - 2 * t;
  return 0;
}

void Gm3HermiteRow(double t, double h[4]) {
  // k = 0..3 gives value at 0, value at 1, derivative at 0, derivative at 1, the same order as the
  // rows and columns of G.
  for (int k = 0; k < 4; ++k) h[k] = Gm3HermiteBasis(k / 2, k % 2, t);
}

void Gm3HermiteRowDeriv(double t, double h[4]) {
  for (int k = 0; k < 4; ++k) h[k] = Gm3HermiteBasisDeriv(k / 2, k % 2, t);
}

void Gm3CoonsGeometryMatrix(TGm3CoonsPatch& p) {
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 2; ++i) {    // along u: rows 1, 2 values, rows 3, 4 u derivatives
      for (int j = 0; j < 2; ++j) {  // along v: columns 1, 2 values, columns 3, 4 v derivatives
        const TGm3CoonsNode& n = p.Corner[i][j];
        const TGm3CoonsRecord& r = n.C[k];
        // Each corner uses its own node's scales, not a length of the patch. Neighbouring patches
        // therefore get the same scaled derivatives at a shared node and join smoothly in their
        // parameters. A DerivU of 0.5 with hu = 4 enters G as 2.
        const double hu = n.C[0].Scale, hv = n.C[1].Scale, huv = n.C[2].Scale;
        p.G[k][i][j] = r.Value;
        p.G[k][i][j + 2] = r.DerivV * hv;
        p.G[k][i + 2][j] = r.DerivU * hu;
        p.G[k][i + 2][j + 2] = r.Twist * huv;
      }
    }
  }
}

void Gm3CoonsPatchPoint(const TGm3CoonsPatch& p, const double hu[4], const double hv[4], double out[3]) {
  for (int k = 0; k < 3; ++k) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
      const double* row = p.G[k][i];
      // Passing a derivative row for hu or hv yields the partial derivative in that direction from
      // the same matrices.
      sum += hu[i] * (row[0] * hv[0] + row[1] * hv[1] + row[2] * hv[2] + row[3] * hv[3]);
    }
    out[k] = sum;
  }
}

// ---------------------------------------------------------------- node file

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

TFile OpenCon(const char* mode) { return TFile(std::fopen(Gm3ConPath().c_str(), mode)); }

constexpr long kRecord = sizeof(TGm3CoonsRecord);

}  // namespace

const std::string& Gm3ConPath() {
  static const std::string path = Gm3ScratchPath("gm3.con");
  return path;
}

int32_t Gm3ConRecordCount() {
  TFile f = OpenCon("rb");
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(f.get());
  // Integer division drops an incomplete record at the end, so an append starts on a record
  // boundary. A missing file counts as empty.
  return size > 0 ? static_cast<int32_t>(size / kRecord) : 0;
}

bool Gm3ConRead(int32_t first, int32_t count, TGm3CoonsRecord* out) {
  if (first < 0 || count < 0) return false;
  TFile f = OpenCon("rb");
  if (!f || std::fseek(f.get(), static_cast<long>(first) * kRecord, SEEK_SET) != 0) return false;
  return std::fread(out, kRecord, static_cast<size_t>(count), f.get()) == static_cast<size_t>(count);
}

bool Gm3ConWrite(int32_t first, int32_t count, const TGm3CoonsRecord* records) {
  if (first < 0 || count < 0) return false;
  // This mode keeps the existing records and fails if there is no file; only then does the second
  // mode create one.
  TFile f = OpenCon("r+b");
  if (!f) f = OpenCon("w+b");
  if (!f || std::fseek(f.get(), static_cast<long>(first) * kRecord, SEEK_SET) != 0) return false;
  return std::fwrite(records, kRecord, static_cast<size_t>(count), f.get()) == static_cast<size_t>(count);
}

bool Gm3ConTruncate(int32_t count) {
  std::vector<TGm3CoonsRecord> kept(static_cast<size_t>(count > 0 ? count : 0));
  // The kept records are read before the file is reopened, because "wb" empties it. If fewer than
  // `count` exist, the call fails with the file unchanged; a count of zero or less empties it.
  if (!kept.empty() && !Gm3ConRead(0, count, kept.data())) return false;
  TFile f = OpenCon("wb");
  if (!f) return false;
  return kept.empty() || std::fwrite(kept.data(), kRecord, kept.size(), f.get()) == kept.size();
}

bool Gm3CoonsLoadNodes(const TGm3CoonsSlot& slot, std::vector<TGm3CoonsNode>& nodes) {
  const int64_t count = int64_t{slot.CountU} * slot.CountV;
  if (slot.CountU < 1 || slot.CountV < 1) return false;
  nodes.resize(static_cast<size_t>(count));
  // A node is three records without padding, so the node array can be filled as one flat run of
  // records.
  return Gm3ConRead(slot.FirstConRecord, static_cast<int32_t>(3 * count), &nodes[0].C[0]);
}

void Gm3CoonsPatchFromNodes(int a, int b, int countV, const std::vector<TGm3CoonsNode>& nodes, TGm3CoonsPatch& p) {
  const auto at = [&](int aa, int bb) -> const TGm3CoonsNode& {
    // No range check here: a must be below countV and b below the count along u. With countV = 4,
    // patch (2, 3) uses entries 9, 10, 13 and 14.
    return nodes[static_cast<size_t>(countV) * (bb - 1) + (aa - 1)];
  };
  p.Corner[0][0] = at(a, b);
  p.Corner[0][1] = at(a + 1, b);
  p.Corner[1][0] = at(a, b + 1);
  p.Corner[1][1] = at(a + 1, b + 1);
  Gm3CoonsGeometryMatrix(p);
}

bool Gm3CoonsReadPatch(int a, int b, const TGm3CoonsSlot& slot, TGm3CoonsPatch& p) {
  if (a < 1 || b < 1 || a >= slot.CountV || b >= slot.CountU) return false;
  // Two nodes along v at (a, b), two more at (a, b + 1).
  TGm3CoonsNode pair[2];
  // With CountV = 4 and the net starting at record 0, patch (2, 3) reads six records from 27 and
  // six more from 39, one whole v line further on.
  const int32_t at0 = slot.FirstConRecord + 3 * (slot.CountV * (b - 1) + (a - 1));
  if (!Gm3ConRead(at0, 6, &pair[0].C[0])) return false;
  p.Corner[0][0] = pair[0], p.Corner[0][1] = pair[1];
  if (!Gm3ConRead(at0 + 3 * slot.CountV, 6, &pair[0].C[0])) return false;
  p.Corner[1][0] = pair[0], p.Corner[1][1] = pair[1];
  Gm3CoonsGeometryMatrix(p);
  return true;
}

// ---------------------------------------------------------------- drawing

namespace {

void ViewSegment(const double from[3], const double to[3]) {
  TVec4 a{{from[0], from[1], from[2], 1}}, b{{to[0], to[1], to[2], 1}};
  double ax = 0, ay = 0, bx = 0, by = 0;
  View3DProject(a, ax, ay);
  View3DProject(b, bx, by);
  View3DLineXY(ax, ay, bx, by);
}

}  // namespace

TGm3CoonsStatus Gm3CoonsDraw(int slot, TGm3SegmentSink sink) {
  if (slot > kGm3CoonsSlots) return TGm3CoonsStatus::NumberTooLarge;
  // The range tests come before the table access, so a bad number is not used as an index.
  if (slot < 1 || !Gm3CoonsTable[slot].Defined) return TGm3CoonsStatus::Undefined;
  const TGm3CoonsSlot& s = Gm3CoonsTable[slot];
  if (!sink) sink = ViewSegment;
  std::vector<TGm3CoonsNode> nodes;
  if (s.CountU < 2 || s.CountV < 2) return TGm3CoonsStatus::Ok;  // no patch
  if (!Gm3CoonsLoadNodes(s, nodes)) return TGm3CoonsStatus::FileFault;
  double h[3][4];
  // The three rows for 0, 0.5 and 1 serve both directions and all patches.
  for (int i = 0; i < 3; ++i) Gm3HermiteRow(0.5 * i, h[i]);
  TGm3CoonsPatch p;
  for (int a = 1; a < s.CountV; ++a) {
    for (int b = 1; b < s.CountU; ++b) {
      Gm3CoonsPatchFromNodes(a, b, s.CountV, nodes, p);
      double net[3][3][3];
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          Gm3CoonsPatchPoint(p, h[i], h[j], net[i][j]);
          // Joining each point to its predecessors in j and i gives 12 segments a patch; both are
          // already computed in this loop order.
          if (j > 0) sink(net[i][j - 1], net[i][j]);
          if (i > 0) sink(net[i - 1][j], net[i][j]);
        }
      }
    }
  }
  return TGm3CoonsStatus::Ok;
}

}  // namespace kv
