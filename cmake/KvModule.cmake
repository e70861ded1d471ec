# kv_module(<name> [DEPS <targets>...] [TEST_DEPS <targets>...] [TEST_LABELS <labels>...])
#   One folder, one static position-independent library `kv_<name>`: every .cpp of the
#   folder (not its tests/) is a source. Headers are included from the source root as
#   "<folder>/<file>.h". When the folder has tests/*.cpp they become the test program
#   `kv_<name>_tests`, registered with CTest (its tests carry TEST_LABELS).
function(kv_module name)
  cmake_parse_arguments(KV "" "" "DEPS;TEST_DEPS;TEST_LABELS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(kv_${name} STATIC ${_sources})
    target_include_directories(kv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kv_${name} PUBLIC ${KV_DEPS})
  else()
    # A layer whose first sources have not been written yet.
    add_library(kv_${name} INTERFACE)
    target_include_directories(kv_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kv_${name} INTERFACE ${KV_DEPS})
  endif()
  if(KV_BUILD_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(_tests)
      add_executable(kv_${name}_tests ${_tests})
      target_link_libraries(kv_${name}_tests PRIVATE kv_${name} kv_testsupport ${KV_TEST_DEPS}
                            GTest::gtest GTest::gmock)
      target_compile_definitions(kv_${name}_tests PRIVATE
                                 KV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
      set(_labels "")
      if(KV_TEST_LABELS)
        set(_labels LABELS "${KV_TEST_LABELS}")
      endif()
      gtest_discover_tests(kv_${name}_tests
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${_labels} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KV_TEST=1")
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
