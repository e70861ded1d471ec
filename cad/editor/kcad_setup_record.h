#pragma once
// The editor's live settings: one record that every part of the editor reads, moved to and
// from kcad33.ini by the settings dialog. Colours are 0x00BBGGRR values.
#include <array>
#include <cstdint>
#include <string>

namespace kv::cad {

class tKcadIni;
struct TKcadFolders;

// One text attribute of the program editor's colouring.
struct TEditorAttr {
  int32_t FG = 0, BG = 0xFFFFFF;
  bool Bold = false, Italic = false, Underline = false;
  bool operator==(const TEditorAttr&) const = default;
};

struct tSetUpRec {
  bool CalcOK = false, DelOK = false, ErrOK = false;
  uint8_t CursType = 1;  // 0 cross-hair, 1 arrow
  bool HintCursor = true;
  int32_t defCursorColor = 14211288, XorCursorColor = 0;
  int32_t FieldCol = 14139428, PointCol = 65535, LineCol = 16711680, CircleCol = 16711680, ProfCol = 0, SelCol = 255,
          CatchCol = 1572131, GridCol = 16777215;
  int16_t R1 = 10, R1Copy = 10, ZNum = 3;
  double GridStep = 2;
  int32_t SnapDelay = 1000, AskFromKIGI = 0;
  bool KavroSub = false, NewModelAtStart = false, RunPastUndo = false, notch = false, arrowsProp = false,
       BasePointVisible = false, bmpOutDown = true, highlightPoints = true, runModelByEnter = false,
       runAfterEnter = true, runAfterSemicolon = true;
  std::string DogDir, ModelDir;  // at most 255 characters
  uint8_t OutOrder = 0;
  std::string eFontName = "KT_TERMINAL12x5";
  // comment, keyword, number, string, space, other, selection (colours only), structure, symbol
  std::array<TEditorAttr, 9> EditorAttrs{};
  bool F_KigiPoint = true, F_KigiCrk = true, F_KigiPF = true;
  // Cut, Crk, Arc, PF, SizeL, SizeR, SizeA, Format, GTabl, GTablOut, Poz, TrS, Sher, Box, (spare), Text, Hatch
  std::array<bool, 17> F_Dog{};
  int32_t C_KigiPoint = 1, C_KigiCrk = 1, C_KigiPF = 1, C_KigiExtra = 0;
  double CurveImportTolerance = 0.05;
  int32_t dxfExpTol = 6, WMF_X = 800, WMF_Y = 600;
  std::array<int32_t, 4> WMF_Lines{4, 2, 2, 2};
  bool WMF_InColor = false;

  tSetUpRec();
};

// The versions this build writes into [Main].
inline constexpr int32_t kKcadSetUpVersion = 10047, kKcadDskVersion = 10009, kKcadIniVersion = 10001;

// The versions the settings file held before reading replaced them.
struct TKcadIniVersions {
  int32_t SetUp = 0, Dsk = 0, Ini = 0;
};

// The settings object into the record: the three versions are remembered and replaced by
// this build's; the projects and models folders fall back to folders that exist (written
// back); the file is saved when anything changed.
TKcadIniVersions KcadReadSetUp(tKcadIni& ini, const TKcadFolders& folders, tSetUpRec& rec);
// The record into the settings object (with this build's set-up version).
void KcadWriteSetUp(tKcadIni& ini, const tSetUpRec& rec);

// The editor's live record and the versions read at start.
tSetUpRec& KcadSetUp();
TKcadIniVersions& KcadStartVersions();

}  // namespace kv::cad
