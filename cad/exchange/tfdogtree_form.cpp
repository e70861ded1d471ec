#include "cad/exchange/tfdogtree_form.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_desktop.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/tdogpanel.h"
#include "cad/snap/snap_buttons.h"
#include "cad/views/kcad_documents.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tflayer_form.h"
#include "cad/views/tfviewpanel.h"
#include "core/real48.h"
#include "core/short_string.h"
#include "cad/editor/kcad_tool_forms.h"
#include "graphicsdb/xml/xml_base.h"
#include "platform/codepage.h"
#include "platform/canvas.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

void AddRows(platform::TTreeNode* node, std::vector<platform::TTreeNode*>& rows) {
  rows.push_back(node);
  if (!node->Expanded) return;
  for (const auto& c : node->Children) AddRows(c.get(), rows);
}

int LevelOf(const platform::TTreeNode* n) {
  int level = 0;
  for (; n->Parent; n = n->Parent) ++level;
  return level;
}

std::unique_ptr<TFDogTreeForm> gForm;

}  // namespace

void KcadFillProjectTree() {
  TFDogTree& tree = KcadDogTree();
  const auto& tabs = KcadTabs();
  const int32_t page = KcadCurrentPage();
  const bool project = page >= 0 && page < static_cast<int32_t>(tabs.size()) && tabs[static_cast<size_t>(page)].Kind == kPageBase;
  tOpenedBase* base = XbOpenedBases ? XbOpenedBases->GetCurrent() : nullptr;
  tree.Project = project && base ? &base->Base() : nullptr;
  // The base the tree's segments are drawn in: a project's in the scratch base, a paged base's
  // in itself; a model's none of the tree's own.
  TKcadProjectTree& shown = KcadProjectTree();
  shown.BaseFile = tree.Project ? NonameBaseFile() : std::string();
  shown.SelectedSegment = 0;
  tree.PagedBaseName.clear();
  if (tree.Project) {
    tree.FillFromXmlBase(*tree.Project);
  } else if (page >= 0 && page < static_cast<int32_t>(tabs.size())) {
    const tTabArray& tab = tabs[static_cast<size_t>(page)];
    if (tab.Kind == kPageModel) tree.FillFromModel(tab.FileName);
    else if (tab.Kind != kPageBase && KcadRuntime().GetSegmHeader) {
      tree.FillFromPagedBase(TFDogTree::RunTimeHeaders(), tab.FileName);
      shown.BaseFile = tab.FileName;
    }
  }
  if (gForm) gForm->Refresh();
}

void KcadLoadProjectSegment() {
  TFDogTree& tree = KcadDogTree();
  tXMLBase* base = tree.Project;
  tXBSegmentData* segment = base ? base->CurrentSegment() : nullptr;
  if (!segment) return;
  // No segment is dragged while one loads.
  struct TNoDrag {
    TFDogTree& tree;
    bool was;
    ~TNoDrag() { tree.DragEnabled = was; }
  } noDrag{tree, std::exchange(tree.DragEnabled, false)};
  const TKcadRuntime& rt = KcadRuntime();
  // The segment is drawn into the scratch base of the configuration folder by its program,
  // with the project's fonts.
  if (rt.OpenOldBase) {
    const ShortString scratch(NonameBaseFile());
    rt.OpenOldBase(&scratch);
  }
  KcadProjectTree().BaseFile = NonameBaseFile();
  if (rt.SetFntTab) rt.SetFntTab(KcadProjectFontTable(*base));
  if (rt.ClearSegm) rt.ClearSegm(0);
  TFKigiDeb* deb = KigiDeb();
  if (!deb) return;
  deb->SetLines(segment->ProgramLines());
  KcadInspector().ChangedVar = "LOADSEGMENT";
  deb->RunProgram(true);
  KcadInspector().ChangedVar.clear();
  // A program that stopped at "129 VEZ" (a window not set yet) runs again over the whole drawing.
  const auto stopped = std::any_of(deb->ErrorList.begin(), deb->ErrorList.end(),
                                   [](const std::string& m) { return m.find("129 VEZ") != std::string::npos; });
  if (stopped) {
    deb->RunProgram(true);
    deb->RunProgram(true);
  }
  TKcadEditor* e = KcadEditor();
  TFViewPanel* view = KcadViewPanel();
  // The segment's settings go into the panel as they were read: nothing goes back into it.
  struct TApplying {
    TApplying() { KcadApplyingSegment() = true; }
    ~TApplying() { KcadApplyingSegment() = false; }
  } applying;
  // The layer window shows the segment's layers with its current layer selected, and so does
  // the view panel's layer box.
  if (TFLayer* layers = KcadLayers()) {
    layers->LoadLayers(0, nullptr);
    const int32_t layer = segment->GetCurrentLayer();
    if (layer >= 1 && layer <= kLayerCount) {
      layers->layersTree.Select(layer - 1);
      layers->ListIndex = layer - 1;
      if (view) view->SelectComboItem(layers->Layers[static_cast<size_t>(layer)].Name.Str());
    }
  }
  if (view) {
    view->SetDown("SBShowGeom", segment->ShowGeometry());
    view->SetDown("SBShowGraph", segment->ShowGraphics());
    view->SetDown("autoLockToolButton", segment->AutoLock());
    // The segment's line style, colour (the box lists 15 down to 0), font and size become the
    // current ones, and its notch flag the settings'.
    view->SetKcadDefault(segment->GetLineType(), static_cast<uint32_t>(segment->GetColor()), "",
                         segment->GetFontSize(), 0);
    const int32_t font = segment->GetFontIndex();
    if (font >= 0 && font < static_cast<int32_t>(view->CB_FontName.Items().size())) {
      view->CB_FontName.SetItemIndex(font);
      view->CB_ColorChange(false);
    }
    KcadSetUp().notch = segment->Notch();
  }
  // The segment's stored window, or the whole drawing when it has none.
  const TKTBox box = segment->GetCurrentView();
  if (e && e->Dog && e->Dog->View && !box.Empty && box.Max[0] > box.Min[0] && box.Max[1] > box.Min[1]) {
    e->Dog->View->SetWindowKeepAspect(box.Min[0], box.Min[1], box.Max[0], box.Max[1]);
    e->Dog->RedrawBase(true);
  } else if (view) {
    view->ShowAllBtnClick();
  }
  // The segment's snaps, applied as a press of a snap button applies them.
  if (view) {
    const uint8_t snaps = segment->Snaps();
    for (size_t i = 0; i < kKcadSnapButtons.size(); ++i) view->SetDown(kKcadSnapButtons[i].Name, (snaps >> i & 1) != 0);
    const TKtToolButton* grid = view->Button("SB_Catch4");
    view->SB_Catch4Click(grid ? grid->Tag : 4);
  }
  // Loaded as stored: the program is not changed by its own run, nor the segment's text.
  deb->ProgramChanged = false;
  segment->SetTextChanged(false);
}

void KcadRefillProjectTree() {
  KcadFillProjectTree();
  TFDogTree& tree = KcadDogTree();
  const tXBSegmentData* current = tree.Project ? tree.Project->CurrentSegment() : nullptr;
  if (!current) return;
  if (platform::TTreeNode* node = tree.FindNode(current->Id())) {
    tree.Select(node);
    if (gForm) gForm->Refresh();
  }
}

void KcadActivatePagedSegment(int32_t segment) {
  TFDogTree& tree = KcadDogTree();
  TDogSegmentHeader h{};
  if (!TFDogTree::RunTimeHeaders()(segment, h)) return;
  tree.SegmentPage = segment;
  TKcadEditor* e = KcadEditor();
  // The segment's base point goes to the drawing panel.
  if (e && e->Dog) {
    e->Dog->BaseX = Real48Decode(h.BaseX);
    e->Dog->BaseY = Real48Decode(h.BaseY);
  }
  const int32_t page = KcadCurrentPage();
  auto& tabs = KcadTabs();
  const platform::TTreeNode* node = tree.FindNode(segment);
  if (page >= 0 && page < static_cast<int32_t>(tabs.size()) && tabs[static_cast<size_t>(page)].Kind != kPageModel && node) {
    tabs[static_cast<size_t>(page)].SegmentNumber = segment;
    tabs[static_cast<size_t>(page)].SegmentName = node->Text;
    if (e && e->Main && page < static_cast<int32_t>(e->Main->TabCL.Tabs.size())) {
      e->Main->TabCL.Tabs[static_cast<size_t>(page)] = node->Text;
      e->Main->TabCL.Invalidate();
    }
  }
  // New records go behind the segment's end.
  if (const auto end = KcadRuntime().SetSegmEnd) {
    if (KcadRuntime().GetData1) KcadRuntime().GetData1(segment);
    end();
  }
}

void KcadActivateProjectSegment(int32_t id) {
  TFDogTree& tree = KcadDogTree();
  tXMLBase* base = tree.Project;
  const auto& tabs = KcadTabs();
  const int32_t page = KcadCurrentPage();
  if (!base || page < 0 || page >= static_cast<int32_t>(tabs.size()) || tabs[static_cast<size_t>(page)].Kind != kPageBase)
    return;
  if (!base->CurrentSegment() || base->CurrentSegment()->Id() != id) {
    tXBSegmentData* segment = base->FindSegment(id);
    if (!segment) return;
    base->SetCurrentSegment(segment);
  }
  // The tab takes the segment's name, marked while the base is not saved.
  const platform::TTreeNode* node = tree.FindNode(id);
  if (TKcadEditor* e = KcadEditor(); e && e->Main && node && page < static_cast<int32_t>(e->Main->TabCL.Tabs.size())) {
    e->Main->TabCL.Tabs[static_cast<size_t>(page)] = node->Text + (base->Modified() ? " (*)" : "");
    e->Main->TabCL.Invalidate();
  }
  tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
  tab.SegmentNumber = id;
  tab.SegmentName = base->GetSegmentPath(id);
  tree.LastSelected = 0;
  // The segment's program is loaded and run by whoever draws project segments; the run-time
  // then finds only what the segment's filters let through.
  if (KcadProjectTree().OpenChosenSegment) KcadProjectTree().OpenChosenSegment();
  if (const auto set = KcadRuntime().setFilters; set && base->CurrentSegment()) {
    const TKcadFindFilters f = KcadSegmentFilters(*base->CurrentSegment());
    set(f.Type.data(), f.Line.data(), f.Colour.data(), f.Layer.data());
  }
}

namespace {

[[maybe_unused]] const bool kRegistered = [] {
  TKcadViewHooks hooks;
  hooks.Order = 20;
  hooks.Created = [] {
    TKcadEditor* e = KcadEditor();
    if (!e || !e->Main) return;
    TKcadToolForm& dock = *e->Main->ToolForms[dwProjectTree];
    gForm = std::make_unique<TFDogTreeForm>(KcadDogTree(), dock.Content.NativeWindow());
    // A script's press names a tree button by its hint, as a user's click on it.
    e->Main->PressOther = [next = e->Main->PressOther](const std::string& caption) {
      if (gForm)
        for (const TKtToolButton& b : gForm->Bar.Buttons)
          if (b.Hint == caption) return gForm->Click(b.Caption);
      return next && next(caption);
    };
    KcadProjectTree().OpenChosenSegment = KcadLoadProjectSegment;
    KcadProjectTree().Refill = KcadRefillProjectTree;
    KcadProjectTree().Focused = [] { return gForm && platform::WindowHoldsFocus(gForm->View.NativeWindow()); };
    KcadProjectTree().ExportSegment = [] {
      if (gForm) gForm->Click("SB_ExportSegm");
    };
    KcadDogTree().Activate = [](int32_t id) {
      KcadProjectTree().SelectedSegment = KcadDogTree().Project ? 0 : id;
      if (KcadDogTree().Project) KcadActivateProjectSegment(id);
      else if (!KcadDogTree().PagedBaseName.empty()) KcadActivatePagedSegment(id);
    };
    // A drop first ends what the view panel is doing, as its Esc does.
    KcadDogTree().AbortAction = [] {
      if (TFViewPanel* v = KcadViewPanel()) v->AbortButtonClick();
    };
    KcadProjectTree().SelectSegment = [](int32_t segment) {
      TFDogTree& tree = KcadDogTree();
      if (tree.Project || tree.PagedBaseName.empty()) return;
      if (platform::TTreeNode* node = tree.FindNode(segment)) tree.Select(node);
      if (gForm) gForm->Refresh();
    };
    // WMF through the view panel's own export.
    KcadDogTree().ExportWmf = [](const std::string& file) {
      TFViewPanel* panel = KcadViewPanel();
      return panel && ExportWMFFile(*panel, file) ? 0 : 137;
    };
    gForm->SetBounds(std::max(e->Main->Window.DockContentWidth(dock.Dock), 250),
                     std::max(e->Main->Window.DockContentHeight(dock.Dock), 200));
    KcadFillProjectTree();
  };
  hooks.Freeing = [] {
    gForm.reset();
    KcadDogTree().Project = nullptr;
    KcadDogTree().Activate = nullptr;
    KcadDogTree().ExportWmf = nullptr;
    KcadDogTree().AbortAction = nullptr;
    KcadProjectTree().OpenChosenSegment = nullptr;
    KcadProjectTree().Refill = nullptr;
    KcadProjectTree().Focused = nullptr;
    KcadProjectTree().ExportSegment = nullptr;
    KcadProjectTree().SelectSegment = nullptr;
    KcadDogTree().FreeNodeData();
    KcadDogTree().Tree.Clear();
  };
  KcadAddViewHooks(std::move(hooks));
  return true;
}();

}  // namespace

std::vector<platform::TTreeNode*> TDogTreeView::Rows() const {
  std::vector<platform::TTreeNode*> rows;
  for (const auto& item : tree_.Tree.Items) AddRows(item.get(), rows);
  return rows;
}

void TDogTreeView::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TColor white = platform::RGB(255, 255, 255), grey = platform::RGB(128, 128, 128);
  c.Brush() = {white, platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  const std::vector<platform::TTreeNode*> rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const platform::TTreeNode* n = rows[i];
    const int top = static_cast<int>(i) * RowHeight, mid = top + RowHeight / 2;
    const int x = 4 + LevelOf(n) * Indent;
    c.Pen().color = grey;
    if (n->Parent) {
      // The line from the parent's box down to this row.
      c.MoveTo(x - Indent + 4, mid);
      c.LineTo(x + 4, mid);
      const auto& siblings = n->Parent->Children;
      const bool last = siblings.back().get() == n;
      c.MoveTo(x - Indent + 4, top);
      c.LineTo(x - Indent + 4, last ? mid : top + RowHeight);
    }
    // Lines of the ancestors that have siblings below.
    for (const platform::TTreeNode* a = n->Parent; a && a->Parent; a = a->Parent)
      if (a->Parent->Children.back().get() != a) {
        const int ax = 4 + (LevelOf(a) - 1) * Indent + 4;
        c.MoveTo(ax, top);
        c.LineTo(ax, top + RowHeight);
      }
    if (!n->Children.empty()) {
      const platform::TRect box{x, mid - 4, x + 9, mid + 5};
      c.Brush() = {white, platform::TBrushStyle::bsSolid};
      c.FillRect(box);
      c.MoveTo(box.left, box.top);
      c.LineTo(box.right - 1, box.top);
      c.LineTo(box.right - 1, box.bottom - 1);
      c.LineTo(box.left, box.bottom - 1);
      c.LineTo(box.left, box.top);
      c.Pen().color = 0;
      c.MoveTo(x + 2, mid);
      c.LineTo(x + 7, mid);
      if (!n->Expanded) {
        c.MoveTo(x + 4, mid - 2);
        c.LineTo(x + 4, mid + 3);
      }
    }
    const int textX = x + 13;
    // While a drag is over a row that takes it, that row is lit instead of the selection.
    const bool selected = accepted_ ? n == target_ : n == tree_.Selected;
    const int width = c.TextWidth(n->Text) + 4;
    if (selected) {
      c.Brush() = {platform::ColorToRGB(platform::clHighlight), platform::TBrushStyle::bsSolid};
      c.FillRect({textX - 2, top + 1, textX - 2 + width, top + RowHeight - 1});
    }
    c.Font().color = selected ? platform::ColorToRGB(platform::clHighlightText) : 0;
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.TextOut(textX, top + 2, n->Text);
  }
}

platform::TTreeNode* TDogTreeView::NodeAt(int y) const {
  if (y < 0) return nullptr;
  const std::vector<platform::TTreeNode*> rows = Rows();
  const size_t row = static_cast<size_t>(y / RowHeight);
  return row < rows.size() ? rows[row] : nullptr;
}

void TDogTreeView::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  EndDrag();
  if (button != platform::mbLeft) return;
  platform::TTreeNode* n = NodeAt(y);
  if (!n) return;
  const int boxX = 4 + LevelOf(n) * Indent;
  if (!n->Children.empty() && x >= boxX && x < boxX + 9) {
    tree_.SetExpanded(tree_.Project, n, !n->Expanded);
  } else {
    tree_.Select(n);
    // Selecting may rebuild the tree (a loaded segment): the pressed node is looked up again.
    if (tree_.Project && tree_.DragEnabled) dragged_ = NodeAt(y), pressX_ = x, pressY_ = y;
  }
  Invalidate();
}

void TDogTreeView::MouseMove(unsigned shift, int x, int y) {
  if (!dragged_) return;
  if (!(shift & platform::ssLeft)) {
    EndDrag();
    return;
  }
  if (!dragging_ && std::abs(x - pressX_) < 5 && std::abs(y - pressY_) < 5) return;
  dragging_ = true;
  platform::TTreeNode* target = NodeAt(y);
  const bool accepted = tree_.TreeViewDragOver(dragged_, target);
  SetCursor(accepted ? platform::crDrag : platform::crNoDrop);
  if (target != target_ || accepted != accepted_) {
    target_ = target, accepted_ = accepted;
    Invalidate();
  }
}

void TDogTreeView::MouseUp(platform::TMouseButton button, unsigned, int, int y) {
  if (button != platform::mbLeft) return;
  platform::TTreeNode* dragged = dragged_;
  const bool dropped = dragging_;
  EndDrag();
  if (dropped && dragged) tree_.TreeViewDragDrop(dragged, NodeAt(y));
  Invalidate();
}

void TDogTreeView::EndDrag() {
  if (dragging_) SetCursor(platform::crDefault);
  dragged_ = target_ = nullptr;
  dragging_ = accepted_ = false;
}

namespace {

constexpr platform::TColor kGlyphBack = 0xFF00FF;

void Line(platform::TCanvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// A sheet with a corner folded, the segment's sign on the buttons.
void Sheet(platform::TCanvas& c) {
  c.Brush() = {platform::RGB(255, 255, 255), platform::TBrushStyle::bsSolid};
  c.Pen() = {platform::RGB(0, 0, 128), 1};
  c.Rectangle(2, 1, 12, 15);
  Line(c, 9, 1, 12, 4);
}

platform::TBitmap Glyph(std::string_view name) {
  platform::TBitmap b(16, 16);
  platform::TCanvas& c = b.Canvas();
  c.Brush() = {kGlyphBack, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, 16, 16});
  const platform::TColor red = platform::RGB(200, 0, 0), green = platform::RGB(0, 128, 0),
                         ink = platform::RGB(0, 0, 128);
  if (name == "SB_MakeNewSegm") {
    Sheet(c);
    c.Pen() = {green, 2};
    Line(c, 11, 8, 11, 15), Line(c, 8, 11, 15, 11);
  } else if (name == "SB_DelSegm") {
    Sheet(c);
    c.Pen() = {red, 2};
    Line(c, 8, 8, 14, 14), Line(c, 14, 8, 8, 14);
  } else if (name == "SB_ClearSegm") {
    Sheet(c);
    c.Pen() = {platform::RGB(150, 150, 150), 1};
    for (int y = 5; y <= 12; y += 3) Line(c, 4, y, 10, y);
  } else if (name == "SB_ExportSegm" || name == "SB_ImportSegm") {
    Sheet(c);
    c.Pen() = {green, 2};
    const bool out = name == "SB_ExportSegm";
    Line(c, 7, 10, 15, 10);
    if (out) Line(c, 12, 7, 15, 10), Line(c, 12, 13, 15, 10);
    else Line(c, 10, 7, 7, 10), Line(c, 10, 13, 7, 10);
  } else if (name == "SB_ComprBase") {
    c.Pen() = {ink, 1};
    c.Brush() = {platform::RGB(230, 190, 40), platform::TBrushStyle::bsSolid};
    c.Rectangle(3, 5, 13, 11);
    c.Pen() = {red, 1};
    Line(c, 8, 0, 8, 4), Line(c, 6, 2, 8, 4), Line(c, 10, 2, 8, 4);
    Line(c, 8, 15, 8, 12), Line(c, 6, 13, 8, 11), Line(c, 10, 13, 8, 11);
  } else {
    // The tree's own buttons: a box with its minus or plus.
    c.Brush() = {platform::RGB(255, 255, 255), platform::TBrushStyle::bsSolid};
    c.Pen() = {ink, 1};
    c.Rectangle(3, 3, 13, 13);
    Line(c, 5, 8, 11, 8);
    if (name == "TreeExpand") Line(c, 8, 5, 8, 11);
  }
  return b;
}

}  // namespace

TFDogTreeForm::TFDogTreeForm(TFDogTree& tree, platform::TNativeWindow* host) : View(tree), tree_(tree) {
  Form.SetCaption(platform::FromUtf8("Проект"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, 250, 200);
  static constexpr struct {
    const char* name;
    const char* hint;
  } kButtons[] = {{"SB_MakeNewSegm", "Создание сегмента"}, {"SB_DelSegm", "Удаление сегмента"},
                  {"SB_ClearSegm", "Очистка сегмента"},   {"SB_ExportSegm", "Экспорт сегмента"},
                  {"SB_ImportSegm", "Импорт"},            {"SB_ComprBase", "Сжатие базы"},
                  {nullptr, nullptr},
                  {"TreeCollapse", "Свернуть дерево проекта"}, {"TreeExpand", "Развернуть дерево проекта"}};
  for (const auto& k : kButtons) {
    TKtToolButton b;
    if (!k.name) {
      b.Style = tbsSeparator;
    } else {
      b.Caption = k.name;
      b.Hint = platform::FromUtf8(k.hint);
      b.ImageIndex = images_.Count();
      images_.AddMasked(Glyph(k.name), kGlyphBack);
      const std::string name = k.name;
      b.OnClick = [this, name] { Click(name); };
    }
    Bar.Buttons.push_back(std::move(b));
  }
  Bar.SetImages(&images_);
  Bar.SetHotImages(&images_);
  Bar.SetDisabledImages(&images_);
  platform::TNativeWindow* parent = host ? host : Form.ScrollBox();
  Bar.SetParentWindow(parent);
  View.SetParentWindow(parent);
  SetBounds(250, 200);
}

TFDogTreeForm::~TFDogTreeForm() {
  View.SetParentWindow(nullptr);
  Bar.SetParentWindow(nullptr);
}

void TFDogTreeForm::SetBounds(int width, int height) {
  Bar.SetBounds(0, 0, width, kBarHeight);
  Bar.LayoutButtons();
  View.SetBounds(0, kBarHeight, width, std::max(0, height - kBarHeight));
}

bool TFDogTreeForm::Click(std::string_view button) {
  if (button == "SB_MakeNewSegm") {
    if (tree_.Project) tree_.MakeNewSegmClick(*tree_.Project);
  } else if (button == "SB_DelSegm") {
    if (tree_.Project) tree_.DeleteSegment(*tree_.Project, tree_.Selected);
  } else if (button == "SB_ClearSegm") {
    if (KcadDebuggerState().ClearDrawing) KcadDebuggerState().ClearDrawing();
  } else if (button == "SB_ExportSegm") {
    tree_.ExportSegment();
  } else if (button == "SB_ImportSegm") {
    tree_.ImportSegmClick();
    if (tree_.Project) tree_.FillFromXmlBase(*tree_.Project);
  } else if (button == "SB_ComprBase") {
    if (!tree_.PagedBaseName.empty()) tree_.CompressBase(TFDogTree::RunTimeHeaders());
  } else if (button == "TreeCollapse") {
    tree_.CollapseToLevel(Level);
  } else if (button == "TreeExpand") {
    for (platform::TTreeNode* n : tree_.Nodes()) tree_.SetExpanded(tree_.Project, n, true);
  } else {
    return false;
  }
  // Every button is released when its action ends.
  for (TKtToolButton& b : Bar.Buttons) b.Down = false;
  View.Invalidate();
  Bar.Invalidate();
  return true;
}

TFDogTree& KcadDogTree() {
  static TFDogTree tree;
  return tree;
}

TFDogTreeForm* KcadDogTreeForm() { return gForm.get(); }

}  // namespace kv::cad
