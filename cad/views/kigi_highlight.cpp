/*
 * Finds the construction element or drawn record under the cursor, lights it, leads to its program
 * line and lets the cursor or a typed value change a number in that line. A search fills State
 * with what should be lit; drawing compares that with the Drawn fields and repaints on a
 * difference. Variation cuts the line around its number into Prefix, Middle and Suffix, then
 * writes new values between them and reruns the program. The interpreter and the contour routines
 * share the global Geo2dCoreBlock, so what is needed from it must be read before the next such
 * call.
 */
#include "cad/views/kigi_highlight.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour.h"
#include "cad/base/geo2d_contour_query.h"
#include "cad/base/geo2d_primitives.h"
#include "cad/base/geo2d_stack.h"
#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_element_search.h"
#include "cad/editor/tfinspectg.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"

namespace kv::cad {

namespace {

// The one highlighter. KigiHighlighter replaces it when the debugger changes, so a pointer taken
// from it shouldn't be kept across calls.
std::unique_ptr<TKigiHighlighter> gHighlighter;

// Starting distance of the nearest-element searches; a distance still at this value means nothing
// was found.
constexpr double kFar = 1e30;
constexpr double kHighlightTwoPi = 2 * std::numbers::pi;

struct TElem {
  int32_t Kind;  // 8 line, 9 circle
  int32_t Number;
  // For a line the a, b, c of a*x + b*y + c = 0; for a circle the centre and the radius. The
  // radius can carry a sign, so geometric uses take its absolute value.
  double V[3];
  int32_t Layer;
  int32_t Line;
};

// The defined entries from 11 of the current group.
template <class Entry, class Visit>
void ForEntries(const std::unique_ptr<TDMA>& table, Visit visit) {
  if (!table) return;
  for (int32_t n = kGeo2dFirstUserNumber; n < table->Count(); ++n) {
    const auto* e = static_cast<const Entry*>(Geo2dDefinedEntry(*table, n));
    if (e && e->Head.State != 0 && e->Head.OwnerKey == Geo2dCurrentOwnerKey) visit(n, *e);
  }
}

// The program line that defines an element: the debugger's line of it, else the table's.
int32_t DefiningLine(int32_t kind, int32_t number, int32_t tableLine) {
  // The first recorded line with this kind and number wins when several define the same element.
  // The table's line serves when there is no debugger or it has no record of the element.
  if (const TFKigiDeb* d = KigiDeb())
    for (size_t i = 0; i < d->LineData.size(); ++i)
      if (d->LineData[i].ElemKind == kind && d->LineData[i].ElemNumber == number) return static_cast<int32_t>(i);
  return tableLine;
}

std::vector<TElem> Elements(int32_t kind) {
  // Returns copies, which lets Neighbours call the interpreter, and so change the tables, while it
  // walks the list.
  std::vector<TElem> out;
  ForEntries<TGeo2dElementEntry>(kind == 8 ? KigiLineTable : KigiCircleTable,
                                 [&](int32_t n, const TGeo2dElementEntry& e) {
                                   out.push_back({kind, n, {e.V[0], e.V[1], e.V[2]}, e.Head.Layer, DefiningLine(kind, n, e.Head.Line)});
                                 });
  return out;
}

bool ElementOf(int32_t kind, int32_t number, TElem& out) {
  const std::unique_ptr<TDMA>& table = kind == 8 ? KigiLineTable : KigiCircleTable;
  if ((kind != 8 && kind != 9) || !table) return false;
  // Unlike ForEntries this doesn't compare the owner key, so an element of another group is found
  // too. `out` is untouched on failure.
  const auto* e = static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*table, number));
  if (!e || e->Head.State == 0) return false;
  out = {kind, number, {e->V[0], e->V[1], e->V[2]}, e->Head.Layer, DefiningLine(kind, number, e->Head.Line)};
  return true;
}

std::string HighlightNameOf(const TElem& e) { return (e.Kind == 8 ? "L" : "C") + std::to_string(e.Number); }

double DistanceTo(const TElem& e, double x, double y) {
  // There is no division by the length of (a, b), so the line's coefficients must be normalised.
  // For a circle of radius 5 about (0, 0), the point (3, 0) is at distance 2.
  if (e.Kind == 8) return std::fabs(e.V[0] * x + e.V[1] * y + e.V[2]);
  return std::fabs(Geo2dDistance(x, y, e.V[0], e.V[1]) - std::fabs(e.V[2]));
}

// Crossing `side` (0 first, 1 second) of two elements; false when there is none.
bool Cross(const TElem& a, const TElem& b, int side, double& x, double& y) {
  // The two solutions are asked for by sign: side 0 is +1, side 1 is -1. In a mixed pair the line
  // goes first whichever way round the elements came, so a side means the same crossing for both
  // orders.
  const int s = side == 0 ? 1 : -1;
  if (a.Kind == 8 && b.Kind == 8) return side == 0 && Geo2dCrossLinesAt(a.V, b.V, x, y) == 0;
  if (a.Kind == 8) return Geo2dCrossLineCircleAt(a.V, b.V[0], b.V[1], std::fabs(b.V[2]), s, x, y) == 0;
  if (b.Kind == 8) return Geo2dCrossLineCircleAt(b.V, a.V[0], a.V[1], std::fabs(a.V[2]), s, x, y) == 0;
  return Geo2dCrossCirclesAt(a.V[0], a.V[1], std::fabs(a.V[2]), b.V[0], b.V[1], std::fabs(b.V[2]), s, x, y) == 0;
}

// The point "P1=" + name gives; false when the interpreter fails.
bool InterpretPoint(const std::string& name, double& x, double& y) {
  // Redefines point 1 on each call, so the coordinates are read out before another name is tried.
  if (KigiInterpretDefinition("P1=" + name) != 0) return false;
  x = KigiPointX(1);
  y = KigiPointY(1);
  return true;
}

double PolarAngle(double x, double y, double cx, double cy) {
  // The centre has no direction and gets angle 0. Other angles fall in 0 to two pi, and one just
  // short of the full turn becomes 0: a point a hair below the positive x axis then sorts beside
  // those on it, not at the far end of the circle.
  if (Geo2dDistance(x, y, cx, cy) < 1e-5) return 0;
  double a = std::atan2(y - cy, x - cx);
  if (a < 0) a += kHighlightTwoPi;
  if (std::fabs(a - kHighlightTwoPi) < 1e-5) a = 0;
  return a;
}

std::string HighlightUpper(std::string s) {
  // Converts byte by byte and keeps the length, so PrepareVariation can use positions found in the
  // upper-case copy to cut the original text.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool HighlightParseNumber(const std::string& text, double& v) {
  // Outer blanks are dropped and the rest must be a number to its last character: " 12.5 " passes,
  // "12.5+1" and "" fail. A parameter written as an expression is thereby kept out of variation.
  size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  const auto r = std::from_chars(first, last, v);
  return r.ec == std::errc() && r.ptr == last;
}

// The value editor's text as a number text: digits, one "-" in front and one "." kept.
std::string CleanNumber(const std::string& text) {
  std::string out;
  bool point = false;
  // Traced on "1-2,5.3": the minus is dropped because a digit precedes it, the comma becomes the
  // point and the second point is dropped, which gives "12.53". A text with nothing usable, or a
  // lone "-", gives "0", so the program line still holds a number.
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) out += c;
    else if (c == '-' && out.empty()) out += c;
    else if ((c == '.' || c == ',') && !point) out += '.', point = true;
  }
  return out.empty() || out == "-" ? "0" : out;
}

}  // namespace

std::function<void()>& KigiValueEditorChanged() {
  // A local static is built on first use, so the handler can be set before any highlighter exists,
  // and it outlives one that is destroyed.
  static std::function<void()> changed;
  return changed;
}

namespace {
void ValueEditorChanged() {
  if (KigiValueEditorChanged()) KigiValueEditorChanged()();
}
}  // namespace

std::string KigiTwoDecimals(double value) {
  char buffer[64];
  // Values that would round to zero are made exactly zero first, so -0.004 gives "0.00" and not
  // "-0.00". std::to_chars ignores the locale, so the decimal sign is a point, as the program text
  // needs.
  if (std::fabs(value) < 0.005) value = 0;
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, r.ptr);
}

TKigiHighlighter* KigiHighlighter() {
  // It follows the library's debugger, made with it on first use.
  TFKigiDeb* d = KigiDeb();
  // Without a debugger the highlighter goes too, since it works on that debugger's lines.
  if (!d) {
    gHighlighter.reset();
    return nullptr;
  }
  // Compared by address: another debugger gets a new highlighter with fresh state. NoteRuns
  // follows on each request, so the caller doesn't see a highlight from before the last run.
  if (!gHighlighter || &gHighlighter->Debugger() != d) KigiCreateHighlighter(*d);
  gHighlighter->NoteRuns();
  return gHighlighter.get();
}
void KigiCreateHighlighter(TFKigiDeb& debugger) {
  // The previous highlighter is dropped together with its hooks, so the new one has to be bound
  // again below.
  gHighlighter = std::make_unique<TKigiHighlighter>(debugger);
  gHighlighter->NoteRuns();
  KigiBindHighlightHooks(gHighlighter->Hooks);
}
void KigiDestroyHighlighter() { gHighlighter.reset(); }

// ---------------------------------------------------------------- highlighting

void TKigiHighlighter::Reset() {
  ResetValueEditor();
  State.FirstPage = State.FirstOffset = State.LastPage = State.LastOffset = -1;
  State.ModelPage = State.ModelOffset = State.ModelLine = -1;
  State.GraphKind = 0;
}

void TKigiHighlighter::DrawAgain(bool element, bool range) {
  // Repaints from the Drawn fields, which say what is on the screen, and not from the latest
  // search, which may already name something else.
  const int32_t colour = Hooks.CatchColour ? Hooks.CatchColour() : 0x0000FF;
  if (element && State.GeometryDrawn && Hooks.DrawElement) Hooks.DrawElement(State.DrawnKind, State.DrawnNumber, colour);
  if (range && State.GraphicsDrawn && Hooks.ShowRange) {
    // A single record is kept with last page -1; the range then starts and ends at the first
    // record.
    const bool one = State.DrawnLastPage < 0;
    const int32_t p2 = one ? State.DrawnFirstPage : State.DrawnLastPage;
    const int32_t o2 = one ? State.DrawnFirstOffset : State.DrawnLastOffset;
    Hooks.ShowRange(State.DrawnFirstPage, State.DrawnFirstOffset, p2, o2, colour);
  }
}

void TKigiHighlighter::NoteRuns() {
  if (runsSeen_ == debugger_.Runs) return;
  // A run redrew the drawing: what was lit is gone with the old picture.
  runsSeen_ = debugger_.Runs;
  // Cleared before ClearDrawn on purpose: with both flags false it doesn't call RestoreScreen,
  // which would act on a picture the run has replaced.
  State.GeometryDrawn = State.GraphicsDrawn = false;
  ClearDrawn();
  State.Geometry = State.Graphics = false;
  State.FirstPage = State.FirstOffset = State.LastPage = State.LastOffset = -1;
  State.ModelPage = State.ModelOffset = State.ModelLine = -1;
  State.GraphKind = 0;
}

void TKigiHighlighter::ClearDrawn() {
  // The flags must be tested before they are reset, as they tell whether there is anything to take
  // off the screen.
  if ((State.GeometryDrawn || State.GraphicsDrawn) && Hooks.RestoreScreen) Hooks.RestoreScreen();
  State.GeometryDrawn = State.GraphicsDrawn = false;
  State.DrawnKind = State.DrawnNumber = 0;
  State.DrawnFirstPage = State.DrawnFirstOffset = State.DrawnLastPage = State.DrawnLastOffset = -1;
  if (Hooks.LitChanged) Hooks.LitChanged(false, false);
}

void TKigiHighlighter::ResetValueEditor() {
  State.Geometry = State.Graphics = false;
  ClearDrawn();
  EditVal.clear();
  EditValEnabled = false;
  ValueEditorChanged();
}

void TKigiHighlighter::HighlightLine(int32_t line) {
  const auto& data = debugger_.LineData;
  // Geometry comes before graphics: a line that defines an element lights that element even if it
  // also drew something. A line with neither, one whose display is switched off, or a number out
  // of range falls through to the reset at the end.
  if (line >= 0 && line < static_cast<int32_t>(data.size())) {
    const tDebLineData& d = data[static_cast<size_t>(line)];
    if (d.ElemKind != 0 && Show(Hooks.ShowGeometry)) {
      State.Geometry = true;
      State.GeomKind = d.ElemKind;
      State.GeomNumber = d.ElemNumber;
      State.Graphics = false;
      HighlightFoundElements(false, false);
      return;
    }
    if (d.DrawCode != 0 && Show(Hooks.ShowGraphics) && d.FirstPage >= 0) {
      State.Geometry = false;
      State.Graphics = true;
      State.GraphKind = d.DrawCode;
      State.FirstPage = d.FirstPage, State.FirstOffset = d.FirstOffset;
      State.LastPage = d.LastPage, State.LastOffset = d.LastOffset;
      State.ModelLine = -1;
      int32_t p1, o1, p2, o2;
      // A line without a last record may have a model's range instead. Kind 31 marks that case,
      // and HighlightFoundElements keeps this mark in place of the kind reported by drawing.
      if (!d.HasLast() && Hooks.ModelRangeOfLine && Hooks.ModelRangeOfLine(line, p1, o1, p2, o2)) {
        State.FirstPage = p1, State.FirstOffset = o1, State.LastPage = p2, State.LastOffset = o2;
        State.GraphKind = 31;
        State.ModelLine = line;
      }
      HighlightFoundElements(false, false);
      return;
    }
  }
  ResetValueEditor();
  State.ModelPage = State.ModelOffset = -1;
}

void TKigiHighlighter::FindElementUnderCursor() {
  State.Geometry = State.Graphics = false;
  State.LastPage = State.LastOffset = -1;
  double geomDistance = kFar, graphDistance = kFar;
  // The flags were cleared above, so during the drawing loop the search ends with nothing found.
  if (Hooks.DrawingLoopActive && Hooks.DrawingLoopActive()) return;
  double x = 0, y = 0;
  if (Hooks.Cursor) Hooks.Cursor(x, y);
  TKigiNearest nearest;
  bool geomFound = false;
  if (Show(Hooks.ShowGeometry)) {
    if (State.IntersectionSearch) {
      double px = x, py = y;
      int32_t reserved = 0;
      std::string name;
      uint8_t found = 0;
      // The crossings only, whatever the snap set says.
      const auto flag = Hooks.SnapFlag8;
      // GetSubsPoint refuses to work unless this hook answers true, so it is swapped for the
      // length of the call and put back before the result is looked at.
      Hooks.SnapFlag8 = [] { return true; };
      const int32_t hit = GetSubsPoint(px, py, -1, -1, reserved, name, found);
      Hooks.SnapFlag8 = flag;
      if (hit) {
        State.Geometry = true;
        // GetSubsPoint leaves the crossing in point 10, so the result is named as that point.
        State.GeomKind = 7;
        State.GeomNumber = 10;
        return;
      }
    }
    geomFound = KigiFindNearestGeometry(nearest, false, x, y);
    if (geomFound) geomDistance = nearest.Distance;
  }
  TKigiGraphFound g;
  if (Show(Hooks.ShowGraphics) && Hooks.FindGraphObj) {
    g = Hooks.FindGraphObj(x, y);
    if (g.Found) {
      graphDistance = g.Distance;
      State.FirstPage = g.Page, State.FirstOffset = g.Offset;
      State.ModelPage = g.ModelPage, State.ModelOffset = g.ModelOffset;
      State.GraphKind = 0;
      int32_t line = -1;
      if (debugger_.GetLineNumber(g.Page, g.Offset, line) && line >= 0) {
        const tDebLineData& d = debugger_.LineData[static_cast<size_t>(line)];
        State.GraphKind = d.DrawCode;
        // A line that drew several records is lit as a whole, from its first record to its last,
        // and not just the record that was hit. A model range reported below replaces this.
        if (d.HasLast()) State.LastPage = d.LastPage, State.LastOffset = d.LastOffset;
        int32_t p1, o1, p2, o2;
        if (Hooks.ModelRangeOfLine && Hooks.ModelRangeOfLine(line, p1, o1, p2, o2)) {
          State.FirstPage = p1, State.FirstOffset = o1, State.LastPage = p2, State.LastOffset = o2;
        }
      }
      const bool placing = Hooks.PlacingModel && Hooks.PlacingModel(), busy = Hooks.PanelBusy && Hooks.PanelBusy();
      // The model as a whole replaces the record that was hit when no placing or panel work is
      // going on, or during such work if ModelMode is 1. In other modes the record itself stays
      // the target while the work lasts.
      if (g.ModelPage >= 0 && ((State.ModelMode == 1 && (placing || busy)) || (!placing && !busy))) {
        State.FirstPage = g.ModelPage, State.FirstOffset = g.ModelOffset;
        State.GraphKind = 31;
        int32_t modelLine = -1;
        debugger_.GetLineNumber(g.ModelPage, g.ModelOffset, modelLine);
        State.ModelLine = modelLine;
      }
    }
  }
  if (geomFound && std::fabs(geomDistance - graphDistance) > 1e-5) {
    State.Geometry = true;
    State.GeomKind = nearest.Kind;
    State.GeomNumber = nearest.Number;
  } else if (g.Found && g.Page >= 0 && graphDistance <= geomDistance) {
    State.Graphics = true;
  }
}

bool TKigiHighlighter::HighlightFoundElements(bool find, bool fromPanel) {
  // While the locks are being shown, neither the search nor the drawing is done.
  if (debugger_.LockDisplay) return false;
  if (find) FindElementUnderCursor();
  const int32_t colour = Hooks.CatchColour ? Hooks.CatchColour() : 0x0000FF;
  if (State.Graphics) {
    // The same range as the one on the screen isn't drawn again, so repeated calls over one object
    // don't restore and repaint it.
    const bool same = State.GraphicsDrawn && State.DrawnFirstPage == State.FirstPage &&
                      State.DrawnFirstOffset == State.FirstOffset && State.DrawnLastPage == State.LastPage &&
                      State.DrawnLastOffset == State.LastOffset;
    // In ElementMode 2 or during a variation a new range isn't lit, yet the function still returns
    // true for it.
    if (!same && State.ElementMode != 2 && !IsVariationActive()) {
      ClearDrawn();
      const int32_t p2 = State.LastPage >= 0 ? State.LastPage : State.FirstPage;
      const int32_t o2 = State.LastPage >= 0 ? State.LastOffset : State.FirstOffset;
      const int32_t code =
          Hooks.ShowRange ? Hooks.ShowRange(State.FirstPage, State.FirstOffset, p2, o2, colour) : State.GraphKind;
      // Kind 31 was set by the search and must survive, because the range drawing answers with a
      // kind of its own.
      if (State.GraphKind != 31) State.GraphKind = code;
      if (code == 35 && Hooks.FrameRange) Hooks.FrameRange(State.FirstPage, State.FirstOffset, p2, o2, colour);
      State.GraphicsDrawn = true;
      State.DrawnFirstPage = State.FirstPage, State.DrawnFirstOffset = State.FirstOffset;
      // Stored as found, with -1 for a single record. Storing the substituted p2 would make the
      // comparison above fail on the next call and repaint the same object.
      State.DrawnLastPage = State.LastPage, State.DrawnLastOffset = State.LastOffset;
      if (Hooks.LitChanged) Hooks.LitChanged(false, true);
    }
  } else if (State.Geometry) {
    const bool same = State.GeometryDrawn && State.DrawnKind == State.GeomKind && State.DrawnNumber == State.GeomNumber;
    if (!same) {
      ClearDrawn();
      if (Hooks.DrawElement) Hooks.DrawElement(State.GeomKind, State.GeomNumber, colour);
      State.GeometryDrawn = true;
      State.DrawnKind = State.GeomKind, State.DrawnNumber = State.GeomNumber;
      if (Hooks.LitChanged) Hooks.LitChanged(true, false);
    }
  } else {
    ClearDrawn();
  }
  const bool any = State.Geometry || State.Graphics;
  if (fromPanel && any) GoToHighlightedLine(false);
  return any;
}

void TKigiHighlighter::GoToHighlightedLine(bool find) {
  if (find) FindElementUnderCursor();
  // An empty Prefix switches VaryParameter and EditValChange off, so the line left behind can't be
  // rewritten while the new one is being looked for.
  Prefix.clear();
  int32_t line = -1;
  const auto& data = debugger_.LineData;
  if (State.Geometry) {
    for (size_t i = 0; i < data.size() && line < 0; ++i)
      if (data[i].ElemKind == State.GeomKind && data[i].ElemNumber == State.GeomNumber) line = static_cast<int32_t>(i);
  } else if (State.Graphics) {
    line = FindLineOfRecord(data, State.FirstPage, State.FirstOffset);
  }
  if (line < 0) return;
  if (Hooks.GoToLine) Hooks.GoToLine(line);
  // With a variation button down, going to an element's line also makes that line the varied one.
  if (State.Geometry && IsVariationActive()) StartVariation(line);
}

void TKigiHighlighter::ShowHighlightedGeometry(std::array<platform::TComboBoxControl, 6>& boxes) {
  for (auto& b : boxes) b.SetText("");
  const int digits = KcadSetUp().ZNum;
  const auto show = [&](int box, double v) {
    boxes[static_cast<size_t>(box)].SetEnabled(true);
    boxes[static_cast<size_t>(box)].SetText(KcadFloatToStr(v, digits));
  };
  // Coordinates are shown relative to this origin: with the origin at x 100, a point at x 120
  // shows as 20. Without the hook they are shown as stored.
  double ox = 0, oy = 0;
  if (Hooks.Origin) Hooks.Origin(ox, oy);
  TElem e;
  if (State.Geometry && State.GeomKind == 7 && KigiPointTable &&
      Geo2dDefinedEntry(*KigiPointTable, State.GeomNumber)) {
    show(kBoxX, KigiPointX(State.GeomNumber) - ox);
    show(kBoxY, KigiPointY(State.GeomNumber) - oy);
  } else if (State.Geometry && State.GeomKind == 8 && ElementOf(8, State.GeomNumber, e)) {
    show(kBoxA, Geo2dLineAngleDeg(State.GeomNumber));
  } else if (State.Geometry && State.GeomKind == 9 && ElementOf(9, State.GeomNumber, e)) {
    show(kBoxX, e.V[0] - ox);
    show(kBoxY, e.V[1] - oy);
    show(kBoxR, std::fabs(e.V[2]));
  } else if (!State.Geometry) {
    // With no geometry lit, the boxes are disabled and the program line stays where it is.
    for (auto& b : boxes) b.SetEnabled(false);
    return;
  }
  GoToHighlightedLine(false);
}

// ---------------------------------------------------------------- variation

bool TKigiHighlighter::IsVariationActive() const {
  // Tags start at 1 because they index down_ directly; element 0 isn't used.
  for (int t = 1; t <= 5; ++t)
    if (down_[t]) return true;
  return false;
}

void TKigiHighlighter::SB_XClick(int tag, bool down) {
  if (tag < 1 || tag > 5) return;
  if (Hooks.VariationSwitched) Hooks.VariationSwitched(down || IsVariationActive());
  down_[tag] = down;
  if (down) {
    // X and Y may be down together; every other button goes alone.
    for (int t = 1; t <= 5; ++t)
      if (t != tag && !((tag == kVaryX || tag == kVaryY) && (t == kVaryX || t == kVaryY))) down_[t] = false;
  }
  // Pressing or releasing a button forgets the line being varied. The next one is set when
  // StartVariation is given a line.
  VariedLine = -1;
  VariedText.clear();
  Prefix.clear(), Middle.clear(), Suffix.clear();
  EditVal.clear();
  EditValEnabled = false;
  State.IntersectionSearch = false;
  ValueEditorChanged();
}

void TKigiHighlighter::StartVariation(int32_t line) {
  PrepareVariation(line);
  ValueEditorChanged();
}

void TKigiHighlighter::PrepareVariation(int32_t line) {
  Prefix.clear(), Middle.clear(), Suffix.clear();
  EditVal.clear();
  EditValEnabled = false;
  if (line < 0 || line >= debugger_.LineCount() || !IsVariationActive()) return;
  const std::string text = debugger_.Lines()[static_cast<size_t>(line)];
  VariedLine = line;
  VariedText = text;
  // Interpreting the line first leaves its operation and operands in the core block and on the
  // stack, where the cases below read them.
  KigiInterpretDefinition(text);
  Operation = Geo2dCoreBlock.Operation;
  // A copy, so that later calls working in the global block can't alter the operands read from
  // here on.
  const TGeo2dCoreBlock block = Geo2dCoreBlock;
  const std::string upper = HighlightUpper(text);
  const auto basePoint = [&] {
    BaseX = BaseY = 0;
    // Operation 40 counts from the drawing's origin; other forms keep base (0, 0) and take the
    // cursor as it is. With the origin at x 100, a cursor at x 130 gives 30 for operation 40.
    if (Operation == 40 && Hooks.Origin) Hooks.Origin(BaseX, BaseY);
  };
  if (down_[kVaryX] && down_[kVaryY]) {
    // A search that fails passes npos on to the ones after it, so the one test of yc covers both
    // markers and both brackets.
    const size_t x = upper.find("X("), xc = x == std::string::npos ? x : upper.find(')', x);
    const size_t y = xc == std::string::npos ? xc : upper.find("Y(", xc);
    const size_t yc = y == std::string::npos ? y : upper.find(')', y);
    double vx = 0, vy = 0;
    if (yc == std::string::npos || !HighlightParseNumber(text.substr(x + 2, xc - x - 2), vx) ||
        !HighlightParseNumber(text.substr(y + 2, yc - y - 2), vy)) {
      VariedLine = -1;
      return;
    }
    // For "P2=X(10)Y(20)" Prefix is "P2=X(", Middle is ")Y(" and Suffix is ")". The brackets stay
    // in these parts, so a new line is made by plain joining.
    Prefix = text.substr(0, x + 2);
    Middle = text.substr(xc, y + 2 - xc);
    Suffix = text.substr(yc);
    basePoint();
    return;
  }
  int tag = 0;
  // X and Y together were dealt with above, and SB_XClick keeps other buttons exclusive, so there
  // is one tag to find.
  for (int t = 1; t <= 5 && !tag; ++t)
    if (down_[t]) tag = t;
  // Indexed by tag, so the order here must follow the kVary constants.
  static const char* const kMarkers[] = {"", "X(", "Y(", "R(", "A(", "M("};
  const size_t at = upper.find(kMarkers[tag]);
  const size_t close = at == std::string::npos ? at : upper.find(')', at);
  double value = 0;
  // The parsed value isn't used further; parsing just proves that a plain number stands there.
  // Otherwise Prefix stays empty and the line can't be varied.
  if (close == std::string::npos || !HighlightParseNumber(text.substr(at + 2, close - at - 2), value)) {
    VariedLine = -1;
    return;
  }
  Prefix = text.substr(0, at + 2);
  Suffix = text.substr(close);
  EditValEnabled = true;
  EditVal = text.substr(at + 2, close - at - 2);
  const size_t first = upper.find_first_not_of(' ');
  // The first letter of the line and Operation together select the rule by which the cursor is
  // turned into a value.
  Letter = first == std::string::npos ? 0 : upper[first];
  Sign = 1;
  switch (tag) {
    case kVaryX:
    case kVaryY:
      basePoint();
      break;
    case kVaryR: {
      TElem c;
      // The radius is measured from the centre of the lit circle, or from the definition's first
      // point when no circle is lit.
      if (State.Geometry && State.GeomKind == 9 && ElementOf(9, State.GeomNumber, c)) BaseX = c.V[0], BaseY = c.V[1];
      else BaseX = block.X[0], BaseY = block.Y[0];
      break;
    }
    case kVaryA:
      BaseX = block.X[0], BaseY = block.Y[0];
      // A contour turned about a point and carried to another turns where it lands.
      if (Letter == 'K' && Operation == 4200) BaseX = block.X[1], BaseY = block.Y[1];
      if (Letter == 'K' && Operation == 4416) {
        // Carried along the angle: seen from where the contour starts; a negative distance
        // carries it the other way, half a turn off the angle.
        ContourStart(BaseX, BaseY);
        Sign = block.M < 0 ? -1 : 1;
      }
      if (Letter == 'K' && Operation == 4160) ContourElement = block.N[0];
      if (Letter == 'L' && Operation == 1108) {
        // The tangent's side: the circle operand as written (-C the other way).
        Sign = 3;
        for (int n : {2, 3})
          if (std::abs(Geo2dStackKind(n)) == 3) {
            Sign = Geo2dStackKind(n);
            break;
          }
      }
      break;
    case kVaryM: {
      // The normal line through the base point at the processor's angle.
      const auto normalLine = [this](double angle) {
        // Angle 0 through (2, 5) gives A = 0, B = 1, C = -5, the line y = 5. (A, B) has unit
        // length, so distances to the line need no scaling.
        LineA = -std::sin(angle), LineB = std::cos(angle);
        LineC = -(BaseX * LineA + BaseY * LineB);
      };
      BaseX = block.X[0], BaseY = block.Y[0];
      bool known = true;
      int32_t first = 0, last = -1;
      if (Letter == 'K' && Operation == 4352) {
        // The contour offset, not the offset one the run left in the block.
        known = StackContour(ContourNumber, first, last);
      } else if (Letter == 'K' && Operation == 4416) {
        ContourStart(BaseX, BaseY);
        normalLine(block.A[0]);
        StackContour(ContourNumber, first, last);
      } else if (Letter == 'P' && Operation == 4372) {
        // Along a contour from a point on it: the contour and the point.
        known = StackContour(ContourNumber, first, last) && StackPoint(BaseX, BaseY);
      } else if (Letter == 'L' || (Letter == 'P' && Operation == 277)) {
        LineA = block.L[0][0], LineB = block.L[0][1], LineC = block.L[0][2];
      } else if (Letter == 'P' && (Operation == 320 || Operation == 340)) {
        // Operation 320 measures from (0, 0), while 340 keeps the definition's own first point.
        if (Operation == 320) BaseX = BaseY = 0;
        normalLine(block.A[0]);
      } else {
        known = false;  // circles and forms without a distance to follow
      }
      // Forms with no rule undo the split made above. Clearing Prefix matters most, since it is
      // what the rewriting methods test.
      if (!known) {
        Prefix.clear();
        EditValEnabled = false;
        EditVal.clear();
        VariedLine = -1;
        return;
      }
      break;
    }
    default:
      break;
  }
}

bool TKigiHighlighter::StackContour(int32_t& number, int32_t& first, int32_t& last) {
  // The run leaves its result in the block; the operand as written stays on the stack.
  for (int n = 2; n <= Geo2dStack.Count; ++n) {
    // Reversed operands have a negative kind, so the absolute value is compared.
    if (std::abs(Geo2dStackKind(n)) != kGeo2dContour) continue;
    TGeo2dStackContour k;
    std::memcpy(&k, Geo2dStack.ItemPtr(n), sizeof k);
    // The first contour operand decides: if its range isn't valid the search ends, even if another
    // contour follows.
    if (!Geo2dValidRange(k.First, k.Last)) return false;
    number = k.Number < 0 ? -k.Number : k.Number, first = k.First, last = k.Last;
    return true;
  }
  return false;
}

bool TKigiHighlighter::StackPoint(double& x, double& y) {
  for (int n = 2; n <= Geo2dStack.Count; ++n) {
    // The first point from item 2 on is taken, reversed or not. With no point there, x and y keep
    // their values.
    if (std::abs(Geo2dStackKind(n)) != kGeo2dPoint) continue;
    TGeo2dStackPoint p;
    std::memcpy(&p, Geo2dStack.ItemPtr(n), sizeof p);
    x = p.X, y = p.Y;
    return true;
  }
  return false;
}

bool TKigiHighlighter::ContourStart(double& x, double& y) {
  int32_t number = 0, first = 0, last = -1;
  // On failure x and y stay as they were, so callers keep the base point they set beforehand.
  if (!StackContour(number, first, last)) return false;
  const TGeo2dContourElem start = Geo2dGetRecord(first);
  x = start.X, y = start.Y;
  return true;
}

double TKigiHighlighter::AlongContour(double cx, double cy) {
  // Uses the ContourNumber stored by PrepareVariation. A contour that is no longer defined gives
  // distance 0.
  const void* entry = KigiKontElemTable ? Geo2dDefinedEntry(*KigiKontElemTable, ContourNumber) : nullptr;
  if (!entry) return 0;
  const auto& h = *static_cast<const TGeo2dContourHead*>(entry);
  TGeo2dCoreBlock& b = Geo2dCoreBlock;
  // The contour's point nearest the cursor, then the way along the contour from the base point
  // to it.
  b = TGeo2dCoreBlock{};
  // The block carries both arguments and results: the contour goes into K[0] and the cursor into
  // point 0, and the nearest point comes back as point 1.
  b.K[0][0] = ContourNumber, b.K[0][1] = h.First, b.K[0][2] = h.Last;
  b.X[0] = cx, b.Y[0] = cy;
  Geo2dNearestOnContour();
  if (b.Error) return 0;
  // Taken out of the block because the landing point is compared again at the end, after further
  // calls have reused the block.
  const double tx = b.X[1], ty = b.Y[1];
  b.X[0] = BaseX, b.Y[0] = BaseY;
  b.X[1] = tx, b.Y[1] = ty;
  // Zeroed before the call; the length along the contour between points 0 and 1 is read back from
  // here.
  b.M = 0;
  Geo2dLengthBetween();
  if (b.Error) return 0;
  const double way = std::fabs(b.M);
  // Forwards when the definition with the positive way lands on that point, else backwards.
  if (KigiInterpretDefinition(Prefix + KigiTwoDecimals(way) + Suffix) == 0) {
    const int32_t n = Geo2dCoreBlock.Number;
    if (std::fabs(KigiPointX(n) - tx) < 1e-4 && std::fabs(KigiPointY(n) - ty) < 1e-4) return way;
  }
  return -way;
}

double TKigiHighlighter::SignTrial(double value, double cx, double cy) {
  // The sign whose result lies nearer the cursor.
  double best = value, bestDistance = kFar;
  // The positive value goes first and a later one must be strictly nearer, so a tie keeps plus. A
  // definition the interpreter rejects is passed over, and if both are rejected the value comes
  // back unchanged.
  for (double v : {value, -value}) {
    if (KigiInterpretDefinition(Prefix + KigiTwoDecimals(v) + Suffix) != 0) continue;
    double d = kFar;
    // The trial's own result number is read from the block, so the distance is taken to the
    // element just defined.
    const int32_t n = Geo2dCoreBlock.Number;
    if (Letter == 'P') d = Geo2dDistance(KigiPointX(n), KigiPointY(n), cx, cy);
    else if (Letter == 'K') d = std::fabs(Geo2dContourSignedDistance(n, cx, cy));
    else if (Letter == 'L') {
      TElem l;
      if (ElementOf(8, n, l)) d = DistanceTo(l, cx, cy);
    }
    if (d < bestDistance) bestDistance = d, best = v;
  }
  return best;
}

void TKigiHighlighter::VaryParameter(double cx, double cy) {
  // Nothing happens without a prepared line. The Running test prevents nesting, since a rewrite
  // starts a run itself.
  if (VariedLine < 0 || Prefix.empty() || debugger_.Running) return;
  if (down_[kVaryX] && down_[kVaryY]) {
    // Both coordinates go into the line at once, with a single run; the value editor isn't
    // involved in this mode.
    if (Operation == 40) cx -= BaseX, cy -= BaseY;
    RewriteLine(Prefix + KigiTwoDecimals(cx) + Middle + KigiTwoDecimals(cy) + Suffix);
    return;
  }
  double v = 0;
  // BaseX is 0 unless the operation counts from the origin, so no separate test is needed here.
  if (down_[kVaryX]) v = cx - BaseX;
  else if (down_[kVaryY]) v = cy - BaseY;
  else if (down_[kVaryR]) v = Geo2dDistance(cx, cy, BaseX, BaseY);
  else if (down_[kVaryM]) {
    if (Letter == 'K' && Operation == 4352) {
      v = Geo2dContourSignedDistance(ContourNumber, cx, cy);
    } else if (Letter == 'P' && Operation == 4372) {
      v = AlongContour(cx, cy);
    } else if (Letter == 'L') {
      // The distance from the base line has no sign, so trials on either side decide it. For the
      // line y = 5 a cursor at y = 8 gives 3.
      v = SignTrial(std::fabs(LineA * cx + LineB * cy + LineC), cx, cy);
    } else {
      // Along the line: from the base point to the cursor's projection on it.
      double px = 0, py = 0;
      // The part of the cursor's offset across the line is discarded, so moving at right angles to
      // it leaves the value unchanged.
      Geo2dProjectPointOnLine(px, py, LineA, LineB, LineC, cx, cy);
      v = SignTrial(Geo2dDistance(BaseX, BaseY, px, py), cx, cy);
    }
  } else if (down_[kVaryA]) {
    if (Letter == 'K' && Operation == 4160) {
      v = Geo2dPointAngle(cx, cy, BaseX, BaseY) * 180 / std::numbers::pi;
    } else {
      v = Geo2dVectorAngleDeg(BaseX, BaseY, cx, cy);
      // A contour carried a negative distance lies opposite its angle, so half a turn is added:
      // 200 becomes 380 and then 20.
      if (Letter == 'K' && Sign < 0) {
        v += 180;
        if (v > 360) v -= 360;
      }
      // A tangent stands at right angles to the direction from the base point to the cursor, and
      // the circle's sign picks which way. For a direction of 30 degrees a positive sign gives
      // 120, a negative one -60.
      if (Letter == 'L' && Operation == 1108) v = v - 90 + (Sign > 0 ? 180 : 0);
    }
  }
  // The editor's text is set first because EditValChange builds the program line from it.
  EditVal = KigiTwoDecimals(v);
  ValueEditorChanged();
  EditValChange();
}

void TKigiHighlighter::RewriteLine(const std::string& text) {
  if (VariedLine < 0 || VariedLine >= debugger_.LineCount()) return;
  // The earlier value is put back afterwards, not a plain false, so a rewrite made inside another
  // programmatic change doesn't end that one's marking.
  const bool was = debugger_.ProgrammaticChange;
  debugger_.ProgrammaticChange = true;
  debugger_.SetLine(VariedLine, text);
  debugger_.ProgrammaticChange = was;
  debugger_.RunProgram(true);
}

void TKigiHighlighter::EditValChange() {
  if (!IsVariationActive() || Prefix.empty()) return;
  // The cleaned number goes into the line while EditVal keeps what was typed, so a "-" on its way
  // to "-5" isn't overwritten.
  RewriteLine(Prefix + CleanNumber(EditVal) + Suffix);
}

char TKigiHighlighter::EditValKeyPress(char key) {
  // Besides number characters, codes 8 and 13, backspace and carriage return, pass through. Other
  // keys come back as 0.
  if (std::isdigit(static_cast<unsigned char>(key)) || key == '-' || key == '.' || key == 8 || key == 13) return key;
  return 0;
}

void TKigiHighlighter::RestoreVariedLine() {
  // Puts back the text saved when the variation was prepared. Unlike RewriteLine it starts no run,
  // so the drawing shows the varied value until the program is run again.
  if (Prefix.empty() || VariedLine < 0 || VariedLine >= debugger_.LineCount()) return;
  const bool was = debugger_.ProgrammaticChange;
  debugger_.ProgrammaticChange = true;
  debugger_.SetLine(VariedLine, VariedText);
  debugger_.ProgrammaticChange = was;
}

// ---------------------------------------------------------------- queries

std::vector<TKigiHighlighter::TNeighbour> TKigiHighlighter::Neighbours(int32_t kind, int32_t number, bool withPoints,
                                                                       bool withCursor, double cursorX,
                                                                       double cursorY, std::vector<int32_t>* lines) {
  std::vector<TNeighbour> list;
  TElem own;
  if (!ElementOf(kind, number, own)) return list;
  const std::string ownName = HighlightNameOf(own);
  const auto onCurrentLayer = [](const TElem& e) { return e.Layer == Geo2dCurrentLayer; };
  const auto add = [&](double x, double y, std::string name, int32_t line) {
    // Both lists grow together, so entry i of `lines` is the program line behind entry i of the
    // result. GetSubsPoint relies on this pairing.
    list.push_back({x, y, 0, std::move(name)});
    if (lines) lines->push_back(line);
  };
  if (withPoints)
    ForEntries<TGeo2dPointEntry>(KigiPointTable, [&](int32_t, const TGeo2dPointEntry& p) {
      if (p.Head.Layer == Geo2dCurrentLayer && DistanceTo(own, p.X, p.Y) < 1e-5) add(p.X, p.Y, "", p.Head.Line);
    });
  for (int32_t otherKind : {8, 9})
    for (const TElem& other : Elements(otherKind)) {
      if (other.Kind == own.Kind && other.Number == own.Number) continue;
      if (!onCurrentLayer(other)) continue;
      const std::string otherName = HighlightNameOf(other);
      // Two lines have one crossing; a pair with a circle can have two.
      for (int side = 0; side < (own.Kind == 8 && other.Kind == 8 ? 1 : 2); ++side) {
        double x = 0, y = 0;
        if (!Cross(own, other, side, x, y)) continue;
        if (own.Kind == 8) {
          // A line's crossings are named by their order of solution.
          add(x, y, (side ? "-" : "") + ownName + "," + otherName, other.Line);
          continue;
        }
        // A circle's are named by what the interpreter makes of the name.
        std::string name = otherName + "," + ownName;
        double ix = 0, iy = 0;
        if (!InterpretPoint(name, ix, iy)) continue;
        // If the name leads to the other crossing, its opposite form is used. For circle C12,
        // "L11,C12" becomes "-L11,C12", and "C13,C12" becomes "C12,C13".
        if (std::fabs(ix - x) >= 1e-5 || std::fabs(iy - y) >= 1e-5)
          name = other.Kind == 8 ? "-" + otherName + "," + ownName : ownName + "," + otherName;
        add(x, y, name, other.Line);
      }
    }
  if (withCursor) {
    double px = 0, py = 0;
    if (own.Kind == 8) Geo2dProjectPointOnLine(px, py, own.V[0], own.V[1], own.V[2], cursorX, cursorY);
    else Geo2dNearestPointOnCircle(px, py, own.V[0], own.V[1], std::fabs(own.V[2]), cursorX, cursorY);
    // The cursor's foot on the element has no name and no program line, hence "" and -1.
    add(px, py, "", -1);
  }
  return list;
}

TKigiHighlighter::TLightedObj TKigiHighlighter::GetLightedObj() {
  TLightedObj r;
  // Kind 0 in the result means no stretch was found. Otherwise the result holds the element and
  // the two neighbouring points between which the cursor lies.
  if (!State.Geometry) return r;
  r.Kind = State.GeomKind;
  r.Number = State.GeomNumber;
  TElem own;
  if ((r.Kind != 8 && r.Kind != 9) || !ElementOf(r.Kind, r.Number, own)) {
    r.Kind = 0;
    return r;
  }
  if (own.Kind == 9) r.CX = own.V[0], r.CY = own.V[1], r.R = std::fabs(own.V[2]);
  double cx = 0, cy = 0;
  if (Hooks.Cursor) Hooks.Cursor(cx, cy);
  double px = 0, py = 0;
  if (own.Kind == 8) Geo2dProjectPointOnLine(px, py, own.V[0], own.V[1], own.V[2], cx, cy);
  else Geo2dNearestPointOnCircle(px, py, own.V[0], own.V[1], r.R, cx, cy);
  // The cursor's own foot is put among the neighbours, so that after sorting its place shows what
  // lies on either side of it.
  std::vector<TNeighbour> list = Neighbours(own.Kind, own.Number, true, true, cx, cy);
  const auto fail = [&r] {
    r.Kind = 0;
    return r;
  };
  // A stable exchange sort, as the list is short.
  const auto sortBy = [&list](size_t from, auto key) {
    for (size_t i = from; i < list.size(); ++i)
      for (size_t j = from; j + 1 < list.size() - (i - from); ++j)
        if (key(list[j + 1]) < key(list[j])) std::swap(list[j], list[j + 1]);
  };
  int found = -1;
  if (own.Kind == 8) {
    if (list.size() < 2) return fail();
    const auto [minX, maxX] = std::minmax_element(list.begin(), list.end(), [](auto& a, auto& b) { return a.X < b.X; });
    const auto [minY, maxY] = std::minmax_element(list.begin(), list.end(), [](auto& a, auto& b) { return a.Y < b.Y; });
    size_t first = 0;
    // The leftmost point is taken as one end of the line, or the lowest if the line is practically
    // vertical. Distance from an end then orders the points along the line, which distance from a
    // middle point would not.
    if (maxX->X - minX->X > 0.001) first = static_cast<size_t>(minX - list.begin());
    else if (maxY->Y - minY->Y > 0.001) first = static_cast<size_t>(minY - list.begin());
    else return fail();
    // Moves the end point to the front and keeps the order of the others.
    std::rotate(list.begin(), list.begin() + static_cast<long>(first), list.begin() + static_cast<long>(first) + 1);
    const TNeighbour head = list[0];
    sortBy(1, [&head](const TNeighbour& e) { return Geo2dDistance(e.X, e.Y, head.X, head.Y); });
    for (size_t i = 0; i + 1 < list.size();) {
      // Of two coinciding points the earlier goes. At equal distances the cursor's foot, which was
      // added last, therefore stays and can be found below.
      if (std::fabs(list[i].X - list[i + 1].X) < 0.001 && std::fabs(list[i].Y - list[i + 1].Y) < 0.001)
        list.erase(list.begin() + static_cast<long>(i));
      else
        ++i;
    }
    for (size_t i = 0; i < list.size() && found < 0; ++i)
      if (std::fabs(list[i].X - px) < 1e-8 && std::fabs(list[i].Y - py) < 1e-8) found = static_cast<int>(i);
  } else {
    for (TNeighbour& e : list) e.Angle = PolarAngle(e.X, e.Y, own.V[0], own.V[1]);
    sortBy(0, [](const TNeighbour& e) { return e.Angle; });
    std::vector<TNeighbour> kept;
    for (const TNeighbour& e : list)
      if (kept.empty() || std::fabs(e.Angle - kept.back().Angle) >= 1e-5) kept.push_back(e);
    list = std::move(kept);
    // A circle's arc needs two points besides the cursor's foot.
    if (list.size() <= 2) return fail();
    const double a = PolarAngle(px, py, own.V[0], own.V[1]);
    for (size_t i = 0; i < list.size() && found < 0; ++i)
      if (std::fabs(list[i].Angle - a) < 1e-8) found = static_cast<int>(i);
  }
  if (found < 0) return fail();
  const int n = static_cast<int>(list.size()), i = found + 1;  // 1-based
  int a = i - 1, b = i + 1;
  // The neighbours wrap round: among 5 points, place 1 lies between 5 and 2, and place 5 between 4
  // and 1. With a line's 2 points both neighbours are the same one.
  if (i == 1) a = n, b = 2;
  else if (i == n) a = n - 1, b = 1;
  const TNeighbour& e1 = list[static_cast<size_t>(a - 1)];
  const TNeighbour& e2 = list[static_cast<size_t>(b - 1)];
  r.X1 = e1.X, r.Y1 = e1.Y, r.Name1 = e1.Name;
  r.X2 = e2.X, r.Y2 = e2.Y, r.Name2 = e2.Name;
  return r;
}

int32_t TKigiHighlighter::GetSubsPoint(double& x, double& y, int32_t page, int32_t offset, int32_t& reserved,
                                       std::string& name, uint8_t& found) {
  const auto none = [&] {
    // x and y bring the cursor in and carry the crossing out, so a failed search wipes them.
    // FindElementUnderCursor passes copies for this reason.
    x = y = 0;
    name.clear();
    reserved = 0;
    return 0;
  };
  if (!(Hooks.SnapFlag8 && Hooks.SnapFlag8()) || !Show(Hooks.ShowGeometry)) return none();
  // The program line that starts at the given record. It stays -1 when no record is given or none
  // matches, which lifts the order test on the name below.
  int32_t owner = -1;
  if (page >= 0 && offset >= 0) {
    const auto& data = debugger_.LineData;
    for (size_t i = 0; i < data.size() && owner < 0; ++i)
      if (data[i].FirstPage == page && data[i].FirstOffset == offset) owner = static_cast<int32_t>(i);
  }
  const double tolerance = Hooks.CatchTolerance ? Hooks.CatchTolerance() : KigiCatchTolerance();
  // The nearest line, then circle, of the visible layers; the first of equally near stays.
  TElem best{};
  double bestDistance = kFar;
  for (int32_t kind : {8, 9})
    for (const TElem& e : Elements(kind)) {
      if (e.Layer > 255 || (Hooks.LayerVisible && !Hooks.LayerVisible(e.Layer))) continue;
      const double d = DistanceTo(e, x, y);
      if (d < bestDistance) bestDistance = d, best = e;
    }
  // Crossings are looked for on the nearest element alone, so that element must itself be within
  // reach of the cursor.
  if (bestDistance > tolerance) return none();
  std::vector<int32_t> lines;
  const std::vector<TNeighbour> list = Neighbours(best.Kind, best.Number, false, false, 0, 0, &lines);
  int nearest = -1;
  double nearestDistance = kFar;
  for (size_t i = 0; i < list.size(); ++i) {
    const double d = Geo2dDistance(list[i].X, list[i].Y, x, y);
    if (d < nearestDistance) nearestDistance = d, nearest = static_cast<int>(i);
  }
  if (nearest < 0 || nearestDistance >= tolerance) return none();
  const TNeighbour& p = list[static_cast<size_t>(nearest)];
  // Point 10 lies below the user numbers, so ForEntries passes it by and the stored crossing
  // doesn't appear among the user's points.
  if (auto* e = static_cast<TGeo2dPointEntry*>(Geo2dTableEntry(*KigiPointTable, 10))) {
    e->Head.State = -1;
    e->Head.OwnerKey = Geo2dCurrentOwnerKey;
    e->Head.Layer = Geo2dCurrentLayer;
    e->X = p.X, e->Y = p.Y;
  }
  SubsPoint.Found = true;
  SubsPoint.X = p.X, SubsPoint.Y = p.Y;
  SubsPoint.Reserved = 0;
  const int32_t crossingLine = lines[static_cast<size_t>(nearest)];
  SubsPoint.Name = owner < 0 || (best.Line < owner && crossingLine < owner) ? p.Name : std::string();
  x = p.X, y = p.Y;
  reserved = 0;
  name = SubsPoint.Name;
  found = 1;
  return 1;
}

}  // namespace kv::cad
