# cmake -DROOT=<folder> -DROOMS=<room>,<room>,... -P CheckRoomOrder.cmake
#
# The folders (rooms) under ROOT stand in one order, listed from the bottom up,
# and includes run downwards only: a file may include from its own room and
# from the rooms listed before it, never from one listed after it.  Fails,
# naming every offending line, when a file includes upwards or lies outside
# every room.  Includes without a folder, or of folders that are not rooms
# (the public header, third-party code), are not looked at, nor are the build
# files (CMakeLists.txt), which include nothing; the tree's own lies outside
# the rooms.
if(NOT ROOT OR NOT ROOMS)
  message(FATAL_ERROR "usage: cmake -DROOT=<folder> -DROOMS=<room>,<room>,... -P CheckRoomOrder.cmake")
endif()
string(REPLACE "," ";" rooms "${ROOMS}")

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/*")
list(FILTER files EXCLUDE REGEX "(^|/)CMakeLists\\.txt$")
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+/" room "${file}")
  string(REGEX REPLACE "/$" "" room "${room}")
  list(FIND rooms "${room}" rank)
  if(rank LESS 0)
    string(APPEND faults "  ${file}: lies outside every room\n")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
    list(FIND rooms "${target}" targetRank)
    if(targetRank GREATER rank)
      string(APPEND faults "  ${file}: includes from ${target}/, a room above ${room}/\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes must run downwards (${ROOMS}):\n${faults}")
endif()
list(LENGTH files count)
message(STATUS "room order: ${count} files of ${ROOMS} include downwards only")
