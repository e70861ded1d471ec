#pragma once
// Solid files: one solid's shell tree with every shell's vertices, triangles (with their
// neighbours and visible edges) and planes; the edges are rebuilt from the triangles on
// reading. Little-endian, no magic:
//
//   0    100 bytes  tree code: a pre-order walk (node, Inner subtree, Next subtree), 1 for a
//                   node, 0 for an absent Inner or Next; 0 after the code (at most 49 shells)
//   100  the shells in the order of the code's 1s, each:
//          6   VertexCount, TriangleCount, PlaneCount (uint16)
//          48  BoxMin X, Y, Z, BoxMax X, Y, Z (doubles)
//          24  per vertex: X, Y, Z
//          15  per triangle: visible bits (0: V1-V2, 1: V2-V3, 2: V3-V1), V1, V2, V3,
//              N1, N2, N3 (the neighbours across those sides), Plane (uint16)
//          32  per plane: A, B, C, D
// Numbers inside a shell are 1-based within the shell.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dma.h"

namespace kv {

#pragma pack(push, 1)
struct TKgmTriangleFileRecord {
  uint8_t Visible;  // bits 3 .. 5 mark, while edges are rebuilt, sides whose edge exists
  uint16_t V[3];
  uint16_t N[3];    // a marked side holds the edge's number
  uint16_t Plane;
};
#pragma pack(pop)
static_assert(sizeof(TKgmTriangleFileRecord) == 15);

inline constexpr int KgmTreeCodeBytes = 100;
inline constexpr int KgmSolidFileShellLimit = 49;

enum class TKgmSolidFileStatus {
  Ok,
  Undefined,      // no such solid
  TooManyShells,  // more than the tree code can hold
  Bad,            // short, inconsistent or out of range: nothing registered
  Full            // the store cannot number the shells
};

// A stack of words that skips a push of the value on top.
class Stack_Obj : public TDMA {
 public:
  Stack_Obj();
  virtual void Push(uint16_t value);
  uint16_t Pop();  // 0 when empty
  int32_t Top = 0;
};

TKgmSolidFileStatus KgmSaveSolid(int32_t solid, std::string& bytes);
// The solid of the file's bytes, every count checked against the bytes left and every number
// against its count before anything is written to the store; its root node.
TKgmSolidFileStatus KgmLoadSolid(std::string_view bytes, int32_t& root);

}  // namespace kv
