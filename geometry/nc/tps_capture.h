#pragma once
// Captures of what the graphics window draws: every straight piece goes through the core's
// line output procedure, which a capture replaces until it ends.
//   base capture (code 32, TOBASE): each piece becomes a line record (14) of the drawing
//     base in the window's pen colour and line type; the end closes the segment (23);
//   line capture (MTEXT): the pieces become chains of line elements of the GPS element file,
//     each chain closed by a point element.
// One capture at a time: a second one is refused (error 1) and the first stays.
namespace kv {

// False (error byte 1, nothing installed) while the drawing-base module is not running or a
// capture is on.
bool TpsBaseCaptureBegin();
// Only while the base capture is on: the end-of-segment record, the procedure put back.
void TpsBaseCaptureEnd();
// False (error byte 1) while a capture is on.
bool TpsLineCaptureBegin();
void TpsLineCaptureEnd();
// One 3-D segment record (25) of the drawing base in the window's pen colour and line type.
void TpsBaseSegment3D(double x1, double y1, double z1, double x2, double y2, double z2);

}  // namespace kv
