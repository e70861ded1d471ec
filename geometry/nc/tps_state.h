#pragma once
// The TPS module's one state: positions, feeds, colours, flags, tables and the two outputs.
// TpsStartOutput (module start and PARTNO) resets all of it. Coordinates and lengths are held
// as 6-byte reals, as every NC statement reads and writes them; CL data are doubles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/real48.h"
#include "core/view3d.h"
#include "geometry/nc/cl_file.h"
#include "geometry/nc/tcld.h"
#include "geometry/nc/tps_registers.h"
#include "runtime/image/operand_cell.h"
#include "runtime/io/gps_file.h"

namespace kv {

// The undefined number of operands and of the module state.
inline constexpr double kTpsUndefined = 1e37;

// Whether a value read back from the state is the undefined marker (held as a 6-byte real,
// it reads back rounded).
bool TpsIsUndefined(double v);

// A length as the module keeps it.
struct TTpsLength {
  Real48 Value{};
  double Get() const { return Real48Decode(Value); }
  void Set(double v) { Value = Real48Encode(v); }
};

struct TTpsPoint {
  TTpsLength X, Y, Z;
  void Set(double x, double y, double z) {
    X.Set(x);
    Y.Set(y);
    Z.Set(z);
  }
};

// One entry of the sphere table (code 70, modifier SPH).
struct TTpsSphere {
  uint8_t Defined = 0;
  TTpsPoint Centre;
  TTpsLength Radius;
};

// A statement tied to a point: its operand cells from the statement word to the last
// operand, put back on the bus when a contour pass reaches the point. String cells are tagged
// 98 in the copy and own their strings until the table is emptied.
struct TTpsTie {
  TTpsLength X, Y;
  uint8_t Pending = 1;
  int16_t StatementCell = 0;  // in Cells: the statement word (0) and the last operand
  int16_t LastCell = 0;
  std::vector<TOperandCell> Cells;
};

inline constexpr int kTpsTieCapacity = 15;
inline constexpr int kTpsSpheres = 10;
inline constexpr int kTpsRecordWords = 256;
inline constexpr int kTpsCycleParameters = 7;

// The CL record being assembled, laid out as one record of the CL file. Word 1 keeps the
// type of the last record written.
struct TTpsRecordBuffer {
  double W[kTpsRecordWords] = {};
};

// The tool's profile in a half-plane through its axis: each point (distance from the axis,
// height above the tool point); P0 ends the flat bottom, P1 ends the corner arc, P2 tops the
// flank; Q0 ... Qn follow the corner arc.
inline constexpr int kTpsCornerPoints = 90;
struct TTpsProfilePoint {
  TTpsLength Rho, H;
};
struct TTpsToolProfile {
  TTpsProfilePoint P[3];
  TTpsProfilePoint Q[kTpsCornerPoints];
  uint8_t N = 0;
};

// An open repeat block: the repetitions still to come (at most 255) and the interpreter's
// code position after its REPSTART.
struct TTpsRepeat {
  uint8_t Remaining = 0;
  int32_t Position = 0;
};
inline constexpr int kTpsRepeatDepth = 5;

struct TTpsState {
  // statement
  int32_t StatementCode = 0, OperandPos = 0, LastOperand = 0;
  uint8_t Trace = 0;
  uint8_t AutoMachining = 0, Pocketing = 0;
  // output
  TClFile ClFile;
  std::unique_ptr<TCLD> Store;
  TTpsRecordBuffer Buffer;
  int32_t NextFree = 3;  // next free word of the pending motion record (3: none pending)
  uint8_t TechMode = 0;
  // The files of the technology being written, put in place by TECHEND.
  std::string TechClPath, TechStorePath;
  int64_t SavedClPosition = 0;
  TTpsPoint SavedPoint;
  uint8_t OptionCycle = 0, OptionStartSub = 0, OptionRepStart = 0;
  // position
  TTpsPoint Current, Home;
  TTpsPoint SafePos;
  int32_t SafePosNumber = 0;
  uint8_t SafePosWithoutN = 0;
  TTpsLength SafePlane;
  TTpsPoint Origin;
  int32_t OriginNumber = 0;
  uint8_t OriginByPost = 0;
  uint8_t Absolute = 1;
  int32_t MirrorX = 1, MirrorY = 1;
  uint8_t WorkingPlane = 0, AxisOrder = 0;
  uint8_t MultiAxis = 0;
  double ToolAxis[3] = {0, 0, 1};  // of the last multi-axis point
  // feed
  TTpsLength Feed, LastCuttingFeed, RapidThreshold;
  int32_t FeedUnits = 0;
  double MachiningTime = 0;
  double TimeAccount[4] = {};
  double SpindleSpeed = 0;
  double SpindleRange = 0;
  // colours
  int32_t PathColour = 3, CuttingColour = 3, RapidColour = 4, ToolColour = 11, SecondToolColour = 3,
          CheckColour = 4, ContourTraceColour = 4;
  // display
  uint16_t AnimationStep = 100, AnimationDelay = 0, SavedDelay = 0;
  uint8_t ToolDisplay = 1, XorTool = 1, ToolUpdate = 1, ToolOutline = 0;
  int32_t ToolNumber = 0;
  TTpsLength ToolRadius, ToolCornerRadius, ToolLength, ToolAngle, ToolWidth;
  // The display axis order the tool stands in (XY 0, YZ 4, XZ 3), the outline contour's
  // element records (ToolOutline set) and what LOADTL was given.
  uint8_t ToolPlane = 0;
  int32_t OutlineFirst = 0, OutlineLast = 0;
  uint8_t AngleGiven = 0, WidthGiven = 0;
  TTpsToolProfile ToolProfile;
  // The tool's wireframe as line elements in view coordinates relative to the tool point, the
  // view it was built for and the element numbers it was built at.
  std::vector<TGpsElement> ToolImage;
  View3DState ToolImageView{};
  int32_t ToolImageStart = 0, ToolImageEnd = 0;
  uint8_t SavedPenColour = 0;
  // cutter compensation (TECHINFO reads it back)
  int32_t CompensationMode = 72, LengthOffset = 0, RadiusOffset = 0;
  // tables
  TTpsSphere Spheres[kTpsSpheres];
  std::vector<TTpsTie> Ties;
  int32_t SubroutineCount = 0, ExpectedEndSub = 1;
  uint8_t OutsideSub = 1;
  std::vector<TTpsRepeat> Repeats;
  // cycles (the seven values a cycle statement sets; the first above 0 while one is active)
  double CycleParameters[kTpsCycleParameters] = {};
  // plane geometry
  TTpsRegisters Reg;
  // per statement
  uint8_t PlaneFlag = 0, SphereFlag = 0, NoLoop = 0;
  // The move display has put out the move itself (on a sphere, in chords on a plane): the
  // output call that follows it has nothing left to do.
  uint8_t MoveDone = 0;
  // The offset contour last built (the contour forms of the moves run along it) and whether it
  // came apart into more than one run.
  std::vector<TGpsElement> WorkingContour;
  uint8_t CameApart = 0;
  // capture
  uint8_t LineCapture = 0;
};

// The module's one instance.
TTpsState& Tps();

// Every field to its initial value; the outputs and the tie table's strings are closed and
// freed first.
void TpsResetState();
// Frees the tie table's operand lists with the strings they own and empties it.
void TpsFreeTieTable();

}  // namespace kv
