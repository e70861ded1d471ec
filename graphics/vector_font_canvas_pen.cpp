/*
 * Draws strokes by sending each world point through the mapping and handing the resulting pixel to
 * the canvas; with a null canvas the strokes are dropped. The setters only change the text state
 * inherited from the pen and draw nothing.
 */
#include "graphics/vector_font_canvas_pen.h"

#include "platform/canvas.h"

namespace kv {

TFont2ViewCanvasStub::TFont2ViewCanvasStub(platform::TCanvas* canvas, Mapping mapping)
    : canvas_(canvas), mapping_(std::move(mapping)) {}

void TFont2ViewCanvasStub::MapPoint(double x, double y, int32_t& px, int32_t& py) const {
  px = py = 0;
  if (mapping_) mapping_(x, y, px, py);
}

void TFont2ViewCanvasStub::MoveTo(double x, double y) {
  if (!canvas_) return;
  int32_t px, py;
  MapPoint(x, y, px, py);
  canvas_->MoveTo(px, py);
}

void TFont2ViewCanvasStub::LineTo(double x, double y) {
  if (!canvas_) return;
  int32_t px, py;
  MapPoint(x, y, px, py);
  canvas_->LineTo(px, py);
  // This also leaves a dot when both ends of a stroke map to the same pixel.
  canvas_->SetPixel(px, py, canvas_->Pen().color);
}

void TFont2ViewCanvasStub::SetDirection(double angle) {
  if (direction != angle) direction = angle;
}

void TFont2ViewCanvasStub::SetSlant(double angle) {
  if (slant != angle) slant = angle;
}

void TFont2ViewCanvasStub::SetPos(double x, double y) {
  SetPosX(x);
  SetPosY(y);
}

void TFont2ViewCanvasStub::SetPosX(double x) {
  if (posX != x) posX = x;
}

void TFont2ViewCanvasStub::SetPosY(double y) {
  if (posY != y) posY = y;
}

}  // namespace kv
