# Project-wide compiler settings, shared by the top-level build and by a
# stand-alone build of the service library.
include_guard(GLOBAL)

option(PELLARO_WERROR "Treat warnings in our own code as errors" ON)
set(PELLARO_SANITIZE "" CACHE STRING
    "Sanitizers for every target, comma separated (address,undefined or thread)")

if(PELLARO_SANITIZE)
  add_compile_options(-fsanitize=${PELLARO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${PELLARO_SANITIZE})
endif()

# Debug information is most of a program's size here (the networking code's
# template names alone: about 140 MB per test program of some forty in a
# tree); the linker compresses it, so a build tree fits a small disk.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" PELLARO_LINKER_COMPRESSES_DEBUG)
if(PELLARO_LINKER_COMPRESSES_DEBUG)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# Warnings for targets built from our own sources (never for third-party code).
function(pellaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(PELLARO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Asio fences its handlers with atomic_thread_fence, which GCC warns that
  # ThreadSanitizer does not model; that is Asio's, not ours to fix.
  if(PELLARO_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-tsan)
  endif()
endfunction()
