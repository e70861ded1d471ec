#pragma once
// A frame of the object browser on a fixture database: the module's session (ADMIN logged in,
// the classes ASM, PART and BOLT), the browser's settings on the project database, and a
// user.ini of the test's own. Message boxes are answered from a queue and recorded.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "planning/browser/obj_filter.h"
#include "planning/browser/obj_list.h"
#include "planning/module/tests/planning_session.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

namespace kv::planning::test {

inline std::string U(const char* utf8) { return platform::FromUtf8(utf8); }

// Parts P01 .. Pnn named "Part nn", and the assembly A1 holding P01 through HOLDS.
inline std::string PartsFixture(int parts) {
  std::string sql;
  for (int i = 1; i <= parts; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    sql += "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('P" + n + "', 'PART', 'Part " + n + "', 1);\n";
  }
  sql += "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('A1', 'ASM', 'Unit', 1);\n";
  if (parts > 0)
    sql += "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, KOD_LINK) values ('A1', 'ASM', 'P01', 'PART', 'HOLDS');\n";
  return sql + "commit;\n";
}

class TBrowserSession : public TPlanningSession {
 protected:
  void StartBrowser(const std::string& extra, const char* user = "ADMIN", const char* password = "secret") {
    Start(user, password, extra);
    ASSERT_FALSE(HasFatalFailure());
    TBrowserSettings& s = BrowserSettings();
    s = TBrowserSettings{};
    s.Methadata = &Root();
    s.ClassList = Root().Classes;
    s.UserIni = (ini_.path() / "user.ini").string();
    s.CurrentUserCode = user;
    previous_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      Boxes.push_back(r.text);
      if (Answers.empty()) return platform::DefaultMessageBoxResult(r.flags);
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    });
  }
  // A frame in class mode (or list mode), its queries on the project database.
  std::unique_ptr<TObjList> NewFrame(bool listMode = false) {
    auto frame = std::make_unique<TObjList>();
    BrowserSettings().ProjectDatabaseName = query_->DatabaseName;
    frame->SetBounds(0, 0, 700, 400);
    frame->SetListMode(listMode);
    return frame;
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(previous_);
    TPlanningSession::TearDown();
  }
  TTPClassItem* ClassItem(TObjList& f, const char* code) {
    for (TFilterClass& e : f.Classes)
      if (e.Class->GetKod() == code) return e.Item;
    return nullptr;
  }
  // The object item of the code directly under the item.
  static TTPObjectItem* Child(TTPTreeItem* parent, const std::string& kod) {
    for (size_t i = 0; parent && i < parent->Count(); ++i)
      if (auto* o = dynamic_cast<TTPObjectItem*>(parent->Child(i)); o && o->ObjectData && o->ObjectData->GetKod() == kod)
        return o;
    return nullptr;
  }

  std::vector<std::string> Boxes;
  std::deque<int> Answers;
  kv::test::TempDir ini_;

 private:
  platform::MessageBoxResponder previous_;
};

}  // namespace kv::planning::test
