#pragma once
// The expression evaluator: computes an arithmetic text such as "2*(3+SIN(30))" by rewriting
// it. The innermost bracket is evaluated and replaced by its value; inside a bracket the
// functions and then the operators are replaced, one application at a time, by the text of
// their result, until only a number is left.
//
// Two builds share the algorithm and differ in the points of TEvaluatorBuild: the run-time's
// (the CALC statement: doubles, ANSI upper case, TAN/SQR/ATN, 20 decimals) and the CAD
// editor's (6-byte-real steps, a-z only, TG/SQRT/ATG, "," as decimal point, placement and
// bracket checks).
#include <string>

namespace kv {

enum class TEvaluatorBuild { RunTime, CadEditor };

// Rewrites `text` into its value. False on a failure; the text is then emptied when the failure
// came from a bracket's content, else it stays as far as it was rewritten.
bool EvaluateExpression(std::string& text, TEvaluatorBuild build);

// The run-time's build: on failure the error byte becomes 54 (it is not cleared on entry).
void KimsCalcExpression(std::string& text);

// The CAD editor's build: true with `text` holding the value ("." as decimal point), false
// with `text` empty. A value longer than `capacity` characters is cut to it.
bool CalcExpression(std::string& text, int capacity);

}  // namespace kv
