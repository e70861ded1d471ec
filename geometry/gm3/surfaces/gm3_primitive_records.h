#pragma once
// The stored records of the primitive surfaces (object kinds 12 cylinder, 13 cone, 14
// hemisphere, 18 sphere, 15 torus): the dimensions, the frame that places the local frame
// (axis on local z) in the model as a row-vector matrix, and whether that frame reflects.
#include <cstddef>
#include <cstdint>

#include "core/homo_matrix.h"

namespace kv {

#pragma pack(push, 1)

struct TGm3CylinderRecord {
  double R, H;
  TMat4 Frame;
  uint8_t Mirrored;
};
static_assert(sizeof(TGm3CylinderRecord) == 145 && offsetof(TGm3CylinderRecord, Frame) == 16 &&
              offsetof(TGm3CylinderRecord, Mirrored) == 144);

struct TGm3ConeRecord {
  double R1, R2, H;
  double D;  // R1 - R2
  double C;  // H / slant length (0 on a flat cone)
  double S;  // D / slant length (1 on a flat cone)
  TMat4 Frame;
  uint8_t Mirrored;
};
static_assert(sizeof(TGm3ConeRecord) == 177 && offsetof(TGm3ConeRecord, C) == 32 &&
              offsetof(TGm3ConeRecord, Frame) == 48 && offsetof(TGm3ConeRecord, Mirrored) == 176);

struct TGm3HemisphereRecord {
  double R;
  TMat4 Frame;
  uint8_t Mirrored;
};
static_assert(sizeof(TGm3HemisphereRecord) == 137 && offsetof(TGm3HemisphereRecord, Mirrored) == 136);

struct TGm3SphereRecord {
  double R;  // as given, sign and all
  TMat4 Frame;
  uint8_t Mirrored;
};
static_assert(sizeof(TGm3SphereRecord) == 137 && offsetof(TGm3SphereRecord, Mirrored) == 136);

struct TGm3TorusRecord {
  double A;  // axis to tube centre
  double B;  // tube radius
  TMat4 Frame;
  uint8_t Mirrored;
};
static_assert(sizeof(TGm3TorusRecord) == 145 && offsetof(TGm3TorusRecord, Frame) == 16 &&
              offsetof(TGm3TorusRecord, Mirrored) == 144);

#pragma pack(pop)

}  // namespace kv
