#include "cad/editor/kcad_editor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cad/editor/kcad_about_box.h"
#include "cad/editor/tformcopysegm.h"
#include "cad/editor/kcad_command_line.h"
#include "cad/editor/kcad_desk_file.h"
#include "cad/editor/kcad_drawing_panel.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_gost_alias.h"
#include "cad/editor/kcad_model_aliases.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_runtime_interaction.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "core/long_string.h"
#include "platform/ini_file.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/help_system.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/scratch_folder.h"

namespace kv::cad {

namespace {

std::unique_ptr<TKcadEditor> gEditor;

std::string Native(const std::string& pathText) { return platform::NativePath(pathText); }

bool ReadFile(const std::string& pathText, std::string& out) { return platform::ReadNativeFile(Native(pathText), out); }

void RemoveFile(const std::string& pathText) {
  std::error_code ec;
  std::filesystem::remove(Native(pathText), ec);
}

// The desk file could not be used: it goes, the user hears why, the default layout follows.
void DropDeskFile(TKcadEditor& e, int which) {
  RemoveFile(e.Main->DeskFile);
  platform::MessageBox(KcadDeskErrorText(which), "", platform::MB_ABORT | platform::MB_ICONINFORMATION);
}

std::string NewProjectName() {
  const std::string base = KcadFolders().ProjectsDir + platform::FromUtf8("Новый проект ");
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n) + ".sgb";
    bool open = false;
    for (const tTabArray& t : KcadTabs()) open = open || platform::SameTextAnsi(t.FileName, name);
    if (!open && !platform::FileExists(name)) return name;
  }
}

std::string TabCaption(const std::string& file) {
  std::string caption = file.substr(file.find_last_of("/\\") + 1);
  if (const size_t dot = caption.rfind('.'); dot != std::string::npos && dot > 0) caption.resize(dot);
  return caption;
}

// Step 14 of the start: the pages of the settings file, else one new project page. Every tab
// needs its page entry, whether a desk file laid out the tabs or not.
void MakePageTable(TKcadEditor& e) {
  KcadTabs().clear();
  KcadCurrentPage() = 0;
  if (KcadStartVersions().Ini > 10000 && e.Ini->TabArraySize() != -1 && e.Ini->ActiveTab() != -1) {
    const std::string fresh = KcadFolders().ProjectsDir + platform::FromUtf8("Новый проект ");
    for (const TKcadIniTab& t : e.Ini->Tabs()) {
      // A page whose file is gone stays closed, unless it is a new project not saved yet.
      const bool unsaved =
          t.BaseName.size() >= fresh.size() && platform::SameTextAnsi(t.BaseName.substr(0, fresh.size()), fresh);
      if (t.BaseName.empty() || (!unsaved && !platform::FileExists(t.BaseName))) continue;
      KcadTabs().push_back({t.Code, t.BaseName, t.SegmName, 0, false});
    }
    KcadCurrentPage() =
        std::clamp<int32_t>(e.Ini->ActiveTab(), 0, std::max<int32_t>(0, static_cast<int32_t>(KcadTabs().size()) - 1));
  }
  if (KcadTabs().empty()) {
    KcadTabs().push_back({3, NewProjectName(), "\\", 0, false});
    KcadCurrentPage() = 0;
  }
  e.Main->TabCL.Tabs.clear();
  for (const tTabArray& t : KcadTabs()) e.Main->TabCL.Tabs.push_back(TabCaption(t.FileName));
  e.Main->TabCL.SetTabIndex(KcadCurrentPage());
}

void BindWindowEvents(TKcadEditor& e) {
  TFMod2D& m = *e.Main;
  m.Window.Events.CloseQuery = [&e, &m](bool& canClose) {
    const TKcadRuntime& rt = KcadRuntime();
    if ((e.CurrentCommand == 4 || e.CurrentCommand == 7) && m.Standalone) {
      canClose = false;
      m.Waiting = false;
    } else if (m.ModelMode) {
      if (rt.SetKCADFlag) rt.SetKCADFlag(0);
      m.Window.Hide();
      KcadStorePageList();
      m.ClearPageTabs();
      m.SaveDesktop(e.Desktop);
      canClose = false;
      m.Waiting = false;
    } else if (m.Waiting) {
      canClose = false;
      m.Waiting = false;
    } else if (m.Standalone) {
      for (const TKcadViewHooks& h : KcadViewHookList())
        if (h.QueryClose && !h.QueryClose()) {
          canClose = false;
          return;
        }
      KcadStorePageList();
      KcadCloseEditor(false);
    } else if (e.CurrentCommand == 2) {
      KcadCloseEditor(true);
    }
  };
}

}  // namespace

TKcadEditor::TKcadEditor() = default;
TKcadEditor::~TKcadEditor() = default;

TKcadEditor* KcadEditor() { return gEditor.get(); }

namespace {
std::vector<TKcadViewHooks>& ViewHooks() {
  static std::vector<TKcadViewHooks> hooks;
  return hooks;
}
}  // namespace

void KcadAddViewHooks(TKcadViewHooks hooks) {
  auto& list = ViewHooks();
  const auto at = std::upper_bound(list.begin(), list.end(), hooks.Order,
                                   [](int order, const TKcadViewHooks& h) { return order < h.Order; });
  list.insert(at, std::move(hooks));
}

const std::vector<TKcadViewHooks>& KcadViewHookList() { return ViewHooks(); }

std::string KcadDeskErrorText(int which) {
  return platform::FromUtf8("Ошибка восстановления конфигурации(") + std::to_string(which) +
         platform::FromUtf8("). Файл конфигурации был удален, повторите запуск.");
}

void KcadInitEditor(void* hostHandle, bool standalone, bool fromStartDebug) {
  (void)hostHandle;  // the window system has no owner windows across processes here
  platform::EnsureApplication();
  KcadBindRuntime();
  TKcadFolderSources sources = KcadProcessFolderSources();
  if (const TKcadRuntime& rt = KcadRuntime(); rt.KV_idePath) {
    char* ide = nullptr;
    rt.KV_idePath(&ide);
    sources.IdeDir = std::string(LongStrView(ide));
    LongStrRelease(ide);
  }
  KcadFolders() = KcadInitFolders(sources, standalone, fromStartDebug);
  const TKcadFolders& dirs = KcadFolders();
  KcadCopyDefaultFiles(dirs);

  gEditor = std::make_unique<TKcadEditor>();
  TKcadEditor& e = *gEditor;
  // The about box first, as the splash while the rest is made.
  e.AboutBox = std::make_unique<TKavroCADAboutBox>(KcadLibraryVersion(), KcadBuildDate());
  e.AboutBox->MakeSplash(standalone);
  e.Ini = std::make_unique<tKcadIni>(std::filesystem::path(Native(dirs.ConfDir + "kcad33.ini")));

  // The drawing panel's geometry tables, with the bounds of free numbers back at none.
  KigiFreeBounds() = {};
  KcadMakeDrawingPanel(e, dirs.LibraryDir);
  if (const auto calc = KcadRuntime().KcadCalcExpression)
    KigiCalculator() = [calc](std::string& text, int capacity) {
      ShortString s(text);
      const bool ok = calc(&s) != 0;
      text = s.Str().substr(0, static_cast<size_t>(capacity));
      return ok;
    };

  // The main form comes first here: the settings read below lay out its tool panels.
  e.Main = std::make_unique<TFMod2D>();
  TFMod2D& m = *e.Main;
  m.Standalone = standalone;
  m.DeskFile = dirs.ConfDir + "kcad.dsk";
  m.Window.SetApplicationMain(standalone);

  // The settings form's creation: aliases, tool file, settings, desktop record.
  int32_t currentAlias = -1;
  ModelAliases() = KcadReadModelAliases(*e.Ini, &currentAlias);
  e.Panels = KcadReadToolFile(Native(dirs.ConfDir + "kcad33tool.ini"));
  e.WorkingPanels = e.Panels;
  KcadStartVersions() = KcadReadSetUp(*e.Ini, dirs, KcadSetUp());
  KcadAliasesFullPaths(ModelAliases(), KcadSetUp().ModelDir);
  e.SetUpForm = std::make_unique<TFormSetUp>(KcadSetUp(), *e.Ini);
  if (const auto set = KcadRuntime().SetFntTab) e.SetUpForm->SetFntTab = [set](const TDogFontTable& t) { set(t); };
  e.AboutBox->MakeDialog();  // the splash has done its work
  e.CopySegmForm = std::make_unique<TFormCopySegm>();
  std::array<TDeskWindow, dwCount> sizes{};
  for (int i = 0; i < dwCount; ++i) sizes[i] = {0, 190, 300, 0, 0, false};
  if (KcadStartVersions().Dsk != kKcadDskVersion) {
    RemoveFile(m.DeskFile);
    e.Desktop = KcadDefaultDesktop(sizes, {64, 64, 64, 64, 64, 64});
  }
  KcadReadDesktop(*e.Ini, e.Desktop, [](const std::string& f) { return platform::FileExists(f); });

  // Step 12: the desk file's first part.
  bool haveDesk = platform::FileExists(m.DeskFile);
  if (haveDesk) {
    std::string bytes;
    std::optional<TDeskFile> desk;
    if (ReadFile(m.DeskFile, bytes)) desk = KcadReadDeskFile(bytes);
    if (desk) {
      m.ApplyDeskFile(*desk);
    } else {
      DropDeskFile(e, 1);
      haveDesk = false;
    }
  }
  MakePageTable(e);

  // Step 15: tool bars and tool forms.
  m.BuildUserToolBars(e.Panels);
  if (!m.RestoreDesktop(haveDesk, e.Desktop)) {
    DropDeskFile(e, 2);
    m.RestoreDesktop(false, e.Desktop);
  }
  if (m.Placement) {
    const auto& r = *m.Placement;
    if (r[2] > r[0] && r[3] > r[1]) m.Window.SetBounds(r[0], r[1], r[2] - r[0], r[3] - r[1]);
  }
  BindWindowEvents(e);
  KcadRegisterGostAlias(dirs.LibraryDir);
  m.LayoutClient();
  KcadPlaceDrawingPanel(e);
  // The undo files of the graphics base, in the process's own scratch folder; an embedded
  // editor keeps none.
  KcadFreeUndo();
  if (standalone || fromStartDebug) {
    try {
      KcadCreateUndo(platform::ScratchFolder().string() + "/");
      KcadUndo()->Redraw = [] {
        if (TKcadEditor* ed = KcadEditor(); ed && ed->Dog) ed->Dog->RedrawBase(true);
      };
    } catch (...) {
      KcadFreeUndo();
    }
  }
  // Step 16: the editor's help for the help system and the main form.
  m.HelpFile = dirs.LibraryDir + "KavroCAD.chm";
  e.PreviousHelpFile = platform::HelpSystem().HelpFile;
  platform::HelpSystem().HelpFile = Native(m.HelpFile);
  for (const TKcadViewHooks& h : KcadViewHookList())
    if (h.Created) h.Created();
}

void KcadFreeEditor() {
  if (!gEditor || !gEditor->Main) return;
  try {
    if (const TKcadRuntime& rt = KcadRuntime(); rt.SetKCADFlag) rt.SetKCADFlag(0);
    for (auto h = KcadViewHookList().rbegin(); h != KcadViewHookList().rend(); ++h)
      if (h->Freeing) h->Freeing();
    gEditor->Main->Window.Hide();
    gEditor->SetUpForm.reset();
    gEditor->AboutBox.reset();
    gEditor->CopySegmForm.reset();
    KcadFreeDrawingPanel(*gEditor);
    KcadFreeUndo();
    KigiCalculator() = {};
    // The help system is the process's, shared with the run-time: it gets its file back.
    platform::HelpSystem().HelpFile = gEditor->PreviousHelpFile;
    gEditor->Main.reset();
    // The settings object writes the whole file: every setting, the desktop record.
    KcadWriteSetUp(*gEditor->Ini, KcadSetUp());
    KcadWriteDesktop(*gEditor->Ini, gEditor->Desktop);
    gEditor->Ini->Save();
  } catch (...) {
    // Freeing goes on whatever failed; what was freed stays freed.
  }
  gEditor.reset();
}

void KcadMessageLoop(const std::function<bool()>& keepGoing) {
  while (gEditor && gEditor->Main && keepGoing() && !platform::ApplicationTerminated()) {
    TFMod2D& m = *gEditor->Main;
    const platform::TBatchTarget target{
        // Scripted keys reach the window first, as typed ones do, so the main form's hook sees them.
        [&m](std::uint16_t vk, unsigned shift, char ansi) { m.Window.SendWindowKey(vk, shift, ansi); },
        [&m] { return m.Window.Picture(); }, [&m] { m.Window.CloseBox(); }};
    const auto step = gEditor->Batch.Step(target, m.DrawingView ? m.DrawingView : &m.Panel1, [&m](const std::string& c) { return m.PressButtonByHint(c); });
    if (step == platform::TBatchInput::TStep::GaveUp) {
      m.Waiting = false;
      if (m.Standalone) platform::TerminateApplication();
      break;
    }
  }
}

void KcadProcessCommandLine(const std::vector<std::string>& words) {
  TKcadEditor* e = gEditor.get();
  if (!e || !e->Main) return;
  TFMod2D& m = *e->Main;
  const TKcadCommandLine line = KcadParseCommandLine(words);
  e->PrintAndExit = line.PrintAndExit;
  for (const tParam& p : line.Entries) {
    if (!p.ModelFile.empty()) {
      const std::string file = KcadModelFileName(p.ModelFile);
      if (const int page = m.FindPageByFile(file); page >= 0) {
        m.TabCL.SetTabIndex(page);
        KcadCurrentPage() = page;
      } else if (platform::FileExists(file)) {
        m.AddPageTab(true, true, TabCaption(file));
        KcadTabs().back() = {2, file, "\\", 0, false};
      } else {
        continue;
      }
      for (const TKcadViewHooks& h : KcadViewHookList())
        if (h.ModelOpened) h.ModelOpened(file);
      continue;
    }
    const std::string file = KcadBaseFileName(p.BaseFile);
    const std::string segment = KcadSegmentPath(p.SegmentName);
    bool taken = false;
    for (const TKcadViewHooks& h : KcadViewHookList())
      if (!taken && h.BaseOpened) taken = h.BaseOpened(file);
    if (taken) continue;
    int page = -1;
    for (size_t i = 0; i < KcadTabs().size() && page < 0; ++i)
      if (platform::SameTextAnsi(KcadTabs()[i].FileName, file) && KcadTabs()[i].SegmentName == segment)
        page = static_cast<int>(i);
    if (page >= 0) {
      m.TabCL.SetTabIndex(page);
      KcadCurrentPage() = page;
    } else {
      m.AddPageTab(true, true, TabCaption(file));
      KcadTabs().back() = {1, file, segment, 0, false};
    }
  }
  // The settings' page list grows with the page table.
  KcadStorePageList();
  if (line.PrintAndExit) {
    for (const TKcadViewHooks& h : KcadViewHookList())
      if (h.PrintAndExit) h.PrintAndExit();
    KcadCloseEditor(false);
  }
}

void KcadStorePageList() {
  TKcadEditor* e = gEditor.get();
  if (!e) return;
  std::vector<TKcadIniTab> tabs;
  for (const tTabArray& t : KcadTabs()) tabs.push_back({t.Kind, t.FileName, t.SegmentName});
  e->Ini->SetTabs(tabs, KcadCurrentPage());
  e->Ini->Save();
}

void KcadCloseEditor(bool saveDesktop) {
  TKcadEditor* e = gEditor.get();
  if (!e || !e->Main) return;
  TFMod2D& m = *e->Main;
  (void)saveDesktop;  // the model page is saved by the view panel when there is one
  const TKcadRuntime& rt = KcadRuntime();
  if (rt.SetKCADFlag) rt.SetKCADFlag(0);
  m.ClearPageTabs();
  m.SaveDesktop(e->Desktop);
  KcadSaveToolFileWithPlaces(Native(KcadFolders().ConfDir + "kcad33tool.ini"), e->Panels,
                             [&m](const tUserPanels& p) { return m.UserBarPlace(p); });
  KcadWriteDesktop(*e->Ini, e->Desktop);
  m.Window.Hide();
  if (m.Standalone) {
    if (rt.Close1) rt.Close1();
    platform::TerminateApplication();
  }
}

void KcadCall(void* host, bool standalone) {
  KcadInitEditor(host, standalone, false);
  TKcadEditor& e = *gEditor;
  TFMod2D& m = *e.Main;
  const TKcadRuntime& rt = KcadRuntime();
  if (!standalone) {
    m.QelBus = rt.GetBusQEL ? rt.GetBusQEL() : nullptr;
    m.HideFloatingToolForms();
    return;
  }
  if (rt.OpenQEL) {
    PLongStr name = LongStrNew(KcadFolders().ProgramDir + "DrawLib/DogKavro.KVL");
    m.QelBus = rt.OpenQEL(name);
    LongStrRelease(name);
  }
  // The panel was set up before the run-time was open: its link goes to this run-time now.
  TDogPanel::AttachRunTime();
  m.Window.Show();
  // The start page, or the page the settings left current, gets its document.
  if (m.PagesPending) {
    m.PagesPending = false;
    m.ActivateCurrentPage();
  }
  // No dock's tabs hold the keys at the start: Ctrl+Tab goes round the pages.
  platform::FocusWindow(m.TabCL.NativeWindow());
  KcadProcessCommandLine(platform::ProcessArguments());
  m.ModelMode = false;
  KcadMessageLoop([] { return true; });
  if (rt.DogStop) rt.DogStop();
  KcadFreeEditor();
  if (rt.CloseQEL) rt.CloseQEL();
}

void KcadStartDebug(std::string_view commandLine) {
  KcadXmlPage() = false;
  KcadInitEditor(nullptr, false, true);
  TFMod2D& m = *gEditor->Main;
  const TKcadRuntime& rt = KcadRuntime();
  if (rt.SetKGRView) rt.SetKGRView(1);
  if (rt.SetWindSize) rt.SetWindSize(0, 0);
  if (rt.ResetEndWork) rt.ResetEndWork();
  if (rt.OpenQEL) {
    PLongStr name = LongStrNew(KcadFolders().ProgramDir + "DrawLib/DogKavro.KVL");
    m.QelBus = rt.OpenQEL(name);
    LongStrRelease(name);
  }
  // The panel was set up before the run-time was open: its link goes to this run-time now.
  TDogPanel::AttachRunTime();
  m.ModelMode = true;
  m.Window.Show();
  m.Waiting = true;
  KcadProcessCommandLine(KcadSplitCommandLine(commandLine));
  KcadMessageLoop([&m] { return m.Waiting; });
  if (rt.DogStop) rt.DogStop();
  KcadFreeEditor();
  if (rt.CloseQEL) rt.CloseQEL();
}

void KcadGetCommand(int32_t type, const void* data, int32_t length) {
  TKcadEditor* e = gEditor.get();
  if (!e || !e->Main) return;
  e->CurrentCommand = type;
  if (KcadCurrentPage() >= 0 && KcadCurrentPage() < static_cast<int32_t>(KcadTabs().size()))
    KcadTabs()[KcadCurrentPage()].Kind = 4;
  const TKcadRuntime& rt = KcadRuntime();
  switch (type) {
    case 1:
      if (rt.SetKCADFlag) rt.SetKCADFlag(1);
      break;
    case 3: KigiResetGeometry(); break;
    case 4: KcadRunTimeInteraction(*e); break;
    case 6: KcadGeometryIntoProgram(data, length); break;
    case 7: KcadRunTimePicks(*e, data, length); break;
    case 5: e->Main->Window.Hide(); break;
    default: break;
  }
  if (gEditor && gEditor->Main) {
    gEditor->CurrentCommand = 0;
    gEditor->Main->SetStatusText("");
  }
}

}  // namespace kv::cad
