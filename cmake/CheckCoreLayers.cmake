# Fails when a folder of the core includes a folder at its own level or above it. The core
# is layered, lowest first:
#   util
#   app                      program context, calendar, dates, settings, Prompts and View
#   extract, update          station tables, rosters, duty parser; the update check
#   editing, store, schedule field and row checks; month files; the tax schedule
#   output                   CSV, summary, roster output
#   session                  the workflow steps and the Session
# Run as: cmake -DCORE_DIR=<src/core> -P CheckCoreLayers.cmake
set(level_util 0)
set(level_app 1)
set(level_extract 2)
set(level_update 2)
set(level_editing 3)
set(level_store 3)
set(level_schedule 3)
set(level_output 4)
set(level_session 5)

file(GLOB_RECURSE sources "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative "${CORE_DIR}" "${source}")
  string(REGEX MATCH "^[^/]+" folder "${relative}")
  if(NOT DEFINED level_${folder})
    string(APPEND faults "\n  ${relative}: the folder ${folder} has no layer")
    continue()
  endif()
  file(STRINGS "${source}" includes REGEX "^#include \"[a-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
    if(target STREQUAL folder)
      continue()
    endif()
    if(NOT DEFINED level_${target} OR NOT level_${target} LESS level_${folder})
      string(APPEND faults "\n  ${relative} includes ${target}/, which is not below ${folder}/")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "The core's layers are crossed:${faults}")
endif()
