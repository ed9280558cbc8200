# Writes the ctest file of one test program's suites (see gtest_suites.cmake):
#   cmake -D CONFIG=PROGRAM_suites_config.cmake -P gtest_suites_list.cmake
cmake_minimum_required(VERSION 3.25)
include(${CONFIG})
list(FILTER COMMAND EXCLUDE REGEX "^$")
set(COMMAND_TEXT "")
foreach(word IN LISTS COMMAND)
    string(APPEND COMMAND_TEXT " [==[${word}]==]")
endforeach()
execute_process(COMMAND ${COMMAND} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NAME} --gtest_list_tests failed (${result}):\n${errors}")
endif()
# Suites stand at the line's start and end in a dot; a typed or parameterised
# one carries a comment behind it.
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(text "")
set(count 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite ${CMAKE_MATCH_1})
        string(APPEND text "add_test([==[${NAME}/${suite}]==]${COMMAND_TEXT}"
                            " [==[--gtest_filter=${suite}.*]==])\n"
                            "set_tests_properties([==[${NAME}/${suite}]==] PROPERTIES ${PROPERTIES})\n")
        math(EXPR count "${count} + 1")
    endif()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${NAME} lists no test suite:\n${listing}")
endif()
file(WRITE ${OUTPUT} "${text}")
