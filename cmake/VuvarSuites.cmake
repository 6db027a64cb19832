# The ctest entries of a GoogleTest binary: its suites, each suite's tests in one process, which
# spares the suite a process start (and the sanitizers' start-up and leak scan at exit) per test.
# With BATCH n, suites that follow each other in the binary share one entry while they hold at
# most n tests between them: a sanitized test process costs about half a second of processor time
# before its first test and after its last, more than most suites' own tests. A suite named in the
# list `vuvar_suites_alone` ("binary/suite", set by a file ctest reads before this one) always has
# an entry of its own: its tests take seconds each. After the binary is built its suites are listed
# (ListSuites.cmake); ctest reads the list when it runs, so a new test needs no new configure. An
# entry's time limit grows with its number of tests, and the number is the entry's cost, so ctest
# starts the long entries first. Time limits are bounds for a hang only: an entry of tests that
# take a second each on an idle machine must still pass with four times as many entries running
# as there are processors, beside other builds.
#   vuvar_add_suites(target TIMEOUT seconds [BATCH tests] [ENVIRONMENT value]
#                    [ENVIRONMENT_MODIFICATION value])
set(VUVAR_LIST_SUITES "${CMAKE_CURRENT_LIST_DIR}/ListSuites.cmake")

function(vuvar_add_suites target)
  cmake_parse_arguments(arg "" "TIMEOUT;BATCH;ENVIRONMENT;ENVIRONMENT_MODIFICATION" "" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  if(NOT arg_BATCH)
    set(arg_BATCH 0)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt")
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DBINARY=$<TARGET_FILE:${target}>" "-DOUTPUT=${list_file}" -P
            "${VUVAR_LIST_SUITES}"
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
  set(BATCH "${arg_BATCH}")
  string(CONFIGURE [=[
if(EXISTS "@LIST_FILE@")
  # An entry of the suites gathered: its name lists them, its filter runs them all.
  macro(vuvar_add_entry)
    list(JOIN vuvar_batch "," vuvar_name)
    list(TRANSFORM vuvar_batch APPEND ".*" OUTPUT_VARIABLE vuvar_filter)
    list(JOIN vuvar_filter ":" vuvar_filter)
    math(EXPR vuvar_timeout "@BASE_TIMEOUT@ + 60 * ${vuvar_batch_tests}")
    add_test("@TARGET@/${vuvar_name}" @COMMAND@ "--gtest_filter=${vuvar_filter}")
    set_tests_properties("@TARGET@/${vuvar_name}" PROPERTIES TIMEOUT ${vuvar_timeout} COST ${vuvar_batch_tests}@PROPERTIES@)
    set(vuvar_batch "")
    set(vuvar_batch_tests 0)
  endmacro()
  file(STRINGS "@LIST_FILE@" vuvar_entries)
  set(vuvar_batch "")
  set(vuvar_batch_tests 0)
  foreach(vuvar_entry IN LISTS vuvar_entries)
    string(REPLACE " " ";" vuvar_parts "${vuvar_entry}")
    list(GET vuvar_parts 0 vuvar_suite)
    list(GET vuvar_parts 1 vuvar_count)
    list(FIND vuvar_suites_alone "@TARGET@/${vuvar_suite}" vuvar_found)
    set(vuvar_alone OFF)
    if(vuvar_found GREATER -1)
      set(vuvar_alone ON)
    endif()
    math(EXPR vuvar_sum "${vuvar_batch_tests} + ${vuvar_count}")
    if(vuvar_batch AND (vuvar_alone OR vuvar_sum GREATER @BATCH@))
      vuvar_add_entry()
    endif()
    list(APPEND vuvar_batch "${vuvar_suite}")
    math(EXPR vuvar_batch_tests "${vuvar_batch_tests} + ${vuvar_count}")
    if(vuvar_alone)
      vuvar_add_entry()
    endif()
  endforeach()
  if(vuvar_batch)
    vuvar_add_entry()
  endif()
else()
  add_test(@TARGET@_NOT_BUILT @TARGET@_NOT_BUILT)
endif()
]=] content @ONLY)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
