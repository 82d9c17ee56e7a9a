# SPDX-FileCopyrightText: 2026 The Venquil developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a folder of a layered tree includes a folder at its own level or above it.
# The caller sets, before including this file:
#   layers_root     the tree's folder (src/core, src/gui)
#   layers_prefix   what its includes begin with ("" for the core, "gui/" for the desktop)
#   layers_name     the tree's name in the message
#   level_<folder>  the level of each folder, lowest 0
file(GLOB_RECURSE sources "${layers_root}/*.h" "${layers_root}/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative "${layers_root}" "${source}")
  string(REGEX MATCH "^[^/]+" folder "${relative}")
  if(NOT DEFINED level_${folder})
    string(APPEND faults "\n  ${relative}: the folder ${folder} has no layer")
    continue()
  endif()
  file(STRINGS "${source}" includes REGEX "^#include \"${layers_prefix}[a-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"(${layers_prefix}([a-z_]+)/[^\"]*)\".*" "\\1" included
           "${line}")
    string(REGEX REPLACE "^#include \"${layers_prefix}([a-z_]+)/.*" "\\1" target "${line}")
    if(target STREQUAL folder)
      continue()
    endif()
    if(NOT DEFINED level_${target} OR NOT level_${target} LESS level_${folder})
      string(APPEND faults
             "\n  ${relative} includes ${included}: ${target}/ is not below ${folder}/")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "The ${layers_name}'s layers are crossed:${faults}")
endif()
