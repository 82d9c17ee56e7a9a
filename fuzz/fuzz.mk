# SPDX-FileCopyrightText: 2026 The Venquil developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
# The core sources (and the few Qt pieces some targets need) are compiled once into
# $(OUT)/obj and linked into every target. Called by scripts/fuzz:
#   make -f fuzz/fuzz.mk -j2 OUT=build/fuzz all
OUT ?= build/fuzz
CXX := clang++
SAN := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
CXXFLAGS := -std=c++20 -g -O1 $(SAN) -MMD -MP -Isrc/core -Isrc
QT_GUI_CFLAGS := $(shell pkg-config --cflags Qt6Gui Qt6Core) -fPIC
QT_GUI_LIBS := $(shell pkg-config --libs Qt6Gui Qt6Core)

# What CMake would generate for the core (the version and the install folder), with
# placeholder values: nothing fuzzed depends on them.
GENERATED := $(OUT)/generated/build_info.h
CXXFLAGS += -I$(OUT)/generated

CORE_SRCS := $(shell find src/core -name '*.cpp' | sort)
CORE_OBJS := $(CORE_SRCS:%.cpp=$(OUT)/obj/%.o)
CORE_LIB := $(OUT)/libvenquil_core_fuzz.a
PRINT_OBJS := $(patsubst %.cpp,$(OUT)/obj/%.o,src/print/painter_surface.cpp src/print/fonts.cpp src/print/text_codec.cpp)

CORE_TARGETS := roster session duty_line edit_valid extract_file update_descriptor page_text \
                settings correction_log
QT_GUI_TARGETS := schedule_layout
TARGETS := $(CORE_TARGETS) $(QT_GUI_TARGETS)

all: $(TARGETS:%=$(OUT)/fuzz_%)

$(GENERATED): cmake/build_info.h.in
	@mkdir -p $(@D)
	sed -e 's/@[A-Z_]*VERSION_[A-Z]*@/0/g' -e 's|@CMAKE_INSTALL_FULLDATADIR@|/usr/local/share|' \
	    -e 's|@CMAKE_INSTALL_FULLBINDIR@|/usr/local/bin|' $< > $@

$(OUT)/obj/src/core/%.o: src/core/%.cpp | $(GENERATED)
	@mkdir -p $(@D)
	$(CXX) $(CXXFLAGS) -fsanitize=fuzzer-no-link -c $< -o $@

$(OUT)/obj/src/print/%.o: src/print/%.cpp
	@mkdir -p $(@D)
	$(CXX) $(CXXFLAGS) $(QT_GUI_CFLAGS) -fsanitize=fuzzer-no-link -c $< -o $@

$(CORE_LIB): $(CORE_OBJS)
	@rm -f $@
	ar rcs $@ $^

$(OUT)/obj/fuzz/%.o: fuzz/%.cpp
	@mkdir -p $(@D)
	$(CXX) $(CXXFLAGS) $(if $(filter fuzz_schedule_layout,$*),$(QT_GUI_CFLAGS)) \
	  -fsanitize=fuzzer-no-link -c $< -o $@

$(CORE_TARGETS:%=$(OUT)/fuzz_%): $(OUT)/fuzz_%: $(OUT)/obj/fuzz/fuzz_%.o $(CORE_LIB)
	$(CXX) $(SAN) -fsanitize=fuzzer $^ -o $@

$(OUT)/fuzz_schedule_layout: $(OUT)/obj/fuzz/fuzz_schedule_layout.o $(PRINT_OBJS) $(CORE_LIB)
	$(CXX) $(SAN) -fsanitize=fuzzer $^ $(QT_GUI_LIBS) -o $@

.PHONY: all
.SECONDARY:
-include $(shell find $(OUT)/obj -name '*.d' 2>/dev/null)
