// A planner's first days, as a person does them on a display of the test's own (Xvfb), through
// real pointer clicks and key presses (the X test extension): the database made with the set-up
// command, the example's host started, the first administrator logged in and out, a group and
// a user added, the new user logged in, objects of two classes created, the second linked
// under the first, the part opened and a drawing attached to it through the file dialog, a part
// without a drawing made, the part with one found with the object filter by keys and the wheel,
// opened and its stored drawing printed to a PDF file, the session ended; then the PDF's page
// is rendered for ink and isql-fb reads the objects, the link, the zipped document, the
// sessions and the journal. The screens of each step are kept in
// build/screens/planning_journey.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "examples/planning/tests/planning_session.h"
#include "platform/codepage.h"
#include "tests/support/firebird_server.h"
#include "tests/support/x_keyboard.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"
#include "tests/support/x_windows.h"

namespace kv::planning_example {
namespace {

using namespace std::chrono_literals;

class PlanningJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
    shots_ = kv::test::BuildPath("KV_JOURNEY_SCREENS");
    fs::create_directories(shots_);
  }
  void TearDown() override {
    if (host_ > 0) kv::test::EndChild(host_);
  }
  // The screen as it is now, kept under `name`.
  void Shot(const std::string& name) {
    kv::test::RunToEnd({kv::test::BuildPath("KV_IMPORT_PROGRAM"), "-display", server_.Display(), "-window", "root",
                        (shots_ / (name + ".png")).string()});
  }
  // The example's host started as the planner starts it, on the test's display, with the
  // planner's fresh home and nothing of the tests' settings.
  void StartHost(const fs::path& aliases = {}) { host_ = SpawnHost(aliases); }
  // A host of the fresh home; `aliases`, when given, is the planner's own alias table.
  pid_t SpawnHost(const fs::path& aliases = {}) {
    std::vector<std::string> own = {"DISPLAY=" + server_.Display(), "HOME=" + home_.Home().string(),
                                    "XDG_CONFIG_HOME=" + (home_.Home() / ".config").string()};
    if (!aliases.empty()) own.push_back("KV_DB_ALIASES=" + aliases.string());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      const std::string name = v.substr(0, v.find('='));
      if (name != "DISPLAY" && name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_DATA_HOME" &&
          name != "QT_QPA_PLATFORM" && name.rfind("KV_", 0) != 0)
        env.push_back(v);
    }
    env.insert(env.end(), own.begin(), own.end());
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = kv::test::BuildPath("KV_PLANNING_HOST");
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
  }
  // Waits for a host to end by itself; its exit code, -1 when it had to be ended.
  int WaitForHost(int ms) {
    const int code = WaitFor(host_, ms);
    if (code != -1) host_ = 0;
    return code;
  }
  static int WaitFor(pid_t pid, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(100ms);
    }
    return -1;
  }
  void Click(const kv::test::TXWindow& w, int x, int y, int times = 1) {
    ASSERT_TRUE(pointer_.MoveTo(w.Left + x, w.Top + y));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(pointer_.Click(times));
    std::this_thread::sleep_for(300ms);
  }
  // The login window: the user's row of the tree clicked, the password typed, "ОК" clicked.
  void LogIn(int row, const std::string& password, const std::string& shot) {
    const auto login = kv::test::WaitForXWindow(server_.Display(), "Вход в систему", 30000);
    if (!login) Shot(shot + "_missing");
    ASSERT_TRUE(login) << "the login window never showed";
    std::this_thread::sleep_for(500ms);
    Click(*login, 100, 63 + 17 * row);
    Click(*login, 150, 361);
    ASSERT_TRUE(keyboard_.Type(password));
    Shot(shot);
    Click(*login, 193, 397);
  }
  // What a box shows, taken back key by key (a linked object's dialog proposes its holder's).
  void ClearBox() {
    ASSERT_TRUE(keyboard_.Key("End"));
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(keyboard_.Key("BackSpace"));
  }
  // The name dialog of a new object: the code typed into its box, the name into the one
  // below, "ОК" clicked.
  void NameNewObject(const std::string& code, const std::string& name, const std::string& shot) {
    const auto dialog = kv::test::WaitForXWindow(server_.Display(), "Новый объект", 10000);
    if (!dialog) Shot(shot + "_missing");
    ASSERT_TRUE(dialog) << "no name dialog for " << code;
    std::this_thread::sleep_for(300ms);
    Click(*dialog, 228, 35);
    ClearBox();
    ASSERT_TRUE(keyboard_.Type(code));
    Click(*dialog, 228, 81);
    ClearBox();
    ASSERT_TRUE(keyboard_.Type(name));
    Shot(shot);
    Click(*dialog, 325, 397);
    std::this_thread::sleep_for(800ms);
  }
  // The file dialog the program opens for a document of `object`: the path typed, Return pressed.
  void AttachDocument(const std::string& object, const fs::path& file, const std::string& shot) {
    const auto dialog = kv::test::WaitForXWindow(server_.Display(), "Приложить документ к объекту " + object, 20000);
    if (!dialog) Shot(shot + "_missing");
    ASSERT_TRUE(dialog) << "no dialog to attach a document to " << object;
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(keyboard_.Type(file.string()));
    Shot(shot);
    ASSERT_TRUE(keyboard_.Key("Return"));
    std::this_thread::sleep_for(800ms);
  }
  std::optional<kv::test::TXWindow> ProjectManager() {
    return kv::test::WaitForXWindow(server_.Display(), "Менеджер проектов", 30000);
  }

  kv::test::TXServer server_{"1024x768x24"};
  kv::test::TXPointer pointer_{server_.Display()};
  kv::test::TXKeyboard keyboard_{server_.Display()};
  TPlannerHome home_;
  fs::path shots_;
  pid_t host_ = 0;
};

// The dark pixels of a PDF file's first page rendered by pdftoppm at 30 dpi; -1 when it cannot
// be rendered.
int InkOfFirstPage(const fs::path& pdf) {
  const fs::path prefix = pdf.parent_path() / "first-page";
  int rc = 0;
  kv::test::CommandOutput("pdftoppm -r 30 -gray -singlefile -f 1 -l 1 '" + pdf.string() + "' '" + prefix.string() + "'",
                          rc);
  std::ifstream in(prefix.string() + ".pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  if (rc != 0 || !(in >> magic >> width >> height >> maximum) || magic != "P5") return -1;
  in.get();
  int ink = 0;
  for (char c; in.get(c);) ink += static_cast<unsigned char>(c) < 128;
  return ink;
}

const char* const kModel =
    "insert into DEF_LINKS (KOD_LINK, NAME_LINK, NAME_BACKLINK) values ('HOLDS', 'Состоит из', 'Входит в');\n"
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('ASM', 'Сборка', 1);\n"
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('PART', 'Деталь', 2);\n"
    "insert into STRUCT_CLASS (KOD_CLASS, KOD_SUBCLASS, KOD_LINK, PM_CHANGE) values ('ASM', 'PART', 'HOLDS', 1);\n"
    "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('PART', 'DRAW', 'Чертеж');\n"
    "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('STRING', 'Строка');\n"
    "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
    " values ('PART', 'MAT', 'Материал', 1, 0, 1, 'STRING');\n"
    "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values ('PART', 'DRAW', 'NEW', 1);\n"
    "commit;\n";

TEST_F(PlanningJourney, FromANewDatabaseToLinkedObjects) {
  if (!pointer_.Usable() || !keyboard_.Usable()) GTEST_SKIP() << "no X test extension";
  int code = 0;
  std::string out = home_.CreateDatabase(code);
  ASSERT_EQ(code, 0) << out;
  // The drawing the planner will attach, a document of the document library.
  fs::create_directories(home_.Home() / "Documents");
  std::ofstream(home_.Home() / "Documents" / "shaft-drawing.jex", std::ios::binary)
      << platform::FromUtf8("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Document>\n<Pages>\n"
                            "<Page>Вал PART-1\nчертеж</Page>\n</Pages>\n</Document>\n");
  // The classes of the model, as the administrator configures them with Firebird's own tool.
  out = home_.OwnersIsql(kModel);
  ASSERT_EQ(out.find("Statement failed"), std::string::npos) << out;

  // The first administrator logs in, sees the project manager and closes it.
  StartHost();
  LogIn(0, "Cr4nk-sh4ft", "01_login_chief");
  auto manager = ProjectManager();
  ASSERT_TRUE(manager) << "the project manager never showed";
  std::this_thread::sleep_for(1s);
  Shot("02_manager_chief");
  ASSERT_TRUE(kv::test::CloseXWindow(server_.Display(), manager->Id));
  EXPECT_EQ(WaitForHost(20000), 0) << "the host did not end after the project manager closed";

  // A group and a planner in it, added as that administrator.
  home_.WritePrivate("ivanov.pw", "sh4ft-3\n");
  out = home_.Setup("add-user --admin CHIEF --password-file chief.pw --group --full-name 'Цех 1' SHOP1", code);
  ASSERT_EQ(code, 0) << out;
  out = home_.Setup("add-user --admin CHIEF --password-file chief.pw --user-password-file ivanov.pw "
                    "--in-group SHOP1 --full-name 'Иванов' IVANOV",
                    code);
  ASSERT_EQ(code, 0) << out;

  // The new planner logs in and makes an assembly and a part of it.
  StartHost();
  LogIn(1, "sh4ft-3", "03_login_ivanov");
  manager = ProjectManager();
  ASSERT_TRUE(manager) << "the project manager never showed for the new planner";
  std::this_thread::sleep_for(1s);
  Shot("04_manager_ivanov");
  // The class "Сборка" chosen in the tree, a new object of it named.
  Click(*manager, 100, 163);
  Click(*manager, 57, 13);
  NameNewObject("ASM-1", "Frame", "05_new_assembly");
  Shot("06_assembly_made");
  // A part made under the assembly, which holds the focus.
  Click(*manager, 230, 13);
  NameNewObject("PART-1", "Shaft", "07_new_part");
  Shot("08_part_made");
  // The part opened: the program offers a file to attach to it, whose path the planner types.
  Click(*manager, 388, 13);
  AttachDocument("PART-1", home_.Home() / "Documents" / "shaft-drawing.jex", "09_attach");
  manager = ProjectManager();
  ASSERT_TRUE(manager) << "the project manager did not come back after the document was attached";
  std::this_thread::sleep_for(1s);
  Shot("10_manager_again");
  // A part without a drawing beside it, the last of its class.
  Click(*manager, 100, 220);
  Click(*manager, 57, 13);
  NameNewObject("PART-9", "Bolt", "11_new_part_without_drawing");
  // The planner finds the part whose drawing is new with the object filter, by the keys and the
  // wheel: the filter panel shown, the class list focused with End, a filter on the parts
  // chosen from the menu of classes, the tree scrolled to it, its document states opened, the
  // drawing's state checked and its value chosen in the cell's editor, the filter applied.
  Click(*manager, 153, 93);
  std::this_thread::sleep_for(800ms);
  Shot("11a_filter_panel");
  Click(*manager, 100, 541);
  ASSERT_TRUE(keyboard_.Key("End"));
  Click(*manager, 128, 498);
  std::this_thread::sleep_for(300ms);
  Shot("11b_menu_of_classes");
  for (const char* key : {"Down", "Down", "Return"}) ASSERT_TRUE(keyboard_.Key(key));
  std::this_thread::sleep_for(500ms);
  Shot("11c_class_filter_added");
  ASSERT_TRUE(pointer_.MoveTo(manager->Left + 200, manager->Top + 580));
  ASSERT_TRUE(pointer_.Wheel(-3));
  std::this_thread::sleep_for(500ms);
  Shot("11d_filter_scrolled");
  Click(*manager, 150, 598);
  for (const char* key : {"Right", "Down", "space", "F2"}) ASSERT_TRUE(keyboard_.Key(key));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(keyboard_.Key("Down"));
  std::this_thread::sleep_for(300ms);
  Shot("11e_state_chosen");
  ASSERT_TRUE(keyboard_.Key("Return"));
  Click(*manager, 35, 498);
  std::this_thread::sleep_for(1s);
  Shot("11f_filter_applied");
  // The part found, the last row of the tree: the part without a drawing would be the last
  // without the filter, and has nothing to print. Enter opens it: its drawing is offered.
  Click(*manager, 100, 163);
  ASSERT_TRUE(keyboard_.Key("End"));
  ASSERT_TRUE(keyboard_.Key("Return"));
  const auto print = kv::test::WaitForXWindow(server_.Display(), "Вывод документов на печать", 20000);
  if (!print) Shot("12_print_missing");
  ASSERT_TRUE(print) << "the stored document was not offered for printing";
  std::this_thread::sleep_for(800ms);
  Shot("12_print_dialog");
  Click(*print, 494, 93);
  Click(*print, 494, 53);
  const auto options = kv::test::WaitForXWindow(server_.Display(), "Настройка печати в PDF", 10000);
  ASSERT_TRUE(options) << "no PDF options";
  std::this_thread::sleep_for(500ms);
  Shot("13_pdf_options");
  Click(*options, 397, 37);
  const auto saveAs = kv::test::WaitForXWindow(server_.Display(), "Сохранить как", 10000);
  ASSERT_TRUE(saveAs) << "no dialog for the PDF file's name";
  std::this_thread::sleep_for(800ms);
  const fs::path pdf = home_.Home() / "Documents" / "shaft.pdf";
  ASSERT_TRUE(keyboard_.Type(pdf.string()));
  Shot("14_pdf_name");
  ASSERT_TRUE(keyboard_.Key("Return"));
  std::this_thread::sleep_for(800ms);
  Shot("15_pdf_options_named");
  Click(*options, 272, 251);
  std::this_thread::sleep_for(3s);
  Shot("16_printed");
  // Out of the printing, no further document attached, the project manager closed: logged out.
  Click(*print, 494, 249);
  const auto none = kv::test::WaitForXWindow(server_.Display(), "Приложить документ к объекту PART-1", 20000);
  ASSERT_TRUE(none) << "no dialog to attach a document after printing";
  std::this_thread::sleep_for(800ms);
  ASSERT_TRUE(keyboard_.Key("Escape"));
  manager = ProjectManager();
  ASSERT_TRUE(manager) << "the project manager did not come back after printing";
  std::this_thread::sleep_for(1s);
  Shot("17_manager_last");
  ASSERT_TRUE(kv::test::CloseXWindow(server_.Display(), manager->Id));
  EXPECT_EQ(WaitForHost(20000), 0) << "the host did not end after the project manager closed";

  // The PDF file holds the drawing: its page has ink.
  fs::path written;
  for (const auto& e : fs::directory_iterator(pdf.parent_path()))
    if (e.path().extension() == ".pdf" || e.path().extension() == ".PDF") written = e.path();
  ASSERT_FALSE(written.empty()) << "no PDF file was written";
  EXPECT_GT(InkOfFirstPage(written), 0) << written;

  // What the database holds now, read with Firebird's own tool.
  EXPECT_EQ(Words(home_.Isql("set heading off;\nselect KOD_CLASS, KOD_OBJ, NAME_OBJ, USER_CREATE from OBJ "
                             "order by KOD_CLASS;\n")),
            "ASM ASM-1 Frame IVANOV PART PART-1 Shaft IVANOV PART PART-9 Bolt IVANOV");
  EXPECT_EQ(Words(home_.Isql("set heading off;\nselect KOD_CLASS, KOD_OBJ, KOD_LINK, KOD_SUBCLASS, KOD_SUBOBJ "
                             "from STRUCT_OBJ;\n")),
            "ASM ASM-1 HOLDS PART PART-1");
  EXPECT_EQ(Words(home_.Isql("set heading off;\nselect KOD_USER, count(*), count(LOGOUT_TIME) from SESSIONS "
                             "group by KOD_USER order by KOD_USER;\n")),
            "CHIEF 3 3 IVANOV 1 1") << "the administrator once in the program and once for each user added";
  EXPECT_EQ(Words(home_.Isql("set heading off;\nselect KOD_USER, KOD_CLASS, KOD_OBJ from LOG "
                             "where ACT = 'Создание объекта' order by ID;\n")),
            "IVANOV ASM ASM-1 IVANOV PART PART-1 IVANOV PART PART-9") << "the journal signs each creation with its planner";
  EXPECT_EQ(Words(home_.Isql("set heading off;\nselect KOD_OBJ, KOD_ATTR, ID_ATTR, KOD_STATUS, NAME_ATTR, ISZIPPED "
                             "from DOC_OBJ;\n")),
            "PART-1 DRAW 1 NEW shaft-drawing.jex 1");
  // The stored content is a zip archive holding the drawing under its bare name.
  EXPECT_EQ(Words(home_.Isql("set heading off;\nselect cast(substring(FILE_ from 1 for 4) as varchar(4) character set "
                             "octets), cast(substring(FILE_ from 31 for 17) as varchar(17) character set none) "
                             "from DOC_OBJ;\n")),
            "504B0304 shaft-drawing.jex");
  EXPECT_EQ(Words(home_.Isql("set heading off;\nselect KOD_USER, count(*), count(LOGOUT_TIME) from SESSIONS "
                             "where KOD_USER = 'IVANOV' group by KOD_USER;\n")),
            "IVANOV 1 1") << "the planner's one session, ended";
}

// Two planners at once on the tests' own Firebird server, each in a process of their own and on
// an account of their own that mkplanning made: one makes an assembly, the other refreshes its
// project manager, finds it and makes a part under it; the second's save of a value the first one's session holds is refused with the module's
// message and writes nothing, and once the value is let go the same save keeps it; both log
// out and the server holds both objects, the link, the value and both sessions.
TEST_F(PlanningJourney, TwoPlannersAtOnceOnAServer) {
  if (!pointer_.Usable() || !keyboard_.Usable()) GTEST_SKIP() << "no X test extension";
  kv::test::TFirebirdServer server({"PLANOWNER"});
  ASSERT_TRUE(server.Running()) << server.Failure();
  int code = 0;
  // The server's administrator lets the owner make databases and the planners' accounts.
  std::string out = server.Isql("grant create database to user PLANOWNER;\nalter user PLANOWNER grant admin role;\ncommit;\n",
                                code, server.DataFolder().parent_path() / "security3.fdb");
  ASSERT_EQ(code, 0) << out;
  const fs::path database = server.DataFolder() / "planning.fdb";
  out = home_.Setup("create --admin CHIEF --password-file chief.pw --owner PLANOWNER --owner-password-file '" +
                        server.PasswordFile("PLANOWNER").string() + "' '" + server.Remote(database) + "'",
                    code);
  ASSERT_EQ(code, 0) << out;
  out = server.Isql(platform::FromUtf8(kModel), code, database);
  ASSERT_EQ(code, 0) << out;
  home_.WritePrivate("ivanov.pw", "sh4ft-3\n");
  home_.WritePrivate("petrov.pw", "b0lt-7\n");
  home_.WritePrivate("ivanov-account.pw", "acc-1van0v\n");
  home_.WritePrivate("petrov-account.pw", "acc-petr0v\n");
  // Each planner gets an account of their own on the server and the alias entry naming it.
  for (const char* user : {"IVANOV --full-name Ivanov --user-password-file ivanov.pw --account-password-file ivanov-account.pw",
                           "PETROV --full-name Petrov --user-password-file petrov.pw --account-password-file petrov-account.pw"}) {
    out = home_.Setup(std::string("add-user --admin CHIEF --password-file chief.pw ") + user, code);
    ASSERT_EQ(code, 0) << out;
    const std::string name = std::string(user).substr(0, 6);
    const size_t entry = out.find("[PLANNING]");
    ASSERT_NE(entry, std::string::npos) << out;
    std::ofstream(home_.File(name + ".ini")) << out.substr(entry);
    EXPECT_NE(out.find("User=" + name + "\n"), std::string::npos) << out;
  }

  // Both log in, one after the other, and keep their project managers open.
  StartHost(home_.File("IVANOV.ini"));
  ASSERT_GT(host_, 0);
  LogIn(1, "sh4ft-3", "s01_login_ivanov");
  const auto first = kv::test::WaitForXWindow(server_.Display(), "Менеджер проектов. Пользователь Ivanov", 30000);
  if (!first) Shot("s01_manager_missing");
  ASSERT_TRUE(first) << "no project manager for the first planner";
  const pid_t second = SpawnHost(home_.File("PETROV.ini"));
  ASSERT_GT(second, 0);
  struct TEnd {
    pid_t pid;
    ~TEnd() {
      if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) kv::test::EndChild(pid);
    }
  } ending{second};
  LogIn(2, "b0lt-7", "s02_login_petrov");
  const auto other = kv::test::WaitForXWindow(server_.Display(), "Менеджер проектов. Пользователь Petrov", 30000);
  ASSERT_TRUE(other) << "no project manager for the second planner";
  std::this_thread::sleep_for(1s);

  // The first makes an assembly.
  ASSERT_TRUE(kv::test::RaiseXWindow(server_.Display(), first->Id));
  std::this_thread::sleep_for(500ms);
  Click(*first, 100, 163);
  Click(*first, 57, 13);
  NameNewObject("ASM-2", "Frame", "s03_new_assembly");
  Shot("s04_first_made_it");

  // The second refreshes the class, finds it and makes a part under it.
  ASSERT_TRUE(kv::test::RaiseXWindow(server_.Display(), other->Id));
  std::this_thread::sleep_for(500ms);
  Click(*other, 100, 163);
  Shot("s05_second_before_refresh");
  Click(*other, 429, 39);
  std::this_thread::sleep_for(1s);
  Shot("s06_second_after_refresh");
  Click(*other, 100, 182);
  Click(*other, 230, 13);
  NameNewObject("PART-2", "Bolt", "s07_second_new_part");
  Shot("s08_second_made_it");
  // The second types the part's material while the first one's session holds that value (as
  // a program of his does while it edits): saving is refused with the module's message.
  Click(*other, 579, 106);
  Click(*other, 710, 125, 2);
  Click(*other, 710, 125);
  ClearBox();
  ASSERT_TRUE(keyboard_.Type("Steel"));
  ASSERT_TRUE(keyboard_.Key("Return"));
  Shot("s09_material_typed");
  const auto sql = [&](const std::string& text) {
    int rc = 0;
    return platform::ToUtf8(server.Isql("set heading off;\n" + text, rc, database));
  };
  const std::string held = Words(sql(
      "select HOLDER from CHECKIN_ATTR_OBJ('PART', 'PART-2', 'MAT', 'IVANOV', (select max(CUR_CONNECT) from SESSIONS "
      "where KOD_USER = 'IVANOV' and LOGOUT_TIME is null));\ncommit;\n"));
  ASSERT_NE(held, "") << "the value could not be held";
  Click(*other, 573, 43);
  std::this_thread::sleep_for(1s);
  Shot("s10_save_refused");
  // The message box in the middle of the screen, answered with its "OK".
  const kv::test::TXWindow screen{0, "", 0, 0, 1024, 768};
  Click(screen, 508, 396);
  EXPECT_EQ(Words(sql("select coalesce(VALUE_ATTR, '-'), CUR_CONNECT from ATTR_OBJ where KOD_OBJ = 'PART-2';\n")),
            "- " + held)
      << "the refused value was not written and the first session still holds it";
  // Let go, the second saves again and the value is kept.
  sql("select * from CHECKOUT_ATTR_OBJ('PART', 'PART-2', 'MAT', " + held + ");\ncommit;\n");
  Click(*other, 573, 43);
  std::this_thread::sleep_for(1s);
  Shot("s11_saved");
  EXPECT_EQ(Words(sql("select VALUE_ATTR, coalesce(CUR_CONNECT, 0) from ATTR_OBJ where KOD_OBJ = 'PART-2';\n")),
            "Steel 0");

  ASSERT_TRUE(kv::test::CloseXWindow(server_.Display(), other->Id));
  EXPECT_EQ(WaitFor(second, 20000), 0);
  ending.pid = 0;
  ASSERT_TRUE(kv::test::CloseXWindow(server_.Display(), first->Id));
  EXPECT_EQ(WaitForHost(20000), 0);

  const auto read = [&](const std::string& sql) {
    int rc = 0;
    return Words(platform::ToUtf8(server.Isql("set heading off;\n" + sql, rc, database)));
  };
  EXPECT_EQ(read("select KOD_CLASS, KOD_OBJ, USER_CREATE from OBJ order by KOD_CLASS;\n"),
            "ASM ASM-2 IVANOV PART PART-2 PETROV");
  EXPECT_EQ(read("select KOD_OBJ, KOD_LINK, KOD_SUBOBJ from STRUCT_OBJ;\n"), "ASM-2 HOLDS PART-2");
  EXPECT_EQ(read("select KOD_USER, DB_USER, count(LOGOUT_TIME) from SESSIONS where KOD_USER <> 'CHIEF' "
                 "group by KOD_USER, DB_USER order by KOD_USER;\n"),
            "IVANOV IVANOV 1 PETROV PETROV 1")
      << "each planner's sessions on the planner's own account";
}

}  // namespace
}  // namespace kv::planning_example
