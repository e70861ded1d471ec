/*
 * Plugs an HTML help viewer into the platform's help system and turns the system's requests into
 * calls of one bound HtmlHelpA entry. InstallHelpViewer binds that entry first and only then
 * creates the viewer and the tester, registers the viewer and hands over a selector that refers to
 * it weakly. The display methods resolve a file on every request and do nothing when it does not
 * exist or no entry is bound. Closing the windows runs on a worker thread under a time limit, so a
 * stuck request cannot hold up the unload.
 */
#include "shell/help/help_viewer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv {

namespace {

constexpr int kTimeoutResult = 1460;  // the system's time-out error code

// Never freed: the library's unload runs after static objects may already be gone.
std::shared_ptr<TKVHelpViewer>& Viewer() {
  static auto* viewer = new std::shared_ptr<TKVHelpViewer>;
  return *viewer;
}

}  // namespace

std::string& HelpViewerName() {
  static auto* name = new std::string("HtmlHelp");
  return *name;
}

platform::THtmlHelpA& BoundHtmlHelp() {
  static platform::THtmlHelpA fn = nullptr;
  return fn;
}

// With a manager the name goes through its FileOf; without one, an empty request means the
// application's help file. A file that is not on disk comes back as the empty string, which the
// callers take as "show nothing".
std::string TKVHelpViewer::HelpFile(const std::string& requested) const {
  const std::string file = HelpManager ? HelpManager->FileOf(requested)
                                       : (requested.empty() ? platform::ApplicationHelpFile() : requested);
  return !file.empty() && platform::FileExists(file) ? file : std::string();
}

std::vector<std::string> TKVHelpViewer::GetHelpStrings(const std::string& keyword) {
  return {GetViewerName() + ": " + keyword};
}

void TKVHelpViewer::ShowTableOfContents() {
  const std::string file = HelpFile();
  if (!file.empty() && BoundHtmlHelp())
    BoundHtmlHelp()(HelpManager ? HelpManager->Handle : nullptr, file.c_str(), platform::HH_DISPLAY_TOC, 0);
}

// The keyword travels as the address of its characters, so that address is good only while the
// caller's string lives.
void TKVHelpViewer::ShowHelp(const std::string& keyword) {
  const std::string file = HelpFile();
  if (!file.empty() && BoundHtmlHelp())
    BoundHtmlHelp()(HelpManager ? HelpManager->Handle : nullptr, file.c_str(), platform::HH_DISPLAY_INDEX,
                    reinterpret_cast<uintptr_t>(keyword.c_str()));
}

void TKVHelpViewer::DisplayTopic(const std::string& topic) {
  const std::string file = HelpFile();
  if (file.empty() || !BoundHtmlHelp()) return;
  // The topic is a bare name: "intro" with "calc.chm" gives "calc.chm ::/html/intro.htm".
  const std::string target = file + " ::/html/" + topic + ".htm";
  BoundHtmlHelp()(HelpManager ? HelpManager->Handle : nullptr, target.c_str(), platform::HH_DISPLAY_TOPIC, 0);
}

void TKVHelpViewer::DisplayHelpByContext(int context, const std::string& requested) {
  const std::string file = HelpFile(requested);
  // A context the file does not map is not reported.
  if (!file.empty() && BoundHtmlHelp())
    BoundHtmlHelp()(HelpManager ? HelpManager->Handle : nullptr, file.c_str(), platform::HH_HELP_CONTEXT,
                    static_cast<uintptr_t>(context));
}

// Without a binding the last result keeps its earlier value, -1 if no close was ever tried.
void TKVHelpViewer::SoftShutDown() {
  if (BoundHtmlHelp()) LastShutDownResult = SoftShutDownHelp(BoundHtmlHelp());
}

void TKVHelpViewer::ShutDown() {
  SoftShutDown();
  // From here on HelpFile falls back to the application's file, and a display call would pass a
  // null owner window.
  HelpManager = nullptr;
  platform::WinHelpTester().reset();
}

// Turns the viewer's id into a zero-based list entry: id 2 answers 1. The weak reference means a
// viewer already released gives 0 instead of a dangling access.
int TKVHelpSelector::Own() const {
  const auto v = viewer_.lock();
  return v ? v->ViewerID - 1 : 0;
}

int SoftShutDownHelp(platform::THtmlHelpA htmlHelp, int timeoutMs) {
  struct TState {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<int> ret{-1};
  };
  // Shared by caller and worker, so a worker detached after a time-out can still write its result
  // once this call has returned.
  auto state = std::make_shared<TState>();
  std::thread worker([state, htmlHelp] {
    state->ret = -1;
    htmlHelp(nullptr, nullptr, platform::HH_CLOSE_ALL, 0);
    // Stored before `done` is set, so a caller that sees `done` also reads the final result.
    state->ret = 0;
    std::lock_guard<std::mutex> lock(state->m);
    state->done = true;
    state->cv.notify_all();
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool done = false;
  // The thread's request is served here when this is the user-interface thread.
  const bool pump = platform::CurrentThreadIsUiThread();
  while (!done) {
    {
      std::unique_lock<std::mutex> lock(state->m);
      // A pumping caller wakes every 5 ms at the latest to process messages, because the worker's
      // request may be waiting for this very thread. Other callers sleep until the worker signals
      // or the deadline passes.
      done = state->cv.wait_until(lock, pump ? std::min(deadline, std::chrono::steady_clock::now() +
                                                                          std::chrono::milliseconds(5))
                                             : deadline,
                                  [&] { return state->done; });
    }
    if (done || std::chrono::steady_clock::now() >= deadline) break;
    if (pump) platform::ProcessMessages();
  }
  if (!done) {
    worker.detach();  // it ends when its request is served; nothing of ours is freed under it
    return kTimeoutResult;
  }
  // The worker has only its lock to release by now, so this join is brief.
  worker.join();
  return state->ret;
}

void InstallHelpViewer() {
  try {
    if (!BoundHtmlHelp())
      BoundHtmlHelp() = reinterpret_cast<platform::THtmlHelpA>(platform::BuiltInModuleEntry("HHCTRL.OCX", "HtmlHelpA"));
    if (BoundHtmlHelp()) {
      if (!Viewer()) Viewer() = std::make_shared<TKVHelpViewer>();
      if (!platform::WinHelpTester()) platform::WinHelpTester() = std::make_shared<TKVHelpTester>();
      Viewer()->HelpManager = platform::HelpSystem().RegisterViewer(Viewer());
      platform::HelpSystem().SetHelpSelector(std::make_shared<TKVHelpSelector>(Viewer()));
    }
  } catch (...) {
    // An exception at any step drops the binding, which turns the display methods into no-ops and
    // brings up the warning below.
    BoundHtmlHelp() = nullptr;
  }
  if (!BoundHtmlHelp())
    platform::MessageBox("Unable to view HTML help (*.chm). Update windows help system.", "Warning!",
                         platform::MB_OK | platform::MB_ICONWARNING);
}

void RemoveHelpViewer() {
  HelpViewerName().clear();
  // The help system is told while the viewer still exists; the reset after it gives up only this
  // module's share.
  if (Viewer()) platform::HelpSystem().UnregisterViewer(Viewer().get());
  Viewer().reset();
}

std::shared_ptr<TKVHelpViewer> InstalledHelpViewer() { return Viewer(); }

}  // namespace kv
