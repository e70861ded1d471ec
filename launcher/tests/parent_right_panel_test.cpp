/*
 * Checks how TParentRightPanel turns two structures into tool pages with button bars on a page
 * control, and how page and button events travel back to the program. Program writes the root
 * properties and both structures, Panel makes a fresh builder, and Build reads the pages, gives
 * buttons to pages by tag and then lays them out. Elements and ActivPages count from 1, page and
 * button indexes from 0. Some tests change fields or properties between Program and Build to reach
 * the failing cases, and read the outcome from the recorded message boxes.
 */
#include "launcher/parent_right_panel.h"

#include <gtest/gtest.h>

#include "launcher/tests/fake_structs.h"
#include "platform/message_box.h"
#include "runtime/model/class_model.h"

namespace kv::launcher {
namespace {

// The buttons have no property of their own: the builder looks for them in the structure numbered
// one above the pages, so kButtons must stay kPages + 1.
constexpr int32_t kPages = 7, kButtons = 8, kPagesMessage = 3;

// A program with `pages` tool pages (Tag 10, 20, ...) and the page buttons given as
// (ParentTag, Tag) pairs; each page declares the buttons that name it.
struct RightPanel : ::testing::Test {
  void SetUp() override {
    root = new TKClass(nullptr, &table);
    table.Add(root);
    root->SetChangeCallback([](void* self, const char* name) { static_cast<RightPanel*>(self)->changed.emplace_back(name); },
                            this);
    form.MessageStruct = kPagesMessage;
    for (const char* f : {"Action", "Owner", "Tag"}) s.ints[{kPagesMessage, 1, f, 1}] = 0;
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    BusyCount() = 0;
    pageControl.SetBounds(0, 0, 200, 300);
  }
  void TearDown() override {
    // The panel is destroyed first, while the root object it was built from still exists.
    panel.reset();
    platform::SetMessageBoxResponder(boxes);
    table.DestroyAll();
  }
  void Program(int pages, std::vector<std::pair<int, int>> buttons, int active = 1) {
    root->SetInteger(root->AddProperty("TopPages", 1), pages);
    root->SetInteger(root->AddProperty("NumPages", 1), kPages);
    root->SetInteger(root->AddProperty("ActivPages", 1), active);
    for (int e = 1; e <= pages; ++e) {
      s.strs[{kPages, e, "Caption", 1}] = "Page " + std::to_string(e);
      s.strs[{kPages, e, "Hint", 1}] = "";
      s.strs[{kPages, e, "Handler", 1}] = "OnPage";
      for (const char* f : {"Enabled", "Visible"}) s.ints[{kPages, e, f, 1}] = 1;
      s.ints[{kPages, e, "Tag", 1}] = 10 * e;
      int top = 0;
      // Counts the buttons whose parent tag is this page's tag: with {30, 1}, {10, 2}, {30, 3}
      // page 3 gets 2.
      for (auto [parent, tag] : buttons) top += parent == 10 * e;
      s.ints[{kPages, e, "TopButton", 1}] = top;
    }
    s.ints[{kButtons, 0, "ParentTag", 1}] = 0;  // the button structure exists, empty or not
    for (size_t i = 0; i < buttons.size(); ++i) {
      const int e = static_cast<int>(i) + 1;
      s.strs[{kButtons, e, "Image", 1}] = "";
      s.strs[{kButtons, e, "Caption", 1}] = "";
      s.strs[{kButtons, e, "Hint", 1}] = "";
      s.strs[{kButtons, e, "Handler", 1}] = "OnButton";
      for (const char* f : {"Down", "Grouped", "Style", "Action"}) s.ints[{kButtons, e, f, 1}] = 0;
      for (const char* f : {"Enabled", "Visible"}) s.ints[{kButtons, e, f, 1}] = 1;
      s.ints[{kButtons, e, "ParentTag", 1}] = buttons[i].first;
      s.ints[{kButtons, e, "Tag", 1}] = buttons[i].second;
    }
  }
  TParentRightPanel& Panel() {
    // The new panel is constructed before the assignment destroys the old one, so for a moment
    // both refer to the same page control. A reference from an earlier call is dead afterwards.
    panel = std::make_unique<TParentRightPanel>(form, access, [this](std::string_view r) { routines.emplace_back(r); },
                                                pageControl);
    return *panel;
  }

  FakeStructs s;
  TStructAccess access{s.Fields()};
  StubForm form;
  TClassTable table;
  TKClass* root = nullptr;
  TPageControl pageControl;
  std::unique_ptr<TParentRightPanel> panel;
  std::vector<std::string> routines, shown, changed;
  platform::MessageBoxResponder boxes;
};

TEST_F(RightPanel, PageButtonsGoToThePageTheirParentTagNames) {
  Program(3, {{30, 1}, {10, 2}, {30, 3}, {20, 4}});
  TParentRightPanel& p = Panel();
  ASSERT_TRUE(p.Build(root));
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(p.PageCount(), 3);
  EXPECT_EQ(pageControl.PageCount(), 3);
  ASSERT_EQ(pageControl.TabCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pageControl.TabCaption(i), "Page " + std::to_string(i + 1));
  EXPECT_EQ(p.Page(2)->TopButton, 2);
  ASSERT_EQ(p.ButtonCount(), 4);
  auto tags = [&](int page) {
    std::vector<intptr_t> out;
    for (const cad::TKtToolButton& b : p.PageBar(page)->Buttons) out.push_back(b.Tag);
    return out;
  };
  EXPECT_EQ(tags(0), std::vector<intptr_t>{2});
  EXPECT_EQ(tags(1), std::vector<intptr_t>{4});
  // Within a page the buttons keep the order of their elements.
  EXPECT_EQ(tags(2), (std::vector<intptr_t>{1, 3}));
  EXPECT_EQ(p.PageBar(2)->Images(), p.ButtonImages());
  EXPECT_EQ(p.PageBar(2)->ButtonWidth, 32);
  EXPECT_EQ(p.IndexOfPageTag(20), 1);
  EXPECT_EQ(p.IndexOfButtonTag(3), 2);
  EXPECT_EQ(p.IndexOfButtonTag(99), -1);
  // A page button's click reaches the program as owner 4.
  p.PageBar(2)->Buttons[1].OnClick();
  EXPECT_EQ(routines, std::vector<std::string>{"OnButton"});
  EXPECT_EQ((s.ints[{kPagesMessage, 1, "Owner", 1}]), ownPageButton);
  EXPECT_EQ((s.ints[{kPagesMessage, 1, "Tag", 1}]), 3);
}

TEST_F(RightPanel, AParentTagNamingNoPageStopsTheBuildBeforeTheLayout) {
  Program(2, {{10, 1}, {40, 2}});
  // Program counted one button for page 1 and none for page 2, as no page has tag 40. Raising the
  // count to 2 makes the pages declare both buttons.
  s.ints[{kPages, 1, "TopButton", 1}] = 2;
  TParentRightPanel& p = Panel();
  EXPECT_FALSE(p.Build(root));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(" Tag 40"), std::string::npos);
  // The pages were read, but the page control is still empty and the bars are not made: the check
  // comes between reading and layout.
  EXPECT_EQ(p.PageCount(), 2);
  EXPECT_EQ(pageControl.PageCount(), 0);
  EXPECT_EQ(p.PageBar(0), nullptr);
}

TEST_F(RightPanel, MissingStructuresAreNamed) {
  Program(1, {});
  s.ints.erase({kButtons, 0, "ParentTag", 1});
  EXPECT_FALSE(Panel().Build(root));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("NumPages+1 8"), std::string::npos);
  shown.clear();
  root->SetIntegerByName("NumPages", 17);
  EXPECT_FALSE(Panel().Build(root));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("NumPages 17"), std::string::npos);
}

TEST_F(RightPanel, TheActivePageFromActivPages) {
  // ActivPages counts from 1, so 3 shows page index 2. A value of 0 or one above the page count,
  // such as 6 of 5, shows the first page.
  const struct {
    int pages, active, shownPage;
  } cases[] = {{5, 0, 0}, {5, 1, 0}, {5, 6, 0}, {5, 3, 2}, {5, 5, 4}, {1, 2, 0}};
  Program(5, {});
  for (const auto& c : cases) {
    root->SetIntegerByName("TopPages", c.pages);
    root->SetIntegerByName("ActivPages", c.active);
    // The property writes above are the test's own; clearing here leaves only what Build would
    // report.
    changed.clear();
    ASSERT_TRUE(Panel().Build(root));
    ASSERT_EQ(pageControl.PageCount(), c.pages);
    EXPECT_EQ(pageControl.ActivePageIndex(), c.shownPage) << c.active << " of " << c.pages;
    EXPECT_TRUE(pageControl.Page(c.shownPage)->Visible());
    EXPECT_TRUE(changed.empty());
  }
}

TEST_F(RightPanel, ChoosingAPageWritesActivPagesWithNotificationAndSendsAChange) {
  Program(3, {});
  TParentRightPanel& p = Panel();
  ASSERT_TRUE(p.Build(root));
  changed.clear();
  pageControl.OnPageChange = [&] { p.PageChange(); };
  // The stored caption is emptied so that finding Page 2 there later can come only from the page
  // saving itself.
  s.strs[{kPages, 2, "Caption", 1}] = "";
  // A click on the second tab of the window system's tab bar.
  pageControl.SetBounds(0, 0, 300, 150);
  pageControl.ClickTab(1);
  EXPECT_EQ(pageControl.ActivePageIndex(), 1);
  EXPECT_EQ(root->GetIntegerByName("ActivPages", -1), 2);
  EXPECT_EQ(changed, std::vector<std::string>{"ActivPages"});
  EXPECT_EQ(p.ActivePage(), 2);
  EXPECT_EQ(routines, std::vector<std::string>{"OnPage"});
  EXPECT_EQ((s.ints[{kPagesMessage, 1, "Action", 1}]), actChange);
  EXPECT_EQ((s.ints[{kPagesMessage, 1, "Owner", 1}]), ownToolPage);
  EXPECT_EQ((s.ints[{kPagesMessage, 1, "Tag", 1}]), 20);
  // The page wrote itself back first.
  EXPECT_EQ((s.strs[{kPages, 2, "Caption", 1}]), "Page 2");
  // The tab shows the page as a click would.
  pageControl.SelectPage(2);
  EXPECT_EQ(pageControl.TabIndex(), 2);
}

TEST_F(RightPanel, ThePageLoadsAndSavesItsFields) {
  Program(2, {});
  s.ints[{kPages, 2, "Visible", 1}] = 0;
  s.strs[{kPages, 2, "Hint", 1}] = "Second";
  TParentRightPanel& p = Panel();
  ASSERT_TRUE(p.Build(root));
  TKX_Pages_TabSheet& page = *p.Page(1);
  EXPECT_FALSE(page.TabVisible());
  // A hidden page keeps its index but has no tab, so tab and page indexes can differ.
  ASSERT_EQ(pageControl.TabCount(), 1);
  EXPECT_EQ(pageControl.TabCaption(0), "Page 1");
  EXPECT_EQ(page.Hint(), "Second");
  EXPECT_TRUE(page.ShowHint());
  EXPECT_EQ(page.xGetNumEl(), 2);
  page.SetCaption("Renamed");
  ASSERT_TRUE(page.SaveToStructure());
  EXPECT_EQ((s.strs[{kPages, 2, "Caption", 1}]), "Renamed");
  // A missing field stops the load there.
  s.ints.erase({kPages, 1, "Tag", 1});
  EXPECT_FALSE(p.Page(0)->LoadFromStructure());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Tag"), std::string::npos);
}

TEST_F(RightPanel, ScrollingMovesInStepsEndingOnMultiplesOf35) {
  // delta goes in as 16 or -16 and comes out as the distance to move. From 40, forward 30 reaches
  // 70 and back 5 reaches 35; from 70 the full 35 is used either way. At position 0 the result is
  // 19 for both directions.
  const struct {
    int position;
    bool forward;
    int delta;
  } cases[] = {{70, true, 35}, {40, true, 30}, {0, true, 19}, {0, false, 19}, {40, false, -5}, {70, false, -35}};
  TPageScroller s;
  platform::TCanvasControl tall;
  tall.SetBounds(0, 0, 50, 1000);
  s.SetBounds(0, 0, 50, 100);
  s.SetControl(&tall);
  for (const auto& c : cases) {
    s.SetPosition(c.position);
    int delta = c.forward ? 16 : -16;
    TParentRightPanel::PageScrollerScroll(s, delta);
    EXPECT_EQ(delta, c.delta) << c.position << (c.forward ? " forward" : " back");
  }
  s.OnScroll = TParentRightPanel::PageScrollerScroll;
  s.SetPosition(0);
  s.ScrollBy(true);
  s.ScrollBy(true);
  // Two steps from 0: 19 first, then 16 more to reach 35. The control moves up by the same amount.
  EXPECT_EQ(s.Position(), 35);
  EXPECT_EQ(tall.Top(), -35);
}

TEST_F(RightPanel, ARebuildRetiresTheOldPagesAndButtons) {
  Program(2, {{10, 1}, {20, 2}});
  TParentRightPanel& p = Panel();
  ASSERT_TRUE(p.Build(root));
  TKX_Pages_TabSheet* old = p.Page(0);
  // old stays a valid pointer because a rebuild retires the former pages and does not destroy
  // them.
  p.Rebuild(root);
  p.Rebuild(root);
  // Two rebuilds retire four pages and four buttons, so the 2 counts rebuilds, not objects.
  EXPECT_EQ(p.RetiredCount(), 2u);
  EXPECT_NE(p.Page(0), old);
  EXPECT_FALSE(old->Visible());
  EXPECT_EQ(old->PageControl(), nullptr);
  EXPECT_EQ(old->xGetNumEl(), -1);
  EXPECT_EQ(pageControl.PageCount(), 2);
  EXPECT_EQ(p.ButtonCount(), 2);
}

}  // namespace
}  // namespace kv::launcher
