#pragma once
// Solids drawn as the wire frame of their visible edges through the 3-D view: in parallel
// projection from the view points each shell keeps for the view state it was last projected
// in (projected again when the view changed), in perspective by View3DLine. SSHOW hands its
// operands to GM3's SHOW, which draws the solids among them here; SELECT keeps the solids of a set
// that have a projected vertex strictly inside a window rectangle, and draws them.
#include <cstdint>

namespace kv {

void KgmDrawNodeTree(int32_t node);
void KgmDrawShell(uint16_t shell);
void KgmDrawShellPerspective(uint16_t shell);
void KgmDrawShellProjected(uint16_t shell);
// The shell's view points brought up to the current view (nothing when they are current).
void KgmProjectShell(uint16_t shell);

// Pixel rectangle, strict bounds.
struct TKgmPixelRect {
  double XMin, YMin, XMax, YMax;
};
bool KgmShellHitsRect(uint16_t shell, const TKgmPixelRect& rect);
bool KgmSolidHitsRect(int32_t node, const TKgmPixelRect& rect);

// GM3's SHOW of a modeller solid: its node tree drawn, or 3 when it is not defined.
int KgmDrawModellerSolid(int32_t solid);
// SSHOW SOL n, ...: GM3's SHOW of its operands, the solids among them drawn by their node
// trees; error 3 for an undefined solid (those before it are drawn).
void KgmSshowStatement(int32_t p, int32_t c);
// SELECT SET s, P1, P2: errors 87 (no set operand), 114 (no such set, or empty), 115 (an
// element that is no solid), 73 (a corner that is no 2-D point), 10 (a corner's fourth cell
// of 1e37 or more).
void KgmSelectStatement(int32_t p, int32_t c);

}  // namespace kv
