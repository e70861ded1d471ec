#pragma once
// Inside the GPS module: the classification of a statement's operands, the handlers that
// GpsDispatch calls with the registers filled, and what they share.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace kv {

// Statement codes (the absolute tag of the statement cell).
namespace gpscode {
inline constexpr int32_t Start = 0, P = 1, L = 2, C = 3, O = 4, X = 5, N = 11, K = 12, End = 44,
                         Positiv = 101, Gcut = 103, Garc = 104, Trim = 105;
}
// Operand tags of the module's own words.
namespace gpstag {
inline constexpr int16_t Off = 41, Ang = 102, Segment = 103, Arc = 104, TrimMark = 105;
}

// Fills the registers, GpsVariantCode and GpsOrderCode from the bus; may set ErrorByte.
void GpsReadOperands();

void GpsPointFunction();
void GpsLineFunction();
void GpsCircleFunction();
void GpsFrameFunction();
void GpsElementQuery();
void GpsTangentCircles();

// The point (GpsX[1], GpsY[1]) given in the coordinate system with origin (GpsX[2], GpsY[2])
// and angle GpsA[1], in global coordinates.
void GpsPointFromFrame(double& x, double& y);
// (x, y) turned about (cx, cy) by the angle.
void GpsTurnAbout(double x, double y, double cx, double cy, double angle, double& rx, double& ry);

// The print-out of a defined element on the run-time's console, when tracing is on, the
// display mode is not 1, no error is set and the target variable's number is above 0.5: the
// header, the number in 3 columns, then each label with its value in 7 columns, 3 decimals.
void GpsPrintOut(std::string_view header, std::initializer_list<std::pair<std::string_view, double>> values);

// The payload of the statement cell: the target variable's number.
double GpsTargetNumber();

// The editor's record of a circle centred on a point variable (C variant 759).
void GpsReportCircleCentre(int32_t circle, int32_t point, double x, double y);

}  // namespace kv
