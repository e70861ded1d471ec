# The deliverables: shared libraries and the host executable, each made of the layer
# libraries it contains. Only functions marked KV_EXPORT are visible from outside, unless
# CXX_EXPORTS (libkv_runtime.so): then the layers' C++ names are, and their C names stay inside
# (cmake/runtime_library.map). LINKS are shared libraries it stands on; they come first on its
# link line, so that what they export is taken from them and never folded in again from a
# layer's archive.
#   With C_AND_CXX_EXPORTS (the process-planning libraries the ones above them link) both: the C
#   exports of its layers and their C++ names (cmake/layer_library.map).
function(kv_shared_library name)
  cmake_parse_arguments(KV "CXX_EXPORTS;C_AND_CXX_EXPORTS" "" "LAYERS;LINKS" ${ARGN})
  set(_stub ${CMAKE_BINARY_DIR}/generated/${name}_module.cpp)
  if(NOT EXISTS ${_stub})
    file(WRITE ${_stub} "// ${name}: made of its layer libraries.\n")
  endif()
  add_library(${name} SHARED ${_stub})
  # Every object of the layers goes in as an object, so that their exports are kept; the
  # layers' archives only bring their usage requirements.
  set(_objects "")
  foreach(_layer ${KV_LAYERS})
    get_target_property(_type ${_layer} TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      target_sources(${name} PRIVATE $<TARGET_OBJECTS:${_layer}>)
      add_dependencies(${name} ${_layer})
      list(APPEND _objects $<TARGET_OBJECTS:${_layer}>)
    endif()
  endforeach()
  # Clang links its sanitizer runtimes into executables only: a fuzzing build's library
  # leaves those symbols to the program that loads it.
  if(NOT KV_BUILD_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # Nothing that comes from an archive (a layer another deliverable is made of, a static
  # library of the system) is exported.
  set(_map ${PROJECT_SOURCE_DIR}/cmake/shared_library.map)
  if(KV_CXX_EXPORTS OR KV_C_AND_CXX_EXPORTS)
    set(_map ${PROJECT_SOURCE_DIR}/cmake/runtime_library.map)
    if(KV_C_AND_CXX_EXPORTS)
      set(_map ${PROJECT_SOURCE_DIR}/cmake/layer_library.map)
    endif()
    kv_exported_layer(${KV_LAYERS})
    kv_bind_inside(${name} ${_objects})
  endif()
  target_link_options(${name} PRIVATE -Wl,--version-script=${_map} -Wl,--exclude-libs,ALL)
  target_link_libraries(${name} PRIVATE ${KV_LINKS} ${KV_LAYERS})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${_map})
endfunction()

set(KV_RUNTIME_LAYERS kv_runtime_api kv_runtime_translator kv_runtime_calls kv_runtime_events
    kv_runtime_sets kv_runtime_model kv_runtime_io kv_runtime_vm kv_runtime_image)
# Layers above the graphics window name their deliverable with kv_part_of().
get_property(_qel3_layers GLOBAL PROPERTY KV_LAYERS_Qel3)
# Layers that the CAD editor and the launcher share with the run-time name the run-time's layers
# library with kv_part_of(kv_runtime_library ...).
get_property(_shared_layers GLOBAL PROPERTY KV_LAYERS_kv_runtime_library)
set(_runtime_layers ${_qel3_layers} kv_graphics ${KV_RUNTIME_LAYERS} kv_geometry_kernel_plane kv_geometry_kernel_space
    kv_geometry_kernel_bspline ${_shared_layers})

# libkv_runtime.so: the run-time's layers and those the CAD editor and the launcher share with
# it, once in a process. It exports their C++ names, which kvrun, the CAD editor and the launcher
# call, and keeps their C names to itself: those are libQel3.so's.
kv_shared_library(kv_runtime_library CXX_EXPORTS LAYERS ${_runtime_layers} LINKS kv_base)
set_target_properties(kv_runtime_library PROPERTIES OUTPUT_NAME kv_runtime)

# libQel3.so: the run-time library as programs, hosts and outside libraries know it, with the
# run-time's C names. Each is a stub that goes on to libkv_runtime.so's function of that name
# (its first call fills them all, platform/lazy_module.h), so a program or library that binds a
# name of the run-time finds the one run-time of the process.
set(_generated ${CMAKE_BINARY_DIR}/generated)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(_runtime_objects "")
foreach(_layer ${_runtime_layers})
  get_target_property(_type ${_layer} TYPE)
  if(_type STREQUAL "STATIC_LIBRARY")
    list(APPEND _runtime_objects $<TARGET_OBJECTS:${_layer}>)
  endif()
endforeach()
add_custom_command(
  OUTPUT ${_generated}/kv_runtime_stubs.S ${_generated}/kv_runtime_module.S
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/lazy_module.py generate --name runtime
          --file libkv_runtime.so --host-out ${_generated}/kv_runtime_stubs.S
          --module-out ${_generated}/kv_runtime_module.S --c-names --module ${_runtime_objects}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/lazy_module.py ${_runtime_objects}
  COMMENT "Making the C names of libQel3.so"
  COMMAND_EXPAND_LISTS VERBATIM)
target_sources(kv_runtime_library PRIVATE ${_generated}/kv_runtime_module.S)
add_library(Qel3 SHARED ${_generated}/kv_runtime_stubs.S)
target_include_directories(Qel3 PRIVATE ${PROJECT_SOURCE_DIR} ${KV_ERROR_NAMES_DIR})
target_link_libraries(Qel3 PRIVATE kv_runtime_library kv_base)
target_link_options(Qel3 PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/shared_library.map
                    -Wl,--exclude-libs,ALL)
if(NOT KV_BUILD_FUZZ)
  target_link_options(Qel3 PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(Qel3 PROPERTIES LINKER_LANGUAGE CXX)
# Loading the run-time library installs the services of its layers (the display console, the
# statement modules).
get_property(_qel3_load GLOBAL PROPERTY KV_LOAD_SOURCES_Qel3)
target_sources(Qel3 PRIVATE ${_qel3_load})
# Its version resource "#1", from the project's version, goes into its bundle after each link.
add_custom_command(TARGET Qel3 POST_BUILD
  COMMAND $<TARGET_FILE:verres> $<TARGET_FILE:Qel3> ${PROJECT_VERSION}
  COMMENT "Packing the version of libQel3.so"
  VERBATIM)
add_dependencies(Qel3 verres)

# The CAD editor library: its layers name it with kv_part_of(KCAD ...). It stands on the
# run-time: the graphics, the graphics base and the run-time objects its layers use are
# libkv_runtime.so's, one for the process, and only its own layers are folded in; it calls the
# run-time's C names in libQel3.so.
get_property(_kcad_layers GLOBAL PROPERTY KV_LAYERS_KCAD)
if(_kcad_layers)
  kv_shared_library(KCAD LAYERS ${_kcad_layers} LINKS kv_runtime_library Qel3)
  # Its bitmap resources, drawn by tools/kcadres, its build date and its version go into its
  # bundle after each link.
  add_custom_command(TARGET KCAD POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:kcadres> $<TARGET_FILE:KCAD>
    COMMAND $<TARGET_FILE:verres> $<TARGET_FILE:KCAD> ${PROJECT_VERSION}
    COMMENT "Packing the bitmaps, build date and version of libKCAD.so"
    VERBATIM)
  add_dependencies(KCAD kcadres verres)
  if(TARGET kv_cad_base_editor_tests)
    # The editor tests check the bundle of the library as built.
    add_dependencies(kv_cad_base_editor_tests KCAD)
    kv_test_paths(kv_cad_base_editor_tests KV_KCAD_LIBRARY $<TARGET_FILE:KCAD>)
  endif()
endif()

# The launcher library: its layers name it with kv_part_of(KavroX3 ...). It loads the run-time
# library at run time, by name, and never links it; the graphics and the editor's base its
# layers use are libkv_runtime.so's.
get_property(_x3_layers GLOBAL PROPERTY KV_LAYERS_KavroX3)
if(_x3_layers)
  # libkv_launcher_binding.so: the launcher's binding of the run-time library, once in a
  # process; the launcher library and the drafting extension link it.
  kv_shared_library(kv_launcher_binding_library C_AND_CXX_EXPORTS LAYERS kv_launcher_binding
                    LINKS kv_runtime_library kv_base)
  set_target_properties(kv_launcher_binding_library PROPERTIES OUTPUT_NAME kv_launcher_binding)
  kv_shared_library(KavroX3 LAYERS ${_x3_layers} LINKS kv_launcher_binding_library kv_runtime_library)
  get_property(_x3_load GLOBAL PROPERTY KV_LOAD_SOURCES_KavroX3)
  target_sources(KavroX3 PRIVATE ${_x3_load})
  add_dependencies(KavroX3 Qel3)
  if(TARGET kv_launcher_tests)
    add_dependencies(kv_launcher_tests KavroX3)
    kv_test_paths(kv_launcher_tests KV_KAVROX3_LIBRARY $<TARGET_FILE:KavroX3>)
  endif()
endif()

if(KV_BUILD_TESTS)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  # One process that loads the host's body, the run-time, the launcher and the CAD editor, as
  # the host and the launcher do, has one scratch folder, answer cursor, key queue, terminate
  # hook and application object.
  add_test(NAME deliverables.one_platform
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_process_services.py
                   $<TARGET_FILE:kv_host_library> $<TARGET_FILE:Qel3> $<TARGET_FILE:KavroX3> $<TARGET_FILE:KCAD>)
  set_tests_properties(deliverables.one_platform PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KV_TEST=1")
  # GetVersion answers the version packed into libQel3.so, whose code is libkv_runtime.so's.
  add_test(NAME deliverables.runtime_version
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_runtime_version.py
                   $<TARGET_FILE:Qel3> ${PROJECT_VERSION})
  set_tests_properties(deliverables.runtime_version PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KV_TEST=1")
endif()

if(KV_BUILD_TESTS)
  # Each layer's code is in one shared object or program of a process, over every shared object
  # and program the build makes (tools/check_layer_archives.py finds them).
  add_test(NAME deliverables.layer_archives
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_layer_archives.py ${CMAKE_BINARY_DIR})
endif()
