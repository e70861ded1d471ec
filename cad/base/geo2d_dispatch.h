#pragma once
// The geometric processor's entry: evaluates the definition in Geo2dCoreBlock (and on
// Geo2dStack) by its class and operation code.
//
// The operation code sums the operands of the right side: lines x1, x values (P, C, O, X) x4,
// y values (P, C, O, Y) x16, angles (O, A) x64, M x256, radii (C, R, D) x1024, contours x4096,
// N values x16384. For the numeric classes the defined letter counts as the first operand of
// its kind. Where one code stands for several operand orders the pattern (the digits 1 point,
// 2 line, 3 circle, 4 coordinate system, 9 R or D in written order) tells them apart.
namespace kv::cad {

void Geo2dCoreRun();

// The class handlers; each sets error 13 for an operation it does not have.
void Geo2dPointOp();
void Geo2dLineOp();
void Geo2dCircleOp();
void Geo2dCoordOp();
void Geo2dValueOp();
// Frames a contour operation: records go after the store's last one, K1 becomes (number,
// first, last) of the result; a failed operation leaves none.
void Geo2dContourOp();

}  // namespace kv::cad
