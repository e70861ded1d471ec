/*
 * Moves the editor's settings between a tKcadIni object and a tSetUpRec through one table of
 * fields, so that reading and writing use the same section, key and member. Reading stamps the
 * versions, resets the record, settles the two folders, runs the table and then derives the values
 * that depend on what was read. Writing runs the same table the other way and leaves SaveIfChanged
 * to its caller. The live record and the start versions are function-local statics handed out by
 * reference, so all callers share one instance of each.
 */
#include "cad/editor/kcad_setup_record.h"

#include <functional>
#include <type_traits>
#include <vector>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

// One stored field: its place in kcad33.ini and how it moves between the file and the record.
struct TField {
  // Only the pointer is kept, so it must outlive the table; string literals do.
  const char* section;
  std::string key;
  // The member's current value serves as the default for a missing key, so the record has to hold
  // its defaults before this runs.
  std::function<void(const tKcadIni&, tSetUpRec&)> read;
  std::function<void(tKcadIni&, const tSetUpRec&)> write;
};

// The lambdas copy section, key and member pointer, because these parameters are gone by the time
// the table is used. The cast brings the value to the member's own type, which may be uint8_t,
// int16_t or int32_t.
template <class T>
TField Int(const char* section, std::string key, T tSetUpRec::*m) {
  return {section, key, [=](const tKcadIni& ini, tSetUpRec& r) { r.*m = static_cast<T>(ini.Int(section, key, r.*m)); },
          [=](tKcadIni& ini, const tSetUpRec& r) { ini.SetInt(section, key, r.*m); }};
}
TField Bool(const char* section, std::string key, bool tSetUpRec::*m) {
  return {section, key, [=](const tKcadIni& ini, tSetUpRec& r) { r.*m = ini.Bool(section, key, r.*m); },
          [=](tKcadIni& ini, const tSetUpRec& r) { ini.SetBool(section, key, r.*m); }};
}
TField Real(const char* section, std::string key, double tSetUpRec::*m) {
  return {section, key, [=](const tKcadIni& ini, tSetUpRec& r) { r.*m = ini.Double(section, key, r.*m); },
          [=](tKcadIni& ini, const tSetUpRec& r) { ini.SetDouble(section, key, r.*m); }};
}

// Built once, on the first call, and constant from then on.
const std::vector<TField>& Fields() {
  static const std::vector<TField> fields = [] {
    std::vector<TField> f = {
        Int("General", "OutOrder", &tSetUpRec::OutOrder), Int("General", "CursType", &tSetUpRec::CursType),
        Bool("General", "HintCursor", &tSetUpRec::HintCursor), Int("General", "R1", &tSetUpRec::R1),
        Real("General", "GridStep", &tSetUpRec::GridStep), Int("General", "SnapDelay", &tSetUpRec::SnapDelay),
        Int("General", "FieldCol", &tSetUpRec::FieldCol), Int("General", "defCursorColor", &tSetUpRec::defCursorColor),
        Bool("General", "KavroSub", &tSetUpRec::KavroSub), Bool("General", "RunPastUndo", &tSetUpRec::RunPastUndo),
        Bool("General", "notch", &tSetUpRec::notch), Bool("General", "arrowsProp", &tSetUpRec::arrowsProp),
        Bool("General", "BasePointVisible", &tSetUpRec::BasePointVisible),
        Bool("General", "bmpOutDown", &tSetUpRec::bmpOutDown),
        Bool("General", "highlightPoints", &tSetUpRec::highlightPoints),
        Bool("General", "runModelByEnter", &tSetUpRec::runModelByEnter),
        Int("General", "AskFromKIGI", &tSetUpRec::AskFromKIGI), Bool("Geometry", "CalcOK", &tSetUpRec::CalcOK),
        Bool("Geometry", "DelOK", &tSetUpRec::DelOK), Bool("Geometry", "ErrOK", &tSetUpRec::ErrOK),
        Int("Geometry", "ZNum", &tSetUpRec::ZNum), Int("Geometry", "PointCol", &tSetUpRec::PointCol),
        Int("Geometry", "LineCol", &tSetUpRec::LineCol), Int("Geometry", "CircleCol", &tSetUpRec::CircleCol),
        Int("Geometry", "ProfCol", &tSetUpRec::ProfCol), Int("Geometry", "SelCol", &tSetUpRec::SelCol),
        Int("Geometry", "CatchCol", &tSetUpRec::CatchCol), Int("Geometry", "GridCol", &tSetUpRec::GridCol),
        Bool("Geometry", "runAfterEnter", &tSetUpRec::runAfterEnter),
        Bool("Geometry", "runAfterSemicolon", &tSetUpRec::runAfterSemicolon),
        Int("Export", "WMF_X", &tSetUpRec::WMF_X), Int("Export", "WMF_Y", &tSetUpRec::WMF_Y),
        Bool("Export", "WMF_InColor", &tSetUpRec::WMF_InColor), Int("Export", "dxfExpTol", &tSetUpRec::dxfExpTol),
        Real("Export", "CurveImportTolerance", &tSetUpRec::CurveImportTolerance),
        Bool("Export", "F_KigiPoint", &tSetUpRec::F_KigiPoint), Bool("Export", "F_KigiCrk", &tSetUpRec::F_KigiCrk),
        Bool("Export", "F_KigiPF", &tSetUpRec::F_KigiPF), Int("Export", "C_KigiPoint", &tSetUpRec::C_KigiPoint),
        Int("Export", "C_KigiCrk", &tSetUpRec::C_KigiCrk), Int("Export", "C_KigiPF", &tSetUpRec::C_KigiPF),
    };
    // A name's position is its index in F_Dog: 0 gives the key F_DogCut, 16 gives F_DogHatch. The
    // null at 14 keeps the later names in place; that element gets no key and stays as the
    // constructor set it.
    static const char* const dog[17] = {"Cut",  "Crk",      "Arc", "PF",  "SizeL", "SizeR", "SizeA", "Format", "GTabl",
                                        "GTablOut", "Poz", "TrS", "Sher", "Box", nullptr, "Text", "Hatch"};
    for (int i = 0; i < 17; ++i)
      if (dog[i]) {
        f.push_back({"Export", std::string("F_Dog") + dog[i],
                     [i, k = std::string("F_Dog") + dog[i]](const tKcadIni& ini, tSetUpRec& r) { r.F_Dog[i] = ini.Bool("Export", k, r.F_Dog[i]); },
                     [i, k = std::string("F_Dog") + dog[i]](tKcadIni& ini, const tSetUpRec& r) { ini.SetBool("Export", k, r.F_Dog[i]); }});
      }
    // Keys count from 1 while the array counts from 0: WMF_Lines[0] is stored as WMF_Lines_1.
    for (int i = 0; i < 4; ++i) {
      const std::string k = "WMF_Lines_" + std::to_string(i + 1);
      f.push_back({"Export", k, [i, k](const tKcadIni& ini, tSetUpRec& r) { r.WMF_Lines[i] = ini.Int("Export", k, r.WMF_Lines[i]); },
                   [i, k](tKcadIni& ini, const tSetUpRec& r) { ini.SetInt("Export", k, r.WMF_Lines[i]); }});
    }
    // In the order of EditorAttrs, so index 1 yields eIdFG, eIdBG, eIdBold and so on.
    static const char* const attrs[9] = {"Rem", "Id", "Num", "Str", "Spc", "Unkn", "Sel", "Rul", "Sym"};
    for (int i = 0; i < 9; ++i) {
      const std::string p = std::string("e") + attrs[i];
      // The reference to f is used only while the table is being built; the two stored lambdas
      // hold copies of i, key and member instead.
      const auto add = [&f, i](std::string key, auto member) {
        f.push_back({"Editor", key,
                     [=](const tKcadIni& ini, tSetUpRec& r) {
                       auto& v = r.EditorAttrs[i].*member;
                       // The member is either an int32_t colour or a bool flag. Both travel as
                       // integers, and for a flag the cast turns any nonzero number into true.
                       v = static_cast<std::remove_reference_t<decltype(v)>>(ini.Int("Editor", key, v));
                     },
                     [=](tKcadIni& ini, const tSetUpRec& r) { ini.SetInt("Editor", key, r.EditorAttrs[i].*member); }});
      };
      add(p + "FG", &TEditorAttr::FG);
      add(p + "BG", &TEditorAttr::BG);
      if (i == 6) continue;  // the selection has its colours only
      add(p + "Bold", &TEditorAttr::Bold);
      add(p + "Italic", &TEditorAttr::Italic);
      add(p + "Underline", &TEditorAttr::Underline);
    }
    return f;
  }();
  return fields;
}

// A folder that exists, else the library's "sub" folder, else the library folder.
std::string ExistingFolder(const std::string& folder, const std::string& libraryDir, const char* sub) {
  // The folder names are joined without a separator, so libraryDir must already end with one. The
  // last fallback is returned without being tested.
  if (platform::DirectoryExists(folder)) return folder;
  if (platform::DirectoryExists(libraryDir + sub)) return libraryDir + sub;
  return libraryDir;
}

}  // namespace

tSetUpRec::tSetUpRec() {
  F_Dog.fill(true);
  F_Dog[14] = false;
  // With blue in the high byte, 8388608 is 0x800000, a half-bright blue, and 255 is pure red.
  // Attributes 0, 3 and 4 are not assigned below and keep black on white.
  const int32_t navy = 8388608, white = 16777215;
  EditorAttrs[1] = {navy, white, true, false, false};
  EditorAttrs[2] = {255, white};
  EditorAttrs[5] = {navy, white};
  EditorAttrs[6] = {white, 16711680};
  EditorAttrs[7] = {navy, white};
  EditorAttrs[8] = {8421376, white};
  // XOR with this value turns the field colour into the cursor colour and back again. With the
  // defaults, 0xD7C024 ^ 0xD8D8D8 = 0x0F18FC, and 0xD7C024 ^ 0x0F18FC = 0xD8D8D8.
  XorCursorColor = FieldCol ^ defCursorColor;
}

TKcadIniVersions KcadReadSetUp(tKcadIni& ini, const TKcadFolders& folders, tSetUpRec& rec) {
  // Taken before the setters below replace the values, since the caller gets the versions as they
  // were found.
  const TKcadIniVersions old{ini.SetUpVersion(), ini.DskVersion(), ini.IniVersion()};
  if (old.SetUp != kKcadSetUpVersion) ini.SetSetUpVersion(kKcadSetUpVersion);
  if (old.Dsk != kKcadDskVersion) ini.SetDskVersion(kKcadDskVersion);
  if (old.Ini != kKcadIniVersion) ini.SetIniVersion(kKcadIniVersion);
  // What the file lacks takes its default, never what the record held before.
  rec = tSetUpRec{};
  // An empty entry means the projects folder. The folder finally chosen is written back, so the
  // settings name the one in use, not the one that was missing.
  std::string dogDir = ini.Str("General", "DogDir", "");
  if (dogDir.empty()) dogDir = folders.ProjectsDir;
  rec.DogDir = ExistingFolder(dogDir, folders.LibraryDir, "Projects").substr(0, 255);
  ini.SetStr("General", "DogDir", rec.DogDir);
  std::string modelDir = ini.Str("General", "ModelDir", "");
  if (modelDir.empty()) modelDir = folders.ProgramDir + "Model";
  rec.ModelDir = ExistingFolder(modelDir, folders.LibraryDir, "Model").substr(0, 255);
  ini.SetStr("General", "ModelDir", rec.ModelDir);
  for (const TField& f : Fields()) f.read(ini, rec);
  // R1Copy has no key of its own and follows R1, so this must come after the table has been read.
  rec.R1Copy = rec.R1;
  rec.eFontName = ini.Str("Editor", "eFontName", rec.eFontName).substr(0, 20);
  ini.SaveIfChanged();
  // Both colours may have come from the file, so the value the constructor derived from the
  // defaults no longer holds.
  rec.XorCursorColor = rec.FieldCol ^ rec.defCursorColor;
  return old;
}

// Stamps the set-up version only; the other two are left as KcadReadSetUp put them. The folders
// and the font name are written by hand because the table does not contain them.
void KcadWriteSetUp(tKcadIni& ini, const tSetUpRec& rec) {
  ini.SetSetUpVersion(kKcadSetUpVersion);
  ini.SetStr("General", "DogDir", rec.DogDir);
  ini.SetStr("General", "ModelDir", rec.ModelDir);
  for (const TField& f : Fields()) f.write(ini, rec);
  ini.SetStr("Editor", "eFontName", rec.eFontName);
}

// Holds the constructor's defaults until a caller fills it. Callers that keep the reference see
// later changes.
tSetUpRec& KcadSetUp() {
  static tSetUpRec rec;
  return rec;
}

TKcadIniVersions& KcadStartVersions() {
  static TKcadIniVersions v;
  return v;
}

}  // namespace kv::cad
