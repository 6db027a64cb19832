# One ctest entry per test suite of a GoogleTest binary: the suite's tests run in one process, which
# spares the suite a process start (and the sanitizers' start-up) per test. After the binary is
# built its suites are listed (ListSuites.cmake); ctest reads the list when it runs, so a new test
# needs no new configure. A suite's time limit grows with its number of tests, and the number is
# the entry's cost, so ctest starts the long suites first. Time limits are bounds for a hang only:
# a suite of tests that take a second each on an idle machine must still pass with four times as
# many entries running as there are processors, beside other builds.
#   vuvar_add_suites(target TIMEOUT seconds [ENVIRONMENT value] [ENVIRONMENT_MODIFICATION value])
set(VUVAR_LIST_SUITES "${CMAKE_CURRENT_LIST_DIR}/ListSuites.cmake")

function(vuvar_add_suites target)
  cmake_parse_arguments(arg "" "TIMEOUT;ENVIRONMENT;ENVIRONMENT_MODIFICATION" "" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt")
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DBINARY=$<TARGET_FILE:${target}>" "-DEMULATOR=${emulator}"
            "-DOUTPUT=${list_file}" -P "${VUVAR_LIST_SUITES}"
    BYPRODUCTS "${list_file}"
    VERBATIM)

  set(properties "")
  if(arg_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${arg_ENVIRONMENT}]==]")
  endif()
  if(arg_ENVIRONMENT_MODIFICATION)
    string(APPEND properties " ENVIRONMENT_MODIFICATION [==[${arg_ENVIRONMENT_MODIFICATION}]==]")
  endif()
  set(command "")
  if(emulator)
    set(command "[==[${emulator}]==] ")
  endif()
  string(APPEND command "[==[$<TARGET_FILE:${target}>]==]")
  set(TARGET "${target}")
  set(LIST_FILE "${list_file}")
  set(COMMAND "${command}")
  set(BASE_TIMEOUT "${arg_TIMEOUT}")
  set(PROPERTIES "${properties}")
  string(CONFIGURE [=[
if(EXISTS "@LIST_FILE@")
  file(STRINGS "@LIST_FILE@" vuvar_entries)
  foreach(vuvar_entry IN LISTS vuvar_entries)
    string(REPLACE " " ";" vuvar_parts "${vuvar_entry}")
    list(GET vuvar_parts 0 vuvar_suite)
    list(GET vuvar_parts 1 vuvar_count)
    math(EXPR vuvar_timeout "@BASE_TIMEOUT@ + 60 * ${vuvar_count}")
    add_test("@TARGET@/${vuvar_suite}" @COMMAND@ "--gtest_filter=${vuvar_suite}.*")
    set_tests_properties("@TARGET@/${vuvar_suite}" PROPERTIES TIMEOUT ${vuvar_timeout} COST ${vuvar_count}@PROPERTIES@)
  endforeach()
else()
  add_test(@TARGET@_NOT_BUILT @TARGET@_NOT_BUILT)
endif()
]=] content @ONLY)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
