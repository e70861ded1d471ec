// Menu definitions: INPMENU / SELMENU open one, FIELD adds items, MENUCOL colours it and
// ENDMENU enters it into the menu table; LOADMENU, SAVEMENU and DELMENU.
#include <algorithm>
#include <cmath>

#include "core/error_byte.h"
#include "dialogs/kims/kims_menu_statements.h"
#include "dialogs/kims/kims_menus.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "errors/kims.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/file_write.h"

namespace kv {

namespace {

TKimsMenuBlock& Work() { return KimsMenus().Slots[0].Block; }

int RoundMenuNumber(double v) {
  const double r = std::round(v);
  return r < -1e9 ? -1000000000 : r > 1e9 ? 1000000000 : static_cast<int>(r);
}

// Reads FIELD's operands into the item; the error number, 0 when sound.
int ReadField(TKimsMenuItem it, const TKimsOperands& ops, int n) {
  TKimsMenuBlock& block = Work();
  const bool inputMenu = Kims.Defining == kimsstatement::InpMenu;
  int i = ops.First();
  if (inputMenu && i <= ops.Count) {
    const int t = ops.TagAt(i);
    const int kind = t == kimsword::Lit ? ikString : t == kimsword::Val ? ikReal
                     : t == kimsword::Int ? ikInteger : t == kimsword::Date ? ikDate : 0;
    if (kind != 0) {
      it.SetKind(kind);
      ++i;
    }
  }
  int column = 0;
  bool widthGiven = false, maxGiven = false, minGiven = false;
  double maxValue = 0, minValue = 0;
  for (; i <= ops.Count; ++i) {
    const int t = ops.TagAt(i);
    if (ops.IsStringAt(i)) {
      it.SetLabel(ops.TextAt(i).substr(0, 71));
    } else if (t == kimsword::X) {
      column = RoundMenuNumber(ops.NumberAt(i));
    } else if (t == kimsword::Y) {
      const int row = RoundMenuNumber(ops.NumberAt(i));
      if (row < 1 || row > 255) return err::kims::FieldRowRange;
      it.SetRow(row);
    } else if (t == kimsword::Help) {
      if (i + 1 > ops.Count || !ops.IsStringAt(i + 1)) return err::kims::HelpNeedsString;
      it.SetTopic(ops.TextAt(++i).substr(0, 7));
    } else if (t == kimsword::Length) {
      const int w = RoundMenuNumber(ops.NumberAt(i));
      if (w < 1 || w > 78) return err::kims::FieldWidthRange;
      it.SetWidth(w);
      widthGiven = true;
      KimsMenus().LastLength = w;
    } else if (t == kimsword::Max || t == kimsword::Min) {
      const double v = ops.NumberAt(i);
      const bool isMax = t == kimsword::Max;
      if (it.Kind() == ikString) {
        if (v < 0 || v > 78) return err::kims::FieldTextLengthRange;
        if (isMax) it.SetMaxLength(RoundMenuNumber(v));
        else it.SetMinLength(RoundMenuNumber(v));
      } else if (it.Kind() == ikReal || it.Kind() == ikInteger) {
        (isMax ? maxValue : minValue) = v;
        (isMax ? maxGiven : minGiven) = true;
      } else {
        return err::kims::OperandNotForField;
      }
    } else if (t == kimsword::RetVol) {
      if (it.Kind() != ikText) return err::kims::OperandNotForField;
      if (i + 1 > ops.Count || ops.TagAt(i + 1) != kimsword::Separator) return err::kims::ExpectedSemicolon;
      if (i + 2 > ops.Count) return err::kims::RetvolValue;
      i += 2;
      if (ops.IsStringAt(i)) {
        it.SetKind(ikChoiceString);
        it.SetValueText(ops.TextAt(i).substr(0, 80));
      } else if (ops.IsTagAt(i, tag::Number)) {
        it.SetKind(ikChoiceNumber);
        it.SetValue(ops.NumberAt(i));
      } else {
        return err::kims::RetvolValue;
      }
      for (int k = n - 1; k >= 1; --k) {
        const int earlier = block.Item(k).Kind();
        if (earlier == ikText) continue;
        if (earlier != it.Kind()) return err::kims::ValueNotForField;
        break;
      }
    } else {
      return err::kims::BadOperand;
    }
  }
  const int kind = it.Kind();
  const int label = it.LabelLength();
  if (!widthGiven) {
    if (inputMenu && KimsIsInputKind(kind)) {
      const int last = n > 1 ? KimsMenus().LastLength : 0;
      it.SetWidth(std::min(78, std::max(last, label + 3)));
    } else {
      it.SetWidth(label);
    }
  }
  if (column < 2 || column > 159) return err::kims::FieldColumnRange;
  it.SetColumn(column);
  if (it.Row() == 0) return err::kims::FieldRowMissing;
  if (!inputMenu || kind == ikText) {
    if (kind != ikText && label == 0) return err::kims::ChoiceWithoutText;
    if (it.Width() < label) it.SetWidth(label);
  }
  if (inputMenu) {
    switch (kind) {
      case ikString:
        if (it.MaxLength() == 0) it.SetMaxLength(80);
        if (it.Width() < label + 3) return err::kims::InputFieldTooNarrow;
        break;
      case ikReal:
      case ikInteger:
        if (it.Width() < label + 3) return err::kims::InputFieldTooNarrow;
        it.SetMaximum(maxGiven && maxValue != 0 ? maxValue : 1e38);
        it.SetMinimum(minGiven && minValue != 0 ? minValue : -1e38);
        break;
      case ikChoiceString:
      case ikChoiceNumber:
        return err::kims::ChoiceInInputMenu;
      case ikDate:
        it.SetMaxLength(10);
        it.SetMinLength(6);
        if (it.Width() < label + 3) return err::kims::InputFieldTooNarrow;
        break;
      default:
        break;
    }
  }
  return 0;
}

void Field() {
  TKimsMenuBlock& block = Work();
  const int n = block.Count();
  if (n >= kMenuMaxItems) {
    ErrorByte = err::kims::TooManyFields;
    return;
  }
  block.SetCount(n + 1);
  TKimsMenuItem it = block.Item(n + 1);
  it.Clear();
  if (const int error = ReadField(it, KimsStatementOperands(), n + 1); error != 0) {
    it.Clear();
    block.SetCount(n);
    ErrorByte = static_cast<std::uint8_t>(error);
  }
}

void MenuColours() {
  const TKimsOperands ops = KimsStatementOperands();
  std::vector<double> numbers;
  int i = ops.First();
  while (i <= ops.Count && ops.IsTagAt(i, tag::Number)) numbers.push_back(ops.NumberAt(i++));
  if (numbers.size() > 8) {
    ErrorByte = err::kims::TooManyColours;
    return;
  }
  TKimsMenuBlock& block = Work();
  std::array<std::uint8_t, 4> colours{block.Colour(0), block.Colour(1), block.Colour(2), block.Colour(3)};
  KimsSetColourPairs(colours, numbers.data(), static_cast<int>(numbers.size()));
  for (int k = 0; k < 4; ++k) block.SetColour(k, colours[static_cast<size_t>(k)]);
  if (i <= ops.Count) ErrorByte = err::kims::ColourNotNumber;
}

void EndMenu() {
  TKimsMenuTable& t = KimsMenus();
  TKimsMenuBlock& block = Work();
  bool selectable = false;
  for (int k = 1; k <= block.Count(); ++k) selectable = selectable || block.Item(k).Kind() != ikText;
  if (!selectable) {
    ErrorByte = err::kims::NoFields;
    return;
  }
  block.ComputeBounds();
  const int s = t.Count + 1;
  KimsTouchMenu(s, false);
  t.Slots[static_cast<size_t>(s)].Block = block.Trimmed();
  t.Slots[0] = {};
  ++t.Count;
  Kims.Defining = 0;
}

void BeginMenu(int word) {
  TKimsMenuTable& t = KimsMenus();
  if (KimsFindMenu(Kims.MenuName) != 0) {
    ErrorByte = err::kims::MenuExists;
    return;
  }
  t.Slots[0].Block = TKimsMenuBlock::Work();
  for (int k = 0; k < 4; ++k) Work().SetColour(k, Kims.MenuColours[static_cast<size_t>(k)]);
  t.LastLength = 0;
  TKimsMenuSlot& slot = t.Slots[static_cast<size_t>(t.Count + 1)];
  slot = {};
  slot.Name = Kims.MenuName;
  slot.Age = 3;
  Kims.Defining = word;
}

void SaveMenu() {
  const int s = KimsMenuInMemory(Kims.MenuName);
  if (s == 0) return;
  platform::TFileReplacement file(Kims.MenuName + ".MNU");
  const auto& bytes = KimsMenus().Slots[static_cast<size_t>(s)].Block.Bytes();
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) ErrorByte = err::kims::MenuFileNotOpened;
}

// The directory prefix of a LOADMENU path: up to the last ":" or "\" before its last
// character; the rest is the name.
void SplitMenuPath(std::string& path) {
  Kims.DirectoryPrefix.clear();
  for (int k = static_cast<int>(path.size()) - 2; k >= 0; --k) {
    if (path[static_cast<size_t>(k)] == ':' || path[static_cast<size_t>(k)] == '\\' ||
        path[static_cast<size_t>(k)] == '/') {
      Kims.DirectoryPrefix = path.substr(0, std::min<size_t>(static_cast<size_t>(k) + 1, 80));
      path = path.substr(static_cast<size_t>(k) + 1);
      return;
    }
  }
}

}  // namespace

std::string KimsMenuNameOf(std::string text) { return platform::AnsiUpperCase(text.substr(0, 8)); }

void KimsDefinitionStatement(int word) {
  switch (word) {
    case kimsstatement::EndMenu: EndMenu(); break;
    case kimsstatement::Field: Field(); break;
    case kimsstatement::MenuCol: MenuColours(); break;
    default: break;
  }
}

void KimsMenuStatement(int word) {
  const TKimsOperands ops = KimsStatementOperands();
  if (ops.Operands() < 1 || !ops.IsStringAt(ops.First())) {
    ErrorByte = err::kims::ExpectedString;
    return;
  }
  std::string first = ops.TextAt(ops.First());
  if (word == kimsstatement::LoadMenu) SplitMenuPath(first);
  if (word == kimsstatement::Help) {
    KimsHelpStatement();
    return;
  }
  Kims.MenuName = KimsMenuNameOf(first);
  switch (word) {
    case kimsstatement::InpMenu:
    case kimsstatement::SelMenu:
      if (Kims.Defining != 0) ErrorByte = err::kims::DefinitionOpen;
      else if (KimsMenus().Count >= kMenuSlots) ErrorByte = err::kims::TooManyMenus;
      else BeginMenu(word);
      break;
    case kimsstatement::DelMenu:
      if (const int s = KimsFindMenu(Kims.MenuName); s != 0) KimsDeleteMenu(s);
      break;
    case kimsstatement::Menu: KimsMenu(); break;
    case kimsstatement::GetMark: KimsGetMark(); break;
    case kimsstatement::ShowMenu: KimsShowMenuStatement(); break;
    case kimsstatement::LoadMenu:
      if (KimsFindMenu(Kims.MenuName) != 0) ErrorByte = err::kims::MenuExists;
      else KimsLoadMenu();
      Kims.DirectoryPrefix.clear();
      break;
    case kimsstatement::SaveMenu: SaveMenu(); break;
    default: break;
  }
}

}  // namespace kv
