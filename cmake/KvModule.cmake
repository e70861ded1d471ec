# kv_module(<name> [ERROR_NAMES] [LIBRARY <target>] [TEST_LIBRARY <target>] [DEPS <targets>...]
#           [TEST_DEPS <targets>...] [TEST_LABELS <labels>...])
#   One folder, one static position-independent library `kv_<name>` (or LIBRARY): every .cpp
#   of the folder (not its tests/) is a source. Headers are included from the source root as
#   "<folder>/<file>.h"; with ERROR_NAMES the library and its test program also include the
#   generated error names ("errors/<module>.h"). When the folder has tests/*.cpp they become
#   the test program `kv_<name>_tests`, registered with CTest (its tests carry TEST_LABELS);
#   it links the layer's library, or TEST_LIBRARY, the shared library the layer's objects go
#   into.
function(kv_module name)
  cmake_parse_arguments(KV "ERROR_NAMES" "LIBRARY;TEST_LIBRARY" "DEPS;TEST_DEPS;TEST_LABELS" ${ARGN})
  if(NOT KV_LIBRARY)
    set(KV_LIBRARY kv_${name})
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${KV_LIBRARY} STATIC ${_sources})
    target_include_directories(${KV_LIBRARY} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${KV_LIBRARY} PUBLIC ${KV_DEPS})
    _kv_layer_pch(${KV_LIBRARY})
    if(KV_ERROR_NAMES)
      target_include_directories(${KV_LIBRARY} PRIVATE ${KV_ERROR_NAMES_DIR})
      add_dependencies(${KV_LIBRARY} qel_err)
    endif()
  else()
    # A layer whose first sources have not been written yet.
    add_library(${KV_LIBRARY} INTERFACE)
    target_include_directories(${KV_LIBRARY} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${KV_LIBRARY} INTERFACE ${KV_DEPS})
  endif()
  if(NOT KV_TEST_LIBRARY)
    set(KV_TEST_LIBRARY ${KV_LIBRARY})
  endif()
  if(KV_BUILD_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(_tests)
      add_executable(kv_${name}_tests ${_tests})
      target_link_libraries(kv_${name}_tests PRIVATE ${KV_TEST_LIBRARY} kv_testsupport ${KV_TEST_DEPS}
                            GTest::gtest GTest::gmock)
      kv_test_paths(kv_${name}_tests KV_TEST_DATA ${PROJECT_SOURCE_DIR}/tests/data)
      if(KV_ERROR_NAMES)
        # The tests name the module's errors as its code does.
        target_include_directories(kv_${name}_tests PRIVATE ${KV_ERROR_NAMES_DIR})
        add_dependencies(kv_${name}_tests qel_err)
      endif()
      kv_test_program(kv_${name}_tests LABELS ${KV_TEST_LABELS})
    endif()
  endif()
endfunction()

# kv_part_of(<deliverable> <layer target>...)
#   The layers a deliverable is made of (cmake/Deliverables.cmake builds it from them).
function(kv_part_of deliverable)
  set_property(GLOBAL APPEND PROPERTY KV_LAYERS_${deliverable} ${ARGN})
endfunction()

# kv_load_source(<deliverable> <source>...)
#   Sources compiled into the deliverable itself, not into a layer: the code that runs when the
#   library is loaded and puts a layer's services into the run-time. Such a constructor names
#   its layer's rank as priority (__attribute__((constructor(N)))) so lower layers come first.
function(kv_load_source deliverable)
  set_property(GLOBAL APPEND PROPERTY KV_LOAD_SOURCES_${deliverable} ${ARGN})
endfunction()

# kv_test_program(<test program> [LABELS <labels>...])
#   Registers the program's tests with CTest, run offscreen with KV_TEST=1 and carrying the
#   labels. The properties are set by a script of their own that CTest reads after the list of
#   discovered tests: handed through gtest_discover_tests(PROPERTIES), a value that is a list
#   loses every item after its first.
#   The programs of the layers in KV_SANITIZED_LAYERS also carry the label `sanitized`, but for
#   those on an X server (label `x11`): they show on a screen the scenes whose offscreen
#   pictures the layer's other programs draw, sanitized, and run in the plain half.
function(kv_test_program target)
  cmake_parse_arguments(KV "" "" "LABELS" ${ARGN})
  get_target_property(_dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH _dir ${PROJECT_SOURCE_DIR} ${_dir})
  string(REGEX REPLACE "/.*" "" _layer "${_dir}")
  if(_layer IN_LIST KV_SANITIZED_LAYERS AND NOT "x11" IN_LIST KV_LABELS)
    list(APPEND KV_LABELS sanitized)
    kv_sanitized(${target})
  endif()
  _kv_test_flags(${target})
  # The test framework's header is read once per build, not once per test source.
  if(NOT TARGET kv_test_headers)
    add_library(kv_test_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
    target_link_libraries(kv_test_headers PRIVATE GTest::gtest)
    target_include_directories(kv_test_headers PRIVATE ${PROJECT_SOURCE_DIR})
    # Named from the include path, so that the generated header is the same in every checkout.
    target_precompile_headers(kv_test_headers PRIVATE <gtest/gtest.h> <tests/support/build_path.h>)
    _kv_test_flags(kv_test_headers)
    _kv_pch_sum(kv_test_headers)
  endif()
  target_precompile_headers(${target} REUSE_FROM kv_test_headers)
  _kv_pch_wait(${target} kv_test_headers)
  # Dates are written in the user's formats: the tests' are the system's own, whatever the
  # developer's locale.
  set(_properties "ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;KV_TEST=1;LC_TIME=C]==]")
  if(KV_LABELS)
    string(APPEND _properties " LABELS [==[${KV_LABELS}]==]")
  endif()
  if(KV_TEST_PER_SUITE)
    _kv_suite_tests(${target} "${_properties}")
    return()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_LIST ${target}_TESTS)
  set(_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  # A program not built stands as one test that fails; it carries the labels too, so that a run
  # that leaves the label out (the plain half of `make test` and the sanitized) leaves it out.
  file(WRITE ${_script}
       "if(${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES ${_properties})\n"
       "elseif(NOT EXISTS \"${CMAKE_CURRENT_BINARY_DIR}/${target}[1]_tests.cmake\")\n"
       "  set_tests_properties(${target}_NOT_BUILT PROPERTIES ${_properties})\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
endfunction()

# kv_test_paths(<program> <NAME> <path> [<NAME> <path>...])
#   Paths of the build and source trees (generator expressions allowed) that the program's
#   sources name as the macro NAME, a const char* (tests/support/build_path.h). The paths are
#   written into one generated source of the program, not onto the compiler's command line, and
#   a path inside the trees is written relative to the build folder, whose place the program
#   finds from its own file when it runs: every source of the program, the generated one too,
#   compiles the same in any checkout of the preset's layout, so the compiler cache serves a
#   clone in another folder what the developer's build compiled.
function(kv_test_paths target)
  get_target_property(_source ${target} KV_TEST_PATHS_SOURCE)
  if(NOT _source)
    get_target_property(_binary_dir ${target} BINARY_DIR)
    set(_source ${_binary_dir}/${target}_paths.cpp)
    # The program's folder below the build folder; a program outside it names the build
    # folder whole.
    set(_program_dir $<TARGET_FILE_DIR:${target}>)
    set(_inside $<PATH:IS_PREFIX,NORMALIZE,${CMAKE_BINARY_DIR},${_program_dir}>)
    file(GENERATE OUTPUT ${_source} CONTENT
"// The paths this program names, written by kv_test_paths (cmake/KvModule.cmake).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include \"tests/support/build_path.h\"

namespace kv::test {
namespace {
struct NamedPath {
  const char* name;
  bool in_build_tree;  // relative to the build folder
  const char* path;
};
constexpr NamedPath kPaths[] = {
$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},KV_TEST_PATHS>>,
>
};
// The program's folder below the build folder, or else the build folder itself.
constexpr const char* kProgramDir = \"$<${_inside}:$<PATH:RELATIVE_PATH,${_program_dir},${CMAKE_BINARY_DIR}>>\";
constexpr const char* kBuildDir = \"$<$<NOT:${_inside}>:${CMAKE_BINARY_DIR}>\";

std::string BuildDir() {
  if (*kBuildDir) return kBuildDir;
  std::vector<char> file(4096);
  const ssize_t n = readlink(\"/proc/self/exe\", file.data(), file.size() - 1);
  if (n <= 0) {
    std::perror(\"/proc/self/exe\");
    std::abort();
  }
  std::string dir(file.data(), static_cast<size_t>(n));
  dir.erase(dir.rfind('/'));
  // One folder up for each name of kProgramDir (\".\" for none).
  for (const char* p = kProgramDir; *p;) {
    const char* end = std::strchr(p, '/');
    const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length > 0 && !(length == 1 && *p == '.')) {
      const size_t slash = dir.rfind('/');
      dir.erase(slash == std::string::npos ? 0 : slash);
    }
    p += length;
    if (*p == '/') ++p;
  }
  return dir.empty() ? std::string(\"/\") : dir;
}

// Joins the build folder and a path relative to it, going up for each leading \"..\".
std::string InBuildTree(const std::string& root, const char* relative) {
  size_t end = root.size();
  const char* p = relative;
  while (std::strncmp(p, \"..\", 2) == 0 && (p[2] == '/' || p[2] == 0)) {
    const size_t slash = root.rfind('/', end - 1);
    end = slash == std::string::npos ? 0 : slash;
    p += p[2] ? 3 : 2;
  }
  std::string out = end ? root.substr(0, end) : std::string(\"/\");
  if (*p && std::strcmp(p, \".\") != 0) {
    if (end) out.push_back('/');
    out.append(p);
  }
  return out;
}
}  // namespace

const char* BuildPath(const char* name) {
  // Made once, on the first call: the answers live as long as the program.
  static const std::vector<std::string> paths = [] {
    const std::string root = BuildDir();
    std::vector<std::string> out;
    for (const NamedPath& p : kPaths) out.push_back(p.in_build_tree ? InBuildTree(root, p.path) : p.path);
    return out;
  }();
  for (size_t i = 0; i < sizeof kPaths / sizeof kPaths[0]; ++i) {
    if (std::strcmp(kPaths[i].name, name) == 0) return paths[i].c_str();
  }
  std::fprintf(stderr, \"no build path named %s\\n\", name);
  std::abort();
}
}  // namespace kv::test
")
    target_sources(${target} PRIVATE ${_source})
    set_target_properties(${target} PROPERTIES KV_TEST_PATHS_SOURCE ${_source})
  endif()
  set(_args ${ARGN})
  while(_args)
    list(POP_FRONT _args _name _path)
    # Inside the source or build tree: relative to the build folder.
    set(_tree $<OR:$<PATH:IS_PREFIX,NORMALIZE,${CMAKE_BINARY_DIR},${_path}>,$<PATH:IS_PREFIX,NORMALIZE,${CMAKE_SOURCE_DIR},${_path}>>)
    set_property(TARGET ${target} APPEND PROPERTY KV_TEST_PATHS
                 "    {\"${_name}\", $<IF:${_tree},true,false>, \"$<IF:${_tree},$<PATH:RELATIVE_PATH,${_path},${CMAKE_BINARY_DIR}>,${_path}>\"},")
    target_compile_definitions(${target} PRIVATE "${_name}=::kv::test::BuildPath(\"${_name}\")")
  endwhile()
endfunction()

# With KV_TEST_PER_SUITE (the asan preset) each test suite of a program is one test and one
# process: the sanitizers' start and the leak check at exit are paid once per suite, not once
# per test. The suites are listed when the program is built (cmake/suite_tests.cmake).
function(_kv_suite_tests target properties)
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(_properties ${CMAKE_CURRENT_BINARY_DIR}/${target}_suite_properties.txt)
  file(WRITE ${_properties} "${properties}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUT=${_file}
            -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR} -DPROPERTIES=${_properties}
            -P ${PROJECT_SOURCE_DIR}/cmake/suite_tests.cmake
    BYPRODUCTS ${_file} VERBATIM)
  set(_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${_script}
       "if(EXISTS [==[${_file}]==])\n"
       "  include([==[${_file}]==])\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
endfunction()

# kv_sanitized(<target>...)
#   Targets the sanitized half of the tests needs (the `asan` build preset builds them, through
#   the target kv_sanitized, and nothing else): the test programs of the layers that read
#   outside input or run programs, the fuzz replays and what the program tests run.
function(kv_sanitized)
  set_property(GLOBAL APPEND PROPERTY KV_SANITIZED_TARGETS ${ARGN})
endfunction()

# The flags of the test programs' own sources. The shared precompiled header is made with the
# same ones, or the compiler refuses it: position-independent code throughout (the test programs
# that link Qt get -fPIC from it, the others would be -fPIE), and -Og where the code under test
# is optimized (the tests' own code, mostly expanded test macros, compiles in half the time).
function(_kv_test_flags target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og> -fPIC)
  set_property(TARGET ${target} PROPERTY KV_TEST_FLAGS ON)
endfunction()

# _kv_pch_sum(<precompiled header target>)
#   The digest of the target's precompiled header, written beside it (<header>.gch.sum) each
#   time the header is made. The compiler cache hashes the digest in place of the header
#   (CCACHE_PCH_EXTSUM, set by the Makefile): each compile that includes the header reads a
#   line, not the 60 to 90 MB of the header, which cost a warm build most of its time. The
#   targets that reuse the header depend on <target>_sum, so none compiles before the digest
#   of the header it includes is written.
function(_kv_pch_sum pch)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(_ext pch)
  else()
    set(_ext gch)
  endif()
  get_target_property(_dir ${pch} BINARY_DIR)
  set(_header ${_dir}/CMakeFiles/${pch}.dir/cmake_pch.hxx.${_ext})
  add_custom_command(OUTPUT ${_header}.sum
    COMMAND ${CMAKE_COMMAND} -DIN=${_header} -DOUT=${_header}.sum -P ${PROJECT_SOURCE_DIR}/cmake/pch_sum.cmake
    DEPENDS ${pch} ${_header} ${PROJECT_SOURCE_DIR}/cmake/pch_sum.cmake VERBATIM)
  add_custom_target(${pch}_sum DEPENDS ${_header}.sum)
  set_target_properties(${pch} PROPERTIES KV_PCH_SUM ${_header}.sum)
endfunction()

# _kv_pch_wait(<target> <precompiled header target>)
#   The target's sources compile after the digest of the header they include is written, and
#   again when it is written anew.
function(_kv_pch_wait target pch)
  add_dependencies(${target} ${pch}_sum)
  get_target_property(_sum ${pch} KV_PCH_SUM)
  get_target_property(_sources ${target} SOURCES)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  if(_sources)
    set_property(SOURCE ${_sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${_sum})
  endif()
endfunction()

# The standard headers most layer sources include, directly or through the headers below them,
# read once per build into a precompiled header that every layer library reuses: a third less
# compiling. Only standard headers go in; they never change, so nothing recompiles for them.
# Unoptimized builds only: at -O2 GCC 12 reports false -Warray-bounds in the inlined string code
# of headers that come from a precompiled header.
function(_kv_layer_pch target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  if(NOT TARGET kv_layer_headers)
    set(_headers <algorithm> <cmath> <cstdint> <cstring> <functional> <memory> <ostream> <string>
                 <string_view> <unordered_map> <vector>)
    add_library(kv_layer_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/layer_pch.cpp)
    target_precompile_headers(kv_layer_headers PRIVATE ${_headers})
    # The same headers for the layers whose names a library exports (kv_exported_layer): a
    # header compiled with hidden names would hide the types they use.
    add_library(kv_layer_headers_exported OBJECT ${PROJECT_SOURCE_DIR}/cmake/layer_pch.cpp)
    target_precompile_headers(kv_layer_headers_exported PRIVATE ${_headers})
    set_target_properties(kv_layer_headers_exported PROPERTIES CXX_VISIBILITY_PRESET default)
    target_compile_options(kv_layer_headers_exported PRIVATE -fno-semantic-interposition)
    _kv_pch_sum(kv_layer_headers)
    _kv_pch_sum(kv_layer_headers_exported)
  endif()
  target_precompile_headers(${target} REUSE_FROM kv_layer_headers)
  _kv_pch_wait(${target} kv_layer_headers)
endfunction()

# kv_exported_layer(<layer target>...)
#   Layers whose objects go into a shared library that exports their C++ names to the libraries
#   and programs above it (libkv_base.so, core/CMakeLists.txt; libQel3.so, cmake/Deliverables.cmake):
#   their names are visible, and calls inside the library do not go through the dynamic linker.
function(kv_exported_layer)
  foreach(_target ${ARGN})
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${_target} PROPERTIES CXX_VISIBILITY_PRESET default)
      target_compile_options(${_target} PRIVATE -fno-semantic-interposition)
      if(TARGET kv_layer_headers_exported)
        set_target_properties(${_target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM kv_layer_headers_exported)
        _kv_pch_wait(${_target} kv_layer_headers_exported)
      endif()
    endif()
  endforeach()
endfunction()

# kv_bind_inside(<shared library> <object>...)
#   References inside a shared library that exports its C++ names are bound to its own
#   definitions at link time (-Bsymbolic), so that the loader looks none of them up as it loads
#   the library: calls, vtables, type information and its own variables (no program copies one
#   into itself: see -z nocopyreloc in CMakeLists.txt). Its variables of vague linkage stay
#   preemptible (the dynamic list tools/dynamic_data_list.py makes of its objects), since a
#   program or another library may define them too and all must use one copy.
function(kv_bind_inside name)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(_list ${CMAKE_BINARY_DIR}/generated/${name}_data.list)
  add_custom_command(
    OUTPUT ${_list}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/dynamic_data_list.py ${_list} ${ARGN}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/dynamic_data_list.py ${ARGN}
    COMMENT "Listing the variables of ${name}"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name}_data_list DEPENDS ${_list})
  add_dependencies(${name} ${name}_data_list)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--dynamic-list=${_list})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${_list})
endfunction()

# kv_link_occt(<target> <toolkit>...): OCCT's headers and the named toolkits (TKernel, TKMath,
# ...) for a test or benchmark that checks its results against OCCT.
function(kv_link_occt target)
  find_path(KV_OCCT_INCLUDE_DIR Standard.hxx PATH_SUFFIXES opencascade REQUIRED)
  target_include_directories(${target} SYSTEM PRIVATE ${KV_OCCT_INCLUDE_DIR})
  foreach(_occt ${ARGN})
    find_library(KV_OCCT_${_occt} ${_occt} REQUIRED)
    target_link_libraries(${target} PRIVATE ${KV_OCCT_${_occt}})
  endforeach()
endfunction()
