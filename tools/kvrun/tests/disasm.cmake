# kvrun --disasm lists a program's code by instruction names, the same from the text and from
# its object module.
#   cmake -DKVRUN=<kvrun> -DWORK=<folder> -P disasm.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/p.kav "DYN : ARRAY OF REAL\nAA = 6\nIF AA > 5 THEN PRINT \"big number\", AA * 7\nSYSTEM SETS\nTOSET 5 = 0\nEND\n")

execute_process(COMMAND ${KVRUN} -o ${WORK}/p.OBJ3 ${WORK}/p.kav RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "kvrun -o failed (${_rc}): ${_err}")
endif()
foreach(_file p.kav p.OBJ3)
  execute_process(COMMAND ${KVRUN} --disasm ${WORK}/${_file} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out_${_file}
                  ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "kvrun --disasm ${_file} failed (${_rc}): ${_err}")
  endif()
endforeach()
if(NOT _out_p.kav STREQUAL _out_p.OBJ3)
  message(FATAL_ERROR "the text and its object module list differently:\n${_out_p.kav}\n---\n${_out_p.OBJ3}")
endif()
# One line an instruction: its index, its name and its operand.
foreach(_line "  CreateArray descriptor " "  Number 6" "  Greater" "  If @" "  StringLiteral \"big number\"" "  Multiply"
              "  Print" "  ModuleCall module 11, " "  End")
  string(FIND "${_out_p.kav}" "${_line}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "no \"${_line}\" in the listing:\n${_out_p.kav}")
  endif()
endforeach()
execute_process(COMMAND ${KVRUN} --disasm ${WORK}/missing.OBJ3 RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
if(_rc EQUAL 0)
  message(FATAL_ERROR "kvrun --disasm of a missing file succeeded")
endif()
