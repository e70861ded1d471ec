#pragma once
// Lines, planes and frames made from points and directions (conventions in space_types.h).
#include <optional>

#include "geometry/kernel/space/space_types.h"

namespace kv::space {

// The line from a to b; none when they coincide.
std::optional<TLine> LineThrough(TPoint a, TPoint b, const TTolerance& tol = {});
// The plane through p with normal n (made unit); none for a normal shorter than tol.length.
std::optional<TPlane> PlaneThrough(TPoint p, TVector n, const TTolerance& tol = {});
// The plane through three points, its normal (b - a) x (c - a); none when they are on a line.
std::optional<TPlane> PlaneThrough(TPoint a, TPoint b, TPoint c, const TTolerance& tol = {});
// The frame at a with x towards b and y in the half plane of c; none when a, b, c are on a line.
std::optional<TFrame> FrameThrough(TPoint a, TPoint b, TPoint c, const TTolerance& tol = {});
// A frame whose z is n (made unit), x the axis least along n made perpendicular; none for a
// zero n.
std::optional<TFrame> FrameAlong(TPoint origin, TVector n, const TTolerance& tol = {});
TPlane PlaneOf(const TFrame& f);

// Coordinates in and out of a frame.
TPoint ToFrame(const TFrame& f, TPoint p);
TPoint FromFrame(const TFrame& f, TPoint local);
TVector ToFrame(const TFrame& f, TVector v);
TVector FromFrame(const TFrame& f, TVector local);

}  // namespace kv::space
