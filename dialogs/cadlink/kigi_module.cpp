/*
 * Turns a statement's operands on the bus into byte streams for the editor and sends them as
 * numbered commands. KigiDispatch chooses the statement by its word code; the start word must have
 * loaded the library before the others have an effect. Elements to show travel in command 6 and
 * requests in command 7, whose answer is unpacked onto the bus and into the pending variables
 * before that call returns. Problems collect in KigiErrorCode, which the dispatcher copies to
 * ErrorByte at the end.
 */
#include "dialogs/cadlink/kigi_module.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/error_byte.h"
#include "core/library_folder.h"
#include "core/real48.h"
#include "dialogs/cadlink/kcad_bridge.h"
#include "dialogs/cadlink/kigi_records.h"
#include "errors/kigi.h"
#include "geometry/gps/gps_registers.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/library.h"
#include "runtime/api/api.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"
#include "shell/console/console_output.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"

namespace kv::kigi {

namespace {

// While a statement works with the editor, run-time errors and changes of element variables
// are passed to the editor too; the flag the editor's own debugging set stays as it was.
struct TEditorLink {
  // The member initializer runs before the constructor body, so this holds the flag as it was
  // before being set to 1.
  uint8_t Saved = EditorDebugOn;
  TEditorLink() { EditorDebugOn = 1; }
  ~TEditorLink() { EditorDebugOn = Saved; }
  TEditorLink(const TEditorLink&) = delete;
  TEditorLink& operator=(const TEditorLink&) = delete;
};

// A growing byte buffer of one stream.
struct TStream {
  std::vector<uint8_t> Bytes;
  template <class T>
  void Put(const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    // Appends the object's raw memory, so T has to be a plain type whose layout is exactly that of
    // the stream.
    Bytes.insert(Bytes.end(), p, p + sizeof v);
  }
  // An entry starts with a two-byte kind, so a stream that holds one is always longer than a
  // single byte.
  bool HasData() const { return Bytes.size() > 1; }
};

// Clamped before the cast, since casting a double outside the target's range is undefined: 40000
// becomes 32767, and NaN or infinity becomes 0.
int16_t Number16(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}
int32_t Number32(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}
bool IsElementKind(int t) { return t == kPoint || t == kLine || t == kCircle || t == kContour; }

// The element's record; a contour of a display stream brings its elements along.
void PutElement(TStream& s, const TStatementArgs& st, int p, bool withGeometry) {
  const auto Value = [&st](int i) { return st.NumberAt(i); };
  const int16_t kind = st.Cell(p).Tag;
  s.Put(kind);
  const int16_t number = Number16(Value(p));
  if (kind == kPoint) {
    // The empty braces zero the pad bytes, so no leftover memory goes out with the record.
    TKigiPointRec r{number, {}, Value(p + 1), Value(p + 2)};
    s.Put(r);
  } else if (kind == kLine) {
    TKigiLineRec r{number, {}, {Value(p + 1), Value(p + 2), Value(p + 3)}};
    s.Put(r);
  } else if (kind == kCircle) {
    TKigiCircleRec r{number, {}, Value(p + 1), Value(p + 2), Value(p + 3)};
    s.Put(r);
  } else {
    TKigiContourRec r{number, {}, Number32(Value(p + 1)), Number32(Value(p + 2))};
    s.Put(r);
    // A request sends just the range, without the contour's elements.
    if (!withGeometry) return;
    // Both ends count: first 10 and last 12 add three elements, and a last below the first adds
    // none. The 64-bit counter can step past a last of 2147483647 without overflow.
    for (int64_t i = r.First; i <= r.Last; ++i) {
      TGpsElement e{};
      GpsReadElement(e, static_cast<int32_t>(i));
      s.Put(e);
    }
  }
}

void PutPrompt(TStream& s, const TStatementArgs& st, int p) {
  PHeapStr h = st.Cell(p).HeapStr();
  const std::string text = HeapStrToStr(h);
  // The length has to fit one byte, so a prompt of 300 characters is cut to its first 255.
  const uint8_t n = static_cast<uint8_t>(std::min<size_t>(text.size(), 255));
  s.Put(n);
  s.Bytes.insert(s.Bytes.end(), text.begin(), text.begin() + n);
}

// An element, a separator and its prompt from p.
bool HasPrompt(const TStatementArgs& st, int p) { return st.IsTagAt(p + 4, kSeparator) && st.IsStringAt(p + 5); }
// Three cells: a variable that is not a string, the separator and the N. HasAt comes first so that
// the later tests stay within the operands.
bool IsNumberRequest(const TStatementArgs& st, int p) {
  return st.HasAt(p + 2) && st.Cell(p).Tag > tag::LastErrorNumber && !st.IsStringAt(p) &&
         st.IsTagAt(p + 1, kSeparator) && st.IsTagAt(p + 2, kWordN);
}

// A number request: the variable goes into the pending list under a token of its own.
void PutNumberRequest(TStream& s, const TStatementArgs& st, int p) {
  std::vector<TPendingVariable>& pending = KigiPendingVariables();
  // The token is the place in the list counted from 1, so the third number request gets 3.
  // StorePending wants both code and token to match.
  const int32_t token = static_cast<int32_t>(pending.size()) + 1;
  pending.push_back({st.Cell(p).Tag, OperandBus.BusAddress[p], OperandBus.BusElementType[p], token});
  s.Put(kNumber);
  TKigiVarRec r{};
  r.Code = st.Cell(p).Tag;
  // The variable's present value goes along, as a 6-byte real.
  const Real48 v = Real48Encode(st.NumberAt(p));
  std::memcpy(r.Value, &v, sizeof v);
  r.Address = token;
  r.ElementType = OperandBus.BusElementType[p];
  s.Put(r);
}

void Visible(int32_t on) {
  if (KcadEntryPoints().KCAD_Visible) KcadEntryPoints().KCAD_Visible(on);
}

void Command(int32_t type, const TStream* s) {
  KcadBridgeCommand(type, s ? s->Bytes.data() : nullptr, s ? static_cast<int32_t>(s->Bytes.size()) : 0);
}

// The answers of a pick request come through GetCommand while the editor runs it.
void Pick(const TStream& request) {
  Command(7, &request);
  // Answers have come in by now; a later one finds no variable and is refused with an error code.
  KigiPendingVariables().clear();
}

void KigiStart() {
  KcadBridgeLoad();
  KigiErrorCode = 0;
  if (!Embedded && KcadEntryPoints().Call_KCAD) {
    try {
      KcadEntryPoints().Call_KCAD(HostWindow, 0);
    } catch (...) {
    }
  }
  if (ApIHostKind == hkOwnForm) {
    ApIFocusWindow();
  } else if (ApIHostKind == hkLauncher) {
    // Loaded for this one call and released again; if the library or the name is not found, the
    // focus is left alone.
    if (platform::HMODULE launcher = platform::LoadLibrary(LibraryFolder() + "KAVROX3.DLL")) {
      if (auto focus = reinterpret_cast<void (*)()>(platform::GetProcAddress(launcher, "KX_SetFocus"))) focus();
      platform::FreeLibrary(launcher);
    }
  }
}

void KigiStop() {
  // Must precede the freeing, which clears the GetCommand pointer and would make this command
  // vanish.
  Command(2, nullptr);
  KcadBridgeFree();
}

void KigiTo(TStatementArgs& st) {
  TStream display;
  while (st.Has()) {
    const int t = st.Tag();
    if (IsElementKind(t)) PutElement(display, st, st.Pos, true);
    else KigiErrorCode = err::kigi::NotAnElement;
    // Cells with these tags take three value cells along, so they are stepped over as four, and
    // others as one. Tags 4, 5 and 7 are no elements here: they set the error, but the elements
    // around them are still shown.
    st.Pos += (t >= 1 && t <= 5) || t == 7 || t == 12 ? 4 : 1;
  }
  if (display.HasData()) Command(6, &display);
}

// Whatever way a pick statement ends: no variable stays open to answers, the editor is
// hidden and the display form has the focus.
struct TPickEnd {
  // Emptying the list here makes the tokens of each pick statement start again at 1.
  TPickEnd() { KigiPendingVariables().clear(); }
  ~TPickEnd() {
    KigiPendingVariables().clear();
    Visible(0);
    ApIFocusWindow();
  }
};

void KigiFrom(TStatementArgs& st) {
  TStream request;
  TPickEnd end;
  {
    // p refers to st.Pos itself, so moving it also moves what Has and Tag look at.
    for (int& p = st.Pos; st.Has();) {
      if (!HasPrompt(st, p) && !IsNumberRequest(st, p)) {
        KigiErrorCode = err::kigi::BadRequest;
        break;
      }
      if (IsElementKind(st.Tag()) && HasPrompt(st, p)) {
        PutElement(request, st, p, false);
        PutPrompt(request, st, p + 5);
        // Four element cells, the separator and the prompt: an element at cell 1 puts the next
        // operand at cell 7.
        p += 6;
      } else if (IsNumberRequest(st, p)) {
        PutNumberRequest(request, st, p);
        p += 3;
      } else {
        // Reached by an operand that has a prompt but is no element; the loop goes on with the
        // very next cell.
        KigiErrorCode = err::kigi::BadOperand;
        p += 1;
      }
    }
    // A malformed request sends nothing at all, while a bad operand alone still lets the good
    // requests through.
    if (KigiErrorCode != err::kigi::BadRequest) {
      Visible(1);
      if (request.HasData()) {
        Pick(request);
        ApIFocusWindow();
      } else {
        KigiErrorCode = err::kigi::NothingRequested;
      }
    }
  }
}

// Sorts elements by their prompt: with one they are asked for, without one they are shown. Unlike
// KigiFrom, any bad operand stops the statement before anything is sent.
void KigiLoad(TStatementArgs& st) {
  TStream request, display;
  TPickEnd end;
  bool stopped = false;
  {
    for (int& p = st.Pos; st.Has();) {
      const int t = st.Tag();
      if (IsElementKind(t)) {
        if (HasPrompt(st, p)) {
          PutElement(request, st, p, false);
          PutPrompt(request, st, p + 5);
          p += 6;
        } else {
          PutElement(display, st, p, true);
          p += 4;
        }
      } else if (IsNumberRequest(st, p)) {
        PutNumberRequest(request, st, p);
        p += 3;
      } else {
        KigiErrorCode = err::kigi::BadOperand;
        stopped = true;
        break;
      }
    }
    if (!stopped) {
      if (display.HasData()) Command(6, &display);
      TStream show;
      // The byte tells the editor whether a pick follows; without operands the statement sends
      // just this command with 0.
      show.Put(static_cast<uint8_t>(request.HasData() ? 1 : 0));
      KcadBridgeCommand(4, show.Bytes.data(), 1);
      // An answer sets the argument end while it is unpacked; with no request that has to be done
      // here.
      if (request.HasData()) Pick(request);
      else OperandBus.SetArgEnd(OperandBus.ArgBase());
    }
  }
}

// LOADKIGI runs on the graphic view and leaves the program's folder, the orientation flag
// and, outside an embedding host, the display form's own surfaces as they were.
void LoadStatement(TStatementArgs& st) {
  const TEditorLink link;
  const uint8_t positiv = GpsPositiv;
  struct TRestore {
    uint8_t positiv;
    ~TRestore() {
      std::error_code ec;
      // The error_code form keeps a failed folder change from throwing out of the destructor,
      // which would end the program.
      if (!ProgramFolder.empty()) std::filesystem::current_path(ProgramFolder, ec);
      GpsPositiv = positiv;
    }
  } restore{positiv};
  if (ScreenMode != 1) ApISetScreenMode(1);
  KigiLoad(st);
  if (!Embedded) {
    if (TKGRView* v = ApIView(2)) {
      SetApICurrentView(v);
      ApICurrentTextPanel = ApITextPanel(2);
      SetWindSize(v->Width(), v->Height());
    }
  }
}

}  // namespace

void KigiDispatch() {
  // Pen and line style are noted now and put back at the end, provided the same view is still
  // current; LOADKIGI may switch to view 2.
  TKGRView* view = ApICurrentView();
  const uint8_t pen = view ? view->penColorIndex : 0;
  const int32_t style = view ? view->lineType : 0;
  TStatementArgs st = TStatementArgs::Dispatched();
  const int word = st.Cell(st.Word).Tag;
  ErrorByte = 0;
  // Each statement reports only what went wrong in it.
  KigiErrorCode = 0;
  switch (word) {
    case module::StartWord: KigiStart(); break;
    case module::StopWord: KigiStop(); break;
    case 101: LoadStatement(st); break;
    case 102:
      Command(3, nullptr);
      OperandBus.SetArgEnd(OperandBus.ArgBase());
      break;
    case 103: {
      if (st.AtEnd()) return;
      const TEditorLink link;
      KigiTo(st);
      OperandBus.SetArgEnd(OperandBus.ArgBase());
      break;
    }
    case 104: {
      if (st.AtEnd()) return;
      const TEditorLink link;
      // The argument end is not reset here, because the unpacked answers lie on the bus up to it.
      KigiFrom(st);
      break;
    }
    default: break;
  }
  // Copied only when set, so a bus overflow that the unpacking put into ErrorByte is not wiped by
  // a zero.
  if (KigiErrorCode) ErrorByte = static_cast<uint8_t>(KigiErrorCode);
  if (TKGRView* v = ApICurrentView()) {
    if (v == view && v->penColorIndex != pen) v->SetPenColorIndex(pen);
    if (v == view && v->lineType != style) v->SetLineStyle(style);
  }
}

void InstallKigiModule() { QelRegisterModule(module::Kigi, "KIGI", KigiDispatch); }

}  // namespace kv::kigi
