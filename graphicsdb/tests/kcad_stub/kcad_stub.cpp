// A stand-in for the CAD editor library: the functions the graphics base calls, each writing
// a line to a log the tests read through StubLog. StubSet* choose its answers. Nothing in it
// may keep it from being unloaded (std::to_string would), as the tests watch it go.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// C linkage keeps the plain function names, by which the library's functions are looked up, and
// the default visibility exports them even if the library is built with hidden symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Holds everything logged since loading or the last StubReset. Like the settings below, it is
// shared by all callers and keeps its value from one test to the next.
std::string gLog;
double gGrid = 2.5;
bool gIs33 = true;
bool gNotch = false;
bool gSimpleModel = false;
std::string gConfPath;

// Each entry ends in a line break, so the tests can search for or compare whole lines.
void Log(const std::string& line) { gLog += line + "\n"; }

}  // namespace

// The pointer goes into the log itself and is good only until the next logged call or StubReset
// changes it. A caller that needs the text longer has to copy it.
STUB_EXPORT const char* StubLog() { return gLog.c_str(); }
STUB_EXPORT void StubReset() { gLog.clear(); }
STUB_EXPORT void StubSetGrid(double grid) { gGrid = grid; }
STUB_EXPORT void StubSetIs33(bool is33) { gIs33 = is33; }
STUB_EXPORT void StubSetNotch(bool notch) { gNotch = notch; }
STUB_EXPORT void StubSetSimpleModel(bool on) { gSimpleModel = on; }
// A null path counts as empty, since a std::string must not be assigned from a null pointer.
STUB_EXPORT void StubSetConfPath(const char* path) { gConfPath = path ? path : ""; }

STUB_EXPORT uint8_t kcadIs33() {
  Log("kcadIs33");
  return gIs33;
}

// Gives its answer without a log line, unlike kcadIs33, so calls to it do not show in the log.
STUB_EXPORT uint8_t KcadSimpleModelMode() { return gSimpleModel; }

STUB_EXPORT void CallMakeUndo() { Log("CallMakeUndo"); }
STUB_EXPORT void CallUndoPut() { Log("CallUndoPut"); }
// The hatch tests count this very name to see how many undo steps were opened, so the text is part
// of what they rely on.
STUB_EXPORT void CallUndoInit() { Log("CallUndoInit"); }
STUB_EXPORT void CallUndoTrunc(int32_t page, int32_t offset) {
  char line[64];
  std::snprintf(line, sizeof line, "CallUndoTrunc %d %d", page, offset);
  Log(line);
}
// The colour of selected elements: green.
STUB_EXPORT int32_t KCADGetActiveCol() { return 0x00FF00; }

STUB_EXPORT void DogDataDef(int32_t page, int32_t offset, int32_t code, int32_t position, int32_t replace) {
  char line[96];
  // Only the low byte of replace is logged: 1 and 257 both appear as 1, whatever the caller leaves
  // in the upper bytes.
  std::snprintf(line, sizeof line, "DogDataDef %d %d %d %d %d", page, offset, code, position, replace & 0xFF);
  Log(line);
}

// The third argument is accepted but does not appear in the line.
STUB_EXPORT void DogDataErase(int32_t page, int32_t offset, int32_t) {
  char line[64];
  std::snprintf(line, sizeof line, "DogDataErase %d %d", page, offset);
  Log(line);
}

// Writes through all twelve pointers without testing them, so the caller has to supply every one.
// Only the grid can be changed by a test, through StubSetGrid; the other values are fixed.
STUB_EXPORT void EnvInfo(int32_t* lineStyle, int32_t* colour, int32_t* snap, int32_t* layer, int32_t* one,
                         int32_t* ortho, int32_t* fontNumber, double* fontSize, double* grid, int32_t* fontCode,
                         uint8_t* fontName, int32_t* view) {
  Log("EnvInfo");
  *lineStyle = 1;
  *colour = 7;
  *snap = 0;
  *layer = 1;
  *one = 1;
  *ortho = 2;
  *fontNumber = 1;
  *fontSize = 3.5;
  *grid = gGrid;
  *fontCode = 0;
  fontName[0] = 0;
  *view = 0;
}

STUB_EXPORT uint8_t KCADGetNotch() {
  Log("KCADGetNotch");
  return gNotch;
}

// A long string as the run-time lays it out: reference count, length, text, a zero byte.
STUB_EXPORT void kcadGetConfPath(char** path) {
  Log("kcadGetConfPath");
  // An empty string is a null pointer in this layout, and no block is allocated for it.
  if (gConfPath.empty()) {
    *path = nullptr;
    return;
  }
  // Eight bytes for the two counters, then the text and its zero byte. The caller receives the
  // address of the text, so the reference count lies 8 bytes before it and the length 4 bytes
  // before it. The stub keeps no pointer to the block.
  auto* block = static_cast<int32_t*>(std::malloc(8 + gConfPath.size() + 1));
  block[0] = 1;
  block[1] = static_cast<int32_t>(gConfPath.size());
  char* text = reinterpret_cast<char*>(block + 2);
  std::memcpy(text, gConfPath.c_str(), gConfPath.size() + 1);
  *path = text;
}

// The caught-circle slots as the graphics base hands them over: in use, 7 spare bytes, the
// centre and the time.
struct StubCircle {
  // The spare bytes bring the centre to offset 8 and the whole slot to 32 bytes. The slot is
  // passed by value, so this layout has to agree with the caller's.
  uint8_t inUse;
  uint8_t spare[7];
  double x, y, time;
};

STUB_EXPORT void kcadShineCatchedCircle(StubCircle slot, int32_t number) {
  char line[96];
  std::snprintf(line, sizeof line, "kcadShineCatchedCircle %d %g %g", number, slot.x, slot.y);
  Log(line);
}

STUB_EXPORT void kcadDimDownCatchedCircle(StubCircle slot, int32_t number) {
  char line[96];
  std::snprintf(line, sizeof line, "kcadDimDownCatchedCircle %d %g %g", number, slot.x, slot.y);
  Log(line);
}

// The same value that EnvInfo reports, so StubSetGrid changes both together. The call is not
// logged.
STUB_EXPORT double KCADGetGridStep() { return gGrid; }

// The editor's highlight, program lines and geometry, as the snapping queries and the DXF
// export ask for them.
namespace {
// Kind, page and offset of the highlighted element. Kind 0 means that nothing is highlighted.
int32_t gHighlight[3] = {0, -1, -1};
bool gGeometry = false;
bool gImportResult = true;
}  // namespace

STUB_EXPORT void StubSetHighlighted(int32_t kind, int32_t page, int32_t offset) {
  gHighlight[0] = kind, gHighlight[1] = page, gHighlight[2] = offset;
}
STUB_EXPORT void StubSetGeometry(bool on) { gGeometry = on; }
STUB_EXPORT void StubSetImportResult(bool ok) { gImportResult = ok; }

STUB_EXPORT void kcadGetHighlighted(int32_t* kind, int32_t* page, int32_t* offset) {
  // With nothing highlighted only the kind is written; page and offset keep what the caller had in
  // them.
  if (gHighlight[0] == 0) {
    *kind = 0;
    return;
  }
  *kind = gHighlight[0], *page = gHighlight[1], *offset = gHighlight[2];
}

// Line n drew the records of page n.
STUB_EXPORT uint8_t kcadGetLineNumber(int32_t page, int32_t offset, int32_t* line) {
  *line = page > 0 ? page : -1;
  (void)offset;
  return page > 0;
}

// The elements depending on line n: (n, 10) and (n, 20), in a dynamic array of address pairs.
STUB_EXPORT void kcadGetDependentElems(int32_t line, void** list) {
  auto* block = static_cast<int32_t*>(std::malloc(8 + 2 * 8));
  block[0] = 1;
  block[1] = 2;
  block[2] = line, block[3] = 10, block[4] = line, block[5] = 20;
  *list = block + 2;
}

// A point of the editor's geometry at (50, 50), caught within 1.
STUB_EXPORT uint8_t KCADFind(int32_t kind, double* x, double* y, double* third, int32_t* index, int32_t* page,
                             int32_t* offset, int32_t* line) {
  *index = 0;
  (void)third, (void)page, (void)offset;
  // Compares squared distances: (50.6, 50.6) gives 0.72 and is caught, and a distance of exactly 1
  // still counts. On a miss index is 0 and the coordinates are left as they came in.
  if (kind != 1 || (*x - 50) * (*x - 50) + (*y - 50) * (*y - 50) > 1) return 0;
  *x = 50, *y = 50, *index = 11, *line = 3;
  return 1;
}

// A layer record by value, in 24 four-byte words.
struct StubLayer {
  // 24 * 4 = 96 bytes, passed by value, so the size has to match the caller's. The stub reads byte
  // 3 as a number, byte 4 as the length of the name and the name from byte 5 on.
  uint8_t bytes[96];
};

STUB_EXPORT void addLayerToKcad(StubLayer record) {
  char line[128];
  // The precision in %.*s stops the name at its stored length, as it need not end in a zero byte.
  std::snprintf(line, sizeof line, "addLayerToKcad %d %.*s", record.bytes[3], record.bytes[4],
                reinterpret_cast<const char*>(record.bytes + 5));
  Log(line);
}
STUB_EXPORT void kcadRefreshLayers() { Log("kcadRefreshLayers"); }
STUB_EXPORT int32_t GetKcadMode() { return 10; }
// The long string's text runs up to its terminator.
STUB_EXPORT void setKcadModeStr(const char* name) { Log(std::string("setKcadModeStr ") + (name ? name : "")); }

STUB_EXPORT uint8_t forQEL_StartDXFImport(const char* file, int32_t segments, double tolerance, uint8_t dims,
                                          uint8_t dos) {
  char line[512];
  // snprintf cuts the line at 511 characters, so a very long file name is shortened in the log and
  // does not run over the buffer.
  std::snprintf(line, sizeof line, "forQEL_StartDXFImport %s %d %g %d %d", file ? file : "", segments, tolerance,
                dims, dos);
  Log(line);
  return gImportResult;
}

// Geometry tables: point 11 (1, 2); circle 11 at (5, 5) radius 2; contour 11 from element 0
// to 2: (0, 0) straight to (10, 0), a counter-clockwise quarter arc about (10, 10) to (20, 10).
STUB_EXPORT int32_t kcadGetPTopEl() { return gGeometry ? 11 : 10; }
// The top is 10 while the geometry is off and 11 when it is on, and 11 is the one index the
// element getters answer to.
STUB_EXPORT int32_t kcadGetCTopEl() { return gGeometry ? 11 : 10; }
STUB_EXPORT int32_t kcadGetKTopEl() { return gGeometry ? 11 : 10; }
STUB_EXPORT void kcadGetPEl(uint8_t* dst, int32_t i) {
  // For any other index the destination is not touched, so the caller keeps what it had there.
  if (i != 11) return;
  const int16_t state = -1;
  std::memcpy(dst, &state, 2);
  // Bytes 2 to 7 are cleared so that no stray bytes are handed over. The two coordinates follow at
  // byte 8, which makes 24 bytes written in all.
  std::memset(dst + 2, 0, 6);
  const double xy[2] = {1, 2};
  std::memcpy(dst + 8, xy, sizeof xy);
}
STUB_EXPORT void kcadGetCEl(uint8_t* dst, int32_t i) {
  if (i != 11) return;
  const int16_t state = -1;
  std::memcpy(dst, &state, 2);
  std::memset(dst + 2, 0, 6);
  // Centre (5, 5) and radius 2, at byte 8 like the point's coordinates; the circle thus takes 32
  // bytes.
  const double c[3] = {5, 5, 2};
  std::memcpy(dst + 8, c, sizeof c);
}
STUB_EXPORT void kcadGetKEl(uint8_t* dst, int32_t i) {
  if (i != 11) return;
  const int16_t state = -1;
  std::memcpy(dst, &state, 2);
  std::memset(dst + 2, 0, 6);
  // The contour's number, its first and its last element. 0 and 2 are the indexes that kcadGetKont
  // accepts.
  const int32_t k[3] = {11, 0, 2};
  std::memcpy(dst + 8, k, sizeof k);
}
STUB_EXPORT void kcadGetKont(uint8_t* dst, int32_t i) {
  // Each element is 48 bytes: the kind, 6 spare bytes and five doubles. An element tells how the
  // contour goes on from its point: kind 2 straight from (0, 0), kind 3 along the arc from (10,
  // 0), and kind 1 closes the list at (20, 10). Both ends of the arc are 10 from its centre (10,
  // 10).
  struct E {
    int16_t kind;
    uint8_t spare[6];
    double x, y, a, b, c;
  } e[3] = {{2, {}, 0, 0, 0, 1, 0}, {3, {}, 10, 0, 10, 10, 10}, {1, {}, 20, 10, 0, 0, 0}};
  if (i >= 0 && i < 3) std::memcpy(dst, &e[i], sizeof(E));
}

// Blocks: the blocks folder, the answer of the message dialog, the block name and point, the
// screen shot, the program lines of moved records and of elements.
namespace {
std::string gBlocksPath;
int32_t gDialogAnswer = 6;  // Yes

// Builds the same block as kcadGetConfPath, but an empty text gets a real block of length 0 and
// not a null pointer.
char* StubLongStr(const std::string& s) {
  auto* block = static_cast<int32_t*>(std::malloc(8 + s.size() + 1));
  block[0] = 1;
  block[1] = static_cast<int32_t>(s.size());
  char* text = reinterpret_cast<char*>(block + 2);
  std::memcpy(text, s.c_str(), s.size() + 1);
  return text;
}
}  // namespace

STUB_EXPORT void StubSetBlocksPath(const char* path) { gBlocksPath = path ? path : ""; }
STUB_EXPORT void StubSetDialogAnswer(int32_t answer) { gDialogAnswer = answer; }

STUB_EXPORT void kcadGetBlocksPath(char** path) { *path = StubLongStr(gBlocksPath); }
STUB_EXPORT int32_t kcadMessageDlg(const char* text, uint8_t type, uint16_t buttons, int32_t help) {
  char line[64];
  // Only the numbers go through the buffer. The message is joined on afterwards as a string, so
  // its length is not bound by the 64 bytes.
  std::snprintf(line, sizeof line, "kcadMessageDlg %d %d %d ", type, buttons, help);
  Log(line + std::string(text ? text : ""));
  return gDialogAnswer;
}
STUB_EXPORT void kcadInsCall() { Log("kcadInsCall"); }
STUB_EXPORT void kcadSetBlockName(const char* name) { Log(std::string("kcadSetBlockName ") + (name ? name : "")); }
STUB_EXPORT void kcadSetBlockPoint(double x, double y) {
  char line[64];
  std::snprintf(line, sizeof line, "kcadSetBlockPoint %g %g", x, y);
  Log(line);
}
STUB_EXPORT void KCADScreenShot() { Log("KCADScreenShot"); }
STUB_EXPORT void KCADScreenShotPut(int32_t a, int32_t b) {
  char line[64];
  std::snprintf(line, sizeof line, "KCADScreenShotPut %d %d", a, b);
  Log(line);
}
// Logs the two addresses in the order they are passed, so a test can tell one from the other.
STUB_EXPORT void kcadChangeAddressInProgLines(int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
  char line[96];
  std::snprintf(line, sizeof line, "kcadChangeAddressInProgLines %d %d %d %d", p1, o1, p2, o2);
  Log(line);
}
// The four numbers before the last argument are left out of the line. A null text is logged as
// (nil), which keeps it apart from an empty one.
STUB_EXPORT void AddLineInModel(const char* text, int32_t page, int32_t offset, int32_t code, int32_t first,
                                int32_t second, int32_t, int32_t, int32_t, int32_t, uint8_t references) {
  char line[128];
  std::snprintf(line, sizeof line, "AddLineInModel %d %d %d %d %d %d ", page, offset, code, first, second, references);
  Log(line + std::string(text ? text : "(nil)"));
}
STUB_EXPORT void kcadSetObjectPoints(int32_t code, int32_t page, int32_t offset, int32_t k1, int32_t n1, double x1,
                                     double y1, int32_t k2, int32_t n2, double x2, double y2) {
  char line[160];
  std::snprintf(line, sizeof line, "kcadSetObjectPoints %d %d %d %d %d %g %g %d %d %g %g", code, page, offset, k1,
                n1, x1, y1, k2, n2, x2, y2);
  Log(line);
}
// The third argument is the only one that does not reach the log.
STUB_EXPORT void kcadSetGObjectPoints(int32_t a, int32_t b, int32_t, int32_t page, int32_t offset, int32_t kind,
                                      int32_t number, double x, double y) {
  char line[128];
  std::snprintf(line, sizeof line, "kcadSetGObjectPoints %d %d %d %d %d %d %g %g", a, b, page, offset, kind, number,
                x, y);
  Log(line);
}
// The colours of caught elements (red) and of the panel (white).
STUB_EXPORT int32_t KCADGetCatchCol() { return 0x0000FF; }
STUB_EXPORT int32_t kcadGetBackColor() { return 0xFFFFFF; }

STUB_EXPORT int32_t GetButtonState(const char* name, int32_t value, int32_t mode) {
  char line[128];
  std::snprintf(line, sizeof line, "GetButtonState %s %d %d", name ? name : "", value, mode);
  Log(line);
  // Mode 2 is answered with 0, every other mode with 1, whatever the name and value are.
  return mode == 2 ? 0 : 1;
}

STUB_EXPORT void ShowKavroMess(const char* text) { Log(std::string("ShowKavroMess ") + (text ? text : "")); }

// Read through a pointer, so the order and sizes of its fields have to be those the caller writes.
struct StubArea {
  const char* Name;
  double X1, Y1, X2, Y2;
};
STUB_EXPORT void SetKcadEvent(int32_t model, int32_t kind, const StubArea* area) {
  char line[160];
  // The area is looked at for kind 7 only; with any other kind the pointer may be null. The line
  // for those kinds ends in a space.
  if (kind == 7)
    std::snprintf(line, sizeof line, "SetKcadEvent %d %d %s %g %g %g %g", model, kind, area->Name ? area->Name : "",
                  area->X1, area->Y1, area->X2, area->Y2);
  else
    std::snprintf(line, sizeof line, "SetKcadEvent %d %d ", model, kind);
  Log(line);
}

STUB_EXPORT void CallUpdateObject() { Log("CallUpdateObject"); }
STUB_EXPORT void CallLoadObject() { Log("CallLoadObject"); }
STUB_EXPORT void CallResetObject() { Log("CallResetObject"); }

// The editor's requests of the inspector, the defaults and its tables, each one line.
STUB_EXPORT void CallKcadUpdate() { Log("CallKcadUpdate"); }
STUB_EXPORT void callKCADBreak() { Log("callKCADBreak"); }
STUB_EXPORT void CALLKcadRunProg() { Log("CALLKcadRunProg"); }
STUB_EXPORT void SetRotBasePointInfo(uint8_t hide, double x, double y) {
  char line[96];
  std::snprintf(line, sizeof line, "SetRotBasePointInfo %d %g %g", hide, x, y);
  Log(line);
}
STUB_EXPORT void setKcadDefault(int32_t style, int32_t colour, const char* font, double size, int32_t number) {
  char line[128];
  std::snprintf(line, sizeof line, "setKcadDefault %d %d %s %g %d", style, colour, font ? font : "", size, number);
  Log(line);
}
STUB_EXPORT void KCADPutInsp(int32_t set, const char* mode) {
  // The set is logged as its last digit, built from a character because std::to_string is ruled
  // out here: 3 gives "3", and 13 gives "3" as well.
  Log("KCADPutInsp " + std::string(1, static_cast<char>('0' + set % 10)) + " " + (mode ? mode : ""));
}
// The free index depends on the kind alone: kind 1 gives 41, kind 2 gives 42. Asking again gives
// the same number, as nothing is reserved.
STUB_EXPORT void KCADFindFreeInd(int32_t kind, int32_t* index) { *index = 40 + kind; }
STUB_EXPORT void kcadSetFreeInd(int32_t kind, int32_t index) {
  char line[64];
  std::snprintf(line, sizeof line, "kcadSetFreeInd %d %d", kind, index);
  Log(line);
}
STUB_EXPORT int32_t GetKcadClick() { return 3; }
STUB_EXPORT void beforeInspChange() { Log("beforeInspChange"); }
STUB_EXPORT void afterInspChange() { Log("afterInspChange"); }
STUB_EXPORT void KCADInspChange(const char* name, const char* value, const char* third, int32_t index, int32_t set,
                                const char* list) {
  char line[256];
  // The list is put in brackets, so that an empty or null list still shows as [] at the end of the
  // line.
  std::snprintf(line, sizeof line, "KCADInspChange %s %s %s %d %d [%s]", name ? name : "", value ? value : "",
                third ? third : "", index, set, list ? list : "");
  Log(line);
}
STUB_EXPORT void KCADVarSetFocus(const char* name) { Log(std::string("KCADVarSetFocus ") + (name ? name : "")); }
STUB_EXPORT void GetKcadFonts(char* buffer) {
  // Twenty slots of 21 bytes, each a length byte and up to 20 characters, so the caller's buffer
  // needs 420 bytes. Cleared slots have length 0 and count as empty.
  std::memset(buffer, 0, 20 * 21);
  std::memcpy(buffer, "\x07SIMPLEX", 8);
  // Slot 10 starts at byte 210. Slots 1 to 9 stay empty, so a reader that stops at the first empty
  // slot would miss this name.
  std::memcpy(buffer + 10 * 21, "\x09SIMPLEX,1", 10);
}
