#pragma once
// The CSS table: ten bicubic Hermite nets. A slot's small record lives in memory; its nodes
// live in the node file "gm3.con" of the scratch folder, three 40-byte records a node (x, y,
// z), v running fastest:
//
//   node (a, b), a = 1..CountV along v, b = 1..CountU along u, starts at record
//   FirstConRecord + 3 (CountV (b - 1) + (a - 1))
//
// Each record is one coordinate: its value, its derivatives per unit length along u and v, its
// cross derivative and a length (hu in the x record, hv in the y record, hu hv in the z one)
// that turns the per-length derivatives into patch derivatives. Patch (a, b) spans nodes
// (a, b), (a + 1, b), (a, b + 1), (a + 1, b + 1); its first index runs in u, its second in v.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

#pragma pack(push, 1)
struct TGm3CoonsSlot {
  uint8_t Defined;
  int16_t CountU;  // nodes along u: the slow index of the node file
  int16_t CountV;  // nodes along v: the fast index
  double PatchOffset;
  double LengthU, LengthV;  // the longest u line and the longest v line of the net
  int32_t FirstConRecord;
};
struct TGm3CoonsRecord {
  double Value, DerivU, DerivV, Twist, Scale;
};
#pragma pack(pop)
static_assert(sizeof(TGm3CoonsSlot) == 33);
static_assert(sizeof(TGm3CoonsRecord) == 40);

// One node: the x, y and z records.
struct TGm3CoonsNode {
  TGm3CoonsRecord C[3];
};
static_assert(sizeof(TGm3CoonsNode) == 120);

inline constexpr int kGm3CoonsSlots = 10;
// Slots 1..10 at 1..10; entry 0 unused.
extern TGm3CoonsSlot Gm3CoonsTable[kGm3CoonsSlots + 1];

void Gm3CoonsReset();

// H0..H3 (kind 0/1, end 0/1) at t, and their derivatives; a kind above 1 gives 0.
double Gm3HermiteBasis(int kind, int end, double t);
double Gm3HermiteBasisDeriv(int kind, int end, double t);
// The row vector (H0, H1, H2, H3) at t, or that of the derivatives.
void Gm3HermiteRow(double t, double h[4]);
void Gm3HermiteRowDeriv(double t, double h[4]);

// The four corner nodes of a patch, in the order N00, N01 (next along v), N10 (next along u),
// N11, and the geometry matrices built from them.
struct TGm3CoonsPatch {
  TGm3CoonsNode Corner[2][2];  // [along u][along v]
  double G[3][4][4];
};
void Gm3CoonsGeometryMatrix(TGm3CoonsPatch& patch);
// P = H(u) G H(v)^T per coordinate, from the basis rows of u and v.
void Gm3CoonsPatchPoint(const TGm3CoonsPatch& patch, const double hu[4], const double hv[4], double out[3]);

// The node file: its path, record count, and whole-record reads and writes; false on a short
// read or a failed write.
const std::string& Gm3ConPath();
int32_t Gm3ConRecordCount();
bool Gm3ConRead(int32_t first, int32_t count, TGm3CoonsRecord* out);
bool Gm3ConWrite(int32_t first, int32_t count, const TGm3CoonsRecord* records);
bool Gm3ConTruncate(int32_t count);

// All nodes of a slot in file order; false when the node file cannot give them.
bool Gm3CoonsLoadNodes(const TGm3CoonsSlot& slot, std::vector<TGm3CoonsNode>& nodes);
// Patch (a, b) of a slot from the node file, or from the slot's nodes in memory (index
// CountV (b - 1) + (a - 1)); the geometry matrices built.
bool Gm3CoonsReadPatch(int a, int b, const TGm3CoonsSlot& slot, TGm3CoonsPatch& patch);
void Gm3CoonsPatchFromNodes(int a, int b, int countV, const std::vector<TGm3CoonsNode>& nodes, TGm3CoonsPatch& patch);

enum class TGm3CoonsStatus : uint8_t {
  Ok = 0,
  NumberTooLarge = 13,  // a slot number above 10
  Undefined = 35,       // the slot holds no net
  NotOpen = 54,         // the surface could not be opened in the access cache
  FileFault = 85,       // a file that cannot be read as the layout says
};

// Where the net's segments go: 3-D ends. Null draws them through the 3-D view's projection
// and its line procedure.
using TGm3SegmentSink = void (*)(const double from[3], const double to[3]);
// The slot as a net: each patch at u, v in 0, 0.5, 1, two by two cells; shared borders are
// drawn twice.
TGm3CoonsStatus Gm3CoonsDraw(int slot, TGm3SegmentSink sink = nullptr);

}  // namespace kv
