#pragma once
// The VEZ module's vocabulary as the bus carries it: statement words and the module's modifier
// words are 100 + their keyword code in the VEZ section of the keyword table; core words carry
// their own code. A statement word stands as an operand word too (DOGBLOCK CUT, GETDATA
// STROKEU). Words the module reads from other modules' sections are named after them.
// vez_words_test.cpp checks every name here against the keyword table.
#include <cstdint>

namespace kv::vez {

// The module's start and end words (module table), and its statements.
inline constexpr int32_t kStart = 0, kEnd = 44;
inline constexpr int32_t kKcadUpdate = 101, kKcadModel = 102, kUStrkName = 103, kSizeL = 104, kSizeR = 105,
                         kSizeA = 106, kFormat = 107, kGTabl = 108, kGTablOut = 109, kPoz = 110, kTrs = 111,
                         kSher = 113, kCut = 114, kCrk = 115, kArc = 116, kBox = 117, kStroke = 118,
                         kString = 119, kKcadMode = 121, kDogBlock = 122, kHatch = 123, kReadIni = 124,
                         kWriteIni = 125, kKcadUndo = 129, kNewBase = 130, kOldBase = 131, kOutSegm = 132,
                         kOutTree = 133, kMkSegm = 134, kCgSegm = 135, kOutKont = 136, kCopySegm = 137,
                         kLookSegm = 138, kLookBase = 139, kDelSegm = 140, kClrSegm = 141, kShelSegm = 142,
                         kSelSegm = 143, kBaseSegm = 144, kFromBase = 145, kErase = 146, kFill = 147,
                         kKcadFonts = 148, kToKcadModel = 149, kGetKcadEl = 150, kLayer = 164, kFrize = 165,
                         kUnfrize = 166, kClrLayer = 167, kConnect = 168, kDefBlock = 169, kEdBlock = 170,
                         kGetBlock = 171, kDrBlock = 172, kDogInfo = 173, kRenSegm = 174, kFontSize = 175,
                         kComprDog = 176, kBitmap = 177, kClrBlock = 178, kMaxBlock = 179, kDelBlock = 180,
                         kSegNames = 181, kOutBmp = 182, kKcadBreak = 183, kAreaHide = 184, kStrokeU = 185,
                         kGetCode = 186, kGetData = 187, kPutData = 188, kUpdate = 189, kDogFind = 190,
                         kKcadInfo = 191, kKcadWind = 192, kKavWind = 193, kKcadMess = 194, kKcadBtn = 195,
                         kKcadActSet = 196, kPutInsp = 197, kGetInsp = 198, kFindInBox = 199,
                         kKcadFreeInd = 200, kKcadVar = 201, kKcadRunProg = 202, kKcadEvent = 203,
                         kKcadClick = 204, kKcadPreview = 205, kImportDxf = 206, kExportDxf = 207,
                         kExportXml = 208;
// The first and last statement words.
inline constexpr int32_t kFirstStatement = kKcadUpdate, kLastStatement = kExportXml;

// The module's modifier words (synonyms share a code).
inline constexpr int16_t kInsert = 106, kNoShell = 106, kSetFocus = 107, kGetModel = 112, kId = 120, kShow = 120,
                         kIniFile = 126, kBmap = 127, kOut = 128, kGet = 134, kVisible = 147, kFract = 151,
                         kSize = 152, kSizeTx = 152, kRgt = 153, kLeft = 154, kS = 155, kRot = 156, kMode = 157,
                         kTypl = 158, kAxis = 159, kConv = 160, kNoText = 161, kShift = 162, kInter = 163,
                         kHide = 173, kTransparent = 174, kNoScale = 175;

// Core words, their values in their own payload; 4-cell elements P and C (number; x; y;
// status or radius, 1e37 = no value).
inline constexpr int16_t kP = 1, kL = 2, kC = 3, kX = 5, kY = 6, kA = 7, kM = 8, kR = 9, kD = 10, kN = 11, kK = 12,
                         kLX = 13, kLY = 14, kStep = 29, kOff = 41, kSeparator = 85, kReal = 111;

// Words of other modules' sections the statements read: SETS's SET, STRUCT and DEFINE, KGR's
// H, WINDOW and DRAW.
inline constexpr int16_t kSetsSet = 101, kSetsStruct = 102, kSetsDefine = 103, kKgrH = 190, kKgrWindow = 104, kKgrDraw = 150;


// Operand words a statement reads under names of its own (words of other sections on these
// codes).
namespace actset {  // KCADACTSET
inline constexpr int16_t kFoundRanges = 102, kPoint = 114, kGrCol = 162, kStopOnMove = 163, kXor = 189;
}
namespace kcadword {  // KCADUPDATE, KCADFREEIND and the editor's inspector statements
inline constexpr int16_t kQuery = 103, kTable = 105, kFreeIndSet = 106, kDefaults = 189;
}
namespace kcadbtn {  // KCADBTN
inline constexpr int16_t kValue = 120, kSetButton = 163;
}
namespace dogfind {  // DOGFIND
inline constexpr int16_t kOption = 102;
}

}  // namespace kv::vez
