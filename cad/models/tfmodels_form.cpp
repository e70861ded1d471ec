/*
 * Paints the model library window on a canvas, turns mouse presses into calls on a shared TFModels
 * object, and brings the preview and the in-place name edit up to date after them. The view keeps
 * no list of rows: painting and hit testing both ask models_ for them and repeat the same offsets,
 * so a change of layout has to be made in both. Its callbacks lead to the form, which fills the
 * menu or opens the name edit, and Refresh carries the result of the last run back to the panels.
 * The models object is held by reference and must outlive the form.
 */
#include "cad/models/tfmodels_form.h"

#include <algorithm>
#include <cstdlib>

#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

using platform::RGB;

void Line(platform::TCanvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// Icon 1 a closed group, 2 an open one, 3 a model, 4 a selected model.
void Icon(platform::TCanvas& c, int x, int y, int index) {
  // Any index other than 1 and 2 falls to the model drawing, where 4 differs from the rest just in
  // the fill of the sheet.
  if (index == 1 || index == 2) {
    c.Pen() = {RGB(150, 110, 20), 1};
    c.Brush() = {RGB(240, 200, 80), platform::TBrushStyle::bsSolid};
    c.Rectangle(x + 1, y + 4, x + 15, y + 14);
    c.Rectangle(x + 1, y + 2, x + 7, y + 5);
    if (index == 2) {
      c.Brush() = {RGB(255, 230, 140), platform::TBrushStyle::bsSolid};
      c.Rectangle(x + 4, y + 7, x + 16, y + 14);
    }
  } else {
    c.Pen() = {RGB(0, 0, 128), 1};
    c.Brush() = {index == 4 ? RGB(200, 230, 255) : RGB(255, 255, 255), platform::TBrushStyle::bsSolid};
    c.Rectangle(x + 3, y + 1, x + 13, y + 15);
    Line(c, x + 10, y + 1, x + 13, y + 4);
    c.Pen() = {RGB(0, 128, 0), 1};
    // A clear brush lets the sheet's fill show inside the circle; a solid one would leave a white
    // disc on a selected model.
    c.Brush() = {RGB(255, 255, 255), platform::TBrushStyle::bsClear};
    c.Ellipse(x + 5, y + 6, x + 11, y + 12);
  }
}

// Counts the steps up to a node without parent: a root gives 0, a node inside a group of a root
// gives 2. The node must not be null.
int LevelOf(const platform::TTreeNode* n) {
  int level = 0;
  for (; n->Parent; n = n->Parent) ++level;
  return level;
}

}  // namespace

void TMyPanel::ClearPicture() {
  // A panel that has no width or height yet still gets a bitmap of one pixel.
  Picture = platform::TBitmap(std::max(1, Width()), std::max(1, Height()));
  Picture.Canvas().Brush() = {Background, platform::TBrushStyle::bsSolid};
  Picture.Canvas().FillRect({0, 0, Picture.Width(), Picture.Height()});
  Invalidate();
}

// Draws nothing but Picture, unscaled, so whoever replaces Picture has to call Invalidate and keep
// its size equal to the panel's.
void TMyPanel::Paint() { Canvas().Draw(0, 0, Picture); }

void TMyPanel::MouseDown(platform::TMouseButton button, unsigned, int, int) {
  if (button == platform::mbLeft && OnClick) OnClick();
}

void TModelsView::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TColor white = RGB(255, 255, 255), face = RGB(212, 208, 200), grey = RGB(128, 128, 128);
  c.Brush() = {face, platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  // The bar: run (down while inserting), confirm, refresh; then the alias box.
  const auto button = [&](int x, bool enabled, bool down, int kind) {
    // Light left and top edges with dark right and bottom ones look raised; a button held down
    // swaps the two colours.
    c.Pen() = {down ? grey : white, 1};
    Line(c, x, 22, x, 2), Line(c, x, 2, x + 22, 2);
    c.Pen() = {down ? white : grey, 1};
    Line(c, x + 22, 2, x + 22, 22), Line(c, x + 22, 22, x, 22);
    const platform::TColor ink = enabled ? (kind == 0 ? RGB(0, 140, 0) : kind == 1 ? RGB(0, 0, 160) : RGB(0, 100, 160)) : grey;
    c.Pen() = {ink, 2};
    if (kind == 0) {
      c.Brush() = {ink, platform::TBrushStyle::bsSolid};
      c.Polygon({{x + 8, 6}, {x + 16, 12}, {x + 8, 18}});
    } else if (kind == 1) {
      Line(c, x + 6, 12, x + 10, 17), Line(c, x + 10, 17, x + 17, 7);
    } else {
      c.Brush() = {face, platform::TBrushStyle::bsClear};
      c.Arc(x + 5, 5, x + 18, 19, x + 18, 8, x + 16, 18);
      Line(c, x + 16, 4, x + 17, 9), Line(c, x + 17, 9, x + 12, 9);
    }
  };
  // The left edges 2, 26 and 50 and the width of 22 stand again as numbers in MouseDown; move both
  // together.
  button(2, models_.RunEnabled, models_.RunDown, 0);
  button(26, models_.OkEnabled, false, 1);
  button(50, true, false, 2);
  const int comboLeft = 80, comboRight = ComboRight();
  c.Brush() = {white, platform::TBrushStyle::bsSolid};
  c.Pen() = {grey, 1};
  c.Rectangle(comboLeft, 3, comboRight, 22);
  c.Brush() = {face, platform::TBrushStyle::bsSolid};
  c.Rectangle(comboRight - 17, 4, comboRight - 1, 21);
  c.Brush() = {0, platform::TBrushStyle::bsSolid};
  c.Pen() = {0, 1};
  c.Polygon({{comboRight - 13, 10}, {comboRight - 5, 10}, {comboRight - 9, 14}});
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Font().color = 0;
  const auto& aliases = models_.Aliases;
  // An index below zero or past the end of the list leaves the box empty.
  if (models_.AliasIndex >= 0 && static_cast<size_t>(models_.AliasIndex) < aliases.size())
    c.TextOut(comboLeft + 4, 6, aliases[static_cast<size_t>(models_.AliasIndex)].name);
  // The tree.
  const int top = TreeTop(), bottom = TreeBottom();
  c.Brush() = {white, platform::TBrushStyle::bsSolid};
  c.FillRect({0, top, Width(), bottom});
  const std::vector<platform::TTreeNode*> rows = models_.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const platform::TTreeNode* n = rows[i];
    // With the tree starting at 28, row 3 begins at 28 + 3 * 18 = 82 and has its middle at 91.
    const int y0 = top + static_cast<int>(i) * kRowHeight, mid = y0 + kRowHeight / 2;
    // A row is drawn whole or not at all, and since later rows lie lower the loop can end here.
    if (y0 + kRowHeight > bottom) break;
    // At level 2 the box starts at 4 + 2 * 16 = 36, the icon at 48 and the text at 67. MouseDown
    // and BeginRename work out the same positions again.
    const int x = 4 + LevelOf(n) * kIndent;
    c.Pen() = {grey, 1};
    if (!n->Children.empty()) {
      c.Brush() = {white, platform::TBrushStyle::bsSolid};
      c.Rectangle(x, mid - 4, x + 9, mid + 5);
      c.Pen() = {0, 1};
      Line(c, x + 2, mid, x + 7, mid);
      if (!n->Expanded) Line(c, x + 4, mid - 2, x + 4, mid + 3);
    }
    const bool selected = n == models_.Selected;
    const bool folder = TFModels::Data(n).IsFolder != 0;
    // An expanded group without children keeps the closed icon.
    Icon(c, x + 12, y0 + 1, folder ? (n->Expanded && !n->Children.empty() ? 2 : 1) : (selected ? 4 : 3));
    const int textX = x + 31;
    if (selected) {
      c.Brush() = {platform::ColorToRGB(platform::clHighlight), platform::TBrushStyle::bsSolid};
      c.FillRect({textX - 2, y0 + 1, textX + c.TextWidth(n->Text) + 2, y0 + kRowHeight - 1});
    }
    c.Font().color = selected ? platform::ColorToRGB(platform::clHighlightText) : 0;
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.TextOut(textX, y0 + 2, n->Text);
  }
  // The description line.
  c.Brush() = {face, platform::TBrushStyle::bsSolid};
  c.FillRect({0, bottom, Width(), bottom + kDescriptionHeight});
  c.Pen() = {grey, 1};
  Line(c, 0, bottom, Width(), bottom);
  c.Font().color = 0;
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.TextOut(2, bottom + 3, models_.DescriptionText);
}

// A width of 250 gives 80 + 132 - 4 = 208; a width of 150 is held at the lower limit and gives 80
// + 80 - 4 = 156.
int TModelsView::ComboRight() const { return 80 + std::clamp(Width() - 118, 80, 250) - 4; }

platform::TTreeNode* TModelsView::NodeAt(int y) const {
  // This test must come before the division: two pixels above the tree, -2 / 18 is cut to 0 and
  // would pick the first row.
  if (y < TreeTop() || y >= TreeBottom()) return nullptr;
  const std::vector<platform::TTreeNode*> rows = models_.Rows();
  const size_t row = static_cast<size_t>((y - TreeTop()) / kRowHeight);
  return row < rows.size() ? rows[row] : nullptr;
}

void TModelsView::MouseMove(unsigned shift, int, int y) {
  // A press that moves five pixels with the button down drags its node.
  if (dragged_ && (shift & platform::ssLeft) && std::abs(y - pressY_) >= 5) dragging_ = true;
}

void TModelsView::MouseUp(platform::TMouseButton button, unsigned, int, int y) {
  if (button != platform::mbLeft) return;
  // The drag is copied and then cleared ahead of the tests below, so no way out of this method
  // leaves it armed for the next mouse move.
  platform::TTreeNode* from = dragged_;
  const bool moved = dragging_;
  dragged_ = nullptr;
  dragging_ = false;
  if (!moved || !from) return;
  // A release outside the rows has no target and simply gives the drag up.
  if (platform::TTreeNode* target = NodeAt(y); target && models_.CanDrop(from, target)) models_.Drop(from, target);
  Invalidate();
}

void TModelsView::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button == platform::mbRight) {
    // The node under the cursor is selected, then the menu opens there.
    const std::vector<platform::TTreeNode*> rows = models_.Rows();
    if (y >= TreeTop() && y < TreeBottom()) {
      const size_t row = static_cast<size_t>((y - TreeTop()) / kRowHeight);
      if (row < rows.size()) models_.Select(rows[row]);
    }
    Invalidate();
    // The selection has to be made by now, because the form's handler fills the menu from
    // models_.Selected.
    if (OnContextMenu) OnContextMenu(x, y);
    return;
  }
  if (button == platform::mbLeft && y < kBarHeight) {
    if (x >= 2 && x < 24) models_.TB_RunClick();
    else if (x >= 26 && x < 48) models_.TB_OkClick();
    else if (x >= 50 && x < 72) models_.FillModelTree();
    Invalidate();
    return;
  }
  if (y < TreeTop() || y >= TreeBottom()) return;
  const std::vector<platform::TTreeNode*> rows = models_.Rows();
  const size_t row = static_cast<size_t>((y - TreeTop()) / kRowHeight);
  if (row >= rows.size()) return;
  platform::TTreeNode* n = rows[row];
  const int boxX = 4 + LevelOf(n) * kIndent;
  // Just x is compared with the box, so a press at any height of the row toggles the group.
  if (!n->Children.empty() && x >= boxX && x < boxX + 9) {
    n->Expanded = !n->Expanded;
    n->ImageIndex = n->StateImageIndex = n->Expanded ? 2 : 1;
    // Opening or closing a group ends a running insertion and the selection.
    models_.ResetRunState();
    models_.Select(nullptr);
  } else if (n == models_.Selected && x >= boxX + 31 && OnRename) {
    // A press on the icon, left of boxX + 31, takes the last branch even for the selected node,
    // and there a drag can begin.
    OnRename(n, TreeTop() + static_cast<int>(row) * kRowHeight);
  } else {
    models_.Select(n);
    // The node is just a candidate here; MouseMove turns the press into a drag once it has gone
    // far enough.
    dragged_ = n;
    pressY_ = y;
  }
  Invalidate();
}

TFModelsForm::TFModelsForm(TFModels& models, platform::TNativeWindow* host, int previewHeight)
    : View(models), models_(models) {
  Form.SetCaption(platform::FromUtf8("Библиотека"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, 250, 400);
  // Must be set before SetBounds at the end of the constructor, which places the preview by it.
  View.PreviewHeight = previewHeight;
  // Without a host the controls live in the form's own scroll box.
  platform::TNativeWindow* parent = host ? host : Form.ScrollBox();
  View.SetParentWindow(parent);
  Preview.SetParentWindow(parent);
  View.OnContextMenu = [this](int x, int y) {
    FillMenu();
    const platform::TPoint at = View.ScreenPoint(x, y);
    Menu.Popup(at.x, at.y);
  };
  View.OnRename = [this](platform::TTreeNode* n, int top) { BeginRename(n, top); };
  RenameEdit.SetParentWindow(parent);
  RenameEdit.Hide();
  // Setting key to 0 marks Enter (13) and Esc (27) as handled, so the edit does not process them
  // further.
  RenameEdit.Events.KeyDown = [this](std::uint16_t& key, unsigned) {
    if (key == 13) EndRename(true), key = 0;
    else if (key == 27) EndRename(false), key = 0;
  };
  RenameEdit.Events.Exit = [this] { EndRename(true); };
  Preview.OnClick = [this] {
    models_.TB_RunClick();
    Refresh();
  };
  SetBounds(250, 400);
}

TFModelsForm::~TFModelsForm() {
  // The handlers go first: detaching the edit may make it lose the focus, and Exit would then call
  // EndRename on a form being destroyed.
  RenameEdit.Events = {};
  RenameEdit.SetParentWindow(nullptr);
  Preview.SetParentWindow(nullptr);
  View.SetParentWindow(nullptr);
}

void TFModelsForm::SetBounds(int width, int height) {
  // The view takes the full height and the preview covers its lower part. With height 400 and a
  // preview of 100 the preview starts at 300 and the tree runs from 28 to 280, which is 14 rows.
  View.SetBounds(0, 0, width, std::max(0, height));
  Preview.SetBounds(0, std::max(0, height - View.PreviewHeight), width, View.PreviewHeight);
  Preview.ClearPicture();
  // A shown model is drawn again into the preview's new size, without translation.
  models_.PreviewWidth = Preview.Width();
  models_.PreviewHeight = Preview.Height();
  // While a pass is running, RunModel would merely queue another one, so a busy engine is left
  // alone.
  if (models_.Shown && models_.Selected && !models_.Busy) {
    models_.RunModel(false, false, true);
    Refresh();
  }
}

void TFModelsForm::BeginRename(platform::TTreeNode* node, int top) {
  if (!models_.CanRename(node)) return;
  Renaming = node;
  int level = 0;
  for (const platform::TTreeNode* p = node->Parent; p; p = p->Parent) ++level;
  // The edit starts two pixels left of the node's text. The view sits at (0, 0) of the same
  // parent, so its coordinates serve unchanged.
  const int x = 4 + level * TModelsView::kIndent + 29;
  RenameEdit.SetBounds(x, top, std::max(60, View.Width() - x - 4), TModelsView::kRowHeight);
  RenameEdit.SetText(node->Text);
  RenameEdit.Show();
}

void TFModelsForm::EndRename(bool accept) {
  platform::TTreeNode* node = Renaming;
  if (!node) return;
  // Cleared before Hide, since hiding the edit can fire Exit, whose EndRename(true) then finds
  // nothing to do. Otherwise Esc could still store the typed name.
  Renaming = nullptr;
  RenameEdit.Hide();
  if (accept && RenameEdit.Text() != node->Text) models_.Rename(node, RenameEdit.Text());
  Refresh();
}

void TFModelsForm::FillMenu() {
  using platform::FromUtf8;
  TFModels& w = models_;
  const platform::TTreeNode* n = w.Selected;
  // Models and blocks both count as items; with nothing selected, item and group are both false.
  const bool item = n && !TFModels::Data(n).IsFolder;
  const bool group = n && TFModels::Data(n).IsFolder;
  const auto entry = [](const char* caption, bool enabled, std::function<void()> click) {
    platform::TMenuItem i;
    i.Caption = FromUtf8(caption);
    i.Enabled = enabled;
    i.OnClick = std::move(click);
    return i;
  };
  Menu.Items.clear();
  // Whether an entry is enabled is settled when the menu is filled, while the click handlers look
  // at the models object again when they run.
  Menu.Items.push_back(entry("Выполнить модель/Вставить блок", w.RunEnabled, [this] { models_.TB_RunClick(), Refresh(); }));
  Menu.Items.push_back(entry("Обновить", true, [this] { models_.FillModelTree(), Refresh(); }));
  Menu.Items.push_back(entry("Развернуть/cвернуть дерево", true, [this] { models_.RollTree(), Refresh(); }));
  Menu.Items.push_back(entry("Новая группа", group, [this] { models_.NewGroup(), Refresh(); }));
  // A root group has no parent and cannot be deleted.
  Menu.Items.push_back(entry("Удалить группу", group && n->Parent, [this] { models_.DeleteGroup(), Refresh(); }));
  Menu.Items.push_back(entry("Открыть модель", item && TFModels::Data(n).IsModel && OpenModelPage != nullptr, [this] {
    if (models_.Selected && OpenModelPage) OpenModelPage(TFModels::Data(models_.Selected).Path);
  }));
  Menu.Items.push_back(entry("Добавить модель", w.AddModelEnabled, [this] {
    // The form owns the dialog, and opening it again destroys the one before.
    AddDialog = std::make_unique<TFAddModel>(models_, models_.Selected);
    AddDialog->Form.Show();
  }));
  platform::TMenuItem del = entry("", item, [this] { models_.DeleteModel(), Refresh(); });
  // Set outside entry, which would pass the text through FromUtf8; DeleteCaption is taken as it
  // stands.
  del.Caption = w.DeleteCaption.empty() ? FromUtf8("Удалить модель/блок") : w.DeleteCaption;
  Menu.Items.push_back(std::move(del));
}

void TFModelsForm::Refresh() {
  // The preview panel shows what the last run drew, else its background.
  models_.PreviewWidth = Preview.Width();
  models_.PreviewHeight = Preview.Height();
  models_.PreviewBack = Preview.Background;
  // HasPreview is true just when the last drawing succeeded; ClearPreview resets it.
  if (models_.HasPreview) Preview.Picture = models_.Preview;
  else Preview.ClearPicture();
  View.Invalidate();
  Preview.Invalidate();
}

void TFModelsForm::FormShow(platform::TMainWindow& main, int dock, const std::vector<int>& docks,
                            platform::TColor background) {
  const platform::TDockSide side = main.DockSide(dock);
  if (side == platform::dsBottom) {
    // A height of 40 grows to 190, while 120 is kept.
    if (main.DockContentHeight(dock) < 60) main.ResizeDockSide(platform::dsBottom, 190);
  } else if (side != platform::dsNone && main.DockContentWidth(dock) < 60) {
    // A side area shown again has only its least width: it takes a usable one.
    main.ResizeDockSide(side, 250);
  }
  // Runs after the resizing above, so the shown dock keeps its area just when a visible dock of
  // the list lies on that side.
  for (const platform::TDockSide s : {platform::dsLeft, platform::dsRight, platform::dsBottom}) {
    bool shows = false;
    for (int d : docks) shows = shows || (main.DockVisible(d) && main.DockSide(d) == s);
    if (!shows) main.ResizeDockSide(s, 0);
  }
  // The colour must reach the models object before OpenSelectedModel, whose run fills the preview
  // bitmap with it.
  Preview.Background = background;
  models_.PreviewBack = static_cast<uint32_t>(background);
  // The selection's preview, unless a run or an insertion holds it.
  if (!models_.Inserting && !models_.Busy && models_.Selected && !TFModels::Data(models_.Selected).IsFolder) {
    models_.OpenSelectedModel();
  } else if (!models_.Inserting && !models_.Busy) {
    // Reached for a group or an empty selection: the old picture goes, and with Shown false a
    // later resize does not run the model again.
    models_.ClearPreview();
    models_.Shown = false;
  }
  Refresh();
}

void TFModelsForm::FormClose(TDeskWindow& entry, int width, int height) {
  entry.WWidth = width;
  entry.WHeight = height;
  if (OnClosed) OnClosed();
}

}  // namespace kv::cad
