#pragma once
// The texts of the DXF import: the DXF control codes turned into the characters
// of the system's vector font (DOS code page 866 with the font's own signs), MTEXT paragraphs
// and stacks, and the program text that writes a text again as a literal.
//
// A text from the file is converted from Windows-1251 to DOS first (unless it is DOS already)
// and its codes decoded after, so that the bytes the codes give stay as they are:
//
//   %%c 0xDE (the diameter sign), %%d 0xF8 (degree), %%p 0xF1 (plus-minus), %%% "%",
//   %%nnn the byte nnn ("?" for 000 and above 255), &C 0xDE, &D 0xF1, &E "x", &P "/", &i 0xDC,
//   \U+xxxx: the Cyrillic letters 1040-1103 as DOS letters, 177 0xF1, 178 0xFD, 916 0xCC,
//   8709 0xDE, 8736 0xC4, 8776 0xF7, 8801 0xF0, 0xE200 0xD7, any other "?";
//   \M+1xxxx: the Cyrillic letters of code page 932 (8440-8491) as the Windows letters of the
//   table, converted to DOS like the rest of the text, any other "?".
//
// The codes %%c, %%d and %%p are taken in either letter case, as AutoCAD takes them.
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

// The language's string literal of a program text: s between double quotes, every '"' and
// every character below 32 a chr(n) piece joined with "+": a"b gives "a"+chr(34)+"b", "" gives
// "". Nothing in s can end the literal or the line.
std::string KvrQuoteText(std::string_view s);

// The codes of a text decoded (see above). For an MTEXT (mtext set) "{" and "}" are dropped,
// "\\", "\{" and "\}" give the character, \F, \H and \Q codes are skipped up to their ";" and
// \P ends a paragraph: the text so far goes to paragraphs and the result is the rest.
std::string KvrConvertText(std::string_view s, bool mtext = false, std::vector<std::string>* paragraphs = nullptr);

// A stacked fraction "\S": true when s holds one; s keeps the part before it, the numerator is
// the part up to "^", the denominator the part after it without leading blanks and its ";".
bool KvrSplitStack(std::string& s, std::string& numerator, std::string& denominator);

// A DOS text as the program text of a literal (the run-time's stored-text codec,
// graphicsdb/format/dog_text_codec.h): Windows letters, and "%" with two hexadecimal digits
// for '%' and for the bytes Windows-1251 has no letter for. Quotes and control characters stay
// for KvrQuoteText.
std::string KvrProgramText(std::string_view dos);
// KvrQuoteText of KvrProgramText: the literal that stores the DOS text again.
std::string KvrTextLiteral(std::string_view dos);

// The shortest general form of a number, up to 15 significant digits ("2.5", "30", "1e-07").
std::string KvrShortReal(double x);

// The text width the run-time's TextWidth export gives for a DOS text in the font of that
// number of the base's font table; when the font cannot measure (no view, no such font) the
// width of the stroke fonts' cell, 12/13 of the height a character.
double KvrTextWidth(std::string_view dos, int font, double height);

}  // namespace kv::cad
