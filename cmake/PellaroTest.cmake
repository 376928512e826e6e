# pellaro_test(<name>
#     [SOURCES <file>... [LINK <target>...]]
#     [PROGRAM <target>] [ARGS <arg>...] [WRAPPER <command>...]
#     [COMMAND <command>...]
#     [GTEST]
#     [DISPLAY offscreen|x11|x11-no-wm]
#     [LABELS <label>...] [SANITIZER_SET <set>] [TIMEOUT <seconds>]
#     [ENVIRONMENT <VAR=value>...] [PRIVATE_TMPDIR] [ARTEFACTS]
#     [DEPENDS <target>...])
#
# Declares the test <name>, the one way every test of the project is declared.
#
# The program: SOURCES builds it (the target PROGRAM, by default <name>) with
# the project's warnings and moc, linking LINK; without SOURCES, PROGRAM names
# a program built elsewhere (several tests of one program).  The test runs it
# with ARGS, under WRAPPER when given (a script that prepares the session and
# then runs the program).  COMMAND runs a command of its own instead (a
# script).  GTEST declares one test per GoogleTest case of the program instead
# of one test <name>.
#
# Where it runs: DISPLAY offscreen runs Qt on its off-screen platform; x11 in a
# virtual X server of its own with the openbox window manager
# (tests/run_x11.sh); x11-no-wm in a bare one, where the test starts a window
# manager itself.  Without DISPLAY the test has no display.
#
# How ctest sees it: LABELS (default: app), and the sanitizer set's name as a
# label too; TIMEOUT in seconds (default 120); ENVIRONMENT; PRIVATE_TMPDIR
# gives the test a temporary folder of its own under the build tree (TMPDIR),
# so that parallel runs keep their sockets and files apart; ARTEFACTS sets
# PELLARO_ARTEFACT_DIR to <build>/artefacts, where screenshots go.
#
# Sanitizer sets: SANITIZER_SET puts the program, and the DEPENDS targets the
# test runs, into the set (see tests/CMakeLists.txt), whose build target
# sanitize_<set> a sanitizer run builds and whose label it selects.  Under
# ThreadSanitizer such a test halts on the first report, with the
# suppressions of its folder's tsan.supp when there is one.
include_guard(GLOBAL)
include(GoogleTest)

function(pellaro_sanitizer_set set)
  set_property(GLOBAL APPEND PROPERTY PELLARO_SANITIZER_SET_${set} ${ARGN})
endfunction()

function(pellaro_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;PRIVATE_TMPDIR;ARTEFACTS"
    "PROGRAM;DISPLAY;SANITIZER_SET;TIMEOUT"
    "SOURCES;LINK;ARGS;WRAPPER;COMMAND;LABELS;ENVIRONMENT;DEPENDS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pellaro_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_PROGRAM)
    set(arg_PROGRAM ${name})
  endif()
  if(NOT arg_LABELS)
    set(arg_LABELS app)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()

  if(arg_SOURCES)
    add_executable(${arg_PROGRAM} ${arg_SOURCES})
    target_link_libraries(${arg_PROGRAM} PRIVATE ${arg_LINK})
    # Qt's tests have their moc; the service library's have no Qt.
    if(TARGET Qt5::Core)
      set_target_properties(${arg_PROGRAM} PROPERTIES AUTOMOC ON)
    endif()
    pellaro_warnings(${arg_PROGRAM})
  elseif(arg_LINK)
    message(FATAL_ERROR "pellaro_test(${name}): LINK goes with SOURCES")
  endif()
  if(arg_DEPENDS)
    add_dependencies(${arg_PROGRAM} ${arg_DEPENDS})
  endif()

  set(labels ${arg_LABELS})
  set(environment ${arg_ENVIRONMENT})
  if(arg_SANITIZER_SET)
    pellaro_sanitizer_set(${arg_SANITIZER_SET} ${arg_PROGRAM} ${arg_DEPENDS})
    list(APPEND labels ${arg_SANITIZER_SET})
    list(REMOVE_DUPLICATES labels)
    if(PELLARO_SANITIZE MATCHES "thread")
      set(tsan_options "halt_on_error=1")
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tsan.supp)
        string(APPEND tsan_options ":suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tsan.supp")
      endif()
      list(APPEND environment "TSAN_OPTIONS=${tsan_options}")
    endif()
  endif()
  if(arg_PRIVATE_TMPDIR)
    set(tmp ${CMAKE_CURRENT_BINARY_DIR}/tmp/${name})
    file(MAKE_DIRECTORY ${tmp})
    list(APPEND environment "TMPDIR=${tmp}")
  endif()
  if(arg_ARTEFACTS)
    list(APPEND environment "PELLARO_ARTEFACT_DIR=${CMAKE_BINARY_DIR}/artefacts")
  endif()

  set(run_x11 ${PROJECT_SOURCE_DIR}/tests/run_x11.sh)
  if(NOT arg_DISPLAY)
    set(display)
  elseif(arg_DISPLAY STREQUAL "offscreen")
    list(APPEND environment "QT_QPA_PLATFORM=offscreen")
    set(display)
  elseif(arg_DISPLAY STREQUAL "x11")
    set(display ${run_x11})
  elseif(arg_DISPLAY STREQUAL "x11-no-wm")
    set(display ${run_x11} --no-wm)
  else()
    message(FATAL_ERROR "pellaro_test(${name}): DISPLAY is offscreen, x11 or x11-no-wm, not ${arg_DISPLAY}")
  endif()

  if(arg_GTEST)
    if(display OR arg_WRAPPER OR arg_COMMAND OR arg_ARGS)
      message(FATAL_ERROR "pellaro_test(${name}): GTEST runs the program alone")
    endif()
    # The discovered tests take their properties as one flat list: a value
    # must not itself be a list.
    list(LENGTH labels label_count)
    list(LENGTH environment environment_count)
    if(label_count GREATER 1 OR environment_count GREATER 1)
      message(FATAL_ERROR "pellaro_test(${name}): GTEST takes one label and one environment entry")
    endif()
    set(properties LABELS ${labels} TIMEOUT ${arg_TIMEOUT})
    if(environment)
      list(APPEND properties ENVIRONMENT ${environment})
    endif()
    gtest_discover_tests(${arg_PROGRAM} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    return()
  endif()

  if(arg_COMMAND)
    set(command ${display} ${arg_COMMAND})
  elseif(display OR arg_WRAPPER)
    set(command ${display} ${arg_WRAPPER} $<TARGET_FILE:${arg_PROGRAM}> ${arg_ARGS})
  else()
    set(command ${arg_PROGRAM} ${arg_ARGS})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${arg_TIMEOUT})
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
