#pragma once
// The base of the dimension pick's tests, "dim.dog" in `folder`, made by a program that kvrun
// runs: segment L a linear dimension 25 with deviations +0.1 and -0.05, L0 the same without
// deviations, ANG an angle of 30° 15', POS a position mark of the numbers 1, 2 and 3, TXT the
// text "20" after the drawing font's diameter sign.
#include <filesystem>
#include <string>

namespace kv::drafting::test {

// kvrun's exit code; its standard error in `errors`.
int MakeDimensionBase(const std::filesystem::path& folder, const std::string& kvrun, std::string& errors);

// The program that calls GetDimension on "dim.dog" with "SegName" `seg` and "Dimension" "-",
// then prints the result and the three fields (UTF-8).
std::string PickProgram(const std::string& seg);

}  // namespace kv::drafting::test
