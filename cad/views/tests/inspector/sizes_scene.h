#pragma once
// The normal sizes' window over the table the build wrote into the library folder, reached as
// the editor reaches it: through the alias "gost" of a user's own alias table; and the special
// symbols' palette.
#include <cstdlib>
#include <string>

#include "cad/editor/kcad_gost_alias.h"
#include "cad/views/tfnorm_lsize_form.h"
#include "cad/views/tfselspecsym_form.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {

// The alias table in `folder`, with "gost" on the library folder `libraryDir` (ending in "/").
inline bool UseGostAlias(const std::filesystem::path& folder, const std::string& libraryDir) {
  setenv("KV_DB_ALIASES", (folder / "aliases.ini").c_str(), 1);
  return KcadRegisterGostAlias(libraryDir);
}

// Preset 12: the Ra5 value 10 with its interval, the Ra40 value 12 chosen by the keys.
inline void ShowSizesScene(TnormLSizeSetForm& form) {
  form.Preset(12);
  form.FocusGrid(0);
  form.Ra10StringGrid.Row = 1;
  form.SideKey(0, 0x27);  // Right: Ra20 row 2
  form.SideKey(1, 0x27);  // Right: Ra40 row 4
  form.Form.Show();
}

inline void ShowSymbolsScene(TFSelSpecSymNew& form) {
  form.ToolButtons.Hot = 16;
  form.ShowAt(0, 0);
}

}  // namespace kv::cad::test
