// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prompts for benchmarks: nobody answers, so every question gets the same reply.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/prompts.h"

namespace venquil::bench {

class SilentPrompts : public Prompts {
public:
    Answer MessageBox(std::string_view, Buttons buttons, Icon, std::string_view) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return std::nullopt;
    }
    CorrectionReply GetData(int, std::string_view, std::string_view, std::string_view) override {
        return {};
    }
    StationType AskStationType(std::string_view) override { return StationType::Cancel; }
    void Beep() override {}
};

}  // namespace venquil::bench
