// A stand-in for the CAD editor library: the functions the graphics base calls, each writing
// a line to a log the tests read through StubLog. StubSet* choose its answers. Nothing in it
// may keep it from being unloaded (std::to_string would), as the tests watch it go.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string gLog;
double gGrid = 2.5;
bool gIs33 = true;
bool gNotch = false;
bool gSimpleModel = false;
std::string gConfPath;

void Log(const std::string& line) { gLog += line + "\n"; }

}  // namespace

STUB_EXPORT const char* StubLog() { return gLog.c_str(); }
STUB_EXPORT void StubReset() { gLog.clear(); }
STUB_EXPORT void StubSetGrid(double grid) { gGrid = grid; }
STUB_EXPORT void StubSetIs33(bool is33) { gIs33 = is33; }
STUB_EXPORT void StubSetNotch(bool notch) { gNotch = notch; }
STUB_EXPORT void StubSetSimpleModel(bool on) { gSimpleModel = on; }
STUB_EXPORT void StubSetConfPath(const char* path) { gConfPath = path ? path : ""; }

STUB_EXPORT uint8_t kcadIs33() {
  Log("kcadIs33");
  return gIs33;
}

STUB_EXPORT uint8_t KcadSimpleModelMode() { return gSimpleModel; }

STUB_EXPORT void CallMakeUndo() { Log("CallMakeUndo"); }
STUB_EXPORT void CallUndoPut() { Log("CallUndoPut"); }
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
  std::snprintf(line, sizeof line, "DogDataDef %d %d %d %d %d", page, offset, code, position, replace & 0xFF);
  Log(line);
}

STUB_EXPORT void DogDataErase(int32_t page, int32_t offset, int32_t) {
  char line[64];
  std::snprintf(line, sizeof line, "DogDataErase %d %d", page, offset);
  Log(line);
}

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
  if (gConfPath.empty()) {
    *path = nullptr;
    return;
  }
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

STUB_EXPORT double KCADGetGridStep() { return gGrid; }
