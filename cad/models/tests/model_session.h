#pragma once
// A user's session of a placed model in kavrocad: a model library of one frame model in the
// user's settings, a tool button whose program hands a call line to the library's edit
// (KCADMODEL with the line's number; the page's second line unless told), and the page's
// program. The script places the frame, edits it from its call line, types its new length into
// the object inspector and confirms.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {

struct TModelSession {
  std::filesystem::path home, lib, page;
  // The keys of the session; a save of the page's program may follow.
  static constexpr const char* kKeys =
      "{Press frame}{Press Выполнить модель}{Press Подтвердить модель}{Press Edit model}{Press Length}"
      "{Backspace}{Backspace}70{Press Подтвердить модель}";

  // Its files below `root`, which becomes the user's home; false when the tool's library was not packed.
  bool Make(const std::filesystem::path& root, const std::string& kvrun, int editLine = 1) {
    namespace fs = std::filesystem;
    home = root;
    lib = root / "lib";
    page = root / "PAGE.s";
    kv::test::UseAsUserHome(root);
    fs::create_directories(Conf());
    fs::create_directories(lib);
    // A frame of LL by HH at the point XX, YY (the view's centre when it is placed).
    kv::test::WriteFileBytes(lib / "frame.s", "{$DEFVAR}\r\nLL = 40 ! Length\r\nHH = 20 ! Height\r\nXX = 0 {$X} ! X\r\n"
                                              "YY = 0 {$Y} ! Y\r\n{$ENDDEF}\r\n"
                                              "cut n.1, p[x(XX), y(YY)], p[x(XX + LL), y(YY)]\r\n"
                                              "cut n.2, p[x(XX + LL), y(YY)], p[x(XX + LL), y(YY + HH)]\r\n"
                                              "cut n.3, p[x(XX + LL), y(YY + HH)], p[x(XX), y(YY + HH)]\r\n"
                                              "cut n.4, p[x(XX), y(YY + HH)], p[x(XX), y(YY)]\r\n");
    kv::test::WriteFileBytes(Conf() / "kcad33.ini", "[Main]\r\nSetUpVersion=10047\r\n[ModelAliases]\r\nCount=1\r\n"
                                                    "Current=0\r\nAlias1Name=Parts\r\nAlias1Path=" + lib.string() + "\r\n");
    kv::test::WriteFileBytes(root / "EDM.kav", "SUB EDM\nSYSTEM DOG\nKCADMODEL " + std::to_string(editLine) + "\nSUBEND\n");
    const int64_t pid = platform::StartProcess({kvrun, "--lib", (root / "TOOLS.KVL").string(), (root / "EDM.kav").string()});
    if (pid <= 0 || platform::WaitProcess(pid, 100, {}) != 0) return false;
    kv::test::WriteFileBytes(Conf() / "kcad33tool.ini",
                             "[KCADTools]\r\nPanelsCount=1\r\n\r\n[Panel1]\r\nname=T\r\ntag=10000\r\nbuttonsCount=1\r\n"
                             "coolBar=1\r\nbreak=1\r\nbandIndex=0\r\npanelIsVisible=1\r\n\r\n[Panel1Tool1]\r\n"
                             "buttonID=10001\r\nlib=" + (root / "TOOLS.KVL").string() + "\r\nfunc=EDM\r\nhint=Edit model\r\n");
    kv::test::WriteFileBytes(page, "cut n.1, p[x(0), y(5)], p[x(10), y(5)]\r\n");
    return true;
  }
  std::filesystem::path Conf() const { return home / "data" / "KAVRO Technology" / "KavroCAD" / "Version 3"; }
  // kavrocad (on the page, or on the pages it opens itself) with the keys and answers given, to
  // its end; its exit code. A tool run again and again (the fault this session once showed)
  // ends with the time limit.
  int Run(const std::string& kavrocad, const std::string& keys, const std::string& answers, bool onPage = true) const {
    setenv("KV_KEYS", keys.c_str(), 1);
    setenv("KV_ANSWERS", answers.c_str(), 1);
    std::vector<std::string> argv = {"/usr/bin/timeout", "120", kavrocad};
    if (onPage) argv.push_back("model=" + page.string());
    const int64_t pid = platform::StartProcess(argv);
    unsetenv("KV_KEYS");
    unsetenv("KV_ANSWERS");
    return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
  }
};

}  // namespace kv::cad::test
