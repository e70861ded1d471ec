# Writes the CTest file of a test program run one process per test suite:
#   cmake -DPROGRAM=<test program> -DOUT=<file> -DWORKDIR=<folder> -DPROPERTIES=<file> -P suite_tests.cmake
# Each suite of the program's list (--gtest_list_tests) becomes the test `<suite>.*`, the
# program run with the filter of that suite. The text of the file PROPERTIES (property value
# pairs) is set on every test.
file(READ ${PROPERTIES} _properties)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE _list RESULT_VARIABLE _rc TIMEOUT 60)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${PROGRAM} failed (${_rc})")
endif()
string(REPLACE "\n" ";" _lines "${_list}")
set(_text "")
foreach(_line IN LISTS _lines)
  # A suite's line starts in the first column: "Suite." or "Prefix/Suite/0.  # TypeParam = ...".
  if(_line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(_suite ${CMAKE_MATCH_1})
    string(APPEND _text
           "add_test([==[${_suite}.*]==] [==[${PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==])\n"
           "set_tests_properties([==[${_suite}.*]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
           "${_properties})\n")
  endif()
endforeach()
file(WRITE ${OUT} "${_text}")
