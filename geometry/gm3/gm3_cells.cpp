/*
 * Checks that a numbered object exists before reading it, so that a bad reference gives false.
 */
#include "geometry/gm3/gm3_cells.h"

#include "geometry/gm3/gm3_object_store.h"

namespace kv {

bool Gm3ObjectExists(int32_t kind, int32_t number) {
  // The limit of 65535 guards the readers' casts to uint16_t, where 65537 would turn into 1.
  return Gm3Store() && number >= 1 && number <= 65535 && number <= Gm3ObjectCount(kind);
}

bool Gm3ReadAffineMatrix(int32_t number, TMat4& m) {
  if (!Gm3ObjectExists(gm3kind::Matrix, number)) return false;
  Gm3GetObject(gm3kind::Matrix, static_cast<uint16_t>(number), &m);
  // The matrix has been copied into m even when this test fails, so m counts just on true.
  return m[3][3] == 1.0;
}

bool Gm3ReadPoint(int32_t number, TGm3Vec3& p) {
  if (!Gm3ObjectExists(gm3kind::Point, number)) return false;
  Gm3GetObject(gm3kind::Point, static_cast<uint16_t>(number), &p);
  return true;
}

bool Gm3ReadLine(int32_t number, TGm3Line& line) {
  if (!Gm3ObjectExists(gm3kind::Line, number)) return false;
  Gm3GetObject(gm3kind::Line, static_cast<uint16_t>(number), &line);
  return true;
}

bool Gm3ReadPlane(int32_t number, TGm3Plane& plane) {
  if (!Gm3ObjectExists(gm3kind::Plane, number)) return false;
  Gm3GetObject(gm3kind::Plane, static_cast<uint16_t>(number), &plane);
  return true;
}

}  // namespace kv
