# kvrun runs a program reached through a symbolic link to its folder, by a relative and by an
# absolute path, and the run's current folder is the program's folder.
#   cmake -DKVRUN=<kvrun> -DWORK=<folder> -P linked_folder.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/real ${WORK}/work)
file(WRITE ${WORK}/real/p.kav "PRINT \"written\" > here.txt\nPRINT 7 * 6\nEND\n")
file(CREATE_LINK ../real ${WORK}/work/link SYMBOLIC)

foreach(_program link/p.kav ${WORK}/work/link/p.kav ../work/link/p.kav)
  file(REMOVE ${WORK}/real/here.txt)
  set(_folder ${WORK}/work)
  if(_program MATCHES "^\\.\\./")
    set(_folder ${WORK}/real)
  endif()
  execute_process(COMMAND ${KVRUN} ${_program} WORKING_DIRECTORY ${_folder} RESULT_VARIABLE _rc
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0 OR NOT _out MATCHES "^ *42")
    message(FATAL_ERROR "kvrun ${_program} (in ${_folder}) ended with ${_rc}: ${_out} ${_err}")
  endif()
  if(NOT EXISTS ${WORK}/real/here.txt)
    message(FATAL_ERROR "kvrun ${_program}: the program's file is not in its folder")
  endif()
endforeach()
