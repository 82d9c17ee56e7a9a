// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the core asks the user and tells the window what to show, without knowing about
// windows. The desktop program answers with dialogs, venquil-cli from its options, and the
// tests from a script.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace venquil {

enum class Icon { None, Information, Exclamation, Question, Critical };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// The three ways out of the correction prompt.
struct CorrectionReply {
    enum Kind { Ok, DeleteRow, Cancel } kind = Cancel;
    std::string text;  // the typed value, for Ok
};

// The buttons of the unrecognised-code dialog.
enum class StationType { Longhaul, Shorthaul, UK, Cancel };

class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box. An empty title means the application title, "Venquil".
    virtual Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                              std::string_view title) = 0;
    // The text-input box; nullopt when cancelled.
    virtual std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                                std::string_view defaultText) = 0;
    // The correction prompt for one invalid field of extract row `row`.
    virtual CorrectionReply GetData(int row, std::string_view caption, std::string_view message,
                                    std::string_view defaultText) = 0;
    // The "Unrecognised Code..." dialog showing `code`.
    virtual StationType AskStationType(std::string_view code) = 0;
    virtual void Beep() = 0;
};

inline constexpr std::string_view kAppTitle = "Venquil";
// Where the error messages ask users to send what went wrong.
inline constexpr std::string_view kSupportAddress = "support@venquil.co.uk";

}  // namespace venquil
