#pragma once
// Pointing between the program text and the drawing: the elements of the line at the caret
// light up, the element under the drawing panel's cursor lights up and brings its line, a
// numeric parameter of a definition follows the cursor (variation); and what the run-time's
// tool programs ask of the highlight: its records, the piece of the highlighted line or circle
// between its neighbouring crossings, the crossing point nearest to a point.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/combo_box_control.h"

namespace kv::cad {

class TFKigiDeb;

// The highlight state, library-wide.
struct TKigiHighlightState {
  bool Geometry = false;  // a geometric element is the highlight
  int32_t GeomKind = 0, GeomNumber = 0;  // 7 point, 8 line, 9 circle, 10 contour
  bool Graphics = false;  // a range of graphics records is the highlight
  int32_t GraphKind = 0;  // record code of the first record; 31 a whole model call
  int32_t FirstPage = -1, FirstOffset = -1, LastPage = -1, LastOffset = -1;
  int32_t ModelPage = -1, ModelOffset = -1, ModelLine = -1;
  // What was last drawn in the highlight colour.
  int32_t DrawnKind = 0, DrawnNumber = 0;
  int32_t DrawnFirstPage = -1, DrawnFirstOffset = -1, DrawnLastPage = -1, DrawnLastOffset = -1;
  bool GeometryDrawn = false, GraphicsDrawn = false;
  int32_t ModelMode = 1, ElementMode = 1;  // element mode 2: no graphics highlighting
  bool IntersectionSearch = true;
};

// The substitute point of the last crossing found.
struct TKigiSubsPoint {
  bool Found = false;
  double X = 0, Y = 0;
  std::string Name;
  int32_t Reserved = 0;
};

// The graphic object nearest to a point (the run-time's FindGraphObj).
struct TKigiGraphFound {
  bool Found = false;
  double Distance = 1e300;
  int32_t Page = -1, Offset = -1, ModelPage = -1, ModelOffset = -1;
};

// What the highlighting uses of the editor around it; a missing one is skipped (or off).
struct TKigiHighlightHooks {
  std::function<bool()> ShowGeometry, ShowGraphics;  // "Видимость геометрии", "Видимость графики"
  std::function<void(double& x, double& y)> Cursor;  // the drawing panel's, in model units
  std::function<void(double& x, double& y)> Origin;  // the drawing panel's base point
  std::function<double()> CatchTolerance;
  std::function<bool(int32_t layer)> LayerVisible;
  std::function<bool()> DrawingLoopActive;
  std::function<TKigiGraphFound(double x, double y)> FindGraphObj;
  // The range drawn in the highlight colour; the code of its first record.
  std::function<int32_t(int32_t p1, int32_t o1, int32_t p2, int32_t o2, int32_t colour)> ShowRange;
  // A rectangle one pixel outside the range's screen extent (a record of code 35).
  std::function<void(int32_t p1, int32_t o1, int32_t p2, int32_t o2, int32_t colour)> FrameRange;
  std::function<void(int32_t kind, int32_t number, int32_t colour)> DrawElement;
  // The screen back from its saved picture (KCADScreenShotPut(0, 1)).
  std::function<void()> RestoreScreen;
  // What is lit now (the geometric element, the graphics range): the run-time's screen copy,
  // which may come after it drew over the panel, draws it again.
  std::function<void(bool element, bool range)> LitChanged;
  std::function<int32_t()> CatchColour;
  // A library model being placed, the drawing panel busy with a tool.
  std::function<bool()> PlacingModel, PanelBusy;
  // On a project's page: the first and last addresses of the model call on a line.
  std::function<bool(int32_t line, int32_t& p1, int32_t& o1, int32_t& p2, int32_t& o2)> ModelRangeOfLine;
  // The editor: scroll a line into view as the current line (with its gutter mark).
  std::function<void(int32_t line)> GoToLine;
  // The run-time's snap set has flag 8 on.
  std::function<bool()> SnapFlag8;
  // A variation button was pressed or released: the drawing panel's tool and the view panel's
  // base-point mode end, and the panel learns whether a variation is on.
  std::function<void(bool active)> VariationSwitched;
};

// Variation buttons, by tag.
enum : int { kVaryX = 1, kVaryY = 2, kVaryR = 3, kVaryA = 4, kVaryM = 5 };

class TKigiHighlighter {
 public:
  explicit TKigiHighlighter(TFKigiDeb& debugger) : debugger_(debugger) {}
  TFKigiDeb& Debugger() const { return debugger_; }

  TKigiHighlightState State;
  TKigiHighlightHooks Hooks;
  TKigiSubsPoint SubsPoint;

  // The current line's elements highlighted (on caret moves and runs).
  void HighlightLine(int32_t line);
  void FindElementUnderCursor();
  bool HighlightFoundElements(bool find, bool fromPanel);
  void GoToHighlightedLine(bool find);
  // The highlighted element's values in the geometry inspector's six boxes (x, y, angle, r, n,
  // m): a point's x and y and a circle's centre from the drawing panel's origin, a line's angle
  // in degrees; every box cleared, and disabled without a geometry highlight.
  void ShowHighlightedGeometry(std::array<platform::TComboBoxControl, 6>& boxes);
  // The highlight cleared, the screen restored when something was drawn, the value editor
  // emptied and disabled.
  void ResetValueEditor();
  // Nothing highlighted.
  void Reset();
  // What was last lit drawn again over a picture that lost it: the geometric element, the
  // graphics record range, or both.
  void DrawAgain(bool element, bool range);
  // After a run of the debugger's program (each one resets the highlight).
  void NoteRuns();

  // --- variation ---
  bool Down(int tag) const { return tag >= 1 && tag <= 5 && down_[tag]; }
  bool IsVariationActive() const;
  // A variation button pressed (down) or released.
  void SB_XClick(int tag, bool down);
  void StartVariation(int32_t line);
  // The cursor moved to (cx, cy) while a variation is prepared.
  void VaryParameter(double cx, double cy);
  void RestoreVariedLine();
  // The value editor's text changed: the line rewritten and run.
  void EditValChange();
  // Only digits, "-", ".", Backspace and Enter go in; 0 drops the key.
  static char EditValKeyPress(char key);

  // The value editor.
  std::string EditVal;
  bool EditValEnabled = false;
  // The variation state.
  int32_t VariedLine = -1;
  std::string VariedText, Prefix, Middle, Suffix;
  int32_t Operation = 0;
  double BaseX = 0, BaseY = 0, Radius = 0, LineA = 0, LineB = 0, LineC = 0, Sign = 1;
  int32_t ContourNumber = 0, ContourElement = 0;
  char Letter = 0;
  // The first contour operand of the definition last interpreted, and its first point.
  static bool StackContour(int32_t& number, int32_t& first, int32_t& last);
  static bool ContourStart(double& x, double& y);
  static bool StackPoint(double& x, double& y);
  // A point's signed way along the variation's contour from the base point to where the
  // cursor lies nearest it: negative when the point lands there going backwards.
  double AlongContour(double cx, double cy);

  // --- the queries ---
  struct TNeighbour {
    double X = 0, Y = 0, Angle = 0;
    std::string Name;
  };
  // The piece of the highlighted line or circle around the cursor between its neighbours: kind
  // and number (0 and -1 without a geometry highlight; kind 0 when there is no piece).
  struct TLightedObj {
    int32_t Kind = 0, Number = -1;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, CX = 0, CY = 0, R = 0;
    std::string Name1, Name2;
  };
  TLightedObj GetLightedObj();
  // The neighbours of the element (its points, crossings, the cursor's projection), ordered
  // along it; empty when the ordering gives no piece.
  std::vector<TNeighbour> Neighbours(int32_t kind, int32_t number, bool withPoints, bool withCursor,
                                     double cursorX, double cursorY, std::vector<int32_t>* lines = nullptr);
  // The crossing nearest (x, y); 1 when found.
  int32_t GetSubsPoint(double& x, double& y, int32_t page, int32_t offset, int32_t& reserved, std::string& name,
                       uint8_t& found);

 private:
  bool Show(const std::function<bool()>& f) const { return f && f(); }
  void ClearDrawn();
  // The line's value between the marker and ")" as a number.
  bool InterpretVaried(const std::string& text);
  void RewriteLine(const std::string& text);
  double SignTrial(double value, double cx, double cy);
  void PrepareVariation(int32_t line);

  TFKigiDeb& debugger_;
  bool down_[6] = {};
  int32_t runsSeen_ = -1;
};

// The hooks bound to the editor of the library: its drawing panel, view panel, settings and
// the run-time's graphics search and drawing.
void KigiBindHighlightHooks(TKigiHighlightHooks& hooks);

// The highlighter of the library's debugger, made with it; null while there is none.
TKigiHighlighter* KigiHighlighter();
void KigiCreateHighlighter(TFKigiDeb& debugger);
void KigiDestroyHighlighter();

// Called after the value editor's text or availability or a variation button changed (the
// debugger's window shows them); unset while there is no window.
std::function<void()>& KigiValueEditorChanged();

// A number with two decimals ("10.50" -> as the variation writes it).
std::string KigiTwoDecimals(double value);

}  // namespace kv::cad
