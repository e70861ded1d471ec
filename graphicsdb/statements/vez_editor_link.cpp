// Editor link statements: outside the CAD editor they do nothing or answer -1.
#include <algorithm>
#include <string>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_module.h"
#include "platform/export.h"

namespace kv {
namespace {

using namespace vez;

constexpr int32_t kKcadMode = 121, kKcadInfo = 191, kKcadBtn = 195;
constexpr int16_t kSetsWord = 101, kSetButton = 163, kValueWord = 120;

// The two values of KCADINFO's X/Y form.
double KeptX = 0, KeptY = 0;

// Keys the editor reported since the last KCADBTN.
bool ReturnKeyReported = false, CtrlSpaceReported = false;

// KCADMODE name: the editor's cursor by name; KCADMODE v: v := the editor's mode, -1 without.
void KcadMode() {
  if (Vez.End - Vez.Start != 1) {
    ErrorByte = Vez.End == Vez.Start ? 114 : 113;
    return;
  }
  const int i = Vez.Start + 1;
  if (IsNumberVariable(i)) {
    auto mode = KcadFunction<int32_t (*)()>(TKcadFn::GetKcadMode);
    SetNumberVariable(i, mode ? mode() : -1);
  } else if (IsString(i)) {
    const std::string name = TakeStringAt(i);
    if (auto set = KcadFunction<void (*)(PLongStr)>(TKcadFn::setKcadModeStr)) {
      PLongStr text = LongStrNew(name);
      set(text);
      LongStrRelease(text);
    }
  } else {
    ErrorByte = 113;
  }
}

using TButtonStateFn = int32_t (*)(PLongStr name, int32_t value, int32_t mode);

// GetButtonState of the editor; -1 without it.
int32_t ButtonState(const std::string& name, int32_t value, int32_t mode) {
  auto f = KcadFunction<TButtonStateFn>(TKcadFn::GetButtonState);
  if (!f) return -1;
  PLongStr text = LongStrNew(name);
  const int32_t state = f(text, value, mode);
  LongStrRelease(text);
  return state;
}

// KCADBTN v: v := 13 for a reported Return key, else 132 for Ctrl+Space, else 0; the
// reports are taken. KCADBTN INTER name SHOW n sets a tool button; KCADBTN name [SHOW n] v
// reads one.
void KcadBtn() {
  const int count = Vez.End - Vez.Start, b = Vez.Start + 1;
  if (count == 1 && IsNumberVariable(b)) {
    SetNumberVariable(b, ReturnKeyReported ? 13 : CtrlSpaceReported ? 132 : 0);
    ReturnKeyReported = CtrlSpaceReported = false;
    return;
  }
  if (count == 3 && TagAt(b) == kSetButton && IsString(b + 1) && TagAt(b + 2) == kValueWord) {
    ButtonState(TakeStringAt(b + 1), static_cast<int32_t>(Value(b + 2)), 2);
    return;
  }
  if ((count == 2 || count == 3) && IsString(b) && IsNumberVariable(Vez.End) &&
      (count == 2 || TagAt(b + 1) == kValueWord)) {
    const bool withValue = count == 3;
    const int32_t value = withValue ? static_cast<int32_t>(Value(b + 1)) : 0;
    SetNumberVariable(Vez.End, ButtonState(TakeStringAt(b), value, withValue ? 1 : 0));
    return;
  }
  for (int i = b; i <= Vez.End; ++i)
    if (IsString(i) && !IsStringVariable(i)) TakeStringAt(i);
  ErrorByte = count == 0 ? 114 : 113;
}

// The highlight modes in order, each checked against its range, then the search's message
// pump flag.
void HighlightModes(int count) {
  using TModeFn = void (*)(int32_t);
  const struct {
    TKcadFn Fn;
    int Low, High;
  } modes[] = {{TKcadFn::setModelHLMode, 1, 2}, {TKcadFn::setElemsHLMode, 0, 2}, {TKcadFn::setCatchHLMode, 0, 3}};
  for (int k = 0; k < count - 1 && k < 3; ++k) {
    const int i = Vez.Start + 2 + k;
    if (!IsNumber(i) || Value(i) < modes[k].Low || Value(i) > modes[k].High) {
      ErrorByte = 2;
      return;
    }
    const int32_t mode = static_cast<int32_t>(Value(i));
    if (auto set = KcadFunction<TModeFn>(modes[k].Fn)) set(mode);
    if (k == 2 && mode == 0) DogFind.Caught.Kind = 0;
  }
  DogFind.PumpMessages = 0;
  if (count == 5) DogFind.PumpMessages = Value(Vez.Start + 5) == 1 ? 1 : 0;
}

// Ten numbers and the font name of the editor's drawing environment; -1 and "" without it.
void Environment() {
  for (int k = 0; k < 10; ++k)
    if (!IsNumberVariable(Vez.Start + 1 + k)) {
      ErrorByte = 113;
      return;
    }
  if (!IsStringVariable(Vez.Start + 11)) {
    ErrorByte = 113;
    return;
  }
  double values[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::string font;
  if (auto env = KcadFunction<TKcadEnvInfoFn>(TKcadFn::EnvInfo)) {
    if (auto before = KcadFunction<void (*)()>(TKcadFn::beforeInspChange)) before();
    int32_t style = 0, colour = 0, snap = 0, layer = 0, one = 0, ortho = 0, number = 0, code = 0, view = 0;
    double size = 0, grid = 0;
    ShortString name;
    env(&style, &colour, &snap, &layer, &one, &ortho, &number, &size, &grid, &code, &name, &view);
    if (auto after = KcadFunction<void (*)()>(TKcadFn::afterInspChange)) after();
    const double got[10] = {double(style), double(colour), double(snap), double(layer), double(one),
                            double(ortho), double(number), size, grid, double(code)};
    std::copy(got, got + 10, values);
    font = name.Str();
  }
  for (int k = 0; k < 10; ++k) SetNumberVariable(Vez.Start + 1 + k, values[k]);
  SetStringVariable(Vez.Start + 11, font);
}

void KcadInfo() {
  const TVezOperandsConsumed consumed;
  const int count = Vez.End - Vez.Start;
  if (count < 1) {
    ErrorByte = 115;
    return;
  }
  if (count == 6 && TagAt(Vez.Start + 1) == kX && TagAt(Vez.Start + 4) == kY) {
    KeptX = Value(Vez.Start + 2);
    KeptY = Value(Vez.Start + 5);
  } else if (count >= 2 && count <= 5 && TagAt(Vez.Start + 1) == kSetsWord) {
    HighlightModes(count);
  } else if (count == 11 || count == 12) {
    Environment();
  } else {
    ErrorByte = 113;
  }
}

}  // namespace

void InstallVezEditorLinkStatements() {
  VezSetHandler(kKcadMode, KcadMode);
  VezSetHandler(kKcadInfo, KcadInfo);
  VezSetHandler(kKcadBtn, KcadBtn);
}

}  // namespace kv

KV_EXPORT void kcadSetReturnKey() { kv::ReturnKeyReported = true; }
KV_EXPORT void kcadSetCtrlSpace() { kv::CtrlSpaceReported = true; }
