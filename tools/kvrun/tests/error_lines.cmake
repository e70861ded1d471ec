# A run-time error names the program file and the line of the failing statement on standard
# error: in a kvrun run, and in a host made from the program through kvrun -o, kvxpack and
# mkhost (the line table travels beside the object module into the image). A host made from an
# object module without its line table reports the message alone.
#   cmake -DBIN=<the build's bin folder> -DWORK=<folder> -P error_lines.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(CREATE_LINK ${BIN}/../lib ${WORK}/lib SYMBOLIC)
file(WRITE ${WORK}/ERRS.kav "AA : ARRAY 2 OF REAL\nII = 7\n\nPRINT II\nPRINT AA[II]\nEND\n")
set(_message "Индекс вне границ массива")

function(expect_stderr _what _err _wanted _unwanted)
  string(FIND "${_err}" "${_wanted}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "${_what}: standard error does not name \"${_wanted}\":\n${_err}")
  endif()
  if(_unwanted)
    string(FIND "${_err}" "${_unwanted}" _at)
    if(NOT _at LESS 0)
      message(FATAL_ERROR "${_what}: standard error names \"${_unwanted}\":\n${_err}")
    endif()
  endif()
endfunction()

execute_process(COMMAND ${BIN}/kvrun ERRS.kav WORKING_DIRECTORY ${WORK} RESULT_VARIABLE _rc ERROR_VARIABLE _err
                OUTPUT_QUIET)
if(NOT _rc EQUAL 2)
  message(FATAL_ERROR "kvrun ERRS.kav ended with ${_rc}: ${_err}")
endif()
expect_stderr("kvrun" "${_err}" "${_message} — ERRS.kav(5)" "")

foreach(_step "kvrun;-o;ERRS.OBJ3;ERRS.kav" "kvxpack;--code;ERRS=ERRS.OBJ3;ERRS.KVX"
              "mkhost;--kvx;ERRS.KVX;bin/errs")
  list(POP_FRONT _step _tool)
  execute_process(COMMAND ${BIN}/${_tool} ${_step} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE _rc
                  ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_tool} ${_step} ended with ${_rc}: ${_err}")
  endif()
endforeach()
execute_process(COMMAND ${WORK}/bin/errs WORKING_DIRECTORY ${WORK} ERROR_VARIABLE _err OUTPUT_QUIET)
expect_stderr("the host" "${_err}" "${_message} — ERRS.kav(5)" "")

# Without the line table the report still comes, without a line.
file(REMOVE ${WORK}/ERRS.LIN)
execute_process(COMMAND ${BIN}/kvxpack --code ERRS=ERRS.OBJ3 ERRS.KVX WORKING_DIRECTORY ${WORK})
execute_process(COMMAND ${BIN}/mkhost --kvx ERRS.KVX bin/errs WORKING_DIRECTORY ${WORK})
execute_process(COMMAND ${WORK}/bin/errs WORKING_DIRECTORY ${WORK} ERROR_VARIABLE _err OUTPUT_QUIET)
expect_stderr("the host without a line table" "${_err}" "${_message}" "ERRS.kav(")
