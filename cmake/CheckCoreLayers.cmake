# SPDX-FileCopyrightText: 2026 The Venquil developers
# SPDX-License-Identifier: GPL-3.0-or-later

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

set(layers_root "${CORE_DIR}")
set(layers_prefix "")
set(layers_name "core")
include(${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)
