# vuvar_pkg_modules(PREFIX [GLOBAL] MODULE...)
#
# The system libraries the app builds against, as pkg-config describes them: an imported target
# PkgConfig::PREFIX that carries their include folders, compile flags and link flags, and the
# variables PREFIX_INCLUDE_DIRS and PREFIX_CFLAGS_OTHER for a target that uses only the headers.
# A module that is missing stops the configuration with pkg-config's own words.
#
# pkg-config is asked twice for all the modules together (their compile and their link flags),
# where CMake's pkg_check_modules asks a dozen questions of each module: a configuration from
# nothing asked it 431 times, most of the time before the build could start. The answers are kept
# in the cache, so a configuration run again asks nothing for modules it has asked for.
function(vuvar_pkg_modules prefix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GLOBAL" "" "")
  set(modules ${arg_UNPARSED_ARGUMENTS})
  if(NOT modules)
    message(FATAL_ERROR "vuvar_pkg_modules(${prefix}): no module named")
  endif()
  if(NOT "$CACHE{VUVAR_PKG_${prefix}_MODULES}" STREQUAL "${modules}")
    foreach(kind cflags libs)
      execute_process(COMMAND "${PKG_CONFIG_EXECUTABLE}" --print-errors --short-errors --${kind} ${modules}
                      OUTPUT_VARIABLE answer ERROR_VARIABLE why RESULT_VARIABLE failed
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
      if(failed)
        message(FATAL_ERROR "pkg-config could not find ${modules}: ${why}")
      endif()
      set(VUVAR_PKG_${prefix}_${kind} "${answer}" CACHE INTERNAL "pkg-config --${kind} ${modules}")
    endforeach()
    set(VUVAR_PKG_${prefix}_MODULES "${modules}" CACHE INTERNAL "the modules asked of pkg-config")
  endif()

  # pkg-config writes flags as a shell would read them (a space in a path is escaped).
  separate_arguments(cflags UNIX_COMMAND "$CACHE{VUVAR_PKG_${prefix}_cflags}")
  separate_arguments(libs UNIX_COMMAND "$CACHE{VUVAR_PKG_${prefix}_libs}")
  set(include_dirs)
  set(cflags_other)
  foreach(flag IN LISTS cflags)
    if(flag MATCHES "^-I(.+)$")
      list(APPEND include_dirs "${CMAKE_MATCH_1}")
    else()
      list(APPEND cflags_other "${flag}")
    endif()
  endforeach()
  set(link_dirs)
  set(link_libraries)
  set(link_options)
  foreach(flag IN LISTS libs)
    if(flag MATCHES "^-L(.+)$")
      list(APPEND link_dirs "${CMAKE_MATCH_1}")
    elseif(flag MATCHES "^-l.+$")
      # Kept as the flag: a bare name could be taken for a target of the project's.
      list(APPEND link_libraries "${flag}")
    else()
      list(APPEND link_options "${flag}")
    endif()
  endforeach()

  if(NOT TARGET PkgConfig::${prefix})
    if(arg_GLOBAL)
      add_library(PkgConfig::${prefix} INTERFACE IMPORTED GLOBAL)
    else()
      add_library(PkgConfig::${prefix} INTERFACE IMPORTED)
    endif()
    set_target_properties(
      PkgConfig::${prefix}
      PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include_dirs}" INTERFACE_COMPILE_OPTIONS "${cflags_other}"
                 INTERFACE_LINK_DIRECTORIES "${link_dirs}" INTERFACE_LINK_LIBRARIES "${link_libraries}"
                 INTERFACE_LINK_OPTIONS "${link_options}")
  endif()
  set(${prefix}_INCLUDE_DIRS "${include_dirs}" PARENT_SCOPE)
  set(${prefix}_CFLAGS_OTHER "${cflags_other}" PARENT_SCOPE)
endfunction()
