// OPENFILE and SAVEFILE: the platform's open and save dialogs, their options given as words.
#include <string>

#include "core/error_byte.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "errors/kims.h"
#include "platform/ansi_text.h"
#include "platform/file_dialog.h"

namespace kv {

namespace {

struct TOptionWord {
  const char* Word;
  unsigned Set, Clear, SetEx;
};

// Each word is searched for as a part of the option text.
constexpr TOptionWord kOptionWords[] = {
    {"READONLY", platform::OFN_READONLY, 0, 0},
    {"OVERWRITEPROMPT", platform::OFN_OVERWRITEPROMPT, 0, 0},
    {"SHOWREADONLY", 0, platform::OFN_HIDEREADONLY, 0},
    {"NOCHANGEDIR", platform::OFN_NOCHANGEDIR, 0, 0},
    {"NOVALIDATE", platform::OFN_NOVALIDATE, 0, 0},
    {"EXTENSIONDIFFERENT", platform::OFN_EXTENSIONDIFFERENT, 0, 0},
    {"PATHMUSTEXIST", platform::OFN_PATHMUSTEXIST, 0, 0},
    {"FILEMUSTEXIST", platform::OFN_FILEMUSTEXIST, 0, 0},
    {"CREATEPROMPT", platform::OFN_CREATEPROMPT, 0, 0},
    {"SHAREAWARE", platform::OFN_SHAREAWARE, 0, 0},
    {"NOREADONLYRETURN", platform::OFN_NOREADONLYRETURN, 0, 0},
    {"NOTESTFILECREATE", platform::OFN_NOTESTFILECREATE, 0, 0},
    {"NONETWORKBUTTON", platform::OFN_NONETWORKBUTTON, 0, 0},
    {"NOLONGNAMES", platform::OFN_NOLONGNAMES, 0, 0},
    {"OLDSTYLEDIALOG", 0, platform::OFN_EXPLORER, 0},
    {"NODEREFERENCELINKS", platform::OFN_NODEREFERENCELINKS, 0, 0},
    {"ENABLEINCLUDENOTIFY", platform::OFN_ENABLEINCLUDENOTIFY, 0, 0},
    {"DISABLESIZING", 0, platform::OFN_ENABLESIZING, 0},
    {"DONTADDTORECENT", platform::OFN_DONTADDTORECENT, 0, 0},
    {"FORCESHOWHIDDEN", platform::OFN_FORCESHOWHIDDEN, 0, 0},
    {"EXNOPLACESBAR", 0, 0, platform::OFN_EX_NOPLACESBAR},
};

void FileDialog(bool save) {
  const TKimsOperands ops = KimsStatementOperands();
  const int target = ops.First();
  if (ops.Operands() < 1 || !(ops.TagAt(target) >= tag::GlobalStringFirst && BusCellIsString(target))) {
    ErrorByte = err::kims::ExpectedStringVariable;
    return;
  }
  std::string texts[4];
  for (int k = 0; k < 4 && target + 1 + k <= ops.Count; ++k) {
    if (!ops.IsStringAt(target + 1 + k)) {
      ErrorByte = err::kims::ExpectedString;
      return;
    }
    texts[k] = ops.TextAt(target + 1 + k);
  }
  platform::TFileDialogRequest r;
  r.Save = save;
  r.FileName = ops.TextAt(target);
  r.Filter = texts[0];
  r.InitialDir = texts[1];
  r.Title = texts[2];
  r.Options = KimsFileDialogOptions(texts[3], r.OptionsEx);
  const auto chosen = platform::RunFileDialog(r);
  ops.StoreStringAt(target, chosen ? *chosen : std::string());
  KimsDropOperands();
}

}  // namespace

unsigned KimsFileDialogOptions(const std::string& words, unsigned& optionsEx) {
  const std::string upper = platform::AnsiUpperCase(words);
  unsigned options = platform::TFileDialogRequest{}.Options;
  optionsEx = 0;
  for (const TOptionWord& w : kOptionWords) {
    if (upper.find(w.Word) == std::string::npos) continue;
    options = (options | w.Set) & ~w.Clear;
    optionsEx |= w.SetEx;
  }
  return options;
}

void KimsOpenFile() { FileDialog(false); }
void KimsSaveFile() { FileDialog(true); }

}  // namespace kv
