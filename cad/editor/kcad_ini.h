#pragma once
// The editor's settings object behind kcad33.ini in the configuration folder: one field per
// setting, each with its default and, where it differs, the value a key that is present but
// holds no number gets. The file is read line by line (sections and keys ignore letter case,
// a key keeps any blank before "=") and written whole, always every section and key in one
// order, Windows-1251 with CR LF, reals in the general format with ".".
//
// Save writes the new text into a file beside the old one and renames it over; a failed save
// leaves the old file and the changed mark as they were.
//
// Besides the fields, the settings can be reached by section and key names (Int, Str, ...),
// exactly as the loader matches them; a name the file format does not know reads as the
// caller's default and is not stored.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

// One model-library alias ([ModelAliases]).
struct tSIAlias {
  std::string Name, Path;
};

// One page of the page list ([TabArray]); the last two values are the editor's at run time
// and are not stored.
struct TKcadIniTab {
  int32_t Code = 0;
  std::string BaseName, SegmName;
  int32_t Spare1 = 0, Spare2 = 0;
};

// One tool window ([DockInfo] Win<n>.*).
struct tKcadIniWindow {
  int32_t WPlace = -1, WWidth = -1, WHeight = -1, WTop = -1, WLeft = -1;
  uint8_t WVisible = 0;
};

// One row of the font table ([DLLfonts]).
struct tKcadIniFont {
  double Angle = 0;
  std::string Alias;
};

// Where the defaults that depend on the installation come from.
struct TKcadIniPlaces {
  std::string DogDir;    // the projects folder built at start-up
  std::string ModelDir;  // the host folder followed by "Model"
};

class tKcadIni {
 public:
  enum TSection : int {
    sMain, sModelAliases, sGeneral, sGeometry, sExport, sEditor, sPrint, sDLLfonts, sDockInfo, sReopen, sDogPanel,
    sTabArray, sFModels, sCalc, kSectionCount
  };
  static constexpr int kMaxAliases = 255;  // Count is held within 0 .. 255
  static constexpr int kMaxTab = 255;      // larger tab numbers are ignored
  static constexpr int kFontRows = 21;
  static constexpr int kHistoryItems = 21;

  // Defaults, then the file (none: the defaults stay); not changed afterwards.
  explicit tKcadIni(std::filesystem::path file, TKcadIniPlaces places = {});
  tKcadIni(const tKcadIni&) = delete;
  tKcadIni& operator=(const tKcadIni&) = delete;

  const std::filesystem::path& File() const { return file_; }
  bool Changed() const { return Dirty != 0; }

  void SetDefaults();
  // Reads the file over the current values; false when it exists and cannot be read.
  bool Load();
  // The whole text as Save writes it.
  std::string Text();
  // False (and the file and the changed mark kept) when it could not be written.
  bool Save();
  bool SaveIfChanged() { return Dirty ? Save() : true; }
  // Reads a whole text as the loader reads the file (the fuzz target's way in).
  void LoadText(std::string_view text);

  void SetSetUpVersion(int32_t v);
  void SetDskVersion(int32_t v);
  void SetIniVersion(int32_t v);
  void SetDogDir(std::string_view v);
  void SetModelDir(std::string_view v);

  // By names: the stored value's text; nothing for a name the format does not know.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // True for a known name; for the tool windows' WVisible and the geometry tools: only when
  // the file held it.
  bool Has(std::string_view section, std::string_view key) const;
  int32_t Int(std::string_view section, std::string_view key, int32_t def) const;
  double Double(std::string_view section, std::string_view key, double def) const;
  bool Bool(std::string_view section, std::string_view key, bool def) const { return Int(section, key, def) != 0; }
  std::string Str(std::string_view section, std::string_view key, std::string_view def) const;
  // The value taken as the loader takes it; a real change marks the object changed.
  void SetStr(std::string_view section, std::string_view key, std::string_view value);
  void SetInt(std::string_view section, std::string_view key, int64_t value);
  void SetDouble(std::string_view section, std::string_view key, double value);
  void SetBool(std::string_view section, std::string_view key, bool value) { SetInt(section, key, value ? 1 : 0); }

  int32_t SetUpVersion() const { return SetUpVersion_; }
  int32_t DskVersion() const { return DskVersion_; }
  int32_t IniVersion() const { return iniVersion_; }
  int32_t TabArraySize() const { return TabArraySize_; }
  int32_t ActiveTab() const { return ActiveTab_; }
  // Pages 0 .. TabArraySize (those the list holds).
  std::vector<TKcadIniTab> Tabs() const;
  void SetTabs(const std::vector<TKcadIniTab>& tabs, int32_t active);

  // The general number format with up to 15 digits and ".", as the file holds reals.
  static std::string FormatReal(double v);
  // Cached upper-case name of a slot (171 slots: every section and key name the reader knows).
  static const std::string& UpperName(int slot);
  // The tab key's digits and rest ("Tab12Code" -> 12, "CODE"); false without digits.
  static bool ParseTabKey(std::string_view upperKey, int32_t& index, std::string& rest);

  uint8_t Dirty = 0;

  // [Main]
  int32_t SetUpVersion_ = 0, DskVersion_ = 0, iniVersion_ = 0;
  // [ModelAliases]
  int32_t Count = 0, Current = -1;
  std::vector<tSIAlias> ModelAliases;
  // [General]
  std::string DogDir;
  int32_t OutOrder = 0, CursType = 1;
  uint8_t HintCursor = 1;
  int32_t R1 = 10;
  double GridStep = 2;
  int32_t SnapDelay = 1000, FieldCol = 14139428, defCursorColor = 14211288, FontSize = 2;
  uint8_t KavroSub = 0, RunPastUndo = 0, notch = 0, arrowsProp = 0, BasePointVisible = 0, bmpOutDown = 1,
          highlightPoints = 1, runModelByEnter = 0;
  std::string ModelDir;
  int32_t AskFromKIGI = 0;
  // [Geometry]
  uint8_t CalcOK = 0, DelOK = 0, ErrOK = 0;
  int32_t ZNum = 3, PointCol = 65535, LineCol = 16711680, CircleCol = 16711680, ProfCol = 0, SelCol = 255,
          CatchCol = 1572131, GridCol = 16777215;
  uint8_t runAfterEnter = 1, runAfterSemicolon = 1;
  // [Export]
  int32_t WMF_X = 800, WMF_Y = 600;
  uint8_t WMF_InColor = 0;
  std::array<int32_t, 4> WMF_Lines{4, 2, 2, 2};
  int32_t dxfExpTol = 6;
  double CurveImportTolerance = 0.05;
  uint8_t F_KigiPoint = 1, F_KigiCrk = 1, F_KigiPF = 1;
  int32_t C_KigiPoint = 1, C_KigiCrk = 1, C_KigiPF = 1;
  // Cut, Crk, Arc, PF, SizeL, SizeR, SizeA, Format, GTabl, GTablOut, Poz, TrS, Sher, Box, Text, Hatch.
  std::array<uint8_t, 16> F_Dog{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // [Editor]: Rem, Id, Num, Str, Spc, Unkn, Rul, Sym have all five; Sel only its colours.
  struct tAttr {
    int32_t FG = 0, BG = 16777215;
    uint8_t Bold = 0, Italic = 0, Underline = 0;
  };
  std::string eFontName = "KT_TERMINAL12x5";
  tAttr eRem, eId{8388608, 16777215, 1}, eNum{255}, eStr, eSpc, eUnkn{8388608}, eSel{16777215, 16711680},
      eRul{8388608}, eSym{8421376};
  // [Print]
  std::array<double, 4> PLR{0.2, 0.1, 0.1, 0.1};
  std::array<double, 2> Dash{5, 1.5};
  std::array<double, 3> DashDot{1.5, 1.5, 1};
  double PrintScaleX = 1, PrintScaleY = 1, kIterpolate = 1;
  uint8_t OutInColor = 0, FullWinFlag = 1;
  double ScaleStep = 0.1;
  uint8_t OutByExample = 0;
  // [DLLfonts]: rows 1 .. 21 at 1 .. 21.
  int32_t RowCount = 21;
  std::array<tKcadIniFont, kFontRows + 1> Fonts{};
  // [TabArray]
  int32_t TabArraySize_ = 0, ActiveTab_ = -1;
  std::vector<TKcadIniTab> TabArray;
  // [DockInfo]: windows 1 .. 7 at 1 .. 7, tools 1 .. 10 at 1 .. 10.
  int32_t PageContLeftWidth = 190;
  std::string PageLeft = "%empty%", PageRight = "%empty%", PageBottom = "%empty%";
  std::array<tKcadIniWindow, 8> Win{};
  std::array<uint8_t, 8> WinHeld{};
  std::array<int32_t, 6> ColWidth{-1, -1, -1, -1, -1, -1};
  std::array<uint8_t, 11> GeomPanelTools{};
  std::array<uint8_t, 11> GeomPanelToolsHeld{};
  // [Reopen]
  std::array<std::string, 8> Name{};
  // [DogPanel]: the histories X, Y, R, A, M, N.
  uint8_t sbAutoExport = 1, sbCenter = 0;
  std::array<std::array<std::string, kHistoryItems>, 6> History{};
  // [FModels]
  int32_t PanelForCanvasHeight = 100;
  // [Calc]
  int32_t CalcLeft = -1, CalcTop = -1;

 private:
  // The loader's step for one key line of a section (upper-cased key, raw value).
  void ReadKey(int section, const std::string& key, std::string_view value);
  // The field's text as the writer writes it; nothing for an unknown key.
  std::optional<std::string> ValueText(int section, const std::string& key) const;
  static int SectionOf(std::string_view name);
  // What a fresh object holds in a fixed key's field.
  static int32_t DefaultInt(int section, const std::string& name);
  static double DefaultReal(int section, const std::string& name);

  std::filesystem::path file_;
  TKcadIniPlaces places_;
};

}  // namespace kv::cad
