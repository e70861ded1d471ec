/*
 * Binds a highlighter to the program editor: token kinds serve as the editor's style numbers, and
 * a tokenizer callback runs the scanner over the line it is given. Styles and colours are read
 * once here, while the callback keeps a reference to the highlighter and moves its scan position.
 */
#include "cad/base/syn_kavro_editor.h"

namespace kv::cad {

namespace {

platform::TEditorStyle StyleOf(const TSynHighlighterAttributes& a) {
  unsigned font = 0;
  if (a.Style & kSynBold) font |= platform::fsBold;
  if (a.Style & kSynItalic) font |= platform::fsItalic;
  if (a.Style & kSynUnderline) font |= platform::fsUnderline;
  return {a.Foreground, a.Background, font};
}

}  // namespace

void AttachHighlighter(platform::TProgramEditor& editor, TSynKavroSyn& syn) {
  const struct {
    int kind;
    const TSynHighlighterAttributes* attri;
  } styles[] = {{tkComment, &syn.CommentAttri}, {tkKey, &syn.KeyAttri},       {tkNumber, &syn.NumberAttri},
                {tkSpace, &syn.SpaceAttri},     {tkString, &syn.StringAttri}, {tkSymbol, &syn.SymbolAttri},
                {tkUnknown, &syn.UnknowAttri},  {tkStruct, &syn.StructAttri}};
  for (const auto& s : styles) editor.SetStyle(s.kind, StyleOf(*s.attri));
  editor.SetSelectionColors(syn.SelectedColorFG, syn.SelectedColorBG);
  editor.SetCaretLineColor(syn.CurrentLineColorBG);
  editor.SetTokenizer([&syn](std::string_view line, std::vector<platform::TEditorToken>& tokens) {
    // SetLine already scans the first token, so the loop reads before it advances; an empty line
    // adds no tokens.
    syn.SetLine(line, 0);
    while (!syn.GetEol()) {
      tokens.push_back({syn.GetTokenPos(), static_cast<int>(syn.GetToken().size()), syn.GetTokenKind()});
      syn.Next();
    }
  });
}

}  // namespace kv::cad
