#include "cad/base/syn_kavro_editor.h"

#include <gtest/gtest.h>

#include "runtime/translator/translator.h"

namespace kv::cad {
namespace {

TEST(SynKavroEditor, ColoursLinesByTokenKind) {
  TSynKavroSyn syn;
  const auto made = platform::TProgramEditor::New();
  platform::TProgramEditor& editor = *made;
  AttachHighlighter(editor, syn);
  // Two lines; the second has lower-case Cyrillic letters, one byte each in the text.
  editor.SetText("for i=1 to 10 do ! note\n\xEF\xF0\xE8 \"s\" 5");
  EXPECT_EQ(editor.LineCount(), 2);
  const struct {
    int position, kind;
  } cases[] = {{0, tkStruct}, {2, tkStruct}, {3, tkSpace}, {4, tkUnknown}, {5, tkSymbol}, {6, tkNumber},
               {14, tkStruct}, {17, tkComment}, {22, tkComment}, {24, tkUnknown}, {26, tkUnknown},
               {27, tkSpace}, {28, tkString}, {30, tkString}, {32, tkNumber}};
  for (const auto& c : cases) EXPECT_EQ(editor.StyleAt(c.position), c.kind) << c.position;
  EXPECT_EQ(editor.StyleAt(33), -1);
  EXPECT_EQ(editor.Style(tkKey).foreground, syn.KeyAttri.Foreground);
  EXPECT_EQ(editor.Style(tkKey).fontStyle, unsigned(platform::fsBold));
  EXPECT_EQ(editor.Style(tkComment).fontStyle, unsigned(platform::fsItalic));
  EXPECT_EQ(editor.Line(1), "\xEF\xF0\xE8 \"s\" 5");
}

TEST(SynKavroEditor, TranslatorsWordsAreKeys) {
  TSynKavroSyn syn;
  const auto made = platform::TProgramEditor::New();
  platform::TProgramEditor& editor = *made;
  AttachHighlighter(editor, syn);
  editor.SetText("cut xyzzy");
  EXPECT_EQ(editor.StyleAt(0), tkUnknown);  // nothing bound yet
  {
    TSTR translator;
    SynKavroSetWordLookup(&TSTR::IsDictionaryWordOf, &translator);
    EXPECT_TRUE(translator.IsDictionaryWord(ShortString("CUT")));  // a module word, module not active
    EXPECT_FALSE(translator.IsDictionaryWord(ShortString("cut")));  // keys are upper case
    EXPECT_FALSE(translator.IsDictionaryWord(ShortString(std::string(30, 'A'))));
    editor.Recolour();
    EXPECT_EQ(editor.StyleAt(0), tkKey);
    EXPECT_EQ(editor.StyleAt(4), tkUnknown);
    // The debugger window binds a nil object when it frees its translator.
    SynKavroSetWordLookup(&TSTR::IsDictionaryWordOf, nullptr);
  }
  editor.Recolour();
  EXPECT_EQ(editor.StyleAt(0), tkUnknown);
}

}  // namespace
}  // namespace kv::cad
