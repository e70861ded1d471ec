/*
 * Puts each window into a fixed state with made-up data and hands it to the caller, who owns it
 * and can draw or show it. The offscreen golden pictures and the run on an X server build from the
 * same functions, so a changed value here changes what both expect. The style manager scene
 * differs from the others in reading a file: the caller first writes StyleFileText to disk and
 * passes its path.
 */
#include "planning/output/tests/scenes/output_scenes.h"

#include "planning/output/eskiz_import_prop.h"
#include "planning/output/print_prj.h"
#include "planning/output/style_manager.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> EskizImportScene() {
  auto w = std::make_unique<TfrmEskizImportProp>();
  const platform::IniFile ini("[Kompas]\r\nlineWidthThin=3\r\nlineColorPrimary=255\r\nlineColorThick=32768\r\n");
  w->Read(ini);
  w->ShowPanel(0);
  return w;
}

}  // namespace kv::planning::test

namespace kv::planning::test {

namespace {
// `n` serves as both row number and attribute id, and the file name comes from `kod`: "DRAW" gives
// "DRAW.jex", an empty code gives ".jex". Only the two name texts are converted, so the other
// arguments must stay ASCII.
TPrintRow SceneRow(int n, const char* obj, const char* name, const char* doc, const char* kod) {
  TPrintRow r;
  r.Row = n;
  r.KodObj = obj;
  r.NameObj = platform::FromUtf8(name);
  r.NameAttr = platform::FromUtf8(doc);
  r.KodAttr = kod;
  r.KodClass = "PART";
  r.FileDoc = std::string(kod) + ".jex";
  r.IdAttr = n;
  return r;
}
}  // namespace

std::unique_ptr<TModalWindow> PrintPrjScene() {
  auto w = std::make_unique<TfrmPrintPrj>(std::vector<TPrintRow>{
      SceneRow(1, "", "Скрытый", "Нет", "HID"), SceneRow(2, "A1", "Вал", "Чертеж", "DRAW"),
      SceneRow(3, "A1", "Вал", "Спецификация", "SPEC"), SceneRow(4, "B2", "Ось", "Карта", "CARD"),
      SceneRow(5, "B2", "Ось", "Без кода", "")});
  w->chlbDocuments().Items[0].Checked = true;
  w->chlbDocuments().Items[1].Checked = true;
  // The ticks are written straight into the items, so the list is told once, after both are set.
  w->chlbDocuments().ItemsChanged();
  w->chlbDocuments().SetItemIndex(1);
  // As while a document prints: a disabled speed button's caption is drawn by the window
  // system's palette, which differs between screens.
  w->btBreak().SetEnabled(true);
  return w;
}

std::unique_ptr<TModalWindow> PdfOptionsScene() {
  auto w = std::make_unique<TfrmPDFOpt>();
  w->SetFileMode(1);
  w->edSelDir().SetText("/srv/plans/pdf/");
  w->SetScaleMode(2);
  return w;
}

}  // namespace kv::planning::test

namespace kv::planning::test {

// "Без цвета" leaves out nearly every key and names a font that StyleFonts lacks, which exercises
// both fallbacks. "Vert.enabled" is the one mode key present; the other modes come from the
// defaults.
std::string StyleFileText() {
  return platform::FromUtf8(
      "[Стиль по умолчанию]\r\nFontName=DejaVu Sans\r\nfSize=4\r\nFontColor=0\r\nBkColor=16777215\r\n"
      "FontBold=0\r\nFontUnderline=0\r\nFontItalic=0\r\nFontStrikeOut=0\r\nVert=0\r\nLayout=0\r\nAlignment=0\r\n"
      "[Заголовок]\r\nFontName=DejaVu Serif\r\nfSize=4.5\r\nFontColor=255\r\nBkColor=15790320\r\nFontBold=1\r\n"
      "FontUnderline=0\r\nFontItalic=1\r\nFontStrikeOut=0\r\nVert=0\r\nLayout=1\r\nAlignment=2\r\n"
      "Vert.enabled=2\r\n"
      "[Без цвета]\r\nFontName=Nowhere Sans\r\nfSize=3\r\n");
}

// Deliberately usable in unsorted order: the window's list sorts them, which puts "DejaVu Sans
// Mono" at index 1.
std::vector<std::string> StyleFonts() { return {"DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono"}; }

std::unique_ptr<TModalWindow> StyleManagerScene(const std::string& iniFile) {
  auto w = std::make_unique<TfrmStyleManager>(iniFile, StyleFonts());
  w->FillStyleList(platform::FromUtf8("Заголовок"));
  w->SetScope(3);
  return w;
}

}  // namespace kv::planning::test
