// The editor link statements that hand a program's requests to the CAD editor: refresh and
// defaults, models, fonts and patterns, geometry tables, the inspector, events and clicks.
// Outside the editor they do nothing unless they say otherwise.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/library_folder.h"
#include "core/long_string.h"
#include "core/short_string.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_editor_statements.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_set_values.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/export.h"
#include "platform/paths.h"
#include "runtime/sets/sets_database.h"
#include "runtime/vm/error_reports.h"
#include "errors/vez.h"

namespace kv {

TVezViewPairHook VezViewPair = nullptr;

namespace {

using namespace vez;

int Count() { return Vez.Count - Vez.Word; }
int32_t EditorInt(int i) { return static_cast<int32_t>(std::lround(std::clamp(Vez.NumberAt(i), -2e9, 2e9))); }

// A long string for an editor call, released when it goes.
class TText {
 public:
  explicit TText(std::string_view s) : s_(LongStrNew(s)) {}
  ~TText() { LongStrRelease(s_); }
  TText(const TText&) = delete;
  TText& operator=(const TText&) = delete;
  PLongStr Get() const { return s_; }

 private:
  PLongStr s_;
};

std::string Upper(std::string s) { return platform::AnsiUpperCase(s); }

// The editor's answer in a long string it hands over.
std::string TakeLong(PLongStr s) {
  std::string out(LongStrView(s));
  LongStrRelease(s);
  return out;
}

void FreeRemainingStrings() {
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i)
    if (Vez.IsStringAt(i) && !IsStringVariable(i)) TakeStringAt(i);
}

void EditorFail(int error) {
  ErrorByte = static_cast<uint8_t>(error);
  FreeRemainingStrings();
}

// ------------------------------------------------------------------------------ KCADUPDATE

void KcadUpdate() {
  double x = kDogUndefined, y = kDogUndefined;
  bool hide = false, bmap = false, rotation = false, defaults = false;
  int32_t lineStyle = 0, colour = 0, number = 0;
  double size = 0;
  std::string font;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if ((t == kX || t == kY) && i + 1 <= Vez.Count && Vez.IsNumberAt(i + 1)) {
      (t == kX ? x : y) = Vez.NumberAt(++i);
    } else if (t == kOff) {
      hide = true;
    } else if (t == kBmap) {
      bmap = true;
    } else if (t == kMode) {
      rotation = EditorInt(i) == 1;
    } else if (t == kcadword::kDefaults && i == Vez.Word + 1) {
      defaults = true;
      const int b = Vez.Word;
      if (b + 2 <= Vez.Count && Vez.IsNumberAt(b + 2)) lineStyle = EditorInt(b + 2);
      if (b + 3 <= Vez.Count && Vez.IsNumberAt(b + 3)) colour = EditorInt(b + 3);
      if (b + 4 <= Vez.Count && Vez.IsStringAt(b + 4)) font = TakeStringAt(b + 4);
      if (b + 5 <= Vez.Count) size = Vez.NumberAt(b + 5);
      if (b + 6 <= Vez.Count && Vez.IsNumberAt(b + 6)) number = EditorInt(b + 6);
      break;
    } else if (Vez.IsStringAt(i)) {
      TakeStringAt(i);
    }
  }
  if (!KcadAttached()) return;
  if (bmap) {
    if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::CallDoKcadScreenCopy)) f();
  } else if (rotation) {
    if (x == kDogUndefined || y == kDogUndefined) {
      ErrorByte = err::vez::TooFewOperands;
      return;
    }
    if (auto f = KcadFunction<void (*)(TDogBool, double, double)>(TKcadFn::SetRotBasePointInfo)) f(hide, x, y);
  } else if (defaults) {
    TText text(font);
    if (auto f = KcadFunction<void (*)(int32_t, int32_t, PLongStr, double, int32_t)>(TKcadFn::setKcadDefault))
      f(lineStyle, colour, text.Get(), size, number);
  } else if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::CallKcadUpdate)) {
    f();
  }
}

// ------------------------------------------------------------------------------- KCADMODEL

void KcadModel() {
  std::string name;
  int32_t id = 0, setId = 0;
  bool any = false;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    if (Vez.IsStringAt(i)) {
      name = TakeStringAt(i);
      any = true;
    } else if (Vez.Cell(i).Tag == kSetsSet) {
      setId = EditorInt(i);
      any = true;
    } else if (Vez.IsNumberAt(i)) {
      id = EditorInt(i);
      any = true;
    }
  }
  if (!any) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  auto edit = KcadFunction<TDogBool (*)(PLongStr, int32_t, int32_t)>(TKcadFn::CallEditModel);
  if (!edit) return;
  TText text(name);
  if (!edit(text.Get(), id, setId)) {
    ErrorByte = err::vez::BadBitmapFile;
    ErrorContext = " : " + name;
  }
}

// A set id operand for the set statements: error 132 (USTRKNAME) or 131 for 0.
bool SetIdFrom(int i, int32_t& id, int outOfRange) {
  if (!Vez.IsNumberAt(i) || !(Vez.NumberAt(i) >= 0 && Vez.NumberAt(i) <= 32767)) {
    ErrorByte = static_cast<uint8_t>(outOfRange);
    return false;
  }
  id = EditorInt(i);
  if (id == 0) {
    ErrorByte = err::vez::SetIdZero;
    return false;
  }
  return true;
}

// USTRKNAME id: the names of the patterns of "hatch.pat" (at most 8 characters) into the set.
void UStrkName() {
  if (Count() != 1) {
    EditorFail(err::vez::BadOperand);
    return;
  }
  int32_t id = 0;
  if (!SetIdFrom(Vez.Word + 1, id, err::vez::SetIdRange) || !OpenValueSet(id)) return;
  std::ifstream in(platform::NativePath(platform::IncludeTrailingSlash(LibraryFolder()) + "hatch.pat"), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    line = Upper(line);
    const size_t open = line.find('[');
    if (open == std::string::npos) continue;
    const size_t close = line.find(']', open);
    if (close == std::string::npos || line.find('!', open) == std::string::npos) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    if (name.size() <= 8 && !AddSetText(id, name)) return;
  }
}

// KCADFONTS id: the editor's font list, ten names then the font table's entries.
void KcadFonts() {
  if (Count() != 1 || !Vez.IsNumberAt(Vez.Word + 1)) return;
  int32_t id = EditorInt(Vez.Word + 1);
  if (id == 0) {
    ErrorByte = err::vez::SetIdZero;
    return;
  }
  if (!OpenValueSet(id)) return;
  TShortStr<20> fonts[20] = {};
  if (auto f = KcadFunction<void (*)(TShortStr<20>*)>(TKcadFn::GetKcadFonts)) f(fonts);
  for (const TShortStr<20>& s : fonts)
    if (!AddSetText(id, platform::AnsiToOem(s.Str()))) return;
}

// ------------------------------------------------------------------------------- GETKCADEL

// The numeric variables from cell i on; false (error 114) when fewer than n.
bool NumberVariables(int i, int n) {
  for (int k = 0; k < n; ++k)
    if (i + k > Vez.Count || !IsNumberVariable(i + k)) {
      ErrorByte = i + k > Vez.Count ? 114 : 113;
      return false;
    }
  return true;
}

void GetKcadEl() {
  const TVezOperandsConsumed consumed;
  const int b = Vez.Word + 1;
  if (b > Vez.Count) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  const int16_t t = Vez.Cell(b).Tag;
  if (t == kP || t == kL || t == kC) {
    // Find: the object's values, then the variables for the found index and range.
    TElementOperand e;
    if (!ElementAt(b, e)) {
      ErrorByte = err::vez::BadOperand;
      return;
    }
    const int vars = b + 4;
    if (!NumberVariables(vars, 3)) return;
    double x = e.X, y = e.Y, third = e.Third;
    int32_t index = -1, page = -1, offset = -1, line = 0;
    TDogBool found = 0;
    if (auto f = KcadFunction<TKcadFindFn>(TKcadFn::KCADFind)) found = f(t, &x, &y, &third, &index, &page, &offset, &line);
    SetNumberVariable(vars, found ? index : -1);
    SetNumberVariable(vars + 1, found ? page : -1);
    SetNumberVariable(vars + 2, found ? offset : -1);
    return;
  }
  if (!NumberVariables(b, 9)) return;
  if (b + 10 > Vez.Count) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  if (!IsStringVariable(b + 9) || !IsStringVariable(b + 10)) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  double values[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  PLongStr name = nullptr, text = nullptr;
  if (auto f = KcadFunction<void (*)(double*, PLongStr*, PLongStr*)>(TKcadFn::GetKCADLightedObj))
    f(values, &name, &text);
  for (int k = 0; k < 9; ++k) SetNumberVariable(b + k, values[k]);
  SetStringVariable(b + 9, TakeLong(name));
  SetStringVariable(b + 10, TakeLong(text));
}

// ----------------------------------------------------------------------- small statements

void KcadBreak() {
  if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::callKCADBreak)) f();
}

void KcadRunProg() {
  if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::CALLKcadRunProg)) f();
}

void ViewPair(int pair) {
  if (KcadAttached() && VezViewPair) VezViewPair(pair);
}

void KcadMess() {
  if (Count() < 1 || !Vez.IsStringAt(Vez.Word + 1)) {
    EditorFail(Count() < 1 ? err::vez::TooFewOperands : err::vez::BadOperand);
    return;
  }
  TText text(TakeStringAt(Vez.Word + 1));
  if (auto f = KcadFunction<void (*)(PLongStr)>(TKcadFn::ShowKavroMess)) f(text.Get());
}

void PutInsp() {
  if (Count() < 1 || Count() > 2) {
    EditorFail(err::vez::BadOperand);
    return;
  }
  const int i = Vez.Word + 1;
  if (!Vez.IsNumberAt(i) || !(Vez.NumberAt(i) >= 0 && Vez.NumberAt(i) <= 32767)) {
    EditorFail(err::vez::SetNumberRange);
    return;
  }
  std::string mode;
  if (Count() == 2) {
    if (!Vez.IsStringAt(i + 1)) {
      ErrorByte = err::vez::BadOperand;
      return;
    }
    mode = TakeStringAt(i + 1);
  }
  TText text(mode);
  if (auto f = KcadFunction<void (*)(int32_t, PLongStr)>(TKcadFn::KCADPutInsp)) f(EditorInt(i), text.Get());
}

void GetInsp() {
  if (Count() != 1 || !Vez.IsNumberAt(Vez.Word + 1)) {
    EditorFail(err::vez::BadOperand);
    return;
  }
  if (auto f = KcadFunction<void (*)(int32_t)>(TKcadFn::KCADGetInsp)) f(EditorInt(Vez.Word + 1));
}

// KCADCLICK v / KCADPREVIEW v: the editor's answer, 0 without the editor.
void AnswerInto(TKcadFn fn) {
  if (Count() != 1 || !IsNumberVariable(Vez.Word + 1)) {
    EditorFail(err::vez::BadOperand);
    return;
  }
  auto f = KcadFunction<int32_t (*)()>(fn);
  SetNumberVariable(Vez.Word + 1, f ? f() : 0);
}

// KCADFREEIND kind, v [option]: the free index of an editor geometry table, or set it.
void KcadFreeInd() {
  int32_t kind = 0;
  int var = 0;
  bool set = false;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP || t == kL || t == kC || t == kK) {
      kind = t == kK ? 12 : t;
      i += 3;
    } else if (t >= kCut && t <= kBox) {
      kind = 14 + (t - kCut);
    } else if (t == kcadword::kFreeIndSet) {
      set = true;
    } else if (IsNumberVariable(i)) {
      var = i;
    }
  }
  if (!kind || !var) {
    EditorFail(err::vez::TooFewOperands);
    return;
  }
  if (set) {
    if (auto f = KcadFunction<void (*)(int32_t, int32_t)>(TKcadFn::kcadSetFreeInd)) f(kind, EditorInt(var));
  } else if (auto f = KcadFunction<void (*)(int32_t, int32_t*)>(TKcadFn::KCADFindFreeInd)) {
    int32_t index = 0;
    f(kind, &index);
    SetNumberVariable(var, index);
  }
}

// --------------------------------------------------------------------------------- KCADVAR

// Names joined one a line, as the editor's lists take them.
std::string Lines(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += n + "\r\n";
  return out;
}

// The values of a query's or table's field over all its records, one a line.
bool ListSource(bool table, int32_t number, const std::string& field, std::string& list) {
  TKbdeServices& db = KbdeServices();
  if ((table ? db.KbdeFindTable(number) : db.KbdeFindQuery(number)) < 0) {
    ErrorByte = table ? 29 : 32;
    return false;
  }
  tFieldMark mark;
  mark.Name = field;
  for (int guard = 0; guard < 1000000; ++guard) {
    const int32_t eof = table ? db.KbdeTableEof(number) : db.KbdeQueryEof(number);
    if (eof != 0) break;
    std::string text;
    double value = 0;
    if (table) db.KbdeTableFieldValue(number, mark, text, value);
    else db.KbdeQueryFieldValue(number, mark, text, value);
    list += text + "\r\n";
    if (table) db.KbdeTableNext(number);
    else db.KbdeQueryNext(number);
  }
  return true;
}

std::string NumberText(double v) {
  int digits = 4;
  if (auto f = KcadFunction<int32_t (*)()>(TKcadFn::KCADGetDigPastPoint)) digits = std::clamp(f(), 0, 15);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

void ValueForm() {
  const int b = Vez.Word + 1;
  if (b + 1 > Vez.Count || !Vez.IsStringAt(b)) {
    EditorFail(err::vez::TooFewOperands);
    return;
  }
  const std::string name = Upper(TakeStringAt(b));
  std::string value = Vez.IsStringAt(b + 1) ? TakeStringAt(b + 1) : NumberText(Vez.NumberAt(b + 1));
  std::string third, list;
  int32_t index = 0, setId = 0;
  for (int i = b + 2; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (Vez.IsStringAt(i) && third.empty()) {
      third = TakeStringAt(i);
    } else if (t == kN) {
      index = EditorInt(i);
    } else if (t == kSetsSet) {
      setId = EditorInt(i);
    } else if ((t == kcadword::kQuery || t == kcadword::kTable) && i + 1 <= Vez.Count && Vez.IsStringAt(i + 1)) {
      const std::string field = TakeStringAt(i + 1);
      if (!ListSource(t == kcadword::kTable, EditorInt(i), field, list)) {
        FreeRemainingStrings();
        return;
      }
      ++i;
    }
  }
  if (!KcadAttached()) return;
  if (auto before = KcadFunction<TKcadVoidFn>(TKcadFn::beforeInspChange)) before();
  using TChange = void (*)(PLongStr, PLongStr, PLongStr, int32_t, int32_t, PLongStr);
  TText n(name), v(value), t(third), l(list);
  if (auto change = KcadFunction<TChange>(TKcadFn::KCADInspChange)) change(n.Get(), v.Get(), t.Get(), index, setId, l.Get());
  if (auto after = KcadFunction<TKcadVoidFn>(TKcadFn::afterInspChange)) after();
}

// The names behind the words: shown (or visible) ones first, then the others.
void NameLists(int16_t firstWord, int16_t secondWord, std::vector<std::string>& first,
               std::vector<std::string>& second) {
  bool inSecond = false;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == firstWord) inSecond = false;
    else if (t == secondWord) inSecond = true;
    else if (Vez.IsStringAt(i)) (inSecond ? second : first).push_back(Upper(TakeStringAt(i)));
  }
}

void KcadVar() {
  const TVezOperandsConsumed consumed;
  const int b = Vez.Word + 1;
  if (Count() < 1) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  const int16_t t = Vez.Cell(b).Tag;
  if (Count() == 1 && IsStringVariable(b)) {
    PLongStr text = nullptr;
    if (auto f = KcadFunction<void (*)(PLongStr*, int32_t)>(TKcadFn::GetChangedVar)) f(&text, 255);
    std::string changed = TakeLong(text);
    if (changed.size() > 255) changed.resize(255);
    SetStringVariable(b, changed);
  } else if (t == kGet) {
    std::string name;
    int32_t setId = 0;
    int var = 0;
    for (int i = b + 1; i <= Vez.Count; ++i) {
      if (Vez.IsStringAt(i) && !IsStringVariable(i)) name = Upper(TakeStringAt(i));
      else if (Vez.Cell(i).Tag == kSetsSet) setId = EditorInt(i);
      else if (IsNumberVariable(i)) var = i;
    }
    if (name.empty() || !setId || !var) {
      EditorFail(err::vez::TooFewOperands);
      return;
    }
    TText n(name);
    auto f = KcadFunction<int32_t (*)(PLongStr, int32_t)>(TKcadFn::kcadGetCombo);
    SetNumberVariable(var, f ? f(n.Get(), setId) : -1);
  } else if (t == kShow || t == kHide) {
    std::vector<std::string> shown, hidden;
    NameLists(kShow, kHide, shown, hidden);
    TText s(Lines(shown)), h(Lines(hidden));
    if (auto f = KcadFunction<void (*)(PLongStr, PLongStr)>(TKcadFn::KCADVarShow)) f(s.Get(), h.Get());
  } else if (t == kVisible) {
    std::vector<std::string> visible, invisible;
    NameLists(kVisible, kOff, visible, invisible);
    TText s(Lines(visible)), h(Lines(invisible));
    if (auto f = KcadFunction<void (*)(PLongStr, PLongStr)>(TKcadFn::KCADVarVisible)) f(s.Get(), h.Get());
  } else if (t == kSetFocus) {
    if (b + 1 > Vez.Count || !Vez.IsStringAt(b + 1)) {
      EditorFail(err::vez::TooFewOperands);
      return;
    }
    TText n(Upper(TakeStringAt(b + 1)));
    if (auto f = KcadFunction<void (*)(PLongStr)>(TKcadFn::KCADVarSetFocus)) f(n.Get());
  } else {
    ValueForm();
  }
}

// ------------------------------------------------------------------------------- KCADEVENT

struct TKcadActiveArea {
  PLongStr Name;
  double X1, Y1, X2, Y2;
};

void KcadEvent() {
  using TSetEvent = void (*)(int32_t, int32_t, const TKcadActiveArea*);
  auto setEvent = KcadFunction<TSetEvent>(TKcadFn::SetKcadEvent);
  static const struct {
    const char* Name;
    int32_t Kind;
  } kEvents[] = {{"MOUSEMOVE", 1}, {"MOUSEUP", 2}, {"RESIZE", 3}, {"REMOVERESULT", 4},
                 {"ENDWORK", 5},   {"CHANGEPAR", 6}, {"RUN", 8}};
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    if (!Vez.IsStringAt(i)) {
      EditorFail(err::vez::BadOperand);
      return;
    }
    const std::string name = Upper(TakeStringAt(i));
    if (name == "ACTIVEAREA") {
      int k = i + 1;
      if (k <= Vez.Count && Vez.Cell(k).Tag == kSeparator) ++k;
      if (k + 4 > Vez.Count || !Vez.IsStringAt(k) || !Vez.IsNumberAt(k + 1) || !Vez.IsNumberAt(k + 2) ||
          !Vez.IsNumberAt(k + 3) || !Vez.IsNumberAt(k + 4)) {
        EditorFail(err::vez::BadOperand);
        return;
      }
      TText area(TakeStringAt(k));
      const TKcadActiveArea a{area.Get(), Vez.NumberAt(k + 1), Vez.NumberAt(k + 2), Vez.NumberAt(k + 3),
                              Vez.NumberAt(k + 4)};
      if (setEvent) setEvent(-1, 7, &a);
      i = k + 4;
      continue;
    }
    TText empty("");
    const TKcadActiveArea none{empty.Get(), 0, 0, 0, 0};
    for (const auto& e : kEvents)
      if (name == e.Name && setEvent) setEvent(-1, e.Kind, &none);
  }
}

}  // namespace

void InstallVezEditorStatements() {
  VezSetHandler(kKcadUpdate, KcadUpdate);
  VezSetHandler(kKcadModel, KcadModel);
  VezSetHandler(kUStrkName, UStrkName);
  VezSetHandler(kKcadFonts, KcadFonts);
  VezSetHandler(kGetKcadEl, GetKcadEl);
  VezSetHandler(kKcadBreak, KcadBreak);
  VezSetHandler(kKcadWind, [] { ViewPair(1); });
  VezSetHandler(kKavWind, [] { ViewPair(2); });
  VezSetHandler(kKcadMess, KcadMess);
  VezSetHandler(kPutInsp, PutInsp);
  VezSetHandler(kGetInsp, GetInsp);
  VezSetHandler(kKcadFreeInd, KcadFreeInd);
  VezSetHandler(kKcadVar, KcadVar);
  VezSetHandler(kKcadRunProg, KcadRunProg);
  VezSetHandler(kKcadEvent, KcadEvent);
  VezSetHandler(kKcadClick, [] { AnswerInto(TKcadFn::GetKcadClick); });
  VezSetHandler(kKcadPreview, [] { AnswerInto(TKcadFn::GetKcadPreView); });
}

}  // namespace kv

KV_EXPORT void SetHatchGenFlag(uint8_t flag) { kv::DogWalk.HatchGeneration = flag; }
KV_EXPORT void SetHatchRunFlag(uint8_t flag) { kv::DogWalk.HatchRunning = flag; }
KV_EXPORT uint8_t GetHatchGenFlag() { return kv::DogWalk.HatchGeneration; }

// The strings of a list, one a line, into the set (emptied, or made with 10-byte cells).
KV_EXPORT void kcadGetComboFillSet(int32_t setId, kv::PLongStr list) {
  kv::DogExportGuard([&] {
    if (!kv::vez::OpenValueSet(setId)) return;
    const std::string_view text = kv::LongStrView(list);
    size_t from = 0;
    while (from < text.size()) {
      size_t end = text.find_first_of("\r\n", from);
      if (end == std::string_view::npos) end = text.size();
      if (!kv::vez::AddSetText(setId, text.substr(from, end - from))) return;
      from = end;
      if (from < text.size() && text[from] == '\r') ++from;
      if (from < text.size() && text[from] == '\n') ++from;
    }
  });
}
