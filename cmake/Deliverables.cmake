# The deliverables: shared libraries and the host executable, each made of the layer
# libraries it contains. Only functions marked KV_EXPORT are visible from outside.
function(kv_shared_library name)
  cmake_parse_arguments(KV "" "" "LAYERS" ${ARGN})
  set(_stub ${CMAKE_BINARY_DIR}/generated/${name}_module.cpp)
  if(NOT EXISTS ${_stub})
    file(WRITE ${_stub} "// ${name}: made of its layer libraries.\n")
  endif()
  add_library(${name} SHARED ${_stub})
  # Every object of the layers goes in, so that their exports are kept.
  set(_archives "")
  foreach(_layer ${KV_LAYERS})
    get_target_property(_type ${_layer} TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      list(APPEND _archives $<TARGET_FILE:${_layer}>)
      add_dependencies(${name} ${_layer})
    endif()
  endforeach()
  # Clang links its sanitizer runtimes into executables only: a fuzzing build's library
  # leaves those symbols to the program that loads it.
  if(NOT KV_BUILD_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  target_link_options(${name} PRIVATE
                      -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/shared_library.map
                      LINKER:--whole-archive ${_archives} LINKER:--no-whole-archive)
  target_link_libraries(${name} PRIVATE ${KV_LAYERS})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/shared_library.map)
endfunction()

kv_shared_library(Qel3 LAYERS kv_graphics kv_runtime kv_core kv_platform)
# Loading the run-time library installs the graphics services (display console, KGR module).
target_sources(Qel3 PRIVATE ${PROJECT_SOURCE_DIR}/graphics/load/qel3_load.cpp)
