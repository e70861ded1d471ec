#pragma once
// The exported API driven as a host drives it: programs as images or files in a scratch
// folder, every box answered and recorded, the console's output read, the work area faked.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/long_string.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "runtime/api/api.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/tests/code_builder.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

inline platform::TWorkArea gFakeWorkArea{1920, 1040};

// A program image: its code as resource 99 of the module, and a screen size in its header.
inline std::string ProgramImage(const std::string& module, const CodeBuilder& code,
                                std::optional<std::pair<int32_t, int32_t>> screen = std::nullopt) {
  TKvxImageContent content;
  content.ModuleName = module + ".KVX";
  content.Screen = screen;
  content.Resources.push_back({99, module, code.Bytes(), 0});
  return WriteKvxImage(content);
}

// A program that prints the text on the console and ends.
inline CodeBuilder Printing(const std::string& text) {
  CodeBuilder b;
  b.Header().Str(text).Words(40, 0).End();
  return b;
}

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    QelSetMessageFile(KV_QEL_ERR);
    saved_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r);
      return platform::IDIGNORE;
    });
    saved_area_ = SetWorkAreaSource([] { return gFakeWorkArea; });
    HeadlessConsole().Capture = true;
    HeadlessConsole().Output.clear();
    WorkMode = 0;
    RequestedWidth = RequestedHeight = 0;
    DisplayWidth = DisplayHeight = 0;
  }
  void TearDown() override {
    KX_StopInterpretator();
    KX_UnLoadModel();  // a model outlives the run until it is unloaded
    StepCallback = nullptr;
    WorkMode = 0;
    EditorDebugOn = 0;  // a CAM run leaves it set, as the editor link expects
    InterReturnCode = 1;
    HeadlessConsole().Capture = false;
    SetWorkAreaSource(saved_area_);
    platform::SetMessageBoxResponder(saved_);
    std::filesystem::current_path(saved_dir_);
  }

  // The path text of a file in the scratch folder.
  std::string Path(const std::string& file) const {
    return platform::PathTextFromNative((dir.path() / file).string());
  }
  std::string Output() const { return HeadlessConsole().Output; }
  std::string BoxTexts() const {
    std::string all;
    for (const auto& b : boxes) all += b.text + "\n";
    return all;
  }

  TempDir dir;
  std::vector<platform::MessageBoxRequest> boxes;

 private:
  std::filesystem::path saved_dir_;
  platform::MessageBoxResponder saved_;
  TWorkAreaSource saved_area_ = nullptr;
};

// A long string for a call, released afterwards.
class Arg {
 public:
  explicit Arg(std::string_view text) : s_(text) {}
  PLongStr get() const { return s_.get(); }
  operator PLongStr() const { return s_.get(); }  // NOLINT: passed as it is

 private:
  LongString s_;
};

// Starts MAIN.KVX in `dir` as the running program: a main that prints "main" and the
// subroutine `name` with its code (a handler the test calls).
inline bool StartProgramWith(const std::filesystem::path& dir, const std::string& name, const CodeBuilder& sub) {
  TKvxImageContent content;
  content.ModuleName = "MAIN.KVX";
  content.Resources.push_back({99, "MAIN", Printing("main").Bytes(), 0});
  content.Resources.push_back({99, name, sub.Bytes(), 0});
  WriteFileBytes(dir / "MAIN.KVX", WriteKvxImage(content));
  KX_StartInterpretator(Arg(platform::PathTextFromNative((dir / "MAIN.KVX").string())), 1);
  return QelLoadProgram();
}

// A string variable a call fills.
class OutText {
 public:
  OutText() = default;
  ~OutText() { LongStrRelease(s_); }
  OutText(const OutText&) = delete;
  OutText& operator=(const OutText&) = delete;
  PLongStr* ptr() { return &s_; }
  std::string str() const { return std::string(LongStrView(s_)); }

 private:
  PLongStr s_ = nullptr;
};

inline std::string U(const char* utf8) { return platform::FromUtf8(utf8); }

}  // namespace kv::test
