#pragma once
// SAVESOL n, "file" writes solid n to a solid file; LOADSOL n, "file" reads one under
// number n (a solid there is replaced). Errors: 3 a negative number, an undefined solid, a
// solid of more shells than the file can code (no file is written), a short, inconsistent
// or out-of-range file (nothing registered); 6 a name that is no string, a file that cannot
// be opened (also reported by the console line or message box "ошибка при открытии файла").
#include <cstdint>

namespace kv {

void KgmSaveSolStatement(int32_t p, int32_t c);
void KgmLoadSolStatement(int32_t p, int32_t c);

}  // namespace kv
