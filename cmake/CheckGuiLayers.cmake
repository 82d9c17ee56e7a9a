# SPDX-FileCopyrightText: 2026 The Venquil developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a folder of the desktop program includes a folder at its own level or above it.
# The desktop program is layered, lowest first:
#   util                     colours, twips, placement, version, module loading, frame parts,
#                            the scope guards and the guarded slot
#   capture, editing,        the windows and dialogs of one subsystem each: the capture
#   extract, import,         runner, the grids and the correction prompt, the code dialog,
#   output, store            the folder chooser, printing and preview, Load Tax Year
#   ui                       the main window, Options, About, help, the Qt prompts
#   app                      the start: splash, terms, personal details, the program folder
# Run as: cmake -DGUI_DIR=<src/gui> -P CheckGuiLayers.cmake
set(level_util 0)
set(level_capture 1)
set(level_editing 1)
set(level_extract 1)
set(level_import 1)
set(level_output 1)
set(level_store 1)
set(level_ui 2)
set(level_app 3)

set(layers_root "${GUI_DIR}")
set(layers_prefix "gui/")
set(layers_name "desktop program")
include(${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)
