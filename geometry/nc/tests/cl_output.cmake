# Runs a TPS program through kvrun in a fresh folder and dumps the TPS.DAT and tps.MCD it
# leaves with the independent reader cl_dump.py; the dump must equal NAME.dump.
#   -DKVRUN=kvrun -DPYTHON=python3 -DTEXT=dir/NAME.kav -DWORK=folder
cmake_minimum_required(VERSION 3.20)
get_filename_component(_dir ${TEXT} DIRECTORY)
get_filename_component(_name ${TEXT} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${TEXT} DESTINATION ${WORK})
set(ENV{HOME} ${WORK}/.home)
set(ENV{XDG_CONFIG_HOME} ${WORK}/.home/config)
set(ENV{KV_MACHINE_CONFIG} ${WORK}/.home/machine)
execute_process(COMMAND ${KVRUN} ${WORK}/${_name}.kav WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${_name}: kvrun exit code ${_rc}\n${_out}${_err}")
endif()
execute_process(COMMAND ${PYTHON} ${_dir}/../cl_dump.py ${WORK}/TPS.DAT ${WORK}/tps.MCD
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _dump ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${_name}: cl_dump.py failed (${_rc})\n${_err}")
endif()
file(READ ${_dir}/${_name}.dump _expected)
# What the program prints, when the test gives it (NAME.out).
if(EXISTS ${_dir}/${_name}.out)
  file(READ ${_dir}/${_name}.out _printed)
  if(NOT "${_out}" STREQUAL "${_printed}")
    message(FATAL_ERROR "${_name}: the program printed\n${_out}\ninstead of\n${_printed}")
  endif()
endif()
if(NOT "${_dump}" STREQUAL "${_expected}")
  message(FATAL_ERROR "${_name}: the CL data differ\n--- expected\n${_expected}\n--- actual\n${_dump}---")
endif()
