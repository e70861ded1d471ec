#include "geometry/gm3/gm3_handlers.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/statements/gm3_curve_lists.h"
#include "geometry/gm3/statements/gm3_derived_statements.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/statements/gm3_save_load.h"
#include "geometry/gm3/statements/gm3_solid_mass.h"
#include "geometry/gm3/statements/gm3_solid_statement.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_mesh_store.h"

namespace kv {

void Gm3InstallStatements() {
  Gm3SetStatementHandler(gm3word::SS, Gm3SsStatement);
  Gm3SetStatementHandler(gm3word::P3D, Gm3P3DStatement);
  Gm3SetStatementHandler(gm3word::L3D, Gm3L3DStatement);
  Gm3SetStatementHandler(gm3word::X3D, Gm3PointCoordinate);
  Gm3SetStatementHandler(gm3word::Y3D, Gm3PointCoordinate);
  Gm3SetStatementHandler(gm3word::Z3D, Gm3PointCoordinate);
  Gm3SetStatementHandler(gm3word::Cyl, Gm3CylStatement);
  Gm3SetStatementHandler(gm3word::Cn, Gm3CnStatement);
  Gm3SetStatementHandler(gm3word::Hsp, Gm3HspStatement);
  Gm3SetStatementHandler(gm3word::Tor, Gm3TorStatement);
  Gm3SetStatementHandler(gm3word::Sphere, Gm3SphereStatement);
  Gm3SetStatementHandler(gm3word::Conic, Gm3ConicStatement);
  Gm3SetStatementHandler(gm3word::CSS, Gm3CssStatement);
  // EXPORT of a solid and REGULAR of anything but a surface keep the table's rows.
  Gm3Handlers.Export = [](int32_t) { Gm3ExportStatement(); };
  Gm3Handlers.Regular = Gm3RegularOf;
  Gm3ShowPatchSlot = Gm3ShowCoonsSlot;
  for (const int16_t word : {gm3word::Pnt, gm3word::Op159, gm3word::Crv, gm3word::Kont, gm3word::Numbr})
    Gm3SetStatementHandler(word, Gm3ConicQueryStatement);
  Gm3SetStatementHandler(gm3word::Surfarea, Gm3SurfArea);
  Gm3SetStatementHandler(gm3word::Slice, Gm3Slice);
  Gm3SetStatementHandler(gm3word::Projec, Gm3Projec);
  // SHOW keeps its rows: the dispatcher clips around it and TOBASE runs it under the capture.
  Gm3Handlers.Show = [](int32_t, int32_t first, int32_t count) { Gm3Show(first, count); };
  Gm3Handlers.Op114 = Gm3ScreenDistance;
  Gm3Handlers.Tobase3d = Gm3ToBase3D;
  // The bodies' trimming cells live in the mesh store, made at module start; the object store
  // made just before keeps kind-9 records 1 and 2 for SAVEGM's counters.
  Gm3SurfaceHooks.MeshStoreCreate = [] {
    Gm3MeshCreate();
    Gm3ReserveCounterRecords();
  };
  Gm3SurfaceHooks.MeshStoreFree = Gm3MeshFree;
  Gm3Handlers.Solid = Gm3SolidStatement;
  Gm3Handlers.SolidMass = Gm3SolidMassStatement;
  Gm3Handlers.SolidExport = Gm3SolidExportStatement;
  Gm3Handlers.SaveLoad = Gm3SaveLoadStatement;
  Gm3Handlers.Inters = Gm3Inters;
  Gm3Handlers.Listcurv = Gm3ListCurv;
}

}  // namespace kv
