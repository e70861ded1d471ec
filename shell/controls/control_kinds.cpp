#include "shell/controls/control_kinds.h"

#include <string>

#include "shell/controls/check_buttons.h"
#include "shell/controls/combo_box.h"
#include "shell/controls/custom_input.h"
#include "shell/controls/db_grid_object.h"
#include "shell/controls/decorations.h"
#include "shell/controls/file_selection.h"
#include "shell/controls/graphic_view.h"
#include "shell/controls/history_button.h"
#include "shell/controls/khi_key.h"
#include "shell/controls/list_box.h"
#include "shell/controls/memo.h"
#include "shell/controls/paint_keys.h"
#include "shell/controls/texts.h"
#include "shell/controls/typed_fields.h"
#include "shell/toolkit/shell_message.h"
#include "shell/windows/khi_window.h"

namespace kv {
namespace {

template <typename TKind>
std::unique_ptr<TKhiObject> Make(TKhiWindow* window, const TStatementArgs& params, std::int32_t& status) {
  auto control = std::make_unique<TKind>();
  status = control->Init(window, params);
  return control;
}

using TMaker = std::unique_ptr<TKhiObject> (*)(TKhiWindow*, const TStatementArgs&, std::int32_t&);

// In the order CREATE tries them; the kinds of later families are not here yet.
const struct {
  const char* kind;
  TMaker make;
} kKinds[] = {
    {"BORDERLI", Make<TKhiBorderLine>}, {"BORDER", Make<TKhiBorder>},     {"FRAME", Make<TKhiFrame>},
    {"FRAME3C", Make<TKhiFrame3C>},     {"BMPFRAME", Make<TKhiPictureFrame>}, {"BMPKEY", Make<TKhiBitmapKey>},
    {"GRKEY", Make<TKhiPictureKey>},    {"VECTKEY", Make<TKhiPaintKey>},  {"FREEKEY", Make<TKhiFreeKey>},
    {"TBUTTON", Make<TKhiTextButton>},  {"STEXT", Make<TKhiStaticText>},  {"DTEXT", Make<TKhiDynamicText>},
    {"INPSTR", Make<TKhiInputField>},   {"INPINT", Make<TKhiIntField>},   {"INPREAL", Make<TKhiRealField>},
    {"INPDATE", Make<TKhiDateField>},   {"INPNAME", Make<TKhiNameField>}, {"INPCUST", Make<TKhiCustomInput>},
    {"HIST", MakeHistory},             {"COMBOBOX", Make<TKhiComboBox>}, {"LISTBOX", Make<TKhiListBox>},
    {"IBUTTON", Make<TKhiCheckButton>}, {"DBUTTON", Make<TKhiOptionButton>}, {"OLDHIST", Make<TKhiOldHistory>},
    {"FILEINP", Make<TKhiFileInput>},   {"FILELB", Make<TKhiFileListBox>}, {"DIRLB", Make<TKhiDirListBox>},
    {"DIRNAME", Make<TKhiDirName>},     {"DISKCB", Make<TKhiDriveComboBox>},
    // The graphic views, the memo and the database grid object.
    {"GRVIEW", Make<TKhiGrView>},       {"DOGVIEW", Make<TKhiDogView>},   {"SHMEMO", Make<TKhiMemo>},
    {"SHDBGRID", Make<TKhiGridObject>},
};

// "Выход из системы"
constexpr char kExitHint[] = "\xc2\xfb\xf5\xee\xe4 \xe8\xe7 \xf1\xe8\xf1\xf2\xe5\xec\xfb";

void BuildSysWindowParts(TKhiSysWindow& window, bool statusBox, bool exitKey) {
  if (statusBox) {
    auto* box = new TKhiDynamicText;
    box->InitDirect(&window, 9, window.height - 20, window.width - 34, 16, 0, nullptr, nullptr, "", 1, 0, 0, 7);
    window.AddChildOfKind(3, box);
    box->SetFont("ZOROZO.DLL:HELV13");
    window.StatusBox = box;
  }
  if (exitKey) {
    auto* key = new TKhiKey;
    key->InitDirect(&window, 5, 2, SH_EXIT, 7, 7, 1);
    key->OnlineMessage = kExitHint;
    window.AddChildOfKind(1, key);
  }
}

}  // namespace

std::unique_ptr<TKhiObject> MakeControl(std::string_view kind, TKhiWindow* window, const TStatementArgs& params,
                                        std::int32_t& status) {
  status = -1;
  for (const auto& k : kKinds)
    if (kind == k.kind) return k.make(window, params, status);
  return nullptr;
}

void InstallShellControls() { SetSysWindowParts(BuildSysWindowParts); }

}  // namespace kv
