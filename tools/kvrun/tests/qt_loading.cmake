# Which runs of kvrun map Qt: the dynamic loader logs every file it maps (LD_DEBUG=files), and
# Qt's libraries come only with libkv_qt.so, loaded by the first call of one of its functions.
#   cmake -DKVRUN=<kvrun> -DWORK=<folder> -DVERSION=<project version> -DCASES=<names> -P qt_loading.cmake
# Each case: kvrun's arguments, whether Qt must be mapped, the expected standard output.
#   help      kvrun --version                (the version line only)
#   translate kvrun -o p.OBJ3 print.kav      (the object file must be written)
#   draw      kvrun draw.kav                 a KGR statement draws: Qt is loaded
#   compute   kvrun print.kav                a program that only computes and prints
#   module    kvrun sets.kav                 the same with module statements (the pump runs)
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/print.kav "AA = 6\nBB = AA * 7\nPRINT BB\nEND\n")
file(WRITE ${WORK}/draw.kav
     "SYSTEM KGR\nGRMODE 1\nWINDOW 0, 0, 10, 10\nGRCOL 4\nDRAW A 0, 5, 5, 0, 360, 4\n"
     "CC = 0\nGETINFO CC = GRCOL\nPRINT CC\nEND\n")
file(WRITE ${WORK}/sets.kav
     "SYSTEM SETS\nTOSET 5 = 0\nFOR II = 1 TO 3 DO TOSET 5, II = II * 2\nPRINT SET(5, 3)\nEND\n")

set(_help_args --version)
set(_help_qt OFF)
set(_help_out "kvrun (KAVRO 3 for Linux) ${VERSION}\n")
set(_translate_args -o ${WORK}/p.OBJ3 ${WORK}/print.kav)
set(_translate_qt OFF)
set(_translate_out "")
set(_draw_args ${WORK}/draw.kav)
set(_draw_qt ON)
set(_draw_out "4\n")
set(_compute_args ${WORK}/print.kav)
set(_compute_qt OFF)
set(_compute_out "42\n")
set(_module_args ${WORK}/sets.kav)
set(_module_qt OFF)
set(_module_out "6\n")

set(_faults "")
foreach(_case ${CASES})
  if(NOT DEFINED _${_case}_qt)
    message(FATAL_ERROR "no case ${_case}")
  endif()
  set(_log ${WORK}/${_case}.ld)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files LD_DEBUG_OUTPUT=${_log}
                          ${KVRUN} ${_${_case}_args}
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
                  ERROR_VARIABLE _err)
  # The loader writes its log to <file>.<pid>.
  file(GLOB _logs ${_log}.*)
  if(NOT _logs)
    list(APPEND _faults "${_case}: the loader wrote no log")
    continue()
  endif()
  set(_text "")
  foreach(_file ${_logs})
    file(READ ${_file} _part)
    string(APPEND _text "${_part}")
  endforeach()
  string(REGEX MATCHALL "file=libQt6[A-Za-z]*\\.so[.0-9]*" _mapped "${_text}")
  list(REMOVE_DUPLICATES _mapped)
  string(FIND "${_text}" "libkv_qt.so" _module)
  if(NOT _rc EQUAL 0)
    list(APPEND _faults "${_case}: exit code ${_rc}, standard error:\n${_err}")
  endif()
  if(NOT _out STREQUAL _${_case}_out)
    list(APPEND _faults "${_case}: standard output [${_out}], expected [${_${_case}_out}]")
  endif()
  if(_${_case}_qt AND (NOT _mapped OR _module EQUAL -1))
    list(APPEND _faults "${_case}: neither libkv_qt.so nor Qt was loaded")
  elseif(NOT _${_case}_qt AND (_mapped OR NOT _module EQUAL -1))
    list(APPEND _faults "${_case}: Qt was loaded: ${_mapped}")
  endif()
  if(_case STREQUAL "translate" AND NOT EXISTS ${WORK}/p.OBJ3)
    list(APPEND _faults "translate: no object file")
  endif()
endforeach()
if(_faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "${_text}")
endif()
