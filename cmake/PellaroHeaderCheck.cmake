# pellaro_header_check(<target> <base dir> <glob>... [FLAT] LINK <targets>...)
#
# Every header matched under <base dir> compiles on its own: one translation
# unit per header that includes it and nothing else, gathered in the object
# library <target>, which is part of the default build.  A header that leans on
# another one's includes breaks the build.  The globs reach into every folder
# below <base dir>, or with FLAT only into <base dir> itself (a folder below
# it has a check of its own).
function(pellaro_header_check target base)
  cmake_parse_arguments(PARSE_ARGV 2 arg "FLAT" "" "LINK")
  list(TRANSFORM arg_UNPARSED_ARGUMENTS PREPEND ${base}/ OUTPUT_VARIABLE patterns)
  if(arg_FLAT)
    file(GLOB headers CONFIGURE_DEPENDS ${patterns})
  else()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${patterns})
  endif()
  set(units)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative ${base} ${header})
    string(MAKE_C_IDENTIFIER ${relative} unit)
    set(unit_file ${CMAKE_CURRENT_BINARY_DIR}/${target}/${unit}.cpp)
    file(CONFIGURE OUTPUT ${unit_file} CONTENT "#include \"${header}\"\n")
    list(APPEND units ${unit_file})
  endforeach()
  add_library(${target} OBJECT ${units})
  target_link_libraries(${target} PRIVATE ${arg_LINK})
  pellaro_warnings(${target})
endfunction()
