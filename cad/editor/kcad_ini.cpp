/*
 * Holds the editor's settings in memory and moves them to and from a sectioned text file. FieldsOf
 * ties each fixed key to the member that stores it, and that one table drives reading (ReadKey),
 * lookup (ValueText), writing (Text) and the defaults; the numbered lists of aliases, fonts and
 * tabs have their own branches in the first three. The constructor sets defaults and then loads
 * over them, so a key the file lacks keeps its default. The setters by name pass through text and
 * ReadKey, and thus follow the same parsing rules as the file. Changes made through setters mark
 * the object dirty until a load or a successful save.
 */
#include "cad/editor/kcad_ini.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <random>

#include "core/vma.h"
#include "platform/ansi_text.h"
#include "platform/file_write.h"

namespace kv::cad {

namespace {

// The position in this list is the section's number: SectionOf returns it and Text indexes by it,
// so the order has to match the section constants.
constexpr const char* kSectionNames[tKcadIni::kSectionCount] = {
    "Main",     "ModelAliases", "General", "Geometry", "Export", "Editor", "Print",
    "DLLfonts", "DockInfo",     "Reopen",  "DogPanel", "TabArray", "FModels", "Calc"};
// The order the writer keeps.
constexpr int kWriteOrder[] = {tKcadIni::sMain,     tKcadIni::sModelAliases, tKcadIni::sGeneral, tKcadIni::sGeometry,
                               tKcadIni::sExport,   tKcadIni::sEditor,       tKcadIni::sPrint,   tKcadIni::sDLLfonts,
                               tKcadIni::sTabArray, tKcadIni::sDockInfo,     tKcadIni::sReopen,  tKcadIni::sDogPanel,
                               tKcadIni::sFModels,  tKcadIni::sCalc};
// Letter h names row h of History, so row 1 is stored under keys such as "CB_Y.item[0]".
constexpr char kHistoryLetters[] = "XYRAMN";

// The kind fixes the type behind TField::Value: int32_t for kInt, uint8_t for kByte, double for
// kReal and std::string for the other three. The readers and writers cast by it without a further
// check.
enum TKind : char { kInt, kByte, kReal, kStr, kText80, kHistory };

// One fixed key: where its value lives, its default and the value a non-number gives.
struct TField {
  int Section;
  std::string Name;
  TKind Kind;
  // Points into the object FieldsOf was called with, so a table must not outlive that object.
  void* Value;
  // NaN means that a non-number falls back to the key's default; any other value is stored as it
  // is.
  double Bad;
};

std::string IniUpper(std::string_view s) { return platform::AnsiUpperCase(s); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal integer as the settings hold it: blanks before it, an optional sign.
std::optional<int64_t> ParseInt(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  // from_chars takes a minus sign but no plus sign, so a plus is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole rest of the text has to be the number: "12.5" and "12 " are refused. A value outside
  // 32 bits, such as 3000000000, is refused too and not wrapped.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return v;
}

// Blanks are allowed on both sides. A decimal comma stops the parse early, so "0,5" is refused,
// and the finite test keeps out "inf" and "nan", which from_chars would accept.
std::optional<double> ParseReal(std::string_view s) {
  s = TrimBlanks(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string WinKey(int n, const char* field) { return "Win" + std::to_string(n) + "." + field; }

}  // namespace

// The fixed keys in the order they are written; numbered lists of variable length are the
// reader's and writer's own.
static std::vector<TField> FieldsOf(const tKcadIni& constIni) {
  // The cast lets const methods share this table with ReadKey. ValueText, the const user, reads
  // through const pointers and changes nothing.
  auto& ini = const_cast<tKcadIni&>(constIni);
  std::vector<TField> f;
  f.reserve(260);
  // Each helper takes a reference of the type its kind stands for, so a row cannot pair a kind
  // with the wrong type of number.
  const auto I = [&](int s, std::string n, int32_t& v, double bad = NAN) { f.push_back({s, std::move(n), kInt, &v, bad}); };
  const auto B = [&](int s, std::string n, uint8_t& v, double bad = NAN) { f.push_back({s, std::move(n), kByte, &v, bad}); };
  const auto R = [&](int s, std::string n, double& v) { f.push_back({s, std::move(n), kReal, &v, NAN}); };
  const auto S = [&](int s, std::string n, std::string& v, TKind k = kStr) { f.push_back({s, std::move(n), k, &v, NAN}); };
  using T = tKcadIni;
  I(T::sMain, "SetUpVersion", ini.SetUpVersion_);
  I(T::sMain, "DskVersion", ini.DskVersion_);
  I(T::sMain, "iniVersion", ini.iniVersion_);
  // Has to stay ahead of the alias entries in the written file, because ReadKey drops an alias
  // whose number is above the count read so far.
  I(T::sModelAliases, "Count", ini.Count);
  // A missing key leaves -1, the default, while a non-number such as "abc" gives 0.
  I(T::sModelAliases, "Current", ini.Current, 0);
  S(T::sGeneral, "DogDir", ini.DogDir);
  I(T::sGeneral, "OutOrder", ini.OutOrder);
  I(T::sGeneral, "CursType", ini.CursType);
  B(T::sGeneral, "HintCursor", ini.HintCursor);
  I(T::sGeneral, "R1", ini.R1);
  R(T::sGeneral, "GridStep", ini.GridStep);
  I(T::sGeneral, "SnapDelay", ini.SnapDelay);
  I(T::sGeneral, "FieldCol", ini.FieldCol);
  I(T::sGeneral, "defCursorColor", ini.defCursorColor);
  I(T::sGeneral, "FontSize", ini.FontSize);
  B(T::sGeneral, "KavroSub", ini.KavroSub);
  B(T::sGeneral, "RunPastUndo", ini.RunPastUndo);
  B(T::sGeneral, "notch", ini.notch);
  B(T::sGeneral, "arrowsProp", ini.arrowsProp);
  B(T::sGeneral, "BasePointVisible", ini.BasePointVisible);
  B(T::sGeneral, "bmpOutDown", ini.bmpOutDown);
  B(T::sGeneral, "highlightPoints", ini.highlightPoints);
  B(T::sGeneral, "runModelByEnter", ini.runModelByEnter);
  S(T::sGeneral, "ModelDir", ini.ModelDir);
  I(T::sGeneral, "AskFromKIGI", ini.AskFromKIGI);
  B(T::sGeometry, "CalcOK", ini.CalcOK);
  B(T::sGeometry, "DelOK", ini.DelOK);
  B(T::sGeometry, "ErrOK", ini.ErrOK);
  I(T::sGeometry, "ZNum", ini.ZNum);
  I(T::sGeometry, "PointCol", ini.PointCol);
  I(T::sGeometry, "LineCol", ini.LineCol);
  I(T::sGeometry, "CircleCol", ini.CircleCol);
  I(T::sGeometry, "ProfCol", ini.ProfCol);
  I(T::sGeometry, "SelCol", ini.SelCol);
  I(T::sGeometry, "CatchCol", ini.CatchCol);
  I(T::sGeometry, "GridCol", ini.GridCol);
  B(T::sGeometry, "runAfterEnter", ini.runAfterEnter);
  B(T::sGeometry, "runAfterSemicolon", ini.runAfterSemicolon);
  I(T::sExport, "WMF_X", ini.WMF_X);
  I(T::sExport, "WMF_Y", ini.WMF_Y);
  B(T::sExport, "WMF_InColor", ini.WMF_InColor);
  // These keys count from 1 and the array from 0: WMF_Lines_1 is WMF_Lines[0]. The PLR_, Dash_ and
  // DashDot_ keys further down count from 0.
  for (int i = 0; i < 4; ++i) I(T::sExport, "WMF_Lines_" + std::to_string(i + 1), ini.WMF_Lines[i]);
  I(T::sExport, "dxfExpTol", ini.dxfExpTol);
  R(T::sExport, "CurveImportTolerance", ini.CurveImportTolerance);
  B(T::sExport, "F_KigiPoint", ini.F_KigiPoint);
  B(T::sExport, "F_KigiCrk", ini.F_KigiCrk);
  B(T::sExport, "F_KigiPF", ini.F_KigiPF);
  I(T::sExport, "C_KigiPoint", ini.C_KigiPoint);
  I(T::sExport, "C_KigiCrk", ini.C_KigiCrk);
  I(T::sExport, "C_KigiPF", ini.C_KigiPF);
  static const char* const kDog[16] = {"Cut",  "Crk",   "Arc",      "PF",  "SizeL", "SizeR", "SizeA", "Format",
                                       "GTabl", "GTablOut", "Poz", "TrS",   "Sher",  "Box",   "Text",   "Hatch"};
  // The name's position is the index in F_Dog, so "F_DogGTabl" is F_Dog[8]. Moving a name would
  // attach saved flags to other elements.
  for (int i = 0; i < 16; ++i) B(T::sExport, std::string("F_Dog") + kDog[i], ini.F_Dog[i]);
  S(T::sEditor, "eFontName", ini.eFontName);
  const auto attr = [&](const char* n, tKcadIni::tAttr& a, bool styles) {
    I(T::sEditor, std::string("e") + n + "FG", a.FG);
    I(T::sEditor, std::string("e") + n + "BG", a.BG);
    if (!styles) return;
    B(T::sEditor, std::string("e") + n + "Bold", a.Bold);
    B(T::sEditor, std::string("e") + n + "Italic", a.Italic);
    B(T::sEditor, std::string("e") + n + "Underline", a.Underline);
  };
  attr("Rem", ini.eRem, true);
  attr("Id", ini.eId, true);
  attr("Num", ini.eNum, true);
  attr("Str", ini.eStr, true);
  attr("Spc", ini.eSpc, true);
  attr("Unkn", ini.eUnkn, true);
  // Has colours only; no style keys are read or written for it.
  attr("Sel", ini.eSel, false);
  attr("Rul", ini.eRul, true);
  attr("Sym", ini.eSym, true);
  for (int i = 0; i < 4; ++i) R(T::sPrint, "PLR_" + std::to_string(i), ini.PLR[i]);
  for (int i = 0; i < 2; ++i) R(T::sPrint, "Dash_" + std::to_string(i), ini.Dash[i]);
  for (int i = 0; i < 3; ++i) R(T::sPrint, "DashDot_" + std::to_string(i), ini.DashDot[i]);
  R(T::sPrint, "PrintScaleX", ini.PrintScaleX);
  R(T::sPrint, "PrintScaleY", ini.PrintScaleY);
  R(T::sPrint, "kIterpolate", ini.kIterpolate);
  B(T::sPrint, "OutInColor", ini.OutInColor);
  B(T::sPrint, "FullWinFlag", ini.FullWinFlag);
  R(T::sPrint, "ScaleStep", ini.ScaleStep);
  B(T::sPrint, "OutByExample", ini.OutByExample);
  I(T::sDLLfonts, "RowCount", ini.RowCount);
  // Holds the last index, not the number of tabs: three tabs are stored as 2 and an empty list as
  // -1.
  I(T::sTabArray, "TabArraySize", ini.TabArraySize_, -1);
  I(T::sTabArray, "ActiveTab", ini.ActiveTab_);
  I(T::sDockInfo, "PageContLeft.Width", ini.PageContLeftWidth, 0);
  S(T::sDockInfo, "PageLeft", ini.PageLeft, kText80);
  S(T::sDockInfo, "PageRight", ini.PageRight, kText80);
  S(T::sDockInfo, "PageBottom", ini.PageBottom, kText80);
  // Windows and panel tools are numbered from 1, in the keys and in the arrays alike.
  for (int n = 1; n <= 7; ++n) {
    tKcadIniWindow& w = ini.Win[n];
    I(T::sDockInfo, WinKey(n, "WPlace"), w.WPlace, 0);
    I(T::sDockInfo, WinKey(n, "WWidth"), w.WWidth, 0);
    I(T::sDockInfo, WinKey(n, "WHeight"), w.WHeight, 0);
    I(T::sDockInfo, WinKey(n, "WTop"), w.WTop, 0);
    I(T::sDockInfo, WinKey(n, "WLeft"), w.WLeft, 0);
    B(T::sDockInfo, WinKey(n, "WVisible"), w.WVisible);
  }
  for (int k = 0; k < 6; ++k) I(T::sDockInfo, "ColWidth" + std::to_string(k), ini.ColWidth[k], 0);
  for (int k = 1; k <= 10; ++k) B(T::sDockInfo, "GeomPanelTools" + std::to_string(k), ini.GeomPanelTools[k]);
  for (int k = 0; k < 8; ++k) S(T::sReopen, "Name" + std::to_string(k), ini.Name[k]);
  B(T::sDogPanel, "sbAutoExport", ini.sbAutoExport, 0);
  B(T::sDogPanel, "sbCenter", ini.sbCenter);
  // Every slot of the six lists gets a row so that any item can be read back; Text decides which
  // of them are written.
  for (int h = 0; h < 6; ++h)
    for (int i = 0; i < tKcadIni::kHistoryItems; ++i)
      S(T::sDogPanel, std::string("CB_") + kHistoryLetters[h] + ".item[" + std::to_string(i) + "]", ini.History[h][i],
        kHistory);
  I(T::sFModels, "PanelForCanvas.height", ini.PanelForCanvasHeight);
  I(T::sCalc, "Left", ini.CalcLeft);
  I(T::sCalc, "Top", ini.CalcTop);
  return f;
}

// The defaults have to come first, since loading touches just the keys it finds. The result of
// Load is dropped, so an unreadable file leaves an object with defaults. An empty path gives
// defaults alone, which DefaultInt and DefaultReal build on.
tKcadIni::tKcadIni(std::filesystem::path file, TKcadIniPlaces places) : file_(std::move(file)), places_(std::move(places)) {
  SetDefaults();
  Load();
}

// Writes the members directly and clears Dirty last, so a fresh object counts as unchanged. These
// numbers also serve as the fallback for values that do not parse.
void tKcadIni::SetDefaults() {
  SetUpVersion_ = DskVersion_ = iniVersion_ = 0;
  Count = 0;
  Current = -1;
  ModelAliases.clear();
  DogDir = places_.DogDir;
  OutOrder = 0, CursType = 1, HintCursor = 1, R1 = 10, GridStep = 2, SnapDelay = 1000, FieldCol = 14139428;
  defCursorColor = 14211288, FontSize = 2;
  KavroSub = RunPastUndo = notch = arrowsProp = BasePointVisible = 0;
  bmpOutDown = highlightPoints = 1;
  runModelByEnter = 0;
  ModelDir = places_.ModelDir;
  AskFromKIGI = 0;
  CalcOK = DelOK = ErrOK = 0;
  ZNum = 3, PointCol = 65535, LineCol = 16711680, CircleCol = 16711680, ProfCol = 0, SelCol = 255, CatchCol = 1572131;
  GridCol = 16777215, runAfterEnter = 1, runAfterSemicolon = 1;
  WMF_X = 800, WMF_Y = 600, WMF_InColor = 0, WMF_Lines = {4, 2, 2, 2}, dxfExpTol = 6, CurveImportTolerance = 0.05;
  F_KigiPoint = F_KigiCrk = F_KigiPF = 1;
  C_KigiPoint = C_KigiCrk = C_KigiPF = 1;
  F_Dog.fill(1);
  eFontName = "KT_TERMINAL12x5";
  eRem = {}, eId = {8388608, 16777215, 1}, eNum = {255}, eStr = {}, eSpc = {}, eUnkn = {8388608};
  eSel = {16777215, 16711680}, eRul = {8388608}, eSym = {8421376};
  PLR = {0.2, 0.1, 0.1, 0.1}, Dash = {5, 1.5}, DashDot = {1.5, 1.5, 1};
  PrintScaleX = PrintScaleY = kIterpolate = 1;
  OutInColor = 0, FullWinFlag = 1, ScaleStep = 0.1, OutByExample = 0;
  RowCount = 21;
  Fonts.fill({});
  TabArraySize_ = 0, ActiveTab_ = -1;
  TabArray.clear();
  PageContLeftWidth = 190;
  PageLeft = PageRight = PageBottom = "%empty%";
  Win.fill({});
  // These marks record which visibility keys the file itself held. They start at 0, and Has
  // answers from them.
  WinHeld.fill(0);
  ColWidth.fill(-1);
  GeomPanelTools.fill(0);
  GeomPanelToolsHeld.fill(0);
  Name.fill({});
  sbAutoExport = 1, sbCenter = 0;
  for (auto& h : History) h.fill({});
  PanelForCanvasHeight = 100;
  CalcLeft = CalcTop = -1;
  Dirty = 0;
}

// The comparison comes before the assignment, so setting the same value again does not mark the
// object dirty. Nothing is written to disk until Save. The next four setters work alike.
void tKcadIni::SetSetUpVersion(int32_t v) {
  if (v != SetUpVersion_) Dirty = 1;
  SetUpVersion_ = v;
}
void tKcadIni::SetDskVersion(int32_t v) {
  if (v != DskVersion_) Dirty = 1;
  DskVersion_ = v;
}
void tKcadIni::SetIniVersion(int32_t v) {
  if (v != iniVersion_) Dirty = 1;
  iniVersion_ = v;
}
void tKcadIni::SetDogDir(std::string_view v) {
  if (v != DogDir) Dirty = 1;
  DogDir = v;
}
void tKcadIni::SetModelDir(std::string_view v) {
  if (v != ModelDir) Dirty = 1;
  ModelDir = v;
}

// Gives the upper-case form of a name by slot: the section names first, then the fixed keys in the
// order of FieldsOf. Each form is made on first use and kept, and the lists are not resized after
// the first call, so a returned reference stays good.
const std::string& tKcadIni::UpperName(int slot) {
  static std::vector<std::string> cache;
  static std::vector<std::string> names;
  if (names.empty()) {
    for (const char* s : kSectionNames) names.emplace_back(s);
    // The empty path matters: parsing a file here would come back into this function through
    // SectionOf while the lists are half built.
    static tKcadIni probe{std::filesystem::path(), {}};  // never loads: the path is empty
    for (const TField& f : FieldsOf(probe)) names.push_back(f.Name);
    cache.resize(names.size());
  }
  static const std::string none;
  if (slot < 0 || static_cast<size_t>(slot) >= names.size()) return none;
  std::string& c = cache[static_cast<size_t>(slot)];
  if (c.empty()) c = IniUpper(names[static_cast<size_t>(slot)]);
  return c;
}

// Compares without regard to case and gives -1 for an unknown name.
int tKcadIni::SectionOf(std::string_view name) {
  const std::string u = IniUpper(name);
  for (int s = 0; s < kSectionCount; ++s)
    if (UpperName(s) == u) return s;
  return -1;
}

// Splits a tab key into number and field: "TAB12BASENAME" gives 12 and "BASENAME". "TABARRAYSIZE"
// has no digit after TAB, so it is refused here and goes on to the fixed keys.
bool tKcadIni::ParseTabKey(std::string_view upperKey, int32_t& index, std::string& rest) {
  if (upperKey.substr(0, 3) != "TAB") return false;
  size_t end = 3;
  while (end < upperKey.size() && upperKey[end] >= '0' && upperKey[end] <= '9') ++end;
  if (end == 3) return false;
  int64_t n = 0;
  // The number stops growing at INT32_MAX, so a long run of digits cannot overflow; ReadKey then
  // drops it as too large.
  for (size_t i = 3; i < end; ++i) n = std::min<int64_t>(n * 10 + (upperKey[i] - '0'), INT32_MAX);
  index = static_cast<int32_t>(n);
  rest = std::string(upperKey.substr(end));
  return true;
}

// Stores one value. The key must already be in upper case. A repeated key overwrites the earlier
// value, and an unknown one is dropped, so it is gone from the file after the next save. Dirty is
// left to the callers.
void tKcadIni::ReadKey(int section, const std::string& key, std::string_view value) {
  // Numbered keys first.
  if (section == sModelAliases && key.size() > 5 && key.compare(0, 5, "ALIAS") == 0) {
    size_t end = 5;
    while (end < key.size() && key[end] >= '0' && key[end] <= '9') ++end;
    // At most four digits are accepted, which keeps std::stoi below from throwing on a number too
    // big for an int.
    if (end == 5 || end - 5 > 4) return;
    const int n = std::stoi(key.substr(5, end - 5));
    const std::string rest = key.substr(end);
    // With Count=2, "Alias3Name" is ignored.
    if (n < 1 || n > Count || n > kMaxAliases || static_cast<size_t>(n) > ModelAliases.size()) return;
    if (rest == "NAME") ModelAliases[static_cast<size_t>(n - 1)].Name = value;
    else if (rest == "PATH") ModelAliases[static_cast<size_t>(n - 1)].Path = value;
    return;
  }
  if (section == sDLLfonts && key.size() > 5 && (key.compare(0, 5, "ANGLE") == 0 || key.compare(0, 5, "ALIAS") == 0)) {
    const auto n = ParseInt(std::string_view(key).substr(5));
    // ParseInt skips leading blanks, so the last test is what refuses a key such as "ANGLE 3".
    if (!n || *n < 1 || *n > kFontRows || key[5] == ' ') return;
    tKcadIniFont& row = Fonts[static_cast<size_t>(*n)];
    // The second letter tells the two keys apart: N in ANGLE, L in ALIAS.
    if (key[1] == 'N') {
      const auto a = ParseInt(value);  // whole degrees: a fraction reads as 0
      row.Angle = a ? static_cast<double>(*a) : 0;
    } else {
      row.Alias = value;
    }
    return;
  }
  if (section == sTabArray) {
    int32_t i = 0;
    std::string rest;
    if (ParseTabKey(key, i, rest)) {
      // Bounds the resize below, so one key with a large number cannot make the list huge.
      if (i > kMaxTab) return;
      if (static_cast<size_t>(i) >= TabArray.size()) {
        TabArray.resize(static_cast<size_t>(i) + 1);
        // A tab that appears without a Code key gets 1, while a Code that is not a number reads as
        // 0. If Tab3 comes first, the list grows to four entries and just the last one gets this
        // 1.
        TabArray[static_cast<size_t>(i)].Code = 1;
      }
      TKcadIniTab& t = TabArray[static_cast<size_t>(i)];
      if (rest == "CODE") t.Code = ParseInt(value) ? static_cast<int32_t>(*ParseInt(value)) : 0;
      else if (rest == "BASENAME") t.BaseName = value;
      else if (rest == "SEGMNAME") t.SegmName = value;
      return;
    }
  }
  // The rows point into this object, so the assignments below land in its own members.
  for (const TField& f : FieldsOf(*this)) {
    if (f.Section != section || IniUpper(f.Name) != key) continue;
    switch (f.Kind) {
      case kInt: {
        // The default is what a fresh object holds.
        int32_t& field = *static_cast<int32_t*>(f.Value);
        const auto v = ParseInt(value);
        // "ZNum=abc" has no fixed fallback and gives the default 3; "Win1.WWidth=abc" gives 0.
        if (v) field = static_cast<int32_t>(*v);
        else field = std::isnan(f.Bad) ? DefaultInt(section, f.Name) : static_cast<int32_t>(f.Bad);
        break;
      }
      case kByte: {
        uint8_t& field = *static_cast<uint8_t*>(f.Value);
        const auto v = ParseInt(value);
        // Keeps the low 8 bits: 256 is stored as 0 and -1 as 255.
        if (v) field = static_cast<uint8_t>(*v & 0xFF);
        else field = static_cast<uint8_t>(std::isnan(f.Bad) ? DefaultInt(section, f.Name) : f.Bad);
        break;
      }
      case kReal: {
        const auto v = ParseReal(value);
        *static_cast<double*>(f.Value) = v ? *v : DefaultReal(section, f.Name);
        break;
      }
      case kStr:
      case kHistory:
        *static_cast<std::string*>(f.Value) = value;
        break;
      case kText80:
        *static_cast<std::string*>(f.Value) = value.substr(0, 80);
        break;
    }
    if (section == sModelAliases && key == "COUNT") {
      // The count is brought into range before the list takes its size from it. Lowering the count
      // discards the aliases above it at once.
      Count = std::clamp(Count, 0, kMaxAliases);
      ModelAliases.resize(static_cast<size_t>(Count));
    }
    // Notes that these keys were present, since the stored value alone cannot show whether it came
    // from the file or from the defaults.
    if (section == sDockInfo) {
      for (int n = 1; n <= 7; ++n)
        if (key == IniUpper(WinKey(n, "WVisible"))) WinHeld[n] = 1;
      for (int k = 1; k <= 10; ++k)
        if (key == IniUpper("GeomPanelTools" + std::to_string(k))) GeomPanelToolsHeld[k] = 1;
    }
    return;
  }
}

// Looks the default up in an object that has read no file, built once on the first call. Byte
// fields are read through their own type, because an int32_t read would take in neighbouring
// bytes.
int32_t tKcadIni::DefaultInt(int section, const std::string& name) {
  static tKcadIni fresh{std::filesystem::path(), {}};
  for (const TField& f : FieldsOf(fresh))
    if (f.Section == section && f.Name == name)
      return f.Kind == kByte ? *static_cast<uint8_t*>(f.Value) : *static_cast<int32_t*>(f.Value);
  return 0;
}

// The same for real fields: "GridStep=abc" ends up as 2.
double tKcadIni::DefaultReal(int section, const std::string& name) {
  static tKcadIni fresh{std::filesystem::path(), {}};
  for (const TField& f : FieldsOf(fresh))
    if (f.Section == section && f.Name == name) return *static_cast<double*>(f.Value);
  return 0;
}

void tKcadIni::LoadText(std::string_view text) {
  // Keys that stand before the first section header belong to Main.
  int section = sMain;
  size_t pos = 0;
  std::string line;
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    line.assign(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    // CR, LF and the pair CR LF each end a line; the pair is stepped over as one, so it yields no
    // extra empty line.
    if (end == std::string_view::npos) pos = text.size();
    else pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    // A line made of a single zero byte ends the text, and whatever follows it is not read.
    if (line.size() == 1 && line[0] == '\0') break;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      if (close == std::string::npos) continue;
      if (const int s = SectionOf(std::string_view(line).substr(1, close - 1)); s >= 0) section = s;
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first '=', so a value may contain more of them. Blanks are kept on both
    // sides: "ZNum =3" has the key "ZNUM ", which matches nothing.
    ReadKey(section, IniUpper(std::string_view(line).substr(0, eq)), std::string_view(line).substr(eq + 1));
  }
  Dirty = 0;
}

// No path and a missing file both count as success and leave the values as they are. False means
// that reading failed; the text is then not parsed at all, so a partly read file never changes the
// settings.
bool tKcadIni::Load() {
  if (file_.empty()) return true;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    Dirty = 0;
    return true;
  }
  std::string text;
  bool ok = true;
  try {
    TVMA bytes(1, 8192, 4, file_.string(), TVMA::OpenMode::ReadOnly);
    // With the reports off, a failed read shows in IoFailed, which is tested after the read.
    bytes.ReportIoErrors = false;
    text.resize(static_cast<size_t>(bytes.Count()));
    if (!text.empty()) bytes.ReadRecords(0, text.data(), bytes.Count());
    ok = !bytes.IoFailed;
  } catch (...) {
    ok = false;
  }
  if (ok) LoadText(text);
  Dirty = 0;
  return ok;
}

std::string tKcadIni::FormatReal(double v) {
  char buf[40];
  // Fifteen significant digits print 0.1 as "0.1" without the binary tail a longer form would
  // show.
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s = buf;
  // "1E-05" and "1E+20" are written "1E-5" and "1E20".
  if (const size_t e = s.find('E'); e != std::string::npos) {
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    const bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.erase(0, 1);
    // Removes leading zeros but leaves at least one digit: "05" becomes "5" and "00" becomes "0".
    exp.erase(0, std::min(exp.find_first_not_of('0'), exp.size() - 1));
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  return s;
}

// The counterpart of ReadKey: gives the stored value as file text, or nothing when the key is
// unknown or its number lies outside the list. It expects an upper-case key. A fixed key yields a
// value even if the file never held it.
std::optional<std::string> tKcadIni::ValueText(int section, const std::string& key) const {
  if (section == sModelAliases && key.size() > 5 && key.compare(0, 5, "ALIAS") == 0) {
    for (size_t n = 1; n <= ModelAliases.size(); ++n) {
      if (key == "ALIAS" + std::to_string(n) + "NAME") return ModelAliases[n - 1].Name;
      if (key == "ALIAS" + std::to_string(n) + "PATH") return ModelAliases[n - 1].Path;
    }
    return std::nullopt;
  }
  if (section == sDLLfonts && key.size() > 5 && (key.compare(0, 5, "ANGLE") == 0 || key.compare(0, 5, "ALIAS") == 0)) {
    const auto n = ParseInt(std::string_view(key).substr(5));
    if (!n || *n < 1 || *n > kFontRows) return std::nullopt;
    const tKcadIniFont& row = Fonts[static_cast<size_t>(*n)];
    return key[1] == 'N' ? FormatReal(row.Angle) : row.Alias;
  }
  if (section == sTabArray) {
    int32_t i = 0;
    std::string rest;
    if (ParseTabKey(key, i, rest)) {
      if (static_cast<size_t>(i) >= TabArray.size()) return std::nullopt;
      const TKcadIniTab& t = TabArray[static_cast<size_t>(i)];
      if (rest == "CODE") return std::to_string(t.Code);
      if (rest == "BASENAME") return t.BaseName;
      if (rest == "SEGMNAME") return t.SegmName;
      return std::nullopt;
    }
  }
  for (const TField& f : FieldsOf(*this)) {
    if (f.Section != section || IniUpper(f.Name) != key) continue;
    switch (f.Kind) {
      case kInt: return std::to_string(*static_cast<const int32_t*>(f.Value));
      case kByte: return std::to_string(*static_cast<const uint8_t*>(f.Value));
      case kReal: return FormatReal(*static_cast<const double*>(f.Value));
      default: return *static_cast<const std::string*>(f.Value);
    }
  }
  return std::nullopt;
}

// Builds the whole file text. It is not const because it may lower the tab count first; the tab
// loop below indexes the list by that count without a check of its own.
std::string tKcadIni::Text() {
  // The page count follows the list when it claims more than the list holds.
  if (TabArraySize_ > static_cast<int32_t>(TabArray.size()) - 1) TabArraySize_ = static_cast<int32_t>(TabArray.size()) - 1;
  std::string out;
  const auto line = [&out](std::string_view k, std::string_view v) {
    out.append(k).append("=").append(v).append("\r\n");
  };
  const std::vector<TField> fields = FieldsOf(*this);
  for (const int s : kWriteOrder) {
    out.append("[").append(kSectionNames[s]).append("]\r\n");
    for (size_t i = 0; i < fields.size(); ++i) {
      const TField& f = fields[i];
      if (f.Section != s) continue;
      // All six lists are written when the row of "CB_X.item[0]" comes up, and the other history
      // rows are skipped. An item behind an empty one is not written, so gaps cut a list short.
      if (f.Kind == kHistory) {
        // Each list from its item 0 up to its first empty item, once for all lists.
        if (f.Name != "CB_X.item[0]") continue;
        for (int h = 0; h < 6; ++h)
          for (int n = 0; n < kHistoryItems && !History[h][n].empty(); ++n)
            line(std::string("CB_") + kHistoryLetters[h] + ".item[" + std::to_string(n) + "]", History[h][n]);
        continue;
      }
      // The name comes from the same table ValueText searches, so there is a value to dereference.
      line(f.Name, *ValueText(s, IniUpper(f.Name)));
      if (s == sModelAliases && f.Name == "Current")
        for (size_t n = 1; n <= ModelAliases.size() && n <= static_cast<size_t>(Count); ++n) {
          line("Alias" + std::to_string(n) + "Name", ModelAliases[n - 1].Name);
          line("Alias" + std::to_string(n) + "Path", ModelAliases[n - 1].Path);
        }
      // All font rows are written, whatever RowCount says.
      if (s == sDLLfonts && f.Name == "RowCount")
        for (int n = 1; n <= kFontRows; ++n) {
          line("Angle" + std::to_string(n), FormatReal(Fonts[static_cast<size_t>(n)].Angle));
          line("Alias" + std::to_string(n), Fonts[static_cast<size_t>(n)].Alias);
        }
      if (s == sTabArray && f.Name == "ActiveTab")
        for (int32_t t = 0; t <= TabArraySize_; ++t) {
          const TKcadIniTab& tab = TabArray[static_cast<size_t>(t)];
          const std::string n = "Tab" + std::to_string(t);
          line(n + "Code", std::to_string(tab.Code));
          line(n + "BaseName", tab.BaseName);
          line(n + "SegmName", tab.SegmName);
        }
    }
    out.append("\r\n");
  }
  return out;
}

bool tKcadIni::Save() {
  const std::string text = Text();
  if (file_.empty()) return false;
  // Written beside the old file and put in its place whole: a failure keeps the old one.
  const std::string target = file_.string();
  // The random suffix makes it unlikely that two saves at the same time share a temporary file.
  const std::string temp = target + ".~" + std::to_string(std::random_device{}() % 1000000);
  bool ok = false;
  try {
    TVMA bytes(1, 8192, 4, temp, TVMA::OpenMode::Create);
    bytes.ReportIoErrors = false;
    if (!text.empty()) bytes.WriteRecords(0, text.data(), static_cast<int32_t>(text.size()));
    // The flag is tested again after DestroySave, so an error raised by that call also counts as a
    // failure.
    ok = !bytes.IoFailed && bytes.DestroySave() && !bytes.IoFailed;
  } catch (...) {
    ok = false;
  }
  std::string error;
  std::error_code ec;
  if (ok) ok = platform::CommitFileOver(temp, target, error);
  else std::filesystem::remove(temp, ec);
  // Dirty is cleared once the new file is in place, so a failed save leaves the changes marked and
  // can be repeated.
  if (ok) Dirty = 0;
  return ok;
}

std::optional<std::string> tKcadIni::Find(std::string_view section, std::string_view key) const {
  const int s = SectionOf(section);
  if (s < 0) return std::nullopt;
  return ValueText(s, IniUpper(key));
}

// For window visibility and the panel tools this tells whether the loaded file held the key. For
// other fixed keys it is true even when the file lacked them, because their members always have a
// value.
bool tKcadIni::Has(std::string_view section, std::string_view key) const {
  const int s = SectionOf(section);
  if (s < 0) return false;
  const std::string k = IniUpper(key);
  if (s == sDockInfo) {
    for (int n = 1; n <= 7; ++n)
      if (k == IniUpper(WinKey(n, "WVisible"))) return WinHeld[n] != 0;
    for (int t = 1; t <= 10; ++t)
      if (k == IniUpper("GeomPanelTools" + std::to_string(t))) return GeomPanelToolsHeld[t] != 0;
  }
  return ValueText(s, k).has_value();
}

int32_t tKcadIni::Int(std::string_view section, std::string_view key, int32_t def) const {
  const auto v = Find(section, key);
  if (!v) return def;
  if (const auto n = ParseInt(*v)) return static_cast<int32_t>(*n);
  // A real number is cut toward zero, so "2.7" gives 2.
  if (const auto r = ParseReal(*v)) return static_cast<int32_t>(*r);
  return def;
}

double tKcadIni::Double(std::string_view section, std::string_view key, double def) const {
  const auto v = Find(section, key);
  // The caller's default is for unknown keys and texts that are no number. With GridStep missing
  // from the file, asking with a default of 5 still gives the built-in 2.
  if (!v) return def;
  const auto r = ParseReal(*v);
  return r ? *r : def;
}

std::string tKcadIni::Str(std::string_view section, std::string_view key, std::string_view def) const {
  const auto v = Find(section, key);
  return v ? *v : std::string(def);
}

void tKcadIni::SetStr(std::string_view section, std::string_view key, std::string_view value) {
  const int s = SectionOf(section);
  if (s < 0) return;
  const std::string k = IniUpper(key);
  const auto before = ValueText(s, k);
  // ReadKey marks the keys it stores as held by the file, so both sets of marks are copied here
  // and put back after it.
  const auto winHeld = WinHeld;
  const auto toolsHeld = GeomPanelToolsHeld;
  ReadKey(s, k, value);
  // What the program sets is no longer what the file held.
  WinHeld = winHeld;
  GeomPanelToolsHeld = toolsHeld;
  // Compares the stored texts, not the argument: a value that parses to what was there before, or
  // an unknown key, does not mark the object dirty.
  if (ValueText(s, k) != before) Dirty = 1;
}

void tKcadIni::SetInt(std::string_view section, std::string_view key, int64_t value) {
  SetStr(section, key, std::to_string(value));
}

// The value goes through text and so keeps 15 significant digits.
void tKcadIni::SetDouble(std::string_view section, std::string_view key, double value) {
  SetStr(section, key, FormatReal(value));
}

std::vector<TKcadIniTab> tKcadIni::Tabs() const {
  std::vector<TKcadIniTab> tabs;
  // The last index is included, and the second test guards against a file that claims more tabs
  // than it lists.
  for (int32_t i = 0; i <= TabArraySize_ && static_cast<size_t>(i) < TabArray.size(); ++i) tabs.push_back(TabArray[static_cast<size_t>(i)]);
  return tabs;
}

void tKcadIni::SetTabs(const std::vector<TKcadIniTab>& tabs, int32_t active) {
  const auto same = [](const TKcadIniTab& a, const TKcadIniTab& b) {
    return a.Code == b.Code && a.BaseName == b.BaseName && a.SegmName == b.SegmName;
  };
  // The sizes are compared first, because std::equal with three iterators would otherwise run past
  // a shorter second list.
  const bool equal = tabs.size() == TabArray.size() && std::equal(tabs.begin(), tabs.end(), TabArray.begin(), same);
  if (!equal || TabArraySize_ != static_cast<int32_t>(tabs.size()) - 1 || ActiveTab_ != active) Dirty = 1;
  TabArray = tabs;
  // An empty list gives -1, which makes the loops in Tabs and Text run zero times.
  TabArraySize_ = static_cast<int32_t>(tabs.size()) - 1;
  ActiveTab_ = active;
}

}  // namespace kv::cad
