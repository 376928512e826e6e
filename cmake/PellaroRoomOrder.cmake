# pellaro_room_order_test(<name> ROOT <folder> ROOMS <room>... [LABELS <label>...])
#
# Declares the tests of one source tree's room order (CheckRoomOrder.cmake,
# ROOMS from the bottom up): <name> runs the check on ROOT, and
# <name>_sees_an_upward_include runs it on a made-up tree whose bottom room
# includes from its top room, and passes only when the check names that line,
# so that a check that has gone blind cannot pass the first test unnoticed.
include_guard(GLOBAL)
include(PellaroTest)

function(pellaro_room_order_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ROOT" "ROOMS;LABELS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_ROOT OR NOT arg_ROOMS)
    message(FATAL_ERROR "usage: pellaro_room_order_test(<name> ROOT <folder> ROOMS <room>... [LABELS <label>...])")
  endif()
  list(JOIN arg_ROOMS "," rooms)
  list(GET arg_ROOMS 0 bottom)
  list(GET arg_ROOMS -1 top)
  set(check ${PROJECT_SOURCE_DIR}/cmake/CheckRoomOrder.cmake)

  pellaro_test(${name} COMMAND ${CMAKE_COMMAND} -DROOT=${arg_ROOT} -DROOMS=${rooms} -P ${check}
    LABELS ${arg_LABELS})

  set(upward ${CMAKE_CURRENT_BINARY_DIR}/${name}_upward)
  file(WRITE ${upward}/${bottom}/low.h "#include \"${bottom}/other.h\"\n#include \"${top}/top.h\"\n")
  file(WRITE ${upward}/${top}/top.h "#include \"${bottom}/low.h\"\n")
  pellaro_test(${name}_sees_an_upward_include COMMAND ${CMAKE_COMMAND} -DROOT=${upward} -DROOMS=${rooms} -P ${check}
    LABELS ${arg_LABELS})
  set_tests_properties(${name}_sees_an_upward_include PROPERTIES
    PASS_REGULAR_EXPRESSION "${bottom}/low.h: includes from ${top}/, a room above ${bottom}/"
    FAIL_REGULAR_EXPRESSION "top.h:")
endfunction()
