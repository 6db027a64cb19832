# Run after a test binary is built: lists its test suites, one per line, each with how many tests
# it holds, into OUTPUT. ctest then runs one process per suite (VuvarSuites.cmake).
#   cmake -D BINARY=... -D OUTPUT=... -P ListSuites.cmake
# Listing runs no test: a binary whose tests need a display lists them without one, and the leak
# scan at the end of a sanitized process is not needed for it.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
execute_process(
  COMMAND "${BINARY}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 600)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${status}):\n${errors}${listing}")
endif()
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ][^ ]*)\\.( .*)?$")
    if(NOT suite STREQUAL "")
      string(APPEND suites "${suite} ${count}\n")
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(count 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(NOT suite STREQUAL "")
  string(APPEND suites "${suite} ${count}\n")
endif()
file(WRITE "${OUTPUT}.new" "${suites}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
