// The view panel's hatches in a standalone editor of this process over a real graphics base
// (the run-time's record store, search and drawers linked in): a square of four segments is
// picked, hatched, filled, edited, recoloured, erased and regenerated, and its statement written
// into the debugger's program.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_folders.h"
#include "cad/inspector/tfinspect.h"
#include "cad/tools/kcad_hatch.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "core/real48.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/store/dog_store.h"

KV_EXPORT void PrepareFind(double x, double y, const void* codes);
KV_EXPORT kv::TDogBool FindElement(double* distance, uint8_t applyFilters);
KV_EXPORT kv::TDogBool FindStrokes(int32_t* count);
KV_EXPORT void GetFinded(int32_t* page, int32_t* offset);
KV_EXPORT void BreakFinded();
KV_EXPORT void ResetActiveSetNum();
KV_EXPORT void FindInArr(double x1, double y1, double x2, double y2, const void* codes, kv::TAdrArr* out,
                         kv::TDogBool flag);
KV_EXPORT void DrawActivePoints();
KV_EXPORT double GetUStrokeKoef(const kv::TShortStr<8>* name);

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;

template <class T, class F>
void Put(T& slot, F* f) {
  slot = reinterpret_cast<T>(reinterpret_cast<void*>(f));
}

struct HatchRun : ViewPanelRun {
  TKcadHatchTools* h = nullptr;
  std::vector<TDogAddress> sides;
  void SetUp() override {
    KcadInstallInspector();  // before the editor is made (and linked in, as libKCAD.so has it)
    ViewPanelRun::SetUp();
    h = KcadHatchTools();
    ASSERT_TRUE(h);
    // The debugger's form is made by its own layer's hook, which this program leaves out.
    if (!KigiDeb()) {
      KigiCreateDebugger();
      ownDebugger = true;
    }
    DogCreateNewBase(1, (tmp / "hatch.dog").string());
    DogReadPage(0);
    Dog.Segment = 0;
    TKcadRuntime& rt = KcadRuntimeTable();
    Put(rt.AddRecord, &::AddRecord);
    Put(rt.GetBuffByAdr, &::GetBuffByAdr);
    Put(rt.PutBuff, &::PutBuff);
    Put(rt.SetSegmEnd, &::SetSegmEnd);
    Put(rt.getElemCode, &::getElemCode);
    Put(rt.BreakFinded, &::BreakFinded);
    Put(rt.ResetActiveSetNum, &::ResetActiveSetNum);
    Put(rt.deleteRecordFromAddr, &::deleteRecordFromAddr);
    Put(rt.OutSegmToKCAD, &::OutSegmToKCAD);
    TKcadHatchRuntime& hr = KcadHatchRuntime();
    Put(hr.PrepareFind, &::PrepareFind);
    Put(hr.FindElement, &::FindElement);
    Put(hr.GetFinded, &::GetFinded);
    Put(hr.FindInArr, &::FindInArr);
    Put(hr.FindStrokes, &::FindStrokes);
    Put(hr.DOG_DRAW, &::DOG_DRAW);
    Put(hr.SetPointer, &::SetPointer);
    Put(hr.Draw_elem, &::Draw_elem);
    Put(hr.deleteRecord, &::deleteRecord);
    Put(hr.DrawActivePoints, &::DrawActivePoints);
    Put(hr.GenAllHatch, &::GenAllHatch);
    Put(hr.quantityHatch, &::quantityHatch);
    Put(hr.getCurHatchNumber, &::getCurHatchNumber);
    Put(hr.setMessagesFlag, &::setMessagesFlag);
    Put(hr.GetUStrokeKoef, &::GetUStrokeKoef);
    Put(hr.PointShell, &::PointShell);
    // The inspector reads the record the run-time's cursor is on.
    TInspRunTime& ir = KcadInspRunTime();
    Put(ir.SetPointer, &::SetPointer);
    Put(ir.GetBaseAdr, &::GetBaseAdr);
    Put(ir.GetBuff, &::GetBuff);
    Put(hr.ArcShell, &::ArcShell);
    // The square 0..100, its sides in the order bottom, right, top, left.
    const double c[5][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    for (int i = 0; i < 4; ++i) sides.push_back(AddCut(c[i][0], c[i][1], c[i + 1][0], c[i + 1][1]));
    e->Dog->View->SetWindow(-20, -20, 120, 120);
    e->Dog->RedrawBase(true);
  }
  bool ownDebugger = false;
  // Layer 0, the current one until a layer is chosen, writes records on layer 1.
  uint8_t L() const { return static_cast<uint8_t>(p->Layer >= 1 ? p->Layer : 1); }
  void TearDown() override {
    if (ownDebugger) KigiDestroyDebugger();
    KcadHatchRuntime() = {};
    if (Dog.Base[1].Open) DogCloseBase(1);
    ViewPanelRun::TearDown();
  }
  static TDogAddress AddCut(double x1, double y1, double x2, double y2) {
    TDogCut r{};
    r.Head.Code = kDogCut;
    r.Head.Length = sizeof r;
    r.Head.Layer = 1;
    r.Head.Color = 15;
    r.Head.LineType = 1;
    r.X1 = Real48Encode(x1), r.Y1 = Real48Encode(y1), r.X2 = Real48Encode(x2), r.Y2 = Real48Encode(y2);
    TDogAddress at{-1, -1};
    ::AddRecord(reinterpret_cast<const uint8_t*>(&r), sizeof r - 1, &at.Page, &at.Offset);
    return at;
  }
  static std::vector<uint8_t> Record(int32_t page, int32_t offset) {
    std::vector<uint8_t> b(4096);
    ::GetBuffByAdr(b.data(), page, offset);
    const size_t n = b[0] == kDogRefList ? (b[1] | b[2] << 8) : static_cast<size_t>(::SizeRecord());
    b.resize(n);
    return b;
  }
  // The record behind the one at the address.
  static std::vector<uint8_t> NextRecord(int32_t page, int32_t offset) {
    ::SetPointer(page, offset);
    ::SetNextRecord();
    int32_t p = -1, o = -1;
    uint8_t code = 0;
    ::GetBaseAdr(&p, &o, &code);
    return Record(p, o);
  }
  // A click on the drawing in block selection: the element nearest the point.
  void PickAt(double x, double y) { h->PickHatchBoundary(x, y, x, y); }
  void PickSquare() {
    p->Click("SB_SelBlock");
    PickAt(50, 0), PickAt(100, 50), PickAt(50, 100), PickAt(0, 50);
  }
  std::string Status() const { return e->Main->Window.StatusText(4); }
};

TEST_F(HatchRun, ClicksPickTheNearestSideAndASecondPickRemovesIt) {
  p->Click("SB_SelBlock");
  EXPECT_TRUE(p->Down("SB_SelBlock"));
  EXPECT_EQ(Status(), U("определение блока"));
  PickAt(50, 0.5);
  PickAt(99.6, 50);
  ASSERT_EQ(h->Boundary().size(), 2u);
  EXPECT_EQ(h->Boundary()[0].Kind, 14);
  EXPECT_EQ(h->Boundary()[0].Page, sides[0].Page);
  EXPECT_EQ(h->Boundary()[0].Offset, sides[0].Offset);
  EXPECT_EQ(h->Boundary()[1].Offset, sides[1].Offset);
  // A band of at most one unit is a click.
  h->PickHatchBoundary(49.5, 0.2, 50.4, 3);
  ASSERT_EQ(h->Boundary().size(), 1u) << "the bottom side was picked again and removed";
  EXPECT_EQ(h->Boundary()[0].Offset, sides[1].Offset);
  // A band around the whole square toggles every side: the right one goes, three come.
  h->PickHatchBoundary(-5, -5, 105, 105);
  EXPECT_EQ(h->Boundary().size(), 3u);
  // Picked sides are drawn in the catch colour over the drawing.
  int32_t x = 0, y = 0;
  e->Dog->View->WorldToPixel(x, y, 50, 100);
  EXPECT_EQ(e->Dog->SavedPicture().Pixel(x, y), static_cast<platform::TColor>(KcadSetUp().CatchCol));
}

TEST_F(HatchRun, StrokeWritesTheHatchAndItsBoundaryAndEscTakesThemBack) {
  PickSquare();
  ASSERT_EQ(h->Boundary().size(), 4u);
  p->Click("SB_StrokeBlock");
  EXPECT_TRUE(p->Down("SB_EditStroke"));
  EXPECT_FALSE(p->Down("SB_StrokeBlock") || p->Down("SB_SelBlock"));
  ASSERT_GE(p->HatchPage, 0);
  EXPECT_EQ(p->NewHatchPage, p->HatchPage);
  const std::vector<uint8_t> hatch = Record(p->HatchPage, p->HatchOffset);
  const TRecordBytes want = KcadStrokeRecord(L(), static_cast<uint8_t>(p->Colour),
                                             std::numbers::pi / 4, 2);
  EXPECT_EQ(hatch, want);
  std::vector<THatchBoundaryEntry> entries;
  for (const TDogAddress& s : sides) entries.push_back({14, s.Page, s.Offset});
  EXPECT_EQ(NextRecord(p->HatchPage, p->HatchOffset), KcadBoundaryRecord(entries));
  EXPECT_TRUE(p->HatchStatement.empty()) << "no statement outside a model page";
  // The drawing shows the hatch lines inside the square.
  e->Dog->RedrawBase(true);
  int inside = 0;
  for (int yy = 20; yy < 80; ++yy) {
    int32_t x = 0, y = 0;
    e->Dog->View->WorldToPixel(x, y, 50, yy);
    inside += e->Dog->SavedPicture().Pixel(x, y) != e->Dog->SavedPicture().Pixel(2, 2);
  }
  EXPECT_GT(inside, 3) << "hatch lines cross the middle of the square";
  const TDogAddress at{p->HatchPage, p->HatchOffset};
  p->AbortButtonClick();
  EXPECT_NE(::getElemCode(at.Page, at.Offset), kDogStroke) << "Esc deleted the new hatch";
  EXPECT_EQ(p->NewHatchPage, -1);
}

TEST_F(HatchRun, WithoutABoundaryNothingIsWritten) {
  p->Click("SB_SelBlock");
  ::SetSegmEnd();
  int32_t page = -1, offset = -1;
  uint8_t code = 0;
  ::GetBaseAdr(&page, &offset, &code);
  p->Click("SB_FillBlock");
  EXPECT_FALSE(p->Down("SB_FillBlock") || p->Down("SB_EditStroke") || p->Down("SB_SelBlock"));
  EXPECT_EQ(p->HatchPage, -1);
  ::SetSegmEnd();
  int32_t page2 = -1, offset2 = -1;
  ::GetBaseAdr(&page2, &offset2, &code);
  EXPECT_EQ(std::make_pair(page, offset), std::make_pair(page2, offset2));
}

TEST_F(HatchRun, PatternHatchTakesTheFirstNameAndItsFactorFillHasTheHeadOnly) {
  ASSERT_GT(h->Patterns.Count, 0) << "the library folder's hatch.pat";
  EXPECT_TRUE(p->Button("SB_StrokeUBlock")->Enabled);
  PickSquare();
  p->Click("SB_StrokeUBlock");
  const std::vector<uint8_t> u = Record(p->HatchPage, p->HatchOffset);
  const TShortStr<8> name(h->Patterns.Name(0));
  EXPECT_EQ(u, KcadStrokeURecord(L(), static_cast<uint8_t>(p->Colour), 0,
                                 h->Patterns.Name(0), ::GetUStrokeKoef(&name)));
  p->confirmationButtonClick();
  PickSquare();
  p->Click("SB_FillBlock");
  EXPECT_EQ(Record(p->HatchPage, p->HatchOffset), KcadFillRecord(L(),
                                                                  static_cast<uint8_t>(p->Colour)));
  // Without names the pattern button cannot write a name from an empty table.
  h->Patterns.Count = 0;
  fs::remove_all(tmp / "nolib");
  KcadFolders().LibraryDir = (tmp / "nolib").string() + "/";
  h->LoadHatchPatterns();
  EXPECT_FALSE(p->Button("SB_StrokeUBlock")->Enabled);
}

TEST_F(HatchRun, The584thBoundaryElementIsRefused) {
  p->Click("SB_SelBlock");
  std::vector<TDogAddress> many;
  for (int i = 0; i < 584; ++i) many.push_back(AddCut(200 + i, 0, 200 + i, 5));
  for (int i = 0; i < 583; ++i) ASSERT_TRUE(h->AddHatchBoundaryElement(many[i].Page, many[i].Offset)) << i;
  EXPECT_FALSE(h->AddHatchBoundaryElement(many[583].Page, many[583].Offset));
  EXPECT_EQ(h->Boundary().size(), 583u);
  EXPECT_EQ(Status(), U("не более 583 элементов границы"));
  p->Click("SB_StrokeBlock");
  const std::vector<uint8_t> list = NextRecord(p->HatchPage, p->HatchOffset);
  EXPECT_EQ(list.size(), 4091u);
  EXPECT_EQ(list[6] | list[7] << 8, 583);
}

TEST_F(HatchRun, EditPickRecolourAndErase) {
  PickSquare();
  p->Click("SB_StrokeBlock");
  const TDogAddress hatch{p->HatchPage, p->HatchOffset};
  p->confirmationButtonClick();
  EXPECT_EQ(p->NewHatchPage, -1);
  // Editing: a click on a side finds the hatch over it.
  p->SetDown("SB_EditStroke", false);
  p->Click("SB_EditStroke");
  ASSERT_TRUE(p->Down("SB_EditStroke"));
  h->PickHatchToEdit(100, 40);
  ASSERT_EQ(p->HatchPage, hatch.Page);
  EXPECT_EQ(p->HatchOffset, hatch.Offset);
  // The object inspector shows the picked hatch.
  ASSERT_NE(KcadInspect(), nullptr);
  EXPECT_EQ(KcadInspect()->ElementCode, kDogStroke);
  EXPECT_GT(KcadInspect()->RowCount(), 0);
  // F1 asks the inspector for the element's type. The inspector shows, so the loaded hatch
  // gave its value editor the keys: Del is the inspector's then, not the drawing's.
  ASSERT_TRUE(KcadInspector().ElementTypeText);
  EXPECT_FALSE(KcadInspector().ElementTypeText().empty());
  EXPECT_EQ(KcadInspector().ElementTypeText(), KcadInspect()->Rows.Title.Str());
  ASSERT_TRUE(KcadInspector().EditingValue);
  EXPECT_TRUE(KcadInspector().EditingValue());
  const uint8_t before = Record(hatch.Page, hatch.Offset)[6];
  EXPECT_FALSE(h->RecolourEditedHatch(before)) << "the same colour changes nothing";
  EXPECT_TRUE(h->RecolourEditedHatch(4));
  EXPECT_EQ(Record(hatch.Page, hatch.Offset)[6], 4);
  // The colour combo recolours it as the user changes it.
  p->CB_Color.SetItemIndex(15 - 9);
  p->CB_ColorChange(true, &p->CB_Color);
  EXPECT_EQ(Record(hatch.Page, hatch.Offset)[6], 9);
  // And the layer combo puts it on another layer (the layer form knows the name).
  KcadLayerForm().LayerByName = [](const std::string&) { return 3; };
  p->CB_Layer.SetItemIndex(2);
  p->CB_LayerChange(true);
  EXPECT_EQ(Record(hatch.Page, hatch.Offset)[5], 3);
  p->Click("SB_EditStroke");
  // Erasing: the right button after a pick only drops it; the left one then deletes.
  p->Click("SB_EraseStroke");
  EXPECT_EQ(Status(), U("укажите границу штриховки"));
  h->EraseHatchAtCursor(50, 0, false);
  ASSERT_EQ(h->Boundary().size(), 1u);
  h->EraseHatchAtCursor(50, 0, true);
  EXPECT_TRUE(h->Boundary().empty());
  EXPECT_EQ(::getElemCode(hatch.Page, hatch.Offset), kDogStroke);
  h->EraseHatchAtCursor(50, 0, false);
  h->EraseHatchAtCursor(50, 0, false);
  EXPECT_NE(::getElemCode(hatch.Page, hatch.Offset), kDogStroke);
  int32_t count = 0;
  ::PrepareFind(50, 0, nullptr);
  EXPECT_FALSE(::FindStrokes(&count)) << "no hatch is left over the square";
}

TEST_F(HatchRun, OnAModelPageEnterWritesTheStatementAndNumbersTheBoundary) {
  p->Modelling = true;
  TFKigiDeb* deb = KigiDeb();
  ASSERT_TRUE(deb);
  PickSquare();
  // Program lines of the four sides: two without a number, one numbered, one without a line.
  deb->SetLines({"cut p1, p2", "cut n.7, p2, p3", "cut p3, p4"});
  deb->LineData.assign(3, {});
  for (int i = 0; i < 3; ++i) {
    deb->LineData[i].DrawCode = kDogCut;
    deb->LineData[i].FirstPage = sides[i].Page;
    deb->LineData[i].FirstOffset = sides[i].Offset;
  }
  p->CutCounter = 2;
  p->Click("SB_StrokeBlock");
  EXPECT_EQ(p->HatchStatement, "stroke a(45), step 2");
  p->confirmationButtonClick();
  const std::vector<std::string>& lines = deb->Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "cut n.3, p1, p2");
  EXPECT_EQ(lines[1], "cut n.7, p2, p3");
  EXPECT_EQ(lines[2], "cut n.4, p3, p4");
  EXPECT_EQ(lines.back(), "stroke a(45), step 2, cut 3, cut 7, cut 4");
  EXPECT_TRUE(h->Boundary().empty());
  EXPECT_EQ(p->CutCounter, 4);
  // A boundary none of whose elements has a program line gives no statement at all.
  p->SetDown("SB_EditStroke", false);
  const std::vector<std::string> before = deb->Lines();
  p->Click("SB_SelBlock");
  PickAt(0, 50);
  p->Click("SB_FillBlock");
  EXPECT_EQ(p->HatchStatement, "fill ");
  p->confirmationButtonClick();
  EXPECT_EQ(deb->Lines(), before);
}

TEST_F(HatchRun, RegeneratingRunsTheGeneratorThroughTheProgressWithTheButtonDown) {
  TDogHatch seed{};
  seed.Head.Code = kDogHatch;
  seed.Head.Length = sizeof seed;
  seed.Head.Layer = 1;
  seed.Head.Color = 3;
  seed.X = Real48Encode(50), seed.Y = Real48Encode(50);
  seed.Angle = Real48Encode(0.7853981634), seed.Step = Real48Encode(5), seed.One = Real48Encode(1);
  int32_t page, offset;
  ::AddRecord(reinterpret_cast<const uint8_t*>(&seed), sizeof seed - 1, &page, &offset);
  // Hatching is on while a program runs; a region counts inside the drawing's shell.
  DogWalk.HatchRunning = 1;
  const double shell[4] = {-10, -10, 200, 200};
  for (int k = 0; k < 4; ++k) Dog.Shell[k] = Real48Encode(shell[k]);
  e->Dog->RedrawBase(true);
  int calls = 0, total = -1;
  bool down = false;
  h->Progress = [&](const std::function<void()>& run, int32_t n, const std::function<int32_t()>& current) {
    ++calls;
    total = n;
    down = p->Down("SB_UpdateHatch");
    run();
    EXPECT_EQ(current(), 1);
  };
  p->Click("SB_UpdateHatch");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(total, 1) << "the hatches met in the last drawing";
  EXPECT_TRUE(down);
  EXPECT_FALSE(p->Down("SB_UpdateHatch"));
  int cuts = 0;
  ::GetData1(0);
  for (uint8_t code = ::SetNextRecord(); code != kDogEnd; code = ::SetNextRecord()) cuts += code == kDogHatchLine;
  DogWalk.HatchRunning = 0;
  EXPECT_GT(cuts, 10) << "the seed hatch's lines were generated";
}

TEST_F(HatchRun, AGeometricCircleGoesIntoTheDrawingAndTheProgram) {
  auto* c = static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiCircleTable, 11));
  ASSERT_TRUE(c);
  c->Head.State = kGeo2dEntryDefined;
  c->Head.OwnerKey = Geo2dCurrentOwnerKey;
  c->Head.Layer = Geo2dCurrentLayer;
  c->V[0] = 40, c->V[1] = 30, c->V[2] = -12;
  p->Modelling = true;
  TFKigiDeb* deb = KigiDeb();
  ASSERT_TRUE(deb);
  deb->SetLines({});
  h->PutGeometryIntoDrawing(52, 30);
  ASSERT_GE(p->HatchPage, 0);
  EXPECT_EQ(Record(p->HatchPage, p->HatchOffset),
            KcadCircleRecord(L(), static_cast<uint8_t>(p->Colour),
                             static_cast<uint8_t>(p->LineStyle), 40, 30, 12));
  ASSERT_FALSE(deb->Lines().empty());
  EXPECT_EQ(deb->Lines().back(), "Crk C11");
  // Far from any geometry nothing happens.
  const int32_t at = p->HatchOffset;
  h->PutGeometryIntoDrawing(500, 500);
  EXPECT_EQ(p->HatchOffset, at);
}

TEST_F(HatchRun, AGeometricContourGoesIntoTheDrawingAsAHeadAndItsElements) {
  int32_t number = 0;
  Geo2dContourBegin(0, number, 10, 10);
  Geo2dCurrentContour = number;
  Geo2dContourAddLine(0, 60, 10);
  Geo2dContourAddArc(0, 60, 30, 20, 60, 50);
  Geo2dContourAddLine(0, 10, 10);
  const auto* k = static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, number));
  ASSERT_TRUE(k);
  p->Modelling = true;
  TFKigiDeb* deb = KigiDeb();
  ASSERT_TRUE(deb);
  deb->SetLines({});
  h->PutGeometryIntoDrawing(35, 10.2);
  ASSERT_GE(p->HatchPage, 0);
  const int32_t count = k->Last - k->First + 1;
  EXPECT_EQ(Record(p->HatchPage, p->HatchOffset),
            KcadContourHeadRecord(L(), static_cast<uint8_t>(p->Colour), static_cast<uint16_t>(k->Number),
                                  static_cast<uint8_t>(p->LineStyle), static_cast<uint16_t>(count)));
  // Its elements follow it in the store's order, the kind without its sign.
  TDogAddress at{p->HatchPage, p->HatchOffset};
  for (int32_t i = k->First; i <= k->Last; ++i) {
    const std::vector<uint8_t> r = NextRecord(at.Page, at.Offset);
    const TGeo2dContourElem g = Geo2dGetRecord(i);
    const double values[5] = {g.X, g.Y, g.A, g.B, g.C};
    EXPECT_EQ(r, KcadContourElementRecord(static_cast<uint8_t>(std::abs(g.Kind)), values)) << i;
    ::SetPointer(at.Page, at.Offset);
    ::SetNextRecord();
    uint8_t code = 0;
    ::GetBaseAdr(&at.Page, &at.Offset, &code);
  }
  ASSERT_FALSE(deb->Lines().empty());
  EXPECT_EQ(deb->Lines().back(), "OutKont K" + std::to_string(number));
}

}  // namespace
}  // namespace kv::cad::test
