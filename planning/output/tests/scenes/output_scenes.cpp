#include "planning/output/tests/scenes/output_scenes.h"

#include "planning/output/eskiz_import_prop.h"
#include "planning/output/print_prj.h"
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
TPrintRow Row(int n, const char* obj, const char* name, const char* doc, const char* kod) {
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
      Row(1, "", "Скрытый", "Нет", "HID"), Row(2, "A1", "Вал", "Чертеж", "DRAW"),
      Row(3, "A1", "Вал", "Спецификация", "SPEC"), Row(4, "B2", "Ось", "Карта", "CARD"),
      Row(5, "B2", "Ось", "Без кода", "")});
  w->chlbDocuments().Items[0].Checked = true;
  w->chlbDocuments().Items[1].Checked = true;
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
