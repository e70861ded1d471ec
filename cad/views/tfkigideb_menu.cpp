// The debugger's editor menu and its keys.
#include "cad/editor/kcad_tool_forms.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tfkigideb_form.h"
#include "platform/codepage.h"
#include "platform/canvas_control.h"

namespace kv::cad {

namespace {

// The caption must be UTF-8 and is converted to the program's code page here. The shortcut is only
// text on the item; MenuShortcut tests the bookmark, bracket and block keys itself, so a key
// changed here must be changed there too.
platform::TMenuItem Item(const char* caption, const char* shortcut, std::function<void()> click) {
  platform::TMenuItem i;
  i.Caption = platform::FromUtf8(caption);
  i.ShortCut = shortcut;
  i.OnClick = std::move(click);
  return i;
}

platform::TMenuItem Separator() {
  platform::TMenuItem i;
  i.Caption = "-";
  return i;
}

}  // namespace

void TFKigiDebForm::BuildPopupMenu() {
  std::vector<platform::TMenuItem>& items = PopupMenu.Items;
  items.clear();
  itemNames_.clear();
  // Every item goes in through this helper, which keeps itemNames_ parallel to PopupMenu.Items.
  // Separators take an empty name for the same reason: leaving one out would shift the names of
  // the items after it.
  const auto add = [&](const char* name, platform::TMenuItem item) {
    items.push_back(std::move(item));
    itemNames_.emplace_back(name);
  };
  platform::TMenuItem help = Item("контекстная справка", "F1", [] {});
  help.Visible = false;
  add("miHelp", std::move(help));
  platform::TMenuItem set = Item("установить закладку", "", nullptr), go = Item("перейти на закладку", "", nullptr);
  // The lambdas capture n by value, since the loop variable is gone when the item is clicked. For
  // n = 3 the set item shows Shift+Ctrl+3 and the go item Ctrl+3.
  for (int n = 0; n <= 9; ++n) {
    const std::string caption = "закладка " + std::to_string(n);
    platform::TMenuItem s = Item(caption.c_str(), "", [this, n] { SetBookmark(n); });
    s.ShortCut = "Shift+Ctrl+" + std::to_string(n);
    s.Tag = n;
    set.SubItems.push_back(std::move(s));
    platform::TMenuItem g = Item(caption.c_str(), "", [this, n] { GotoBookmark(n); });
    g.ShortCut = "Ctrl+" + std::to_string(n);
    g.Tag = n;
    go.SubItems.push_back(std::move(g));
  }
  // The parents are moved into the menu only now, after their sub-items have been filled.
  add("miSetBM", std::move(set));
  add("miGotoBM", std::move(go));
  add("miFindBracket", Item("найти скобку", "Shift+Ctrl+B", [this] { FindBracket(); }));
  add("", Separator());
  add("miFind", Item("найти", "Ctrl+F", [this] { Find(); }));
  add("miReplace", Item("заменить", "Ctrl+R", [this] { Replace(); }));
  add("miFindNext", Item("повторить поиск", "Ctrl+L", [this] { FindNext(); }));
  add("", Separator());
  // Cut and paste change the program: it runs as after typing.
  add("miCut", Item("вырезать", "Ctrl+X", [this] {
        Memo->Cut();
        EditorChanged();
      }));
  add("miCopy", Item("копировать", "Ctrl+C", [this] { Memo->Copy(); }));
  add("miPaste", Item("вставить", "Ctrl+V", [this] {
        Memo->Paste();
        EditorChanged();
      }));
  add("", Separator());
  add("normLSizeSetMI", Item("Вставить нормальный линейный размер", "Alt+R", [this] { NormalSize(); }));
  add("specSymMI", Item("Вставить специальный символ", "Alt+S", [this] { SpecialSymbols(); }));
  add("", Separator());
  add("miShiftRight", Item("сдвинуть блок вправо", "Shift+Ctrl+I", [this] { ShiftBlock(true); }));
  add("miShiftLeft", Item("сдвинуть блок влево", "Shift+Ctrl+U", [this] { ShiftBlock(false); }));
  add("miRemBlock", Item("комментировать блок", "Shift+Ctrl+R", [this] { CommentBlock(); }));
  add("", Separator());
  add("miUndo", Item("Шаг назад", "", [] {
        // The callback is looked up at the click, not when the menu is built, so it may be
        // installed later; an empty one makes the item do nothing.
        if (const auto& undo = KcadDebuggerState().TB_UndoClick) undo();
      }));
  add("miRedo", Item("Шаг вперед", "", [] {
        if (const auto& redo = KcadDebuggerState().TB_RedoClick) redo();
      }));
  add("miSelectAll", Item("выделить все", "Ctrl+A", [this] { Memo->SelectAll(); }));
  // Memo must exist before the menu is built. Availability is worked out just before each showing.
  Memo->OnContextMenu = [this](int x, int y) {
    UpdatePopupMenu();
    PopupMenu.Popup(x, y);
  };
}

// The pointer leads into PopupMenu.Items, so it is good only until the menu is rebuilt.
platform::TMenuItem* TFKigiDebForm::MenuItem(const std::string& name) {
  for (size_t i = 0; i < itemNames_.size() && i < PopupMenu.Items.size(); ++i)
    if (itemNames_[i] == name) return &PopupMenu.Items[i];
  return nullptr;
}

void TFKigiDebForm::UpdatePopupMenu() {
  const bool selected = Memo->HasSelection();
  const TKcadDebuggerState& d = KcadDebuggerState();
  // A name that is not in the menu is passed over silently.
  const auto enable = [this](const char* name, bool on) {
    if (platform::TMenuItem* i = MenuItem(name)) i->Enabled = on;
  };
  enable("miFindBracket", BracketAtCaret());
  enable("miFindNext", SearchKind() != 0);
  enable("miCut", selected);
  enable("miCopy", selected);
  enable("miShiftRight", selected);
  enable("miShiftLeft", selected);
  enable("miPaste", Memo->CanPaste());
  // A debugger that gave no CanUndo callback counts as having nothing to undo; redo is treated
  // likewise.
  enable("miUndo", d.CanUndo && d.CanUndo());
  enable("miRedo", d.CanRedo && d.CanRedo());
}

bool TFKigiDebForm::MenuShortcut(uint16_t key, unsigned shift) {
  // Only the three modifiers count, and they are compared exactly, so Ctrl+Alt+5 is not a bookmark
  // key.
  const unsigned mods = shift & (platform::ssShift | platform::ssAlt | platform::ssCtrl);
  const bool digit = key >= '0' && key <= '9';
  // The comma returns true whatever the command achieved: Ctrl+3 is used up even when
  // GotoBookmark(3) finds no bookmark. False means only that the key is not one of these.
  if (mods == platform::ssCtrl && digit) return GotoBookmark(key - '0'), true;
  if (mods != (platform::ssCtrl | platform::ssShift)) return false;
  if (digit) return SetBookmark(key - '0'), true;
  switch (key) {
    case 'B': return FindBracket(), true;
    case 'I': return ShiftBlock(true), true;
    case 'U': return ShiftBlock(false), true;
    case 'R': return CommentBlock(), true;
    default: return false;
  }
}

}  // namespace kv::cad
