/*
 * Takes solids statements off the operand bus and passes them to the functions plugged into
 * KgmHandlers, and makes and frees the state those functions share. InstallKgmModule fills the
 * table and registers KgmDispatch; after that each statement is read from the bus, run by
 * RunStatement inside a TGm3StatementFrame, and its pending error is copied out last. Start and
 * stop arrive through the same switch as the other words.
 */
#include "geometry/solids/kgm_module.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_statement_frame.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/statements/kgm_tolproc.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

int32_t KgmPendingError = 0;
bool KgmResultKept = false;
TKgmHandlers KgmHandlers;

namespace {

namespace kgmword {
inline constexpr int SaveSol = 102, LoadSol = 103, Shide = 104, Sshade = 105, Sshow = 106, Bmap = 107,
                     Select = 109, Svolume = 110, Sarea = 113, Aa = 114, Bound = 115, Scros = 116, KgmExp = 117,
                     Interior = 118, Kh = 120, Sol = 121, Tolproc = 122;
// Tags of the second operand that make AA a combination of solids: a curve (CC) or a plane
// system (PLS).
inline constexpr int CurveWord = 101, PlaneSystemWord = 151;
}  // namespace kgmword

template <class F, class... A>
void Call(F handler, A&&... args) {
  if (handler) handler(std::forward<A>(args)...);
}

void Unhandled(int op) {
  // The letters "р" of the two words are Latin "p", as the module has always printed them.
  Console().ApIWriteLn("KGM: \xee\xef\xe5p\xe0\xf2\xeep \xf1 \xea\xee\xe4\xee\xec " + std::to_string(op) +
                       " \xed\xe5 \xee\xe1p\xe0\xe1\xe0\xf2\xfb\xe2\xe0\xe5\xf2\xf1\xff");
}

void Aa(int32_t p, int32_t c) {
  const TOperandBus& bus = OperandBus;
  // The range test keeps a short statement from reading a cell beyond its end: with c = p + 2,
  // third is 0 and the statement goes to AaRegion.
  const int third = p + 3 <= c ? std::abs(bus.Cells[p + 3].Tag) : 0;
  if (third != kgmword::CurveWord && third != kgmword::PlaneSystemWord) {
    Call(KgmHandlers.AaRegion, p, c);
    return;
  }
  // A missing, non-numeric or non-finite target counts as 0 and so ends in error 2 below.
  // Fractions are cut, not rounded: 3.7 names solid 3, and 0.9 becomes 0 and is refused.
  const double v = p + 1 <= c && BusCellIsNumber(p + 1) ? bus.Cells[p + 1].Number() : 0;
  const double n = std::isfinite(v) ? std::trunc(v) : 0;
  if (n < 1) {
    // No pending error of an earlier handler goes with it.
    KgmPendingError = 0;
    ErrorByte = 2;
    return;
  }
  // The limit is applied before the cast, since converting a double beyond the int32_t range is
  // undefined; 3e9 becomes 2000000000. The operands start at p + 2, past the word and the target
  // number.
  Call(KgmHandlers.Aa, p + 2, c, n > 2e9 ? 2000000000 : static_cast<int32_t>(n), false);
}

void RunStatement(int op, int32_t& p, int32_t& c) {
  const TKgmHandlers& h = KgmHandlers;
  switch (op) {
    case module::StartWord: KgmStart(); break;
    case module::StopWord: KgmEnd(); break;
    case kgmword::SaveSol: Call(h.SaveSol, p, c); break;
    case kgmword::LoadSol: Call(h.LoadSol, p, c); break;
    case kgmword::Shide: Call(h.Shide, p, c); break;
    case kgmword::Sshade: Call(h.Sshade, p, c); break;
    case kgmword::Sshow: Call(h.Sshow, p, c); break;
    case kgmword::Bmap: Call(h.Bmap, p, c, KgmResultKept); break;
    case kgmword::Select: Call(h.Select, p, c); break;
    // Four neighbouring words, 110 to 113, share one handler, which can tell them apart by the tag
    // in cell p.
    case kgmword::Svolume: case kgmword::Svolume + 1: case kgmword::Svolume + 2: case kgmword::Sarea:
      Call(h.MassProp, p, c, KgmResultKept); break;
    case kgmword::Aa: Aa(p, c); break;
    case kgmword::Bound: Call(h.Bound, p, c); break;
    case kgmword::Scros: Call(h.CrossPoints, p, c); break;
    case kgmword::KgmExp: Call(h.Exp, p, c); break;
    case kgmword::Interior: Call(h.Interior, p, c, KgmResultKept); break;
    case kgmword::Kh: Call(h.Kh, p, c, KgmResultKept); break;
    case kgmword::Sol: Call(h.Sol, p, c); break;
    case kgmword::Tolproc: Call(h.Tolproc, p, c); break;
    default: Unhandled(op); break;
  }
}

}  // namespace

void KgmStart() {
  if (!ModuleTable[module::Gm3].Running) {
    ErrorByte = 1;
    return;
  }
  KgmObjectHeap = std::make_unique<VMObjects>();
  KgmCreateStore();
  Call(KgmHandlers.TexturesCreate);
  Call(KgmHandlers.KhTableCreate);
  KgmResetTolerances();
}

void KgmEnd() {
  // The store is freed while the object heap still exists, the reverse of the order in KgmStart.
  KgmFreeStore();
  KgmObjectHeap.reset();  // closes and erases its swap file
  Call(KgmHandlers.TexturesFree);
  Call(KgmHandlers.KhTableFree);
}

void KgmDispatch() {
  // GM3 alone is enough to get through, because the start word itself arrives here before KGM is
  // running.
  if (!ModuleTable[module::Kgm].Running && !ModuleTable[module::Gm3].Running) {
    ErrorByte = 1;
    return;
  }
  KgmPendingError = 0;
  IoErrorPending = false;
  TOperandBus& bus = OperandBus;
  int32_t p = bus.ArgBase();
  if (p <= 0 || p >= BusCells) {
    bus.SetArgBase(1);
    bus.SetArgEnd(1);
    return;
  }
  int32_t c = std::min<int32_t>(bus.ArgEnd(), BusCells - 1);
  // The sign of the tag plays no part in the choice: 102 and -102 both run SaveSol.
  const int op = std::abs(bus.Cells[p].Tag);
  KgmResultKept = false;
  {
    TGm3StatementFrame frame(KgmResultKept);
    RunStatement(op, p, c);
  }
  // Zero leaves ErrorByte alone, so a code written directly, such as the 2 from Aa, survives. A
  // pending error replaces it.
  if (KgmPendingError != 0) ErrorByte = static_cast<uint8_t>(KgmPendingError & 0xFF);
}

void InstallKgmModule() {
  KgmInstallStatementHandlers(KgmHandlers);
  QelRegisterModule(module::Kgm, "KGM", KgmDispatch);
}

}  // namespace kv
