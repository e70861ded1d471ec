#pragma once

// The paths of the build and source trees that a test program names (the test data, the
// built libraries and tools): macros such as KV_TEST_DATA stand for BuildPath("KV_TEST_DATA"),
// answered from a source generated into the program by kv_test_paths (cmake/KvModule.cmake).
// The test sources themselves then hold no path of the checkout they were built in.
namespace kv::test {

// The path registered under `name`; a name never registered stops the program.
const char* BuildPath(const char* name);

}  // namespace kv::test
