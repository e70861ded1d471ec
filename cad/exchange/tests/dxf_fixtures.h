#pragma once
// Drawings of outside writers for the DXF import's tests: ezdxf's, written at test time into
// the test's scratch folder, and the library drawings of the installed librecad-data package.
#include <string>
#include <vector>

namespace kv::test {

// The bytes of a file; empty when it cannot be read.
std::string ReadAll(const std::string& file);
// Runs a command line through the shell; its exit code (-1 when it did not exit).
int Shell(const std::string& command);
// The folder the tests write into (made once per test program).
std::string DxfScratchFolder();
// A drawing written by ezdxf (make_drawing.py write VERSION NAME); empty, with a test
// failure, when the writer fails.
std::string EzdxfDrawing(const std::string& version, const std::string& name);
// Runs make_drawing.py with the arguments and gives its standard output; a failure of the
// script adds a test failure.
std::string EzdxfScript(const std::string& args);
// The .dxf files of /usr/share/librecad/library; empty when the package is not installed.
std::vector<std::string> LibreCadDrawings();

}  // namespace kv::test
