/*
 * Keeps the texture definitions in one growing table owned by this module and makes texture
 * objects from its entries on request.
 */
#include "geometry/solids/statements/kgm_textures.h"

#include "core/dma.h"
#include "core/error_byte.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/render/picture_file.h"

namespace kv {
namespace {

std::unique_ptr<TDMA> KgmTextures;

}  // namespace

void KgmTexturesCreate() { KgmTextures = std::make_unique<TDMA>(sizeof(TKgmTextureDef), 5, 1, true); }

void KgmTexturesFree() { KgmTextures.reset(); }

bool KgmTexturesCreated() { return KgmTextures != nullptr; }

void KgmTexturePut(uint16_t n, const TKgmTextureDef& def) {
  // A write without a table creates one, whereas a read below never does.
  if (!KgmTextures) KgmTexturesCreate();
  KgmTextures->PutItem(n, &def);
}

TKgmTextureDef KgmTextureDefAt(uint16_t n) {
  TKgmTextureDef def{};
  // Reading past the end needs no growth: an entry never written reads as zeros.
  if (KgmTextures && n < KgmTextures->Count()) KgmTextures->GetItem(n, &def);
  return def;
}

std::unique_ptr<TKgmTexture> KgmTextureFromTable(uint16_t n) {
  TKgmTextureResult made = KgmTextureCreate(KgmTextureDefAt(n), KgmLoadPicture);
  // An earlier pending error is kept in preference to this one. Either kind of pending error then
  // discards the texture, even one made successfully.
  if (made.Error != 0 && KgmPendingError == 0) KgmPendingError = made.Error;
  if (KgmPendingError != 0 || ErrorByte != 0) return nullptr;
  return std::move(made.Texture);
}

}  // namespace kv
