# Each GoogleTest suite of a test program as a ctest test of its own, named
# PROGRAM/SUITE: ctest runs the suites side by side, a crash or a sanitizer
# report ends one suite only, and each suite has its own time limit. After
# every link the program lists its suites (gtest_suites_list.cmake; under Wine
# for win32), so a new test, suite or *_test.cpp file needs no registration.
#
#   k32pnm_add_gtest_suites(TARGET TIMEOUT SECONDS
#                           [ENVIRONMENT VAR=VALUE...] [FIXTURES_REQUIRED NAME...]
#                           [LABELS LABEL...])
function(k32pnm_add_gtest_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "ENVIRONMENT;FIXTURES_REQUIRED;LABELS")
    if(NOT arg_TIMEOUT)
        message(FATAL_ERROR "k32pnm_add_gtest_suites(${target}): no TIMEOUT")
    endif()
    set(properties "TIMEOUT ${arg_TIMEOUT}")
    foreach(property ENVIRONMENT FIXTURES_REQUIRED LABELS)
        if(arg_${property})
            string(APPEND properties " ${property} [==[${arg_${property}}]==]")
        endif()
    endforeach()
    set(config ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_config.cmake)
    set(tests ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    file(GENERATE OUTPUT ${config} CONTENT
"set(NAME [===[${target}]===])
set(COMMAND [===[${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:${target}>]===])
set(PROPERTIES [===[${properties}]===])
set(OUTPUT [===[${tests}]===])
")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D CONFIG=${config} -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites_list.cmake
        BYPRODUCTS ${tests} VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${tests})
endfunction()
