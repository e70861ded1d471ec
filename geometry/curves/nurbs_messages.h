#pragma once
// The texts of the NURBS and Bezier curves' exceptions, in Windows-1251 as the system shows
// them, each under its Russian reading ("TKTNNURBSCurve" with its doubled N as users see it).
#include <stdexcept>

namespace kv {

// Every failure of the NURBS and Bezier curves.
class ENurbsException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace nurbs_text {

// "TKTNURBSCurve. Получение не заданной контрольной точки"
inline constexpr char kMissingControlPoint[] = "TKTNURBSCurve. \xCF\xEE\xEB\xF3\xF7\xE5\xED\xE8\xE5 \xED\xE5 \xE7\xE0\xE4\xE0\xED\xED\xEE\xE9 \xEA\xEE\xED\xF2\xF0\xEE\xEB\xFC\xED\xEE\xE9 \xF2\xEE\xF7\xEA\xE8";
// "TKTNURBSCurve. Размерность кривой не допустима!"
inline constexpr char kBadDimension[] = "TKTNURBSCurve. \xD0\xE0\xE7\xEC\xE5\xF0\xED\xEE\xF1\xF2\xFC \xEA\xF0\xE8\xE2\xEE\xE9 \xED\xE5 \xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xE0!";
// "Нельзя устанавливать направление кривой с ненулевой площадью"
inline constexpr char kDirectionWithArea[] = "\xCD\xE5\xEB\xFC\xE7\xFF \xF3\xF1\xF2\xE0\xED\xE0\xE2\xEB\xE8\xE2\xE0\xF2\xFC \xED\xE0\xEF\xF0\xE0\xE2\xEB\xE5\xED\xE8\xE5 \xEA\xF0\xE8\xE2\xEE\xE9 \xF1 \xED\xE5\xED\xF3\xEB\xE5\xE2\xEE\xE9 \xEF\xEB\xEE\xF9\xE0\xE4\xFC\xFE";
// "Кривая неизвестного типа"
inline constexpr char kUnknownCurveType[] = "\xCA\xF0\xE8\xE2\xE0\xFF \xED\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xEE\xE3\xEE \xF2\xE8\xEF\xE0";
// "TKTNNURBSCurve. Не могу создать Rectangle (p1=p2)."
inline constexpr char kRectangleCorners[] = "TKTNNURBSCurve. \xCD\xE5 \xEC\xEE\xE3\xF3 \xF1\xEE\xE7\xE4\xE0\xF2\xFC Rectangle (p1=p2).";
// "TKTBezierCurve. Получение не заданной контрольной точки"
inline constexpr char kBezierMissingControlPoint[] = "TKTBezierCurve. \xCF\xEE\xEB\xF3\xF7\xE5\xED\xE8\xE5 \xED\xE5 \xE7\xE0\xE4\xE0\xED\xED\xEE\xE9 \xEA\xEE\xED\xF2\xF0\xEE\xEB\xFC\xED\xEE\xE9 \xF2\xEE\xF7\xEA\xE8";
// "TKTBezierCurve. Не корректный параметр для делений кривой."
inline constexpr char kBezierBadSplitParam[] = "TKTBezierCurve. \xCD\xE5 \xEA\xEE\xF0\xF0\xE5\xEA\xF2\xED\xFB\xE9 \xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 \xE4\xEB\xFF \xE4\xE5\xEB\xE5\xED\xE8\xE9 \xEA\xF0\xE8\xE2\xEE\xE9.";
// "TKTBezierCurve. Кривая из одной точки"
inline constexpr char kBezierOnePoint[] = "TKTBezierCurve. \xCA\xF0\xE8\xE2\xE0\xFF \xE8\xE7 \xEE\xE4\xED\xEE\xE9 \xF2\xEE\xF7\xEA\xE8";
// "TKTBezierCurve. Дуга в 180 градусов и более не задается тремя точками" (ours: a half circle or more has no middle control point)
inline constexpr char kBezierHalfCircle[] = "TKTBezierCurve. \xC4\xF3\xE3\xE0 \xE2 180 \xE3\xF0\xE0\xE4\xF3\xF1\xEE\xE2 \xE8 \xE1\xEE\xEB\xE5\xE5 \xED\xE5 \xE7\xE0\xE4\xE0\xE5\xF2\xF1\xFF \xF2\xF0\xE5\xEC\xFF \xF2\xEE\xF7\xEA\xE0\xEC\xE8";

// "TKTNCurveFormer. Ожидал NURBS"
inline constexpr char kFormerExpectedNurbs[] = "TKTNCurveFormer. \xCE\xE6\xE8\xE4\xE0\xEB NURBS";
// "TKTNCurveFormer. Ожидал NURBS-кривую"
inline constexpr char kFormerExpectedNurbsCurve[] = "TKTNCurveFormer. \xCE\xE6\xE8\xE4\xE0\xEB NURBS-\xEA\xF0\xE8\xE2\xF3\xFE";
// "Неверная исходная кривая"
inline constexpr char kFormerBadSourceCurve[] = "\xCD\xE5\xE2\xE5\xF0\xED\xE0\xFF \xE8\xF1\xF5\xEE\xE4\xED\xE0\xFF \xEA\xF0\xE8\xE2\xE0\xFF";
// "TKTNCurveFormer.ArcTo3: процедура не реализована"
inline constexpr char kFormerArcTo3[] = "TKTNCurveFormer.ArcTo3: \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xED\xE5 \xF0\xE5\xE0\xEB\xE8\xE7\xEE\xE2\xE0\xED\xE0";

// "Evaluator. Span out of bounds" (Latin in the original)
inline constexpr char kEvaluatorSpanOutOfBounds[] = "Evaluator. Span out of bounds";

}  // namespace nurbs_text
}  // namespace kv
