# The deliverables: shared libraries and the host executable, each made of the layer
# libraries it contains. Only functions marked KV_EXPORT are visible from outside.
function(kv_shared_library name)
  cmake_parse_arguments(KV "" "" "LAYERS" ${ARGN})
  set(_stub ${CMAKE_BINARY_DIR}/generated/${name}_module.cpp)
  if(NOT EXISTS ${_stub})
    file(WRITE ${_stub} "// ${name}: made of its layer libraries.\n")
  endif()
  add_library(${name} SHARED ${_stub})
  # Every object of the layers goes in as an object, so that their exports are kept; the
  # layers' archives only bring their usage requirements.
  foreach(_layer ${KV_LAYERS})
    get_target_property(_type ${_layer} TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
      target_sources(${name} PRIVATE $<TARGET_OBJECTS:${_layer}>)
      add_dependencies(${name} ${_layer})
    endif()
  endforeach()
  # Clang links its sanitizer runtimes into executables only: a fuzzing build's library
  # leaves those symbols to the program that loads it.
  if(NOT KV_BUILD_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # Nothing that comes from an archive (a layer another deliverable is made of, a static
  # library of the system) is exported.
  target_link_options(${name} PRIVATE
                      -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/shared_library.map
                      -Wl,--exclude-libs,ALL)
  target_link_libraries(${name} PRIVATE ${KV_LAYERS})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/shared_library.map)
endfunction()

set(KV_RUNTIME_LAYERS kv_runtime_api kv_runtime_translator kv_runtime_calls kv_runtime_events
    kv_runtime_sets kv_runtime_model kv_runtime_io kv_runtime_vm kv_runtime_image)
# Layers above the graphics window name their deliverable with kv_part_of().
get_property(_qel3_layers GLOBAL PROPERTY KV_LAYERS_Qel3)
kv_shared_library(Qel3 LAYERS ${_qel3_layers} kv_graphics ${KV_RUNTIME_LAYERS} kv_geometry_kernel)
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

# The CAD editor library: its layers name it with kv_part_of(KCAD ...); it calls the run-time
# library's exports.
# libQel3.so exports C functions only, so the graphics and run-time objects the editor's layers
# use still come from their archives into libKCAD.so as a second, hidden copy (the platform and
# the core are libkv_base.so's, one for the process). State the editor and the run-time must
# share goes through libQel3.so's exports, never through the editor's own copy.
get_property(_kcad_layers GLOBAL PROPERTY KV_LAYERS_KCAD)
if(_kcad_layers)
  kv_shared_library(KCAD LAYERS ${_kcad_layers})
  target_link_libraries(KCAD PRIVATE Qel3)
  # Its bitmap resources, drawn by tools/kcadres, go into its bundle after each link.
  add_custom_command(TARGET KCAD POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:kcadres> $<TARGET_FILE:KCAD>
    COMMENT "Packing the bitmaps of libKCAD.so"
    VERBATIM)
  add_dependencies(KCAD kcadres)
  if(TARGET kv_cad_base_editor_tests)
    # The editor tests check the bundle of the library as built.
    add_dependencies(kv_cad_base_editor_tests KCAD)
    kv_test_paths(kv_cad_base_editor_tests KV_KCAD_LIBRARY $<TARGET_FILE:KCAD>)
  endif()
endif()

# The launcher library: its layers name it with kv_part_of(KavroX3 ...). It loads the run-time
# library at run time, by name, and never links it.
get_property(_x3_layers GLOBAL PROPERTY KV_LAYERS_KavroX3)
if(_x3_layers)
  kv_shared_library(KavroX3 LAYERS ${_x3_layers})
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
  # One process that loads the run-time, the launcher and the CAD editor, as the host and the
  # launcher do, has one scratch folder, answer cursor, key queue, terminate hook and
  # application object.
  add_test(NAME deliverables.one_platform
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_process_services.py
                   $<TARGET_FILE:Qel3> $<TARGET_FILE:KavroX3> $<TARGET_FILE:KCAD>)
  set_tests_properties(deliverables.one_platform PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KV_TEST=1")
endif()

if(KV_BUILD_TESTS)
  # No layer library is linked into two of the shared objects a process loads. The layers the
  # CAD editor and the launcher still fold in beside the run-time's are pending: they go into a
  # shared library of their own next. (kvrun's Qt module libkv_qt.so is kvrun's own platform,
  # split off it, and libkv_editors.so carries its own copy of the pure text code by design.)
  set(KV_PENDING_SHARED_LAYERS kv_cad_base kv_geometry_kernel kv_dialogs_evaluators kv_graphics kv_graphicsdb_format
      kv_graphicsdb_ui kv_graphicsdb_xml)
  string(REPLACE ";" "," _pending "${KV_PENDING_SHARED_LAYERS}")
  add_test(NAME deliverables.layer_archives
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_layer_archives.py
                   ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY} $<TARGET_FILE:kv_base> $<TARGET_FILE:Qel3>
                   $<TARGET_FILE:KavroX3> $<TARGET_FILE:KCAD> --pending ${_pending})
endif()
