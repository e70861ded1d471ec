#pragma once
// A main window with docking: a client area in the middle, dock areas on its left, right and
// bottom whose windows stack as tabs (a page control per side) and float as windows of their
// own, tool-bar areas above and below the client (bars in bands, a break starting a new row),
// and a status bar of fixed panels. The window's layout (docks, tool bars, sizes) is one state
// blob the window saves and restores. The close box only asks: CloseQuery decides.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::platform {

// Sides of the window; a dock or tool bar names the sides it may go to as a set of them.
enum TDockSide : unsigned { dsNone = 0, dsLeft = 1, dsRight = 2, dsTop = 4, dsBottom = 8 };

class TMainWindow {
 public:
  struct TEvents {
    std::function<void(bool& canClose)> CloseQuery;
    std::function<void()> Close;
  };

  TMainWindow();
  ~TMainWindow();
  TMainWindow(const TMainWindow&) = delete;
  TMainWindow& operator=(const TMainWindow&) = delete;

  TEvents Events;

  void SetCaption(std::string_view ansi);
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  bool Maximized() const;
  // The active window of the screen (with none active and no modal window open, the main
  // window counts as it).
  bool Active() const;
  // A message's target window (TMsg::Hwnd) is this window or lies on it.
  bool OwnsWindow(std::uintptr_t hwnd) const;
  // The keyboard focus is on the tabs of a dock area (its page control).
  bool DockTabsFocused() const;
  // The keyboard focus to the tabs of the first dock area that shows some; false when none does.
  bool FocusDockTabs();
  void Show();
  void Hide();
  bool Visible() const;
  // CloseQuery, then Close and hiding; false when the window stays. As the application's
  // main window its closing ends the application.
  bool Close();
  // The user's close box.
  void CloseBox();
  void SetApplicationMain(bool value) { applicationMain_ = value; }
  // A key as the window system delivers it to the window's focus.
  void SendKey(std::uint16_t vk, unsigned shift, char ansi);
  // The same key as the window system hands it to the window first, so that the
  // application's message handlers see it before the focus does.
  void SendWindowKey(std::uint16_t vk, unsigned shift, char ansi);
  // The window as it shows, docked windows, tool bars and status bar included.
  TBitmap Picture() const;

  // The client area, parent window of the controls in the middle.
  TNativeWindow* Client();
  int ClientWidth() const;
  int ClientHeight() const;
  // Called after the client area changed its size.
  std::function<void()> OnClientResize;
  // Called after a dock window was hidden, by its close button or SetDockVisible(false); not
  // when another dock of its tab group comes to the front.
  std::function<void(int dock)> OnDockHidden;
  // Called after a hidden dock window was shown again (its menu or SetDockVisible(true)).
  std::function<void(int dock)> OnDockShown;
  // Called after a dock window's content area changed its size.
  std::function<void(int dock)> OnDockResized;

  // A dockable window, known by its name in the state blob; `allowed` is a set of TDockSide.
  // Its content is a window for controls. Returns its number.
  int AddDock(std::string_view name, std::string_view caption, unsigned allowed, TDockSide side);
  TNativeWindow* DockContent(int dock);
  // dsNone floats it.
  void SetDockSide(int dock, TDockSide side);
  TDockSide DockSide(int dock) const;  // dsNone while floating
  bool DockAllowed(int dock, TDockSide side) const;
  void SetDockVisible(int dock, bool value);
  bool DockVisible(int dock) const;
  bool DockFloating(int dock) const;
  // Stacks `dock` as a tab onto `onto` (same side).
  void TabifyDock(int onto, int dock);
  // Brings the dock's tab to the front.
  void RaiseDock(int dock);
  // The caption of the tab in front on a side (empty when none shows there).
  std::string FrontDockCaption(TDockSide side) const;
  // The width of the left or right side, the height of the bottom one.
  void ResizeDockSide(TDockSide side, int size);
  int DockContentWidth(int dock) const;
  int DockContentHeight(int dock) const;
  // Left and top of the dock's window: on the screen while it floats, else in the main window.
  void DockPosition(int dock, int& left, int& top) const;
  void FloatDock(int dock, int left, int top, int width, int height);

  // A tool bar in the top or bottom area (a new row when `breakBefore`); its content window
  // holds the bar's control, as large as SetToolBarSize says.
  int AddToolBar(std::string_view name, std::string_view caption, unsigned allowed, TDockSide side, bool breakBefore);
  TNativeWindow* ToolBarContent(int bar);
  void SetToolBarSize(int bar, int width, int height);
  void SetToolBarVisible(int bar, bool value);
  bool ToolBarVisible(int bar) const;
  TDockSide ToolBarSide(int bar) const;  // dsNone while floating
  void FloatToolBar(int bar, int left, int top);
  // Left, top and width of the bar's window (its own floating window's, else the bar's).
  void ToolBarPlace(int bar, int& left, int& top, int& width) const;
  // The bar's position among the bars of its area, and whether it starts a row; -1 floating.
  int ToolBarBand(int bar, bool* startsRow = nullptr) const;
  int ToolBarCount() const;
  std::string ToolBarName(int bar) const;

  // The layout as one blob, and back; false when the blob is not one (nothing changes then).
  std::string SaveState() const;
  bool RestoreState(std::string_view state);

  // Panels of the given widths, the last one taking the rest.
  void SetStatusPanels(const std::vector<int>& widths);
  void SetStatusText(int panel, std::string_view ansi);
  std::string StatusText(int panel) const;

  struct Window;

 private:
  std::unique_ptr<Window> window_;
  bool applicationMain_ = false;
};

}  // namespace kv::platform
