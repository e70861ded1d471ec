#pragma once
// The print dialog over print bases of this process's graphics base: the next drawing added
// is a rectangle inside NextDrawing() from the origin with the diagonal, as its program would draw.
#include <cstdio>
#include <cstring>
#include <string>

#include "cad/editor/kcad_ini.h"
#include "cad/views/tfprint_form.h"
#include "core/real48.h"
#include "graphics/current_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/exchange/dog_models.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_bases.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"

namespace kv::cad::test {

inline void PutCut(double x1, double y1, double x2, double y2) {
  TDogCut c{};
  c.Head = {kDogCut, 0, 0, 1, 7, 0, 0, 1};
  c.X1 = Real48Encode(x1), c.Y1 = Real48Encode(y1), c.X2 = Real48Encode(x2), c.Y2 = Real48Encode(y2);
  TDogAddress at;
  DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
}

struct TNextDrawing {
  double w = 100, h = 50;
};
inline TNextDrawing& NextDrawing() {
  static TNextDrawing next;
  return next;
}

// Binds the dialog to the graphics base of this process.
inline void BindToThisProcess(TFPrint& d) {
  static TKGRView* old = nullptr;
  static std::string file;
  d.Replay.Open = [](const std::filesystem::path& f) {
    if (Dog.Base[1].Open) DogCloseBase(1);
    if (!DogOpenOldBase(f.string(), false)) return false;
    DogReadPage(0);
    Dog.Segment = 0;
    return true;
  };
  d.Replay.Rewind = [] { DogReadPage(0); };
  d.Replay.Count = [] {
    DogLoadVisibleLayers();
    return DogCalcBaseOut();
  };
  d.Replay.Draw = [] { DogBaseOut(); };
  d.Replay.DrawImages = nullptr;
  d.Replay.SetGRtoPrinter = [](TKGRView* v) { old = SetGR(v); };
  d.Replay.RestoreGR = [](TKGRView*) { SetGR(old); };
  // The preview: the dialog's own view as this process's current one, its draw list this
  // process's.
  static TKGRView* shown = nullptr;
  d.Preview = {};
  d.Preview.InitPrint = [&d] { shown = SetGR(d.PreviewView); };
  d.Preview.InitKcad = [] { SetGR(shown); };
  d.Preview.SetDrawList = [](const tPrintItem* block, std::int32_t last, double x1, double y1, double x2, double y2) {
    static_assert(sizeof(tPrintItem) == sizeof(TDogDrawListEntry));
    std::memcpy(DogDrawList.Entries, block, sizeof DogDrawList.Entries);
    DogDrawList.LastIndex = last;
    DogDrawList.X1 = x1, DogDrawList.Y1 = y1, DogDrawList.X2 = x2, DogDrawList.Y2 = y2;
  };
  d.Preview.DrawList = [](const tPrintItem& e) {
    TDogDrawListEntry entry;
    std::memcpy(&entry, &e, sizeof entry);
    DogDrawListEntry(entry);
  };
  d.Preview.SetColorMode = [](std::uint8_t mode) { DogWalk.ColourMode = mode; };
  d.Preview.DrawSegment = [] { DogOutSegmToKcad(false, false, -1, {}); };
  d.Loader = {};
  d.Loader.OpenBase = [](const std::string& f) {
    file = f;
    return true;
  };
  d.Loader.CallSub = [](const std::string&) { return 0; };
  d.Loader.MeasureExtents = [] { return TPrintExtents{0, 0, NextDrawing().w, NextDrawing().h}; };
  d.Loader.ClearSegment = [] {};
  d.Loader.LockPreview = [](bool locked) {
    if (!locked) return;
    const double w = NextDrawing().w, h = NextDrawing().h;
    DogCreateNewBase(1, file);
    DogReadPage(0);
    Dog.Segment = 0;
    DogSegmEnd();
    // A frame a tenth inside the extents, so that the dialog's own frame shows round it.
    const double l = w / 10, b = h / 10, r = w - l, t = h - b;
    PutCut(l, b, r, b);
    PutCut(r, b, r, t);
    PutCut(r, t, l, t);
    PutCut(l, t, l, b);
    PutCut(0, 0, w, h);
    DogFlushPage();
    DogCloseBase(1);
  };
  d.Loader.ClearGeometry = [] {};
}

inline std::vector<TPrintSegment> SceneSegments(int n) {
  std::vector<TPrintSegment> v;
  for (int i = 1; i <= n; ++i)
    v.push_back({i, platform::FromUtf8("Проект\\\\Лист ") + std::to_string(i), {"p11=x(0),y(0)", "cut p11,p11"}});
  return v;
}

// Two drawings on the sheet: the first fitted, the second at half scale beside it.
inline void ShowPrintDialogScene(TFPrint& d) {
  BindToThisProcess(d);
  d.SetSegments(SceneSegments(3));
  d.BaseTree.SetItemIndex(0);
  NextDrawing() = {100, 50};
  d.Key_AddDrawClick();
  d.BaseTree.SetItemIndex(1);
  NextDrawing() = {60, 80};
  d.SetUp.Rec.fullWin = false;
  d.Key_AddDrawClick();
  d.Edit_Scale.SetText("0.5");
  d.List[1].item.xOffset = 150;
  d.List[1].item.yOffset = 230;
  d.Form.Show();
  d.Panel3.Repaint();
}

}  // namespace kv::cad::test
