# Writes the application class BizEV (enum BizCode, flags BizCodes) from the
# service library's constant list, so that the numbering exists in one place
# only.  Run at build time:
#   cmake -DBIZ_DEF=<service/biz_def> -DOUT=<biz_ev.h> -P biz_ev.cmake
# Every "const ( ... )" block becomes one enum; an entry line "NAME = value"
# keeps its written value (the list is renumbered at its source), a trailing
# "//" comment is dropped, blank and comment lines are skipped.
if(NOT BIZ_DEF OR NOT OUT)
  message(FATAL_ERROR "biz_ev.cmake needs -DBIZ_DEF=... and -DOUT=...")
endif()
file(STRINGS "${BIZ_DEF}" lines)

set(body "")
set(in_block FALSE)
set(blocks 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" trimmed)
  if(NOT in_block)
    if(trimmed MATCHES "^const[ \t]*\\(")
      set(in_block TRUE)
      string(APPEND body "enum BizCode{\n")
    endif()
    continue()
  endif()
  # The first ")" closes the block, as in a Go-style const list.
  if(trimmed MATCHES "^\\)")
    set(in_block FALSE)
    math(EXPR blocks "${blocks} + 1")
    string(APPEND body "    };\n    Q_DECLARE_FLAGS(BizCodes, BizCode)\n    Q_FLAG(BizCodes)\n")
    continue()
  endif()
  if(trimmed STREQUAL "" OR trimmed MATCHES "^//")
    continue()
  endif()
  if(trimmed MATCHES "^([^=]*)=(.*)$")
    string(STRIP "${CMAKE_MATCH_1}" name)
    set(value "${CMAKE_MATCH_2}")
    string(FIND "${value}" "//" cut)
    if(cut GREATER -1)
      string(SUBSTRING "${value}" 0 ${cut} value)
    endif()
    string(STRIP "${value}" value)
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" OR NOT value MATCHES "^-?[0-9]+$")
      message(FATAL_ERROR "${BIZ_DEF}: not an entry: '${trimmed}'")
    endif()
    string(APPEND body "    ${name} = ${value},\n")
  else()
    message(FATAL_ERROR "${BIZ_DEF}: entry without a value: '${trimmed}'")
  endif()
endforeach()
if(in_block OR blocks EQUAL 0)
  message(FATAL_ERROR "${BIZ_DEF}: no complete constant block")
endif()

set(text "// Generated from service/biz_def by service/tools/biz_ev.cmake; do not edit.
#ifndef CONSTANTS_ENUM_H
#define CONSTANTS_ENUM_H
#include <QObject>
#include <QtQml>
class BizEV : public QObject{
    Q_OBJECT
    QML_ELEMENT
public:
${body}};
#endif
")
# Leave an unchanged header alone so that nothing rebuilds for nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
