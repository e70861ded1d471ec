#pragma once
// KGR, the language's graphics statement module (module table entry 1). Every statement
// works on the current graphics view GR; the module owns no window.
#include <cstdint>
#include <string_view>

#include "core/homo_matrix.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/statement_args.h"

namespace kv {

inline constexpr int KgrModuleIndex = module::Kgr;

// Registers the module in the module table and installs the 3-D view's adapters over GR,
// the console and the contour store.
void InstallKgrModule();

// The module's dispatcher: module start (statement word tag 0), module end (44) and every
// statement (100 + code), with ArgBase at the statement word and ArgEnd at its last operand.
void KgrDispatch();

// The statement being executed: its operands (Pos the first, Count the last), code = statement
// word tag - 100, error = its module error number (0 none).
struct TKgrStatement : TStatementArgs {
  int32_t Code = 0;
  uint8_t Error = 0;
};
extern TKgrStatement KgrStatement;

// The base matrix DRAW3D pushes.
extern TMat4 KgrViewMatrix;

// Runs a subroutine of the running program to its end (the redraw of the interactive SHIFT,
// SCALE and 3-D rotation): the run-time API's nested call; tests put their own here, null runs
// nothing.
using TKgrRunSubProc = void (*)(std::string_view name);
extern TKgrRunSubProc KgrRunSubProc;

// Statement recording into an XML graphics base: called with each recorded text while the
// graphics base records statements and an XML base is active. Null: recording is off.
using TKgrRecordProc = void (*)(std::string_view text);
extern TKgrRecordProc KgrRecordProc;

// Draws elements first..last of the GPS element file with GR's MoveTo, LineTo and DrawArc.
void KgrDrawContour(int32_t first, int32_t last);

}  // namespace kv
