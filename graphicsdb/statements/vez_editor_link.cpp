// Editor link statements: outside the CAD editor they do nothing or answer -1.
#include <algorithm>
#include <string>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "errors/vez.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_module.h"
#include "platform/export.h"

namespace kv {
namespace {

using namespace vez;

// The two values of KCADINFO's X/Y form.
double KeptX = 0, KeptY = 0;

// Keys the editor reported since the last KCADBTN.
bool ReturnKeyReported = false, CtrlSpaceReported = false;

// KCADMODE name: the editor's cursor by name; KCADMODE v: v := the editor's mode, -1 without.
void KcadMode() {
  if (Vez.Count - Vez.Word != 1) {
    ErrorByte = Vez.Count == Vez.Word ? err::vez::TooFewOperands : err::vez::BadOperand;
    return;
  }
  const int i = Vez.Word + 1;
  if (IsNumberVariable(i)) {
    auto mode = KcadFunction<int32_t (*)()>(TKcadFn::GetKcadMode);
    SetNumberVariable(i, mode ? mode() : -1);
  } else if (Vez.IsStringAt(i)) {
    const std::string name = TakeStringAt(i);
    if (auto set = KcadFunction<void (*)(PLongStr)>(TKcadFn::setKcadModeStr)) {
      PLongStr text = LongStrNew(name);
      set(text);
      LongStrRelease(text);
    }
  } else {
    ErrorByte = err::vez::BadOperand;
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
  const int count = Vez.Count - Vez.Word, b = Vez.Word + 1;
  if (count == 1 && IsNumberVariable(b)) {
    SetNumberVariable(b, ReturnKeyReported ? 13 : CtrlSpaceReported ? 132 : 0);
    ReturnKeyReported = CtrlSpaceReported = false;
    return;
  }
  if (count == 3 && Vez.Cell(b).Tag == kcadbtn::kSetButton && Vez.IsStringAt(b + 1) && Vez.Cell(b + 2).Tag == kcadbtn::kValue) {
    ButtonState(TakeStringAt(b + 1), static_cast<int32_t>(Vez.NumberAt(b + 2)), 2);
    return;
  }
  if ((count == 2 || count == 3) && Vez.IsStringAt(b) && IsNumberVariable(Vez.Count) &&
      (count == 2 || Vez.Cell(b + 1).Tag == kcadbtn::kValue)) {
    const bool withValue = count == 3;
    const int32_t value = withValue ? static_cast<int32_t>(Vez.NumberAt(b + 1)) : 0;
    SetNumberVariable(Vez.Count, ButtonState(TakeStringAt(b), value, withValue ? 1 : 0));
    return;
  }
  for (int i = b; i <= Vez.Count; ++i)
    if (Vez.IsStringAt(i) && !IsStringVariable(i)) TakeStringAt(i);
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
    const int i = Vez.Word + 2 + k;
    if (!Vez.IsNumberAt(i) || Vez.NumberAt(i) < modes[k].Low || Vez.NumberAt(i) > modes[k].High) {
      ErrorByte = err::vez::BadArcOperand;
      return;
    }
    const int32_t mode = static_cast<int32_t>(Vez.NumberAt(i));
    if (auto set = KcadFunction<TModeFn>(modes[k].Fn)) set(mode);
    if (k == 2 && mode == 0) DogFind.Caught.Kind = 0;
  }
  DogFind.PumpMessages = 0;
  if (count == 5) DogFind.PumpMessages = Vez.NumberAt(Vez.Word + 5) == 1 ? 1 : 0;
}

// Ten numbers and the font name of the editor's drawing environment; -1 and "" without it.
void Environment() {
  for (int k = 0; k < 10; ++k)
    if (!IsNumberVariable(Vez.Word + 1 + k)) {
      ErrorByte = err::vez::BadOperand;
      return;
    }
  if (!IsStringVariable(Vez.Word + 11)) {
    ErrorByte = err::vez::BadOperand;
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
  for (int k = 0; k < 10; ++k) SetNumberVariable(Vez.Word + 1 + k, values[k]);
  SetStringVariable(Vez.Word + 11, font);
}

void KcadInfo() {
  const TVezOperandsConsumed consumed;
  const int count = Vez.Count - Vez.Word;
  if (count < 1) {
    ErrorByte = err::vez::BlockBoundsNeedFour;
    return;
  }
  if (count == 6 && Vez.Cell(Vez.Word + 1).Tag == kX && Vez.Cell(Vez.Word + 4).Tag == kY) {
    KeptX = Vez.NumberAt(Vez.Word + 2);
    KeptY = Vez.NumberAt(Vez.Word + 5);
  } else if (count >= 2 && count <= 5 && Vez.Cell(Vez.Word + 1).Tag == kSetsSet) {
    HighlightModes(count);
  } else if (count == 11 || count == 12) {
    Environment();
  } else {
    ErrorByte = err::vez::BadOperand;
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
