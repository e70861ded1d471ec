# Runs one test program through kvrun in a fresh folder and checks what it did.
#   -DKVRUN=kvrun -DTEXT=dir/NAME.kav -DWORK=folder -DEXTRA="file;file" [-DSTEPPED=ON]
# STEPPED runs it in single steps (kvrun --stepped), which must do all the same.
# Files beside NAME.kav (see tests/data/programs/README.md):
#   NAME.out   expected standard output (required)
#   NAME.in    standard input
#   NAME.rc    expected exit code (default 0)
#   NAME.err   lines that must each occur in standard error; without it standard error
#              must stay empty
#   NAME.args  further kvrun options, one per line
#   NAME.copy  lines "FROM TO": files of the run's folder copied under another name first
#   NAME.d/    copied into the folder; a sub-folder X.KVL.d becomes the library X.KVL packed
#              from its .kav texts; other .kav texts there are packed into the program
#   NAME.isql  an isql-fb script run in the folder before the program (it makes the Firebird
#              databases the program uses; -DISQL=isql-fb)
#   NAME.check an isql-fb script run after the program; its output must equal NAME.check.out
#   NAME.keys  the keys and clicks of the run (KV_KEYS, one script without its line ends)
cmake_minimum_required(VERSION 3.20)
get_filename_component(_dir ${TEXT} DIRECTORY)
get_filename_component(_name ${TEXT} NAME_WE)
set(_base ${_dir}/${_name})

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${TEXT} DESTINATION ${WORK})
foreach(_f ${EXTRA})
  file(COPY ${_f} DESTINATION ${WORK})
endforeach()
# Nothing of the run reaches the user's own folders.
set(ENV{XDG_CONFIG_HOME} ${WORK}/.home/config)
set(ENV{XDG_DATA_HOME} ${WORK}/.home/data)
set(ENV{XDG_DOCUMENTS_DIR} ${WORK}/.home/documents)
set(ENV{KV_MACHINE_CONFIG} ${WORK}/.home/machine)
set(ENV{HOME} ${WORK}/.home)
set(ENV{KV_PROGRAM_DIR} ${WORK})
# As in a batch run or CI: no session run-time folder.
unset(ENV{XDG_RUNTIME_DIR})
unset(ENV{KV_KEYS})
if(EXISTS ${_base}.keys)
  file(READ ${_base}.keys _keys)
  string(REPLACE "\n" "" _keys "${_keys}")
  set(ENV{KV_KEYS} "${_keys}")
endif()

set(_subs "")
if(IS_DIRECTORY ${_base}.d)
  file(COPY ${_base}.d/ DESTINATION ${WORK})
  file(GLOB _libs LIST_DIRECTORIES true ${WORK}/*.KVL.d ${WORK}/*.kvl.d)
  foreach(_lib ${_libs})
    string(REGEX REPLACE "\\.d$" "" _out ${_lib})
    file(GLOB _lib_texts ${_lib}/*.kav)
    list(SORT _lib_texts)
    execute_process(COMMAND ${KVRUN} --lib ${_out}.tmp ${_lib_texts}
                    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "packing ${_lib} failed (${_rc}):\n${_err}")
    endif()
    file(REMOVE_RECURSE ${_lib})
    file(RENAME ${_out}.tmp ${_out})
  endforeach()
  file(GLOB _subs ${WORK}/*.kav)
  list(REMOVE_ITEM _subs ${WORK}/${_name}.kav)
  list(SORT _subs)
endif()

if(EXISTS ${_base}.copy)
  file(STRINGS ${_base}.copy _copies)
  foreach(_line ${_copies})
    separate_arguments(_pair UNIX_COMMAND "${_line}")
    list(GET _pair 0 _from)
    list(GET _pair 1 _to)
    file(COPY_FILE ${WORK}/${_from} ${WORK}/${_to})
  endforeach()
endif()

if(EXISTS ${_base}.isql)
  execute_process(COMMAND ${ISQL} -q -i ${_base}.isql WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _isql_out ERROR_VARIABLE _isql_err)
  if(NOT _rc EQUAL 0 OR NOT "${_isql_err}" STREQUAL "")
    message(FATAL_ERROR "${_name}.isql failed (${_rc}):\n${_isql_out}${_isql_err}")
  endif()
endif()

set(_args "")
if(EXISTS ${_base}.args)
  file(STRINGS ${_base}.args _args)
endif()
if(STEPPED)
  list(PREPEND _args --stepped)
endif()
set(_input "")
if(EXISTS ${_base}.in)
  set(_input INPUT_FILE ${_base}.in)
endif()
execute_process(COMMAND ${KVRUN} ${_args} ${WORK}/${_name}.kav ${_subs}
                WORKING_DIRECTORY ${WORK}
                ${_input}
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)

set(_expected_rc 0)
if(EXISTS ${_base}.rc)
  file(STRINGS ${_base}.rc _expected_rc LIMIT_COUNT 1)
  string(STRIP "${_expected_rc}" _expected_rc)
endif()
file(READ ${_base}.out _expected_out)
set(_failed "")
if(NOT "${_rc}" STREQUAL "${_expected_rc}")
  string(APPEND _failed "exit code ${_rc}, expected ${_expected_rc}\n")
endif()
if(NOT "${_out}" STREQUAL "${_expected_out}")
  string(APPEND _failed "standard output differs\n--- expected\n${_expected_out}\n--- actual\n${_out}\n---\n")
endif()
if(EXISTS ${_base}.err)
  file(STRINGS ${_base}.err _wanted ENCODING UTF-8)
  foreach(_line ${_wanted})
    string(FIND "${_err}" "${_line}" _at)
    if(_at EQUAL -1)
      string(APPEND _failed "standard error lacks: ${_line}\n")
    endif()
  endforeach()
elseif(NOT "${_err}" STREQUAL "")
  string(APPEND _failed "standard error is not empty\n")
endif()
if(EXISTS ${_base}.check)
  execute_process(COMMAND ${ISQL} -q -i ${_base}.check WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE _check_out ERROR_VARIABLE _check_err)
  file(READ ${_base}.check.out _check_expected)
  if(NOT "${_check_out}${_check_err}" STREQUAL "${_check_expected}")
    string(APPEND _failed "isql-fb reads otherwise\n--- expected\n${_check_expected}\n--- actual\n${_check_out}${_check_err}\n---\n")
  endif()
endif()
if(_failed)
  message(FATAL_ERROR "${_name}:\n${_failed}standard error:\n${_err}")
endif()
