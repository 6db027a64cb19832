# Libraries and test binaries of one layer read the same few dozen headers of the platform, the UI
# kit and the request layer: parsed and their templates made once in a precompiled header of their
# own instead of in every one of them, each compile of the sanitized test build takes a few seconds
# less. The header is compiled as a target of its own (NAME) with the compile options, definitions
# and include folders that the libraries given after LIKE pass on, which must be those of every
# target after USERS. A user reads it through a compiler launcher: the compile database, which the
# house rules' check preprocesses, holds each source's own command, so the check still sees every
# include a source makes.
#   vuvar_shared_pch(NAME LIKE libraries... HEADERS headers... USERS targets...)
function(vuvar_shared_pch name)
  cmake_parse_arguments(arg "" "" "LIKE;HEADERS;USERS" ${ARGN})
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
  if(NOT EXISTS "${source}")
    file(WRITE "${source}" "")
  endif()
  add_library(${name} OBJECT "${source}")
  target_link_libraries(${name} PRIVATE ${arg_LIKE})
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF EXPORT_COMPILE_COMMANDS OFF)
  set(pch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch")
  foreach(user IN LISTS arg_USERS)
    if(TARGET ${user})
      set_target_properties(${user} PROPERTIES CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/with-pch;${pch}")
      # Each compile waits for the header and is made again when it changes: the unity source of
      # the target, and any source left out of it.
      get_target_property(folder ${user} BINARY_DIR)
      get_target_property(sources ${user} SOURCES)
      set_source_files_properties("${folder}/CMakeFiles/${user}.dir/Unity/unity_0_cxx.cxx" ${sources}
                                  TARGET_DIRECTORY ${user} PROPERTIES OBJECT_DEPENDS "${pch}")
    endif()
  endforeach()
endfunction()
