# Batched compiles: the C++ sources of a target are compiled KV_UNITY_BATCH at a time, each
# batch one generated source that includes them in turn. The headers, the templates and the
# inline functions they share are read and compiled once per batch, not once per source: a
# build from nothing costs about three fifths of the CPU time. The generated sources name the files they include
# relative to the source root, so that they read the same in every checkout and the compiler
# cache serves a clone in another folder what the developer's build compiled.
#
# What the sources of one target declare at file level (in an unnamed namespace, static, or
# a macro) is therefore seen by the sources after it in its batch: such names are kept unique
# within a target. The sources that define a library's exported C names (*_exports.cpp) are
# compiled by themselves: a program or a plug-in that defines some of those names takes the
# rest from the archive member by member. KV_UNITY=OFF compiles each source by itself.
option(KV_UNITY "Compile the sources of each target in batches" ON)
set(KV_UNITY_BATCH 8 CACHE STRING "Sources compiled together in one batch")

# kv_unity_targets(<directory>)
#   Batches the sources of every target defined in the directory and the ones below it.
function(kv_unity_targets dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    _kv_unity_target(${_target})
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir IN LISTS _subdirs)
    kv_unity_targets(${_subdir})
  endforeach()
endfunction()

# kv_unity_apart(<target> <prefix>...)
#   For a target whose objects are picked by name (a list filtered from $<TARGET_OBJECTS>):
#   the sources whose file name starts with one of the prefixes are batched among themselves,
#   in batches named <prefix><n>.cpp; a prefix only one source starts with leaves it alone.
function(kv_unity_apart target)
  set_target_properties(${target} PROPERTIES KV_UNITY_GROUPS "${ARGN}")
endfunction()

function(_kv_unity_target target)
  get_target_property(_type ${target} TYPE)
  if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  # A target that makes a precompiled header compiles it from its one source.
  get_target_property(_pch ${target} PRECOMPILE_HEADERS)
  if(_pch)
    return()
  endif()
  get_target_property(_groups ${target} KV_UNITY_GROUPS)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  # The sources of each group (_members_<prefix>; _members_ for the rest).
  set(_names)
  if(_groups)
    set(_names ${_groups})
  endif()
  set(_members_)
  foreach(_group IN LISTS _names)
    set(_members_${_group})
  endforeach()
  set(_kept)
  foreach(_source IN LISTS _sources)
    set(_path ${_source})
    if(NOT _path MATCHES "^\\$<" AND NOT IS_ABSOLUTE ${_path})
      set(_path ${_source_dir}/${_path})
    endif()
    cmake_path(NORMAL_PATH _path)
    cmake_path(GET _path FILENAME _name)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${_path}" _in_sources)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${_path}" _in_build)
    if(NOT _name MATCHES "\\.cpp$" OR NOT _in_sources OR _in_build OR _name MATCHES "_exports\\.cpp$")
      list(APPEND _kept ${_source})
      continue()
    endif()
    set(_in "")
    foreach(_group IN LISTS _names)
      string(FIND "${_name}" "${_group}" _at)
      if(_at EQUAL 0)
        set(_in ${_group})
        break()
      endif()
    endforeach()
    list(APPEND _members_${_in} ${_path})
  endforeach()
  get_target_property(_binary_dir ${target} BINARY_DIR)
  set(_generated)
  set(_dir ${_binary_dir}/batches/${target})
  _kv_unity_batches(${target} "" ${_dir} _members_ _kept _generated)
  foreach(_group IN LISTS _names)
    _kv_unity_batches(${target} ${_group} ${_dir} _members_${_group} _kept _generated)
  endforeach()
  # Left alone when nothing is batched: reading the list back does not keep a generator
  # expression's backslashes.
  if(_generated)
    set_property(TARGET ${target} PROPERTY SOURCES ${_kept} ${_generated})
  endif()
  # The batches of an earlier list of sources.
  file(GLOB _written ${_dir}/*.cpp)
  foreach(_file IN LISTS _written)
    if(NOT _file IN_LIST _generated)
      file(REMOVE ${_file})
    endif()
  endforeach()
endfunction()

# Writes the batches of one group's sources (a variable named by <members>); a group of one
# source stays as it is (appended to <kept>), the batch files are appended to <generated>.
function(_kv_unity_batches target group dir members kept generated)
  set(_paths ${${members}})
  list(LENGTH _paths _count)
  if(_count LESS 2)
    set(${kept} ${${kept}} ${_paths} PARENT_SCOPE)
    return()
  endif()
  list(SORT _paths)
  set(_out ${${generated}})
  set(_index 0)
  set(_batch)
  foreach(_path IN LISTS _paths)
    file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR} ${_path})
    string(APPEND _batch "#include \"${_relative}\"\n")
    math(EXPR _index "${_index} + 1")
    math(EXPR _end "${_index} % ${KV_UNITY_BATCH}")
    if(_end EQUAL 0 OR _index EQUAL _count)
      math(EXPR _number "(${_index} - 1) / ${KV_UNITY_BATCH}")
      set(_file ${dir}/${group}${_number}.cpp)
      # Written only when it changes, or every configure would compile the batch again.
      set(_content "// Sources of ${target} compiled together (cmake/KvUnity.cmake).\n${_batch}")
      set(_old "")
      if(EXISTS ${_file})
        file(READ ${_file} _old)
      endif()
      if(NOT _old STREQUAL _content)
        file(WRITE ${_file} "${_content}")
      endif()
      list(APPEND _out ${_file})
      set(_batch)
    endif()
  endforeach()
  set(${generated} ${_out} PARENT_SCOPE)
endfunction()
