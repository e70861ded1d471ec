#pragma once
// A model's program text: the parameter section between the lines "{$DEFVAR}" and
// "{$ENDDEF}" becomes the inspector's rows and raw values, the rest the body of the subroutine
// that is translated under the module name "Kcad".
//
// A parameter line: name = value [marks] [! caption]. Marks in the value: {$X} {$Y} (a
// coordinate of the drawing, taken from the base point), {$A} (an angle), {$H} (hidden).
// The value says the kind: a list ("a,b,c[;n]"), a text (a name ending in "$"), a number;
// any other line with "=" is a statement of the body.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/views/kigi_param_table.h"

namespace kv::cad {

enum : int32_t { kParamList = 2, kParamText = 1255, kParamReal = 4 };
enum : int32_t { kMarkNone = 0, kMarkX = 201, kMarkY = 202, kMarkA = 203 };
enum : int32_t { kNoList = 255, kElemText = 98, kElemNumber = 99 };

// A parameter handed over with a placed model (CallEditModel's selection set).
struct rModelParam {
  std::string Name;  // upper case
  int32_t Type = 0;  // 98 text, 99 number; others are not used
  std::string Text;
  double Value = 0;  // as read from a 6-byte real
};
struct tModelRec {
  std::string Name;
  std::vector<rModelParam> Params;
  // The parameter of that name as a number or a text, when it is one.
  std::optional<double> Number(std::string_view name) const;
  std::optional<std::string> TextOf(std::string_view name) const;
};

// One inspector row with the parameter's value.
struct TModelParam {
  std::string Name, Caption;
  int32_t Type = kParamReal;
  bool Visible = true;
  int32_t Mark = kMarkNone;
  int32_t Offset = 0;           // of its raw value in the value buffer
  int32_t ListNumber = kNoList;  // lists from 2
  TParamList List;               // for a list
  std::string Text;              // for a text
  double Number = 0;             // for a number, as a 6-byte real holds it
  // The value as the call and the header write it: the list's chosen item, the text, the number.
  std::string ValueText(double originX = 0, double originY = 0) const;
};

struct TModelSource {
  std::vector<TModelParam> Params;
  std::vector<uint8_t> RawValues;     // list index (2 bytes), text (length byte + bytes), 6-byte real
  std::vector<std::string> Body;      // statements of the section, the lines after it, "subend"
  // The header line: "sub" or "sub(" + the names joined by "," + ")".
  std::string HeaderLine() const;
  // Header, prologue, body.
  std::vector<std::string> TranslationInput() const;
  // The raw values (and each parameter's offset) made again from the parameters' values.
  void PackRawValues();
  // The parameters' values taken from raw values laid out as PackRawValues lays them; false
  // (nothing changed) when they do not fit.
  bool UnpackRawValues(const uint8_t* raw, size_t size);
};

// The 14 lines between the header and the body.
const std::vector<std::string>& ModelPrologue();

// The section parsed; nothing when "{$DEFVAR}" and "{$ENDDEF}" are not both there in that order.
// `external`: values handed over for a placed model. The base point gives the first X (Y)
// parameter its value and is added to every later one.
std::optional<TModelSource> ParseModelSource(const std::vector<std::string>& lines, double baseX, double baseY,
                                             const tModelRec* external = nullptr);

// The lines of a text in the editor's code page (LF, CR LF or CR end them).
std::vector<std::string> SplitModelLines(std::string_view text);

}  // namespace kv::cad
