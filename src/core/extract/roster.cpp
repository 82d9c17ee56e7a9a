// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "extract/roster.h"

#include "util/text.h"

namespace venquil {

int RosterSectionStart(std::string_view text) {
    const size_t marker = text.find(kSequenceMarker);
    return marker == std::string_view::npos ? 0
                                            : static_cast<int>(marker + 1 + kSequenceMarker.size());
}

void FindRosterMonth(std::string_view text, ProgramContext& ctx, Prompts& prompts) {
    const int start = RosterSectionStart(text);
    ctx.SectionStart = start == 0 ? static_cast<int>(kSequenceMarker.size()) : start;
    if (start == 0) {
        ctx.RosterFound = false;
        return;
    }
    ctx.RosterFound = true;

    // The first month in calendar order whose key ("01Jan" .. "01Dec", any letter case)
    // occurs anywhere wins; one pass over the text finds every key.
    int month = 13;
    size_t at = std::string_view::npos;
    for (size_t p = text.find("01"); p != std::string_view::npos && p + 5 <= text.size();
         p = text.find("01", p + 1)) {
        const int m = MonthFromName(text.substr(p + 2, 3));
        if (m != 0 && m < month) {
            month = m;
            at = p;
        }
    }
    if (at != std::string_view::npos) {
        ctx.RosterMonthName = std::string(MonthName(month)) + " ";
        ctx.RosterMonth = month;
        const std::string_view year =
            at + 12 < text.size() ? text.substr(at + 12, 4) : std::string_view{};
        // The year must read 20yy; its last two characters become the roster year. Two
        // characters that are not digits cannot name a year, so such a text is no roster.
        if (year.size() == 4 && LeadingNumber(year.substr(0, 2)) >= 20 && IsDigit(year[2]) &&
            IsDigit(year[3])) {
            ctx.RosterYearText = std::string(year.substr(2, 2));
            ctx.RosterYear = static_cast<int>(LeadingNumber(ctx.RosterYearText));
        } else {
            ctx.RosterFound = false;
        }
        return;
    }
    AskRosterDate(ctx, prompts);
}

bool ParseRosterDateAnswer(std::string_view a, int& month, int& year) {
    // "[A-z][A-z][A-z]/[2][0]##": the letter range is taken by character code.
    if (a.size() != 8) return false;
    for (int i = 0; i < 3; ++i)
        if (a[i] < 'A' || a[i] > 'z') return false;
    if (a[3] != '/' || a[4] != '2' || a[5] != '0' || !IsDigit(a[6]) || !IsDigit(a[7])) return false;
    month = MonthFromName(a.substr(0, 3));
    if (month == 0) return false;
    year = static_cast<int>(LeadingNumber(a.substr(4, 4)));
    return true;
}

void AskRosterDate(ProgramContext& ctx, Prompts& prompts) {
    const std::string proposed =
        ctx.CurrentMonthName.substr(0, 3) + "/" + std::to_string(YmdFromSerial(ctx.today).year);
    const std::string question =
        "The data contains roster information but no date. "
        "Please supply Month and Year in the format:\r\n\r\nmmm/yyyy\r\n\r\n"
        "Click Cancel to ignore this data.";
    for (;;) {
        const auto answer = prompts.InputBox(question, "Date Not Found!", proposed);
        if (!answer || answer->empty()) {
            prompts.MessageBox("No date entered. Data will be ignored.", Buttons::Ok, Icon::None,
                               "Cancel");
            ctx.RosterFound = false;
            return;
        }
        int month = 0, year = 0;
        if (ParseRosterDateAnswer(*answer, month, year)) {
            ctx.RosterMonth = month;
            ctx.RosterMonthName = std::string(MonthName(month)) + " ";
            ctx.RosterYearText = TwoDigits(year % 100);
            ctx.RosterYear = year % 100;
            return;
        }
        prompts.MessageBox("That date doesn't make sense. Try typing " + proposed, Buttons::Ok,
                           Icon::None, "Invalid Date");
    }
}

RosterLines CleanRoster(std::string_view text, int sectionStart) {
    RosterLines lines;
    if (sectionStart < 1) sectionStart = 1;
    const size_t start = static_cast<size_t>(sectionStart - 1);
    if (start >= text.size()) return lines;

    std::string_view section;
    const size_t end = text.find("\r\n          ", start);
    if (end != std::string_view::npos) {
        section = text.substr(start, end - start + 1);  // up to and including the CR
    } else {
        section = text.substr(start, text.size() - 1 - start);  // all but the last character
    }
    section = TrimSpaces(section);
    while (!section.empty() && !IsDigit(section.front())) section.remove_prefix(1);

    size_t pos = 0;
    while (pos < section.size()) {
        const size_t cr = section.find('\r', pos);
        if (cr == std::string_view::npos) break;  // text after the last CR is not a line
        const std::string_view line = section.substr(pos, cr - pos);
        pos = cr + 2;
        if (line.size() < 5) continue;
        // Whole roster lines are long enough for the library's search to pay.
        if (line.find("Crew") != std::string_view::npos ||
            line.find("Remarks") != std::string_view::npos)
            break;
        lines.push_back(TrimSpaces(line));
    }
    return lines;
}

}  // namespace venquil
