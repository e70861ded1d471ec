#pragma once
// TPS, the NC-programming statement module (module table entry 3): APT-like statements turn
// into CL records, written to the CL file "TPS.DAT" and to the CL store "tps.MCD" in the
// current folder (tps_output.h, tcld.h).
//
// Operand bus at entry: cell ArgBase the statement word (100 + keyword code; the protocol's
// start and stop words for codes 0 and 44), its operands up to ArgEnd. Every statement drops
// its operands at the end unless they end in a frame marker (92), which TECHINFO leaves for
// the texts it returns. Failures set the error byte; the run-time shows the TPS message.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

inline constexpr const char* kTpsClFileName = "TPS.DAT";
inline constexpr const char* kTpsStoreName = "tps.MCD";
inline constexpr size_t kPartNameLength = 80;

void InstallTpsModule();
void TpsDispatch();

// Module start and PARTNO: the state reset, new TPS.DAT and tps.MCD begun with the PARTNO
// record of the name (its folder and extension stripped, cut to 80 characters).
void TpsStartOutput(std::string_view partName);
// The part name a program path gives: no folder (either separator), no extension, at most
// 80 characters.
std::string TpsPartName(std::string_view path);

}  // namespace kv
