#pragma once
// The module's texture table: the definitions BMAP writes, by texture number (1 and up), from
// the module's start to its end; the display statements make their texture objects from it.
#include <cstdint>
#include <memory>

#include "geometry/solids/render/texture.h"

namespace kv {

void KgmTexturesCreate();
void KgmTexturesFree();
bool KgmTexturesCreated();

// Entry n written (the table grows as needed).
void KgmTexturePut(uint16_t n, const TKgmTextureDef& def);
// Entry n; all zeros (undefined) when never written or the table is not there.
TKgmTextureDef KgmTextureDefAt(uint16_t n);

// The texture object of entry n, its picture "name.BMP" found as the platform finds files.
// Nil, with the statement's pending error set, for an undefined entry (3) or a missing picture
// (20); nil as well when an error is already pending.
std::unique_ptr<TKgmTexture> KgmTextureFromTable(uint16_t n);

}  // namespace kv
