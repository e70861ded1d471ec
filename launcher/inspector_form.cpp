/*
 * Shows the properties of a class from the program's class table in a tree, lets the user edit and
 * search them, and exchanges the inspector's settings with a program structure. LoadFromStructure
 * chooses the window or host panel, the class and the options, then Fill has UserTree build the
 * items. Focusing a property item places one of two editors over its value cell, and typing
 * changes just the item's column text until SaveEdits converts it through the class. The tree
 * reports focus and row changes through OnFocused and OnRowsMoved, which keep the editor on its
 * item. Searches share a start class, a class index and a property position, so that a repeated
 * search goes on from the last hit.
 */
#include "launcher/inspector_form.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "launcher/binding/qel_binding.h"
#include "launcher/root_class.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"

namespace kv::launcher {

namespace {

constexpr char kInspectorLabel[] = "NStdW5";
// "Инспектор модели", "Искать по имени", "Следующий", "Поле не найдено."
constexpr char kInspectorCaption[] = "\xC8\xED\xF1\xEF\xE5\xEA\xF2\xEE\xF0 \xEC\xEE\xE4\xE5\xEB\xE8";
constexpr char kSearchByName[] = "\xC8\xF1\xEA\xE0\xF2\xFC \xEF\xEE \xE8\xEC\xE5\xED\xE8";
constexpr char kSearchNext[] = "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xE9";
constexpr char kNotFound[] = "\xCF\xEE\xEB\xE5 \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xEE.";

std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t") - a + 1));
}

// A null item or a missing column reads as empty text, so callers need no test of their own.
std::string Column(const platform::TTreeNode* item, size_t c) {
  return item && c < item->ColumnText.size() ? item->ColumnText[c] : std::string();
}

// Compares byte by byte with the C locale's case folding. The casts are needed because tolower is
// undefined for negative values, which Cyrillic bytes are where char is signed.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The whole text must be consumed: "12" passes, while "12a", "-", "+5", " 5" and a number beyond
// 64 bits fail.
bool ReadsAsInteger(const std::string& t) {
  int64_t v = 0;
  const char* b = t.data() + (t.size() > 1 && t[0] == '-' ? 0 : 0);
  const auto [p, ec] = std::from_chars(b, t.data() + t.size(), v);
  return !t.empty() && ec == std::errc() && p == t.data() + t.size();
}

// The decimal separator is a point whatever the locale is. "1.5" and "1." pass; "1,5" and "1.5.2"
// leave a rest and fail.
bool ReadsAsReal(const std::string& t) {
  double v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && ec == std::errc() && p == t.data() + t.size();
}

// Visits a parent before its children and goes into collapsed items too. The callback must not add
// or remove items, since the loops hold iterators into these vectors.
void Walk(std::vector<std::unique_ptr<platform::TTreeNode>>& items,
          const std::function<void(platform::TTreeNode&)>& f) {
  for (auto& i : items) {
    f(*i);
    Walk(i->Children, f);
  }
}

}  // namespace

TInspectorRunTime LoadedInspectorRunTime() {
  using FUserTree = void (*)(platform::TTreeModel*, void*, uint8_t, int32_t, const char* const*, int32_t,
                             platform::TTreeNode*);
  const auto fill = QelBinding().EntryAs<FUserTree>("UserTree");
  TInspectorRunTime rt;
  rt.UserTree = [fill](platform::TTreeModel& tree, TAbstractKClass* object, bool objects, bool properties,
                       const std::vector<std::string>& filter) {
    if (!fill) return;
    // The pointers borrow the strings of `filter` and hold for this call alone. The run-time gets
    // the highest index instead of a count: two names pass 1, an empty filter passes -1.
    std::vector<const char*> names;
    for (const std::string& n : filter) names.push_back(n.c_str());
    fill(&tree, object, objects ? 1 : 0, properties ? 1 : 0, names.data(), static_cast<int32_t>(names.size()) - 1,
         nullptr);
  };
  rt.ClassTable = [] { return LoadedClassTable(); };
  return rt;
}

namespace {

// "Свойство", "Имя", "Значение"
constexpr char kTreeCaption[] = "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xEE";
constexpr char kNameCaption[] = "\xC8\xEC\xFF";
constexpr char kValueCaption[] = "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5";

// Colours are written blue, green, red, so 0x00FFFF is the object's yellow. This one marks the
// pixels that AddMasked makes transparent and must not be used inside a picture.
constexpr platform::TColor kMask = 0xFF00FF;

// The item pictures, by image index: 1 a property (a blue square), 3 an object (a yellow box
// with its lid), 4 an imported property (a green square with an arrow in); 0 and 2 are empty.
platform::TBitmap ItemPicture(int index) {
  platform::TBitmap b(TInspectorTree::kImageWidth, TInspectorTree::kImageHeight);
  platform::TCanvas& c = b.Canvas();
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = kMask;
  c.FillRect({0, 0, b.Width(), b.Height()});
  auto box = [&](const platform::TRect& r, platform::TColor fill, platform::TColor frame) {
    c.Brush().color = fill;
    c.FillRect(r);
    c.Brush().color = frame;
    c.FrameRect(r);
  };
  switch (index) {
    case imgProperty:
      box({2, 3, 11, 12}, 0xFFC080, 0x800000);
      break;
    case imgObject:
      box({1, 5, 12, 13}, 0x00FFFF, 0x008080);
      box({1, 2, 12, 5}, 0x00C0C0, 0x008080);
      break;
    case imgImported:
      box({2, 3, 11, 12}, 0x80FF80, 0x008000);
      // Two strokes run from (4,5) and (4,9) and meet at (6,7), which makes an arrow head pointing
      // right.
      for (int k = 0; k < 3; ++k) b.SetPixel(4 + k, 5 + k, 0x004000), b.SetPixel(4 + k, 9 - k, 0x004000);
      break;
    default:
      break;
  }
  return b;
}

}  // namespace

// The five sections match the item's column numbers. Sections 1 and 3 have no caption and no
// width; they exist so that the name and the value keep their places.
TInspectorTree::TInspectorTree() {
  ItemHeight = 19;
  ImageWidth = kImageWidth + 2;
  Sections = std::vector<platform::TTreeHeaderSection>(5);
  Captions = {kTreeCaption, "", kNameCaption, "", kValueCaption};
  // The empty pictures are added as well, because an item's ImageIndex is used directly as the
  // position in this list.
  for (int k = 0; k <= imgImported; ++k) images_.AddMasked(ItemPicture(k), kMask);
  SetColor(platform::clWindow);
  SizeColumns();
}

// Showing or hiding the column shifts the value cells, so the owner is told to place its editor
// again.
void TInspectorTree::SetNameColumn(bool shown) {
  nameColumn_ = shown;
  SizeColumns();
  Invalidate();
  if (OnRowsMoved) OnRowsMoved();
}

// The value column takes what the others leave: with a width of 564, a tree column of 200 and a
// name column of 100 it gets 264. It stops at 0 when the others are wider than the control.
// NameWidth survives while the column is hidden.
void TInspectorTree::SizeColumns() {
  Sections[1].Width = Sections[3].Width = 0;
  Sections[2].Width = nameColumn_ ? NameWidth : 0;
  Sections[4].Width = std::max(0, Width() - Sections[0].Width - Sections[2].Width);
}

void TInspectorTree::Resize() {
  SizeColumns();
  if (OnRowsMoved) OnRowsMoved();
}

int TInspectorTree::ValueLeft() const {
  return Sections[0].Width + Sections[1].Width + Sections[2].Width + Sections[3].Width;
}

// The result is empty when the item lies under a collapsed parent or is scrolled out, and
// PlaceEditor then hides the editor. With TopRow 3, row 5 starts two item heights below the
// header.
platform::TRect TInspectorTree::ValueCell(const platform::TTreeNode* item) const {
  const int row = RowOf(item);
  if (row < 0 || row < TopRow || row >= TopRow + RowsShown()) return {};
  const int x = ValueLeft(), y = kHeaderHeight + (row - TopRow) * ItemHeight;
  return {x, y, x + Sections[4].Width, y + ItemHeight};
}

// A 9 by 9 square centred in the item's own indent step; in a row 19 high it starts 5 below `y`.
// Paint and MouseDown both ask here, so the drawn box and the clickable one agree. Items without
// children get an empty rectangle.
platform::TRect TInspectorTree::ExpandBox(const platform::TTreeNode* item, int y) const {
  if (!item || item->Children.empty()) return {};
  const int x = Level(item) * Indent + (Indent - 9) / 2, top = y + (ItemHeight - 9) / 2;
  return {x, top, x + 9, top + 9};
}

// Rows count visible items alone, so an item under a collapsed parent gives -1, as null does.
int TInspectorTree::RowOf(const platform::TTreeNode* item) const {
  const auto rows = VisibleItems();
  const auto it = std::find(rows.begin(), rows.end(), item);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void TInspectorTree::ScrollIntoView(platform::TTreeNode* item) {
  // The parents are opened first, because RowOf finds no row for an item under a collapsed one.
  for (platform::TTreeNode* p = item ? item->Parent : nullptr; p; p = p->Parent) p->Expanded = true;
  const int row = RowOf(item);
  if (row < 0) return;
  // Scrolling down leaves one row below the item: with TopRow 0, 10 rows shown and row 12, TopRow
  // becomes 4 and rows 4 to 13 are shown.
  if (row < TopRow) TopRow = row;
  else if (row >= TopRow + RowsShown()) TopRow += row - (TopRow + RowsShown()) + 2;
  Invalidate();
  if (OnRowsMoved) OnRowsMoved();
}

// OnFocused runs after the base class has taken the new focus, so its handler may set the focus
// back, as TuMinspect does for an unreadable text.
void TInspectorTree::DoFocusedChange(platform::TTreeNode* item) {
  TTreeControl::DoFocusedChange(item);
  if (OnFocused) OnFocused(item);
  Invalidate();
}

// Answers the section that an edge sizes, 0 or 2, or -1. An edge is caught up to 2 pixels on
// either side of the column's last pixel: for a width of 200, x from 197 to 201. The value column
// has no edge, since its width is derived.
int TInspectorTree::SectionEdgeAt(int x, int y) const {
  if (y < 0 || y >= kHeaderHeight) return -1;
  const int name = Sections[0].Width;
  if (std::abs(x - (name - 1)) <= 2) return 0;
  if (Sections[2].Width > 0 && std::abs(x - (name + Sections[2].Width - 1)) <= 2) return 2;
  return -1;
}

void TInspectorTree::MouseMove(unsigned, int x, int y) {
  if (sizing_ >= 0 && MouseCaptured()) {
    const int left = sizing_ == 0 ? 0 : Sections[0].Width;
    // Subtracting the grip keeps the edge at its distance from the pointer. A column 200 wide
    // pressed at x 198 has grip -2, and moving to x 250 makes it 252. The name column's new width
    // goes to NameWidth, because SizeColumns derives the section from it.
    const int width = std::max(kSmallestColumn, x - grip_ - left);
    if (width == Sections[static_cast<size_t>(sizing_)].Width) return;
    (sizing_ == 0 ? Sections[0].Width : NameWidth) = width;
    SizeColumns();
    Invalidate();
    if (OnRowsMoved) OnRowsMoved();
    return;
  }
  SetCursor(SectionEdgeAt(x, y) >= 0 ? platform::crSizeWE : platform::crDefault);
}

void TInspectorTree::MouseUp(platform::TMouseButton, unsigned, int, int) {
  sizing_ = -1;
  if (MouseCaptured()) ReleaseCapture();
}

void TInspectorTree::MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) {
  if (y < kHeaderHeight) {
    // The header selects nothing; its edges size the columns left of them.
    sizing_ = button == platform::mbLeft ? SectionEdgeAt(x, y) : -1;
    if (sizing_ < 0) return;
    const int left = sizing_ == 0 ? 0 : Sections[0].Width;
    grip_ = x - left - Sections[static_cast<size_t>(sizing_)].Width;
    SetCapture();
    return;
  }
  // `y` is at or below the header's end here, so the row is never above TopRow; it can lie past
  // the last item, hence the size tests below.
  const int row = (y - kHeaderHeight) / ItemHeight + TopRow;
  const auto rows = VisibleItems();
  // A click in an expand box opens or closes the item.
  if (button == platform::mbLeft && row < static_cast<int>(rows.size())) {
    platform::TTreeNode* item = rows[static_cast<size_t>(row)];
    const platform::TRect box = ExpandBox(item, kHeaderHeight + (row - TopRow) * ItemHeight);
    if (box.Width() > 0 && x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
      Toggle(item);
      return;
    }
  }
  // The base class counts from the top of an unscrolled list without a header. With TopRow 3 and
  // rows 19 high, a click 10 below the header is passed as 67, which falls in row 3.
  TTreeControl::MouseDown(button, shift, x, y - kHeaderHeight + TopRow * ItemHeight);
  // A double click on the row of an item with children opens or closes it as its box does.
  if (button == platform::mbLeft && (shift & platform::ssDouble) && row < static_cast<int>(rows.size()) &&
      !rows[static_cast<size_t>(row)]->Children.empty())
    Toggle(rows[static_cast<size_t>(row)]);
}

void TInspectorTree::Toggle(platform::TTreeNode* item) {
  item->Expanded = !item->Expanded;
  // Closing an item can leave TopRow too far down. With 30 visible items and 10 rows shown it is
  // held to 20; with 8 items `last` is -2 and the outer max gives 0.
  const int last = static_cast<int>(VisibleItems().size()) - RowsShown();
  TopRow = std::max(0, std::min(TopRow, last));
  Invalidate();
  if (OnRowsMoved) OnRowsMoved();
}

void TInspectorTree::PaintHeader(platform::TCanvas& c) {
  const platform::TColor face = platform::ColorToRGB(platform::clBtnFace), light = platform::ColorToRGB(platform::clBtnHighlight),
               shadow = platform::ColorToRGB(platform::clBtnShadow);
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = face;
  c.FillRect({0, 0, Width(), kHeaderHeight});
  int x = 0;
  for (size_t k = 0; k < Sections.size(); ++k) {
    const int w = Sections[k].Width;
    // Sections without width are skipped with their captions; this covers 1 and 3, and also the
    // name while it is hidden.
    if (w <= 0) continue;
    const int right = x + w - 1, bottom = kHeaderHeight - 1;
    c.Pen().color = light;
    c.MoveTo(x, bottom - 1);
    c.LineTo(x, 0);
    c.LineTo(right, 0);
    c.Pen().color = shadow;
    c.MoveTo(right, 0);
    c.LineTo(right, bottom);
    c.LineTo(x - 1, bottom);
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = platform::ColorToRGB(platform::clBtnText);
    if (k < Captions.size()) c.TextRect({x + 1, 1, right, bottom}, x + 4, 3, Captions[k]);
    c.Brush().style = platform::TBrushStyle::bsSolid;
    x += w;
  }
}

// Draws from TopRow until a row would start below the control. Picture and text are left out where
// they would start beyond the tree column, so deep items do not run into the name column.
void TInspectorTree::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(platform::clWindow);
  c.FillRect(ClientRect());
  PaintHeader(c);
  const auto rows = VisibleItems();
  const int name = Sections[0].Width, value = ValueLeft();
  for (int r = TopRow; r < static_cast<int>(rows.size()); ++r) {
    const int y = kHeaderHeight + (r - TopRow) * ItemHeight;
    if (y >= Height()) break;
    const platform::TTreeNode* item = rows[static_cast<size_t>(r)];
    if (const platform::TRect box = ExpandBox(item, y); box.Width() > 0) {
      c.Brush().color = platform::ColorToRGB(platform::clWindow);
      c.FillRect(box);
      c.Brush().color = platform::ColorToRGB(platform::clBtnShadow);
      c.FrameRect(box);
      c.Pen().color = platform::ColorToRGB(platform::clWindowText);
      // The centre of the 9 by 9 box. The horizontal stroke alone makes the minus of an open item;
      // a collapsed one gets the vertical stroke as well.
      const int mx = box.left + 4, my = box.top + 4;
      c.MoveTo(mx - 2, my);
      c.LineTo(mx + 3, my);
      if (!item->Expanded) {
        c.MoveTo(mx, my - 2);
        c.LineTo(mx, my + 3);
      }
    }
    const int image = ImageLeft(item);
    if (image < name) images_.Draw(c, image, y + (ItemHeight - kImageHeight) / 2, item->ImageIndex);
    const bool focused = item == Focused();
    c.Brush().style = platform::TBrushStyle::bsSolid;
    // Set once for the row's three text cells, so the focus colours run across tree, name and
    // value.
    c.Brush().color = platform::ColorToRGB(focused ? platform::clHighlight : platform::clWindow);
    c.Font().color = platform::ColorToRGB(focused ? platform::clHighlightText : platform::clWindowText);
    const int text = image + ImageWidth;
    if (text < name) c.TextRect({text, y, name, y + ItemHeight}, text + 2, y + 2, item->Text);
    if (Sections[2].Width > 0)
      c.TextRect({name, y, name + Sections[2].Width, y + ItemHeight}, name + 2, y + 2, Column(item, colName));
    if (Sections[4].Width > 0)
      c.TextRect({value, y, value + Sections[4].Width, y + ItemHeight}, value + 2, y + 2, Column(item, colValue));
  }
}

// Connects the controls and builds what stays for the object's life. `access` is kept by reference
// and must outlive the inspector. The callbacks capture `this`, so the object must stay at its
// address.
TuMinspect::TuMinspect(TStructAccess& access, TInspectorRunTime rt) : access_(access), rt_(std::move(rt)) {
  form_.SetCaption(kInspectorCaption);
  form_.SetScrollBarsVisible(false, false);
  form_.SetBounds(0, 0, 564, 344);
  panel1_.SetGradStyle(gdVertical);
  panel1_.SetGradient(true);
  panel1_.SetBounds(0, 344 - 31, 564, 31);
  panel1_.SetParentWindow(form_.ScrollBox());
  row_.OnClick = [this](int result) { modalResult_ = result; };
  tree_.OnFocused = [this](platform::TTreeNode* item) { Focused(item); };
  tree_.OnRowsMoved = [this] { PlaceEditor(); };
  form_.Events.Resize = [this] { LayOut(); };
  form_.Events.KeyDown = [this](uint16_t& key, unsigned shift) {
    if (FormKeyDown(key, shift)) key = 0;
  };
  // The editors: hidden until an item to edit has the focus; what they hold is the item's value.
  platform::TFont font;
  font.name = "KT_HELV13";
  edit1_.SetFont(font);
  edit1_.Hide();
  combo1_.SetStyle(platform::csDropDownList);
  combo1_.SetVisible(false);
  // Setting the key to 0 drops it before the editor acts on it; the two KeyDown handlers do the
  // same for keys they have used.
  edit1_.Events.KeyPress = [this](char& ch) {
    if (!KeyFits(ch)) ch = 0;
  };
  edit1_.Events.KeyDown = [this](uint16_t& key, unsigned shift) {
    if (EditKeyDown(key, shift)) key = 0;
  };
  edit1_.Events.Change = [this] {
    // Focused loads the editor while the mode is still 0, so filling it changes no item; typing,
    // with mode 2 and an item set, does.
    if (editorMode_ != 2 || !editItem_) return;
    editItem_->SetColumn(colValue, edit1_.Text());
    tree_.Invalidate();
  };
  combo1_.OnChange = [this] {
    if (editorMode_ != 1 || !editItem_) return;
    editItem_->SetColumn(colValue, combo1_.Text());
    tree_.Invalidate();
  };
  SetTreeParent(form_.ScrollBox());
  // The search dialog serves this inspector: properties only, the list the inspector fills.
  findDialog_ = std::make_unique<TClassFind>(rt_.ClassTable);
  findDialog_->SetInspectorMode();
  const std::pair<const char*, intptr_t> items[] = {{kSearchByName, 1}, {kSearchNext, 2}};
  for (const auto& [caption, tag] : items) {
    platform::TMenuItem item;
    item.Caption = caption;
    item.Tag = tag;
    // The tag is copied into the handler, because the loop's variable is gone by the time the menu
    // item is clicked.
    item.OnClick = [this, command = tag] { MainTreePopupEvents(command); };
    mainTreePopup_.Items.push_back(std::move(item));
  }
  tree_.SetPopupMenu(&mainTreePopup_);
  LayOut();
}

// The controls are taken off their parents before the members are destroyed. The tree and its
// editors may be sitting on the host panel instead of the inspector's own window.
TuMinspect::~TuMinspect() {
  tree_.SetPopupMenu(nullptr);
  row_.Buttons.clear();
  SetTreeParent(nullptr);
  panel1_.SetParentWindow(nullptr);
}

// The tree and its editors go together: onto the inspector's own window or the main window's panel.
void TuMinspect::SetTreeParent(platform::TNativeWindow* parent) {
  tree_.SetParentWindow(parent);
  edit1_.SetParentWindow(parent);
  combo1_.SetParentWindow(parent);
}

void TuMinspect::LayOut() {
  // On the host panel the tree takes the whole area and the button panel is left alone. In its own
  // window a client height of 344 with a panel of 31 leaves the tree 313.
  if (!ownWindow_ && hostPanel_) {
    tree_.SetBounds(0, 0, hostPanel_->Width(), hostPanel_->Height());
    return;
  }
  const int w = form_.ClientWidth(), h = form_.ClientHeight(), ph = panel1_.Height();
  panel1_.SetBounds(0, h - ph, w, ph);
  tree_.SetBounds(0, 0, w, std::max(0, h - ph));
}

TAbstractKClass* TuMinspect::ItemClass(const platform::TTreeNode* item) const {
  // UserTree keeps the item's class object in Data.
  return item ? static_cast<TAbstractKClass*>(item->Data) : nullptr;
}

// The order matters: editItem_ and the focus point at items that Clear destroys, so both are
// dropped first. Mode 0 also lets the focus go without validating the text. Without a class or a
// UserTree the tree stays empty.
void TuMinspect::Fill() {
  editorMode_ = 0;
  editItem_ = nullptr;
  PlaceEditor();
  tree_.SetFocused(nullptr);
  tree_.Items.Clear();
  if (rt_.UserTree && class_) rt_.UserTree(tree_.Items, class_, recursive_, showProperties_, propList_);
}

// Reads placement first, then content, and answers false on a failed field or an exception; steps
// already taken are not undone. `left` and `top` are the offset of the structure's coordinates,
// which SaveToStructure subtracts again.
bool TuMinspect::LoadFromStructure(int32_t st, int32_t el, int32_t top, int32_t left) {
  try {
    bool ok = true;
    int32_t window = 0;
    // A structure from which Window cannot be read gets the inspector's own window and action 0.
    if (access_.GetInt(st, el, "Window", window, 1)) {
      ownWindow_ = window != 0;
      action_ = access_.ReadIntField(st, el, kInspectorLabel, 1, ok, "Action");
      if (!ok) return false;
    } else {
      ownWindow_ = true;
      action_ = 0;
    }
    // After one failed read the rest are skipped and give 0, so a single test of `ok` covers a
    // whole group of fields.
    auto i32 = [&](const char* field) { return ok ? access_.ReadIntField(st, el, kInspectorLabel, 1, ok, field) : 0; };
    if (ownWindow_) {
      SetTreeParent(form_.ScrollBox());
      const int32_t x = i32("Left"), y = i32("Top"), w = i32("Width"), h = i32("Height");
      // The value is not used, but the read still counts: a failure makes the load answer false.
      i32("Position");
      if (!ok) return false;
      form_.SetBounds(x + left, y + top, w, h);
    } else if (hostPanel_) {
      SetTreeParent(hostPanel_->NativeWindow());
    }
    LayOut();
    // On the host panel the content is reloaded for action 1 alone; with other actions the present
    // items stay and just the search names are collected again.
    if (ownWindow_ || action_ == 1) {
      std::string objectName, props, current, buttons;
      access_.ReadStrField(st, el, kInspectorLabel, objectName, ok, "ObjectName");
      if (ok) access_.ReadStrField(st, el, kInspectorLabel, props, ok, "PropList");
      const int32_t recursive = i32("Recursive"), readOnly = i32("ReadOnly");
      if (ok) access_.ReadStrField(st, el, kInspectorLabel, current, ok, "Current");
      const int32_t select = i32("Select"), showName = i32("ShowName"), objects = i32("Objects");
      if (!ok) return false;
      TAbstractClassTable* table = rt_.ClassTable ? rt_.ClassTable() : nullptr;
      TAbstractKClass* root = RootClass(table);
      class_ = root;
      int32_t index = -1;
      // The root class stays chosen when ObjectName is empty or names no class in the table.
      if (!objectName.empty() && table && table->FindClass(objectName.c_str(), index)) class_ = table->GetClass(index);
      propList_.clear();
      // Blank parts are dropped: "A, B,,C" gives A, B and C. After the last part `from` becomes
      // size + 1, which ends the loop.
      for (size_t from = 0; !props.empty() && from <= props.size();) {
        const size_t comma = std::min(props.find(',', from), props.size());
        if (std::string name = Trim(std::string_view(props).substr(from, comma - from)); !name.empty())
          propList_.push_back(name);
        from = comma + 1;
      }
      recursive_ = recursive != 0;
      editing_ = readOnly == 0 && select == 0;
      showName_ = showName == 1;
      tree_.SetNameColumn(showName_);
      showProperties_ = objects == 0;
      // A tree of objects is for choosing, so it has no editors even when ReadOnly and Select are
      // both 0.
      if (objects != 0) editing_ = false;
      if (ownWindow_) {
        access_.ReadStrField(st, el, kInspectorLabel, buttons, ok, "Buttons");
        const int32_t focused = i32("Focused");
        if (!ok) return false;
        std::vector<std::string> captions;
        int32_t high = -1;
        SplitButtonCaptions(buttons, captions, high);
        platform::TFont font;
        font.name = "Tahoma";
        font.height = -11;
        CreateButtonRow(row_, panel1_, captions, focused, font);
        LayOut();
      }
      Fill();
      if (!current.empty()) {
        platform::TTreeNode* hit = nullptr;
        Walk(tree_.Items.Items, [&](platform::TTreeNode& i) {
          // The comparison is exact, and the first match in tree order wins when several items
          // have the same text.
          if (!hit && i.Text == current) hit = &i;
        });
        if (hit) {
          // Scrolling comes before the focus: it opens the parents and brings the row on screen,
          // and Focused can place an editor just on a visible cell.
          tree_.ScrollIntoView(hit);
          tree_.SetFocused(hit);
        }
      }
    }
    searchNames_.clear();
    Walk(tree_.Items.Items, [&](platform::TTreeNode& i) {
      if (i.ColumnText.size() > 2) searchNames_.push_back(i.ColumnText[colName]);
    });
    findDialog_->SetNames(searchNames_);
    return true;
  } catch (...) {
    return false;
  }
}

// Writes the selection and, for the own window, its geometry. Edited values are not part of this;
// SaveEdits handles them. Without a focused item Current and CurrentName keep what the structure
// held.
bool TuMinspect::SaveToStructure(int32_t st, int32_t el, int32_t top, int32_t left) {
  bool ok = true;
  if (const platform::TTreeNode* item = tree_.Focused()) {
    access_.WriteStrField(st, el, kInspectorLabel, item->Text, ok, "Current");
    if (ok) access_.WriteStrField(st, el, kInspectorLabel, item->ColumnText.size() < 3 ? "" : Column(item, colName), ok, "CurrentName");
    if (!ok) return false;
  }
  if (ownWindow_) {
    // The offset added on loading is taken off: with `left` 100, a stored Left of 10 puts the
    // window at 110 and is written back as 10.
    const std::pair<const char*, int32_t> geometry[] = {{"Left", form_.Left() - left},
                                                        {"Top", form_.Top() - top},
                                                        {"Width", form_.Width()},
                                                        {"Height", form_.Height()},
                                                        {"Position", 0}};
    for (auto [field, value] : geometry) {
      access_.WriteIntField(st, el, kInspectorLabel, 1, value, ok, field);
      if (!ok) return false;
    }
  }
  return true;
}

// Goes through every property item, changed or not, since no mark of a change is kept. Imported
// properties and objects are passed over by their picture index.
void TuMinspect::SaveEdits() {
  Walk(tree_.Items.Items, [&](platform::TTreeNode& item) {
    if (item.ImageIndex != imgProperty) return;
    TAbstractKClass* cls = ItemClass(&item);
    int32_t index = -1;
    const std::string text = Column(&item, colIndex);
    // A text that is not a number leaves `index` at -1, and the item is then skipped. PropertyHigh
    // is itself a valid index, hence the `>`.
    std::from_chars(text.data(), text.data() + text.size(), index);
    if (!cls || index < 0 || index > cls->PropertyHigh()) return;
    const TKProperty* p = cls->GetProperty(index);
    if (!p || p->Kind == kKindList) return;
    // The text that ConvertText returns is given back to the same class at once.
    cls->FreeText(cls->ConvertText(index, Column(&item, colValue).c_str(), true));
  });
}

// Rebuilding the items from the class drops the texts typed since the last SaveEdits.
void TuMinspect::RestoreEdits() { Fill(); }

void TuMinspect::Focused(platform::TTreeNode* item) {
  if (refocusing_) return;
  // A text that does not read as the property's type keeps the focus on its item.
  if (editorMode_ == 2 && editItem_ && item != editItem_ && edit1_.Visible() && !ValidateEdit()) {
    // SetFocused comes straight back into this method through OnFocused. The flag makes that inner
    // call return at once, so the editor and its item stay as they are.
    refocusing_ = true;
    tree_.SetFocused(editItem_);
    refocusing_ = false;
    edit1_.SetFocus();
    return;
  }
  // The old editor is let go before the new item is examined, so each early return below leaves
  // both editors hidden.
  editorMode_ = 0;
  editItem_ = nullptr;
  choices_.clear();
  PlaceEditor();
  if (!item || item->ImageIndex != imgProperty || !editing_) return;
  TAbstractKClass* cls = ItemClass(item);
  int32_t index = -1;
  const std::string text = Column(item, colIndex);
  std::from_chars(text.data(), text.data() + text.size(), index);
  if (!cls || index < 0 || index > cls->PropertyHigh()) return;
  const TKProperty* p = cls->GetProperty(index);
  // Type 1 limits input to integers and type 2 to reals; 0 stands for the others, which KeyFits
  // and ValidateEdit leave unrestricted.
  editType_ = p->Type == 1 ? 1 : p->Type == 2 ? 2 : 0;
  editKind_ = p->Kind;
  const std::string value = Column(item, colValue);
  if (editKind_ == kKindArray) {
    // The linked values, counted from 1; the item's value chosen.
    for (int32_t i = 1; i <= cls->ArrayCount(index); ++i) {
      std::string v;
      cls->GetElementText(index, i, v);
      choices_.push_back(v);
    }
    combo1_.SetItems(choices_);
    const auto at = std::find(choices_.begin(), choices_.end(), value);
    // A value that is not among the choices leaves the box without a selection instead of picking
    // another one.
    combo1_.SetItemIndex(at == choices_.end() ? -1 : static_cast<int>(at - choices_.begin()));
    editorMode_ = 1;
  } else {
    // A list's text can be looked at but not changed, and SaveEdits passes lists over as well.
    edit1_.SetReadOnly(editKind_ == kKindList);
    edit1_.SetText(value);
    edit1_.CaretToEnd();
    editorMode_ = 2;
  }
  // Set after the editors are loaded, so that their change handlers have no item to write to
  // meanwhile. PlaceEditor needs it to find the cell.
  editItem_ = item;
  PlaceEditor();
  if (editorMode_ == 2 && edit1_.Visible()) edit1_.SetFocus();
}

// Shows at most one editor, the one editorMode_ names, and hides both when the cell is off screen
// or narrower than 20. The tree's own position is added because the editors are its siblings on
// the same parent; for that reason they are also brought to the front.
void TuMinspect::PlaceEditor() {
  const platform::TRect cell = editItem_ ? tree_.ValueCell(editItem_) : platform::TRect{};
  const bool shown = cell.Width() >= 20;
  const int x = tree_.Left() + cell.left, y = tree_.Top() + cell.top;
  if (editorMode_ == 2 && shown) {
    edit1_.SetBounds(x, y, cell.Width(), cell.Height() + 2);
    edit1_.Show();
    platform::BringWindowToFront(edit1_.NativeWindow());
  } else {
    edit1_.Hide();
  }
  if (editorMode_ == 1 && shown) {
    combo1_.SetBounds(x, y - 1, cell.Width(), cell.Height() + 3);
    combo1_.SetVisible(true);
    combo1_.BringToFront();
  } else {
    combo1_.SetVisible(false);
  }
}

std::string TuMinspect::EditText() const {
  if (editorMode_ == 1) return combo1_.Text();
  return editorMode_ == 2 ? edit1_.Text() : std::string();
}

// 8 is Backspace and 13 is Enter. Each character is judged without its position, so "1-2" can be
// typed as an integer and is caught later by ValidateEdit.
bool TuMinspect::KeyFits(char ch) const {
  if (editKind_ == kKindList) return false;
  const bool digit = ch >= '0' && ch <= '9';
  const bool control = ch == 8 || ch == 13;
  if (editType_ == 1) return digit || control || ch == '-';
  if (editType_ == 2) return digit || control || ch == '-' || ch == '.';
  return true;
}

// Cuts characters off the end until the rest reads as the type: "12-3" becomes "12" and the real
// "1.5.2" becomes "1.5". A cut answers false and keeps the focus once; the shortened text then
// passes on the next try. Empty text is accepted.
bool TuMinspect::ValidateEdit() {
  if (editorMode_ != 2 || !editItem_) return true;
  const std::string text = edit1_.Text();
  std::string clean = text;
  if (editType_ == 1)
    while (!clean.empty() && !ReadsAsInteger(clean)) clean.pop_back();
  if (editType_ == 2)
    while (!clean.empty() && !ReadsAsReal(clean)) clean.pop_back();
  if (clean == text) return true;
  edit1_.SetText(clean);
  return false;
}

// Up and Down move the tree's focus from inside the editor. They count as used at the first and
// last row too, so the caret does not move there. With Ctrl held the key is left to others.
bool TuMinspect::EditKeyDown(uint16_t vk, unsigned shift) {
  if (shift & platform::ssCtrl) return false;
  if (vk != platform::VK_UP && vk != platform::VK_DOWN) return false;
  const auto rows = tree_.VisibleItems();
  const int row = tree_.RowOf(tree_.Focused());
  const int next = vk == platform::VK_UP ? row - 1 : row + 1;
  if (row >= 0 && next >= 0 && next < static_cast<int>(rows.size())) tree_.SetFocused(rows[static_cast<size_t>(next)]);
  return true;
}

bool TuMinspect::FormKeyDown(uint16_t vk, unsigned shift) {
  if (!(shift & platform::ssCtrl)) return false;
  // The virtual key codes of letters equal their capital letters. Ctrl+F opens the search dialog
  // and Ctrl+L repeats the search, by the same commands as the popup menu.
  if (vk != 'F' && vk != 'L') return false;
  MainTreePopupEvents(vk == 'F' ? 1 : 2);
  return true;
}

void TuMinspect::MainTreePopupEvents(intptr_t tag) {
  if (tag == 2) {
    SearchNext();
    return;
  }
  // The focused property's name is proposed; the search starts where the dialog says.
  const platform::TTreeNode* f = tree_.Focused();
  const bool property = f && (f->ImageIndex == imgProperty || f->ImageIndex == imgImported);
  findDialog_->SetText(property ? Column(f, colName) : std::string());
  if (findDialog_->ShowModal()) SearchByName(findDialog_->Text(), findDialog_->FromCurrent());
}

// No text means no search, and the previous one stays ready to be repeated. Otherwise the search
// starts at property 0 of the focused item's class or of the root; without a start class the class
// index is 0.
void TuMinspect::SearchByName(const std::optional<std::string>& text, bool fromCurrent) {
  if (!text) return;
  searchPos_ = 0;
  TAbstractClassTable* table = rt_.ClassTable ? rt_.ClassTable() : nullptr;
  searchStart_ = fromCurrent && tree_.Focused() ? ItemClass(tree_.Focused()) : RootClass(table);
  searchClass_ = searchStart_ ? searchStart_->ClassIndex() : 0;
  searchText_ = *text;
  FindNext();
}

void TuMinspect::SearchNext() {
  if (searchText_.empty()) return;
  // A focus on an item of another class than the search started from begins again at that class's
  // first property; otherwise the search goes on from the stored position.
  if (TAbstractKClass* c = ItemClass(tree_.Focused()); c && c != searchStart_) {
    searchStart_ = c;
    searchClass_ = c->ClassIndex();
    searchPos_ = 0;
  }
  findDialog_->CheckBox1().SetChecked(true);
  FindNext();
}

void TuMinspect::FindNext() {
  TAbstractClassTable* table = rt_.ClassTable ? rt_.ClassTable() : nullptr;
  std::string path;
  // The search moves copies. When nothing is found the stored position stays as it was, and a
  // missing class table ends the same way, with the message.
  int32_t classPos = searchClass_, propertyPos = searchPos_;
  if (table) table->FindInterfaceProperty(0, classPos, path, searchText_.c_str(), propertyPos);
  if (path.empty()) {
    platform::MessageBox(kNotFound, "", platform::MB_OK | platform::MB_ICONINFORMATION);
    return;
  }
  // "\root\sub\name": the root is the tree's first item.
  std::vector<std::string> parts;
  // "\root\sub\name" gives root, sub and name; doubled separators add no empty parts.
  for (size_t from = path[0] == '\\' ? 1 : 0; from <= path.size();) {
    const size_t slash = std::min(path.find('\\', from), path.size());
    if (slash > from) parts.push_back(path.substr(from, slash - from));
    from = slash + 1;
  }
  platform::TTreeNode* at = tree_.Items.First();
  // Starts at 1 because part 0 is the first item itself. Parts before the last must match an
  // object item, so a property with the same name is not entered; the last part may match either.
  // If a part has no match, the focus stays on the deepest item reached.
  for (size_t k = 1; at && k < parts.size(); ++k) {
    platform::TTreeNode* next = nullptr;
    for (auto& child : at->Children)
      if (SameText(Column(child.get(), colName), parts[k]) && (k + 1 == parts.size() || child->ImageIndex == imgObject)) {
        next = child.get();
        break;
      }
    if (!next) break;
    at = next;
    tree_.ScrollIntoView(at);
    tree_.SetFocused(at);
  }
  searchClass_ = classPos;
  // One past the hit, so that repeating the search does not stop at the same property: after a hit
  // at 4 it goes on from 5.
  searchPos_ = propertyPos + 1;
}

}  // namespace kv::launcher
