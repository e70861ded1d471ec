/*
 * Builds the tool pages in two passes over the program's structures. The reading pass makes the
 * pages, their bars and their buttons; the layout pass then gives each page its windows, nested as
 * page, scroller, panel and bar, and selects the active page. A failed read stops the build before
 * any layout. Buttons find their page by tag and their bar by address, and a rebuild moves the
 * whole old set aside alive before it reads again. The active page is counted from 1 here but from
 * 0 in the page control.
 */
#include "launcher/parent_right_panel.h"

#include <algorithm>

#include "graphics/gradient_painters.h"
#include "launcher/root_class.h"
#include "platform/colors.h"

namespace kv::launcher {

namespace {

constexpr char kPagesSection[] = "Pages";
constexpr platform::TColor kThemedFace = 0xF7F7F7;

// "Ссылка на неопределенную страницу Tag "
constexpr char kNoPage[] =
    "\xD1\xF1\xFB\xEB\xEA\xE0 \xED\xE0 \xED\xE5\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xED\xF3\xFE "
    "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xF3 Tag ";

platform::TColor PageFace() {
  return platform::ThemesEnabled() ? kThemedFace : ColorScale(platform::clBtnFace, 1.1);
}

}  // namespace

TParentRightPanel::TParentRightPanel(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod,
                                     TPageControl& pages)
    : TParentToolButton(form, access, std::move(eventMethod)), pageControl_(pages), images_(NewImageList()) {}

// Members then go in reverse order of declaration, so the buttons are destroyed before the bars
// they refer to.
TParentRightPanel::~TParentRightPanel() {
  // Pages leave the page control before their bars and panels go.
  for (TPageView& v : pages_) v.page->SetPageControl(nullptr);
  for (TRetired& r : retired_)
    for (TPageView& v : r.views) v.page->SetPageControl(nullptr);
}

// The 28-pixel images sit inside the 32-pixel buttons that LayoutPage sets.
std::unique_ptr<platform::TImageList> TParentRightPanel::NewImageList() {
  return std::make_unique<platform::TImageList>(28, 28);
}

// Only appends to pages_ and buttons_, so a second read needs them emptied first, as Rebuild does.
// False may leave both partly filled.
bool TParentRightPanel::ReadPages(TAbstractKClass* root) {
  const TRootPropertyLookup lookup = RootPropertyLookup(root);
  int32_t count = 0;
  if (!ReadRootProperty(lookup, "TopPages", "", count)) return false;
  if (!ReadRootProperty(lookup, "NumPages", "NPages", struct_)) return false;
  if (!ReadRootProperty(lookup, "ActivPages", "", active_)) return false;
  if (!access_.StructExists(struct_)) {
    ReportMissingStruct("NumPages", struct_);
    return false;
  }
  int32_t buttonCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    TPageView v;
    v.page = std::make_unique<TKX_Pages_TabSheet>(this);
    v.bar = std::make_unique<cad::TKtToolBar>();
    // The page enters pages_ before it loads, so that IndexOfPage can already find it during the
    // load.
    pages_.push_back(std::move(v));
    pages_.back().page->LoadFromStructure();
    // A negative TopButton counts as none: pages with 3, -1 and 2 buttons make 5, and elements 1
    // to 5 of the button structure are read.
    buttonCount += std::max(0, pages_.back().page->TopButton);
  }
  // Checked even when no page has buttons, so the structure after NumPages must exist in every
  // case.
  if (!access_.StructExists(struct_ + 1)) {
    ReportMissingStruct("NumPages+1", struct_ + 1);
    return false;
  }
  for (int32_t e = 1; e <= buttonCount; ++e) {
    bool ok = true;
    const int32_t parentTag = access_.ReadIntField(struct_ + 1, e, "Pages.ToolButton", 1, ok, "ParentTag");
    if (!ok) return false;
    // Buttons of one page need not stand together in the structure. If two pages share a tag, the
    // first one takes the buttons.
    const int32_t page = IndexOfPageTag(parentTag);
    if (page < 0) {
      ShowBuilderError(kNoPage + std::to_string(parentTag));
      return false;
    }
    // The reference outlasts growth of pages_, because the bar is held by pointer. The button
    // itself is known by its index in the bar, which further additions do not change.
    cad::TKtToolBar& bar = *pages_[static_cast<size_t>(page)].bar;
    bar.Buttons.emplace_back();
    buttons_.push_back({parentTag, std::make_unique<TKX_ToolButton>(TToolButtonKind::Pages, bar,
                                                                     bar.Buttons.size() - 1, this)});
    buttons_.back().Button->LoadFromStructure();
  }
  return true;
}

// Keeps the root for PageChange, which writes the active page back to it. Exceptions from reading
// are reported here with their text, those from layout in LayoutPages.
bool TParentRightPanel::Build(TAbstractKClass* root) {
  root_ = root;
  try {
    if (!ReadPages(root)) return false;
  } catch (const std::exception& e) {
    ReportStructuresError(kPagesSection, e.what());
    return false;
  }
  return LayoutPages();
}

void TParentRightPanel::LayoutPage(size_t i) {
  TPageView& v = pages_[i];
  // The page joins the control first, as its native window and size are used for the scroller
  // below.
  v.page->SetPageControl(&pageControl_);
  v.scroller = std::make_unique<TPageScroller>();
  v.panel = std::make_unique<TKtPanel>();
  TPageScroller& s = *v.scroller;
  s.SetParentWindow(v.page->NativeWindow());
  v.page->ClientControl = &s;
  s.SetAlign(platform::alClient);
  s.SetBounds(0, 0, v.page->Width(), v.page->Height());
  s.AutoScroll = false;
  s.SetButtonSize(16);
  s.OnScroll = PageScrollerScroll;
  s.SetColor(PageFace());
  if (!platform::ThemesEnabled()) {
    s.Margins() = {2, 0, 1, 0};
    s.SetAlignWithMargins(true);
  }
  TKtPanel& p = *v.panel;
  p.SetParentWindow(s.NativeWindow());
  p.SetAutoSize(false);
  p.SetBounds(0, 0, s.Width(), s.Height());
  p.SetBevelInner(bvNone);
  p.SetBevelOuter(bvNone);
  p.SetGradStyle(gdVertical);
  p.SetGradient(true);
  p.SetStartColor(ColorScale(platform::clBtnHighlight, 0.95));
  p.SetEndColor(ColorScale(platform::clBtnFace, 0.92));
  p.SetColor(PageFace());
  cad::TKtToolBar& bar = *v.bar;
  bar.SetParentWindow(p.NativeWindow());
  bar.Margins() = {2, 2, 0, 0};
  bar.SetBounds(2, 2, std::max(0, p.Width() - 2), std::max(0, p.Height() - 2));
  bar.SetAutoSize(true);
  bar.SetImages(images_.get());
  bar.Flat = true;
  bar.ButtonWidth = bar.ButtonHeight = 32;
  bar.Indent = 0;
  bar.Wrapable = false;
  bar.SetShowHint(true);
  bar.SetTag(static_cast<intptr_t>(i));
  std::vector<TKX_ToolButton*> group;
  // Buttons lie in structure order, not by page, so the bar's address picks out those of this
  // page.
  for (TPageButton& b : buttons_)
    if (&b.Button->Bar() == &bar) group.push_back(b.Button.get());
  // Each handler holds its own copy of the group as plain pointers. They stay valid after a
  // rebuild because the retired buttons are kept.
  for (TKX_ToolButton* b : group) b->Button().OnClick = [this, b, group] { ToolButtonClick(*this, *b, group); };
  // Must come before the loop below, which reads the bounds of the buttons.
  bar.LayoutButtons();
  // The bar is as wide as its buttons, the panel as tall as the bar; the scroller moves over it.
  int right = 0;
  for (const cad::TKtToolButton& b : bar.Buttons)
    if (b.Visible) right = std::max(right, b.Bounds.right);
  bar.SetBounds(2, 2, right, bar.Height());
  p.SetAutoSize(true);
  // With the last visible button ending at 96, the bar is 96 wide from left 2, so the panel is at
  // least 98 wide. It is never lower than the scroller.
  p.SetBounds(0, 0, std::max(p.Width(), bar.Left() + bar.Width()), std::max(s.Height(), bar.Top() + bar.Height()));
  s.SetControl(&p);
}

bool TParentRightPanel::LayoutPages() {
  try {
    for (size_t i = 0; i < pages_.size(); ++i) LayoutPage(i);
    SetActivePage(active_);
  } catch (...) {
    ReportObjectsError(kPagesSection);
    return false;
  }
  return true;
}

// Page 3 of 4 becomes index 2. For the first page the index passes through -1, so that choosing 0
// is a change even when that page was already active. n is stored unclamped.
void TParentRightPanel::SetActivePage(int32_t n) {
  active_ = n;
  if (n >= 2 && n <= pageControl_.PageCount()) {
    pageControl_.SetActivePageIndex(n - 1);
  } else {
    pageControl_.SetActivePageIndex(-1);
    pageControl_.SetActivePageIndex(0);
  }
}

void TParentRightPanel::PageChange() {
  // With no active page the index is -1 and 0 is stored.
  active_ = pageControl_.ActivePageIndex() + 1;
  if (root_) {
    const int32_t handle = root_->FindPropertyByPath("ActivPages");
    // A root without the ActivPages property is skipped; the page still gets its event.
    if (handle != -1) root_->SetPropertyData(handle, &active_, true);
  }
  TTabSheet* page = pageControl_.Page(pageControl_.ActivePageIndex());
  for (TPageView& v : pages_)
    if (v.page.get() == page) v.page->SendMessage(actChange, false);
}

// From 0 the step is 19. Forward from 19 it is 35 - 19 = 16, ending at 35, and from 35 a full 35.
// Back from 50 it is -15, ending at 35; back from 35 the remainder is 0, so a full -35 is taken.
void TParentRightPanel::PageScrollerScroll(TPageScroller& sender, int& delta) {
  const int position = sender.Position();
  if (position == 0) {
    delta = 19;
  } else if (delta > 0) {
    delta = 35 - position % 35;
  } else {
    delta = -(position % 35);
    if (delta == 0) delta = -35;
  }
}

// Moving the owners leaves the pages, buttons and images at their addresses, so a handler still
// running keeps valid pointers. Each rebuild adds one set to retired_, held until this object is
// destroyed.
void TParentRightPanel::Rebuild(TAbstractKClass* root) {
  TRetired r;
  r.images = std::move(images_);
  // The old bars still point to the old list, so the new buttons get one of their own.
  images_ = NewImageList();
  for (TPageButton& b : buttons_) b.Button->Button().Visible = false;
  r.buttons = std::move(buttons_);
  buttons_.clear();
  for (TPageView& v : pages_) {
    v.page->SetPageControl(nullptr);
    v.page->SetTabVisible(false);
    v.page->SetVisible(false);
  }
  r.views = std::move(pages_);
  pages_.clear();
  retired_.push_back(std::move(r));
  Build(root);
}

int32_t TParentRightPanel::IndexOfPageTag(int32_t tag) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].page->xGetTag() == tag) return static_cast<int32_t>(i);
  return -1;
}

int32_t TParentRightPanel::IndexOfButtonTag(int32_t tag) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].Button->xGetTag() == tag) return static_cast<int32_t>(i);
  return -1;
}

TKX_Pages_TabSheet* TParentRightPanel::Page(int32_t index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)].page.get() : nullptr;
}

TKX_ToolButton* TParentRightPanel::PageButton(int32_t index) const {
  return index >= 0 && index < ButtonCount() ? buttons_[static_cast<size_t>(index)].Button.get() : nullptr;
}

// The bar exists from ReadPages on; testing the scroller holds it back until its page is laid out.
cad::TKtToolBar* TParentRightPanel::PageBar(int32_t page) const {
  return page >= 0 && page < PageCount() && pages_[static_cast<size_t>(page)].scroller
             ? pages_[static_cast<size_t>(page)].bar.get()
             : nullptr;
}

TPageScroller* TParentRightPanel::PageScroller(int32_t page) const {
  return page >= 0 && page < PageCount() ? pages_[static_cast<size_t>(page)].scroller.get() : nullptr;
}

TKtPanel* TParentRightPanel::PagePanel(int32_t page) const {
  return page >= 0 && page < PageCount() ? pages_[static_cast<size_t>(page)].panel.get() : nullptr;
}

// Compares addresses, so a retired button gives -1 even if a new one has the same tag.
int32_t TParentRightPanel::IndexOfButton(const TKX_ToolButton& button) {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].Button.get() == &button) return static_cast<int32_t>(i);
  return -1;
}

int32_t TParentRightPanel::IndexOfPage(const TKX_Pages_TabSheet& page) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].page.get() == &page) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace kv::launcher
