/*
 * Implements a tabbed page control and a scroller that moves one tall control behind two arrow
 * buttons. A sheet and its page control point at each other, and SetPageControl is where both
 * sides are joined or parted. Changes to the sheets or the active page end in PagesChanged, which
 * rebuilds the tab bar and lays out the pages; a user's choice comes back from the bar through
 * TabChosen and SelectPage. The scroller keeps a pixel offset, places its control at minus that
 * offset and shows an arrow wherever there is more to scroll to.
 */
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/page_control.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

// Tab sheets

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetCaption(const std::string& value) {
  caption_ = value;
  if (pages_) pages_->PagesChanged();
}

void TTabSheet::SetTabVisible(bool value) {
  tabVisible_ = value;
  if (pages_) pages_->PagesChanged();
}

void TTabSheet::SetEnabled(bool value) {
  enabled_ = value;
  if (pages_) pages_->PagesChanged();
}

void TTabSheet::Resize() {
  if (ClientControl) ClientControl->SetBounds(0, 0, Width(), Height());
}

// Leaves the old control before joining the new one. Without the early return, setting the same
// control again would move the sheet to the end and could lose its active state.
void TTabSheet::SetPageControl(TPageControl* pages) {
  if (pages_ == pages) return;
  if (pages_) pages_->Remove(*this);
  pages_ = pages;
  if (pages_) pages_->Insert(*this);
}

// Page control

struct TPageControl::Bar : QTabBar {
  explicit Bar(TPageControl* owner) : owner_(owner) {
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);
    // Rebuilding the tabs also makes the bar emit currentChanged. filling_ masks those signals,
    // which would otherwise pass for a user's choice and switch the active page.
    QObject::connect(this, &QTabBar::currentChanged, this, [this](int tab) {
      if (!owner_->filling_) owner_->TabChosen(tab);
    });
  }
  TPageControl* owner_;
};

TPageControl::TPageControl() {
  EnsureApplication();
  SetColor(clBtnFace);
  bar_ = std::make_unique<Bar>(this);
  bar_->setParent(ToQt(NativeWindow()));
  bar_->setFont(MakeQtFont(Font()));
  bar_->show();
}

TPageControl::~TPageControl() {
  // Walks a copy, since each SetPageControl(nullptr) erases the sheet from pages_ through Remove.
  // The sheets are detached, not deleted.
  for (TTabSheet* p : std::vector<TTabSheet*>(pages_)) p->SetPageControl(nullptr);
}

TTabSheet* TPageControl::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

// The page goes last and active_ stays as it is, so a new page remains hidden until it is
// selected.
void TPageControl::Insert(TTabSheet& page) {
  pages_.push_back(&page);
  page.SetParentWindow(NativeWindow());
  PagesChanged();
}

void TPageControl::Remove(TTabSheet& page) {
  const auto it = std::find(pages_.begin(), pages_.end(), &page);
  if (it == pages_.end()) return;
  const int index = static_cast<int>(it - pages_.begin());
  pages_.erase(it);
  page.SetParentWindow(nullptr);
  // Removing the active page leaves none active; removing an earlier one shifts the index, so with
  // page 3 active, removing page 1 makes it 2.
  if (active_ == index) active_ = -1;
  if (active_ > index) --active_;
  PagesChanged();
}

// For use from code: an index out of range means no active page, a disabled page is accepted, and
// OnPageChange is not called.
void TPageControl::SetActivePageIndex(int index) {
  active_ = index >= 0 && index < PageCount() ? index : -1;
  PagesChanged();
}

// The user's way to a page: refuses disabled pages and the current one, and calls OnPageChange
// once the new page is in place.
void TPageControl::SelectPage(int index) {
  if (index < 0 || index >= PageCount() || index == active_ || !pages_[static_cast<size_t>(index)]->Enabled()) return;
  SetActivePageIndex(index);
  if (OnPageChange) OnPageChange();
}

void TPageControl::TabChosen(int tab) {
  // Tab numbers skip pages without a visible tab: with page 1 of three hidden, tabPages_ is {0, 2}
  // and tab 1 selects page 2.
  if (tab >= 0 && tab < static_cast<int>(tabPages_.size())) SelectPage(tabPages_[static_cast<size_t>(tab)]);
  // A refused choice leaves the tab of the page that stays.
  if (TabIndex() != bar_->currentIndex()) PagesChanged();
}

void TPageControl::PagesChanged() {
  filling_ = true;
  while (bar_->count() > 0) bar_->removeTab(bar_->count() - 1);
  tabPages_.clear();
  // Stays -1 when no page is active or the active one has its tab hidden.
  int activeTab = -1;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (!pages_[i]->TabVisible()) continue;
    // The count before addTab is the number the new tab will get.
    if (static_cast<int>(i) == active_) activeTab = bar_->count();
    const int tab = bar_->addTab(QString::fromStdString(ToUtf8(pages_[i]->Caption())));
    bar_->setTabEnabled(tab, pages_[i]->Enabled());
    tabPages_.push_back(static_cast<int>(i));
  }
  bar_->setCurrentIndex(activeTab);
  filling_ = false;
  const QSize hint = bar_->sizeHint();
  // Must come before DisplayRect, which reads the bar's height. Without tabs the height is 0 and
  // the pages gain that room.
  bar_->setGeometry(0, 0, std::min(Width(), hint.width()), bar_->count() ? hint.height() : 0);
  const TRect r = DisplayRect();
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->SetBounds(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    // Depends on active_ alone, so an active page shows even when its tab is hidden.
    pages_[i]->SetVisible(static_cast<int>(i) == active_);
  }
  Invalidate();
}

int TPageControl::TabCount() const { return bar_->count(); }

std::string TPageControl::TabCaption(int tab) const { return FromUtf8(bar_->tabText(tab).toStdString()); }

int TPageControl::TabIndex() const {
  const auto it = std::find(tabPages_.begin(), tabPages_.end(), active_);
  return active_ < 0 || it == tabPages_.end() ? -1 : static_cast<int>(it - tabPages_.begin());
}

TRect TPageControl::TabRect(int tab) const {
  const QRect r = bar_->tabRect(tab);
  // Right and bottom lie one past the last pixel, whereas QRect::right() would give the last pixel
  // itself.
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

TRect TPageControl::DisplayRect() const {
  const int top = bar_->count() ? bar_->height() : 0;
  // Leaves two pixels for the frame: 200 by 100 with a 24 pixel bar gives 2, 26, 198, 98. The
  // lower limits keep a tiny control from yielding an inverted rectangle.
  return TRect{2, top + 2, std::max(2, Width() - 2), std::max(top + 2, Height() - 2)};
}

void TPageControl::ClickTab(int tab) {
  if (tab < 0 || tab >= TabCount()) return;
  SendLeftClick(bar_.get(), bar_->tabRect(tab).center());
}

void TPageControl::Paint() {
  // An image without area is null and cannot be painted on.
  if (Width() <= 0 || Height() <= 0) return;
  // The page frame as the window system's style draws it under a row of tabs.
  QImage frame(Width(), Height(), QImage::Format_RGB32);
  frame.fill(QColor::fromRgb(ToQtPixel(ColorToRGB(Color()))));
  QStyleOptionTabWidgetFrame option;
  option.initFrom(bar_.get());
  const int top = bar_->count() ? bar_->height() : 0;
  option.rect = QRect(0, top, Width(), Height() - top);
  option.shape = QTabBar::RoundedNorth;
  option.tabBarSize = bar_->size();
  option.lineWidth = 2;
  QPainter painter(&frame);
  bar_->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, bar_.get());
  // The painter has to let go of the image before its pixels are used.
  painter.end();
  Canvas().Draw(0, 0, BitmapOfImage(frame));
}

void TPageControl::Resize() { PagesChanged(); }

TBitmap TPageControl::Picture() {
  Repaint();
  return GrabWidget(ToQt(NativeWindow()));
}

// Page scroller

struct TPageScroller::Arrows {
  explicit Arrows(TPageScroller* owner) {
    for (QToolButton* b : {&back, &forward}) {
      // Holding an arrow down repeats the click, and so the scrolling.
      b->setAutoRepeat(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setAutoRaise(true);
      b->hide();
    }
    back.setArrowType(Qt::UpArrow);
    forward.setArrowType(Qt::DownArrow);
    QObject::connect(&back, &QToolButton::clicked, &back, [owner] { owner->ScrollBy(false); });
    QObject::connect(&forward, &QToolButton::clicked, &forward, [owner] { owner->ScrollBy(true); });
  }
  QToolButton back, forward;
};

TPageScroller::TPageScroller() {
  EnsureApplication();
  arrows_ = std::make_unique<Arrows>(this);
  for (QToolButton* b : {&arrows_->back, &arrows_->forward}) b->setParent(ToQt(NativeWindow()));
}

TPageScroller::~TPageScroller() = default;

void TPageScroller::SetButtonSize(int value) {
  // Also the distance of one scroll step, see ScrollBy.
  buttonSize_ = std::max(0, value);
  Arrange();
}

void TPageScroller::SetControl(TCanvasControl* control) {
  control_ = control;
  position_ = 0;
  Resize();
}

bool TPageScroller::BackArrowVisible() const { return control_ && position_ > 0; }

bool TPageScroller::ForwardArrowVisible() const { return control_ && position_ < control_->Height() - Height(); }

void TPageScroller::SetPosition(int value) {
  const int range = control_ ? std::max(0, control_->Height() - Height()) : 0;
  // A control shorter than the scroller gives range 0 and stays at the top. A control of 500 in a
  // scroller of 200 can move by 300, and at 300 the forward arrow goes away.
  position_ = std::clamp(value, 0, range);
  if (control_) control_->SetBounds(control_->Left(), -position_, control_->Width(), control_->Height());
  Arrange();
}

void TPageScroller::Resize() {
  if (control_) control_->SetBounds(control_->Left(), control_->Top(), Width(), control_->Height());
  // Limits the old position to the new range: growing from 200 to 300 high over a control of 500
  // pulls position 300 back to 200.
  SetPosition(position_);
}

void TPageScroller::Arrange() {
  arrows_->back.setGeometry(0, 0, Width(), buttonSize_);
  arrows_->forward.setGeometry(0, std::max(0, Height() - buttonSize_), Width(), buttonSize_);
  arrows_->back.setVisible(BackArrowVisible());
  arrows_->forward.setVisible(ForwardArrowVisible());
  // The arrows stand over the scrolled control.
  arrows_->back.raise();
  arrows_->forward.raise();
}

void TPageScroller::ScrollBy(bool forward) {
  int delta = forward ? buttonSize_ : -buttonSize_;
  // Told of the full step before the control moves; SetPosition may then cut it short at either
  // end.
  if (OnScroll) OnScroll(*this, delta);
  SetPosition(position_ + delta);
}

void TPageScroller::ClickArrow(bool forward) {
  QToolButton& b = forward ? arrows_->forward : arrows_->back;
  // Asks whether the button is hidden within its parent, so it also works while the scroller
  // itself is not on screen.
  if (b.isVisibleTo(b.parentWidget())) SendLeftClick(&b, b.rect().center());
}

}  // namespace kv::platform
