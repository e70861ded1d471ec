/*
 * Connects the statement functions to the module's handler table, which has to be done before the
 * module dispatches any of these words.
 */
#include "geometry/solids/statements/kgm_statements.h"

#include "geometry/gm3/statements/gm3_show_operands.h"
#include "geometry/solids/statements/kgm_bmap.h"
#include "geometry/solids/statements/kgm_display.h"
#include "geometry/solids/statements/kgm_extrude.h"
#include "geometry/solids/statements/kgm_listing.h"
#include "geometry/solids/statements/kgm_mass_statement.h"
#include "geometry/solids/statements/kgm_regions.h"
#include "geometry/solids/statements/kgm_solid_files.h"
#include "geometry/solids/statements/kgm_sol.h"
#include "geometry/solids/statements/kgm_textures.h"
#include "geometry/solids/statements/kgm_tolproc.h"

namespace kv {

void KgmPlugStatements(TKgmHandlers& handlers) {
  handlers.Bmap = KgmBmapStatement;
  handlers.TexturesCreate = KgmTexturesCreate;
  handlers.TexturesFree = KgmTexturesFree;
  handlers.Tolproc = KgmTolprocStatement;
  handlers.Sol = KgmSolStatement;
  // This goes into the global builder table of SOL rather than into the handlers, so clearing the
  // handler table does not undo it. No other builder is set here.
  KgmSolBuilders.Extrude = KgmSolExtrude;
  handlers.AaRegion = KgmAaRegionStatement;
  handlers.Bound = KgmBoundStatement;
  handlers.MassProp = KgmMassPropStatement;
  handlers.SaveSol = KgmSaveSolStatement;
  handlers.LoadSol = KgmLoadSolStatement;
  handlers.Exp = KgmExpStatement;
  handlers.Sshow = KgmSshowStatement;
  handlers.Select = KgmSelectStatement;
  // Also a global hook outside the handler table: through it GM3 can draw a modeller solid without
  // including these statements.
  Gm3DrawModellerSolid = KgmDrawModellerSolid;
}

}  // namespace kv
