# Makes a process-planning database from the schema, once per build, for the tests to copy:
#   cmake -DISQL=isql-fb -DGFIX=gfix -DSCHEMA=planning.sql -DRIGHTS=server_rights.sql -DOUT=planning.fdb -P make_database.cmake
# The database is made with the embedded engine (no server) and owned by the account PLANNER.
# Its pages are written without waiting for the disk (no forced writes): the copies the tests
# make are thrown away after the test, and a forced write of every page made each test's
# fixture and connection wait on the disk for most of their time.
file(REMOVE ${OUT})
get_filename_component(_dir ${OUT} DIRECTORY)
set(_create ${_dir}/make_database.sql)
file(WRITE ${_create} "create database '${OUT}' user 'PLANNER' page_size 8192 default character set WIN1251;\n")
execute_process(COMMAND ${ISQL} -q -i ${_create} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0 OR NOT "${_err}" STREQUAL "")
  message(FATAL_ERROR "isql-fb could not make ${OUT} (${_rc}):\n${_out}${_err}")
endif()
execute_process(COMMAND ${ISQL} -bail -q -ch WIN1251 -user PLANNER -i ${SCHEMA} ${OUT}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0 OR NOT "${_err}" STREQUAL "")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "the schema ${SCHEMA} failed (${_rc}):\n${_out}${_err}")
endif()
execute_process(COMMAND ${ISQL} -bail -q -ch WIN1251 -user PLANNER -i ${RIGHTS} ${OUT}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0 OR NOT "${_err}" STREQUAL "")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "the rights ${RIGHTS} failed (${_rc}):\n${_out}${_err}")
endif()
execute_process(COMMAND ${GFIX} -write async -user PLANNER ${OUT}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0 OR NOT "${_err}" STREQUAL "")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gfix could not turn off the forced writes of ${OUT} (${_rc}):\n${_out}${_err}")
endif()
file(REMOVE ${_create})
