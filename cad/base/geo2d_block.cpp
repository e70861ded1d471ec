#include "cad/base/geo2d_block.h"

#include <cmath>

namespace kv::cad {

TGeo2dCoreBlock Geo2dCoreBlock;
bool Geo2dNormaliseLines = true;

void Geo2dAxisSinCos(double angle, double& c, double& s) {
  c = std::cos(angle);
  s = std::sin(angle);
  if (std::fabs(c) > 0.999999) c = c < 0 ? -1 : 1;
  if (std::fabs(s) > 0.999999) s = s < 0 ? -1 : 1;
}

}  // namespace kv::cad
