// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/startup.h"

#include "app/calendar.h"
#include "extract/roster.h"
#include "util/files.h"
#include "util/text.h"

namespace venquil {

std::optional<std::string> CheckPersonalDetails(const PersonalDetails& d) {
    // The namecode must be exactly five characters, each passing IsUpper: "ABCDE" passes, while
    // "ABCD" and "AbCDE" both fail with the namecode message.
    bool codeOk = d.namecode.size() == 5;
    for (char c : d.namecode) codeOk = codeOk && IsUpper(c);
    if (!codeOk) return "You must enter a valid Namecode!";
    // A name counts as given when anything besides spaces is left after TrimSpaces. The checks run
    // in this order, so details that fail several get only the first message.
    if (TrimSpaces(d.firstName).empty()) return "You must enter a First Name!";
    if (TrimSpaces(d.lastName).empty()) return "You must enter a Last Name!";
    if (d.rank != "CAPT" && d.rank != "SFO" && d.rank != "FO") return "You must choose a Rank!";
    return std::nullopt;
}

bool CheckClipboard(ProgramContext& ctx, Prompts& prompts, const std::string& clipboardText) {
    // The normalised text stays in ctx so the last start-up step can extract it. FindRosterMonth
    // sets RosterFound and the month and year texts from it.
    ctx.ClipboardRoster = NormaliseLineEnds(clipboardText);
    FindRosterMonth(ctx.ClipboardRoster, ctx, prompts);
    if (!ctx.RosterFound) return false;
    const Answer a =
        prompts.MessageBox("The clipboard contains a roster for " + ctx.RosterMonthName +
                               ctx.RosterYearText + ".  Would you like to extract this roster now?",
                           Buttons::YesNo, Icon::Question, "Data found on Clipboard...");
    // Declining clears RosterFound, so later steps treat the clipboard as holding no roster. The
    // returned value always equals the flag.
    if (a == Answer::No) ctx.RosterFound = false;
    return ctx.RosterFound;
}

namespace {}  // namespace

StartupResult RunStartup(ProgramContext& ctx, SettingsStore& settings, Prompts& prompts,
                         StartupUi& ui, DiagnosticLog& log, StationTables& tables,
                         const std::string& clipboardText) {
    StartupResult result;
    try {
        ctx.Namecode = GetText(settings, settings_keys::kNameCode);
        // The terms are shown until they are accepted once. The flag is stored only after a Yes,
        // so a No ends start-up with run false and asks again on the next start.
        if (!GetBool(settings, settings_keys::kDisclaimer)) {
            ui.ShowTerms();
            const Answer a = prompts.MessageBox("Do you accept these Terms and Conditions?",
                                                Buttons::YesNo, Icon::Question, "Continue?");
            if (a != Answer::Yes) return result;
            PutBool(settings, settings_keys::kDisclaimer, true);
            ui.CloseTerms();
        }
        // With no stored namecode, cancelling or an empty namecode ends start-up. Otherwise all
        // four details are stored before GetUserDetails reads them.
        if (ctx.Namecode.empty()) {
            const auto details = ui.AskPersonalDetails();
            if (!details || details->namecode.empty()) return result;
            ctx.Namecode = details->namecode;
            ctx.Rank = details->rank;
            PutText(settings, settings_keys::kNameCode, details->namecode);
            PutText(settings, settings_keys::kFirstName, details->firstName);
            PutText(settings, settings_keys::kLastName, details->lastName);
            PutText(settings, settings_keys::kRank, details->rank);
        }
        GetUserDetails(ctx, settings);

        result.clipboardAccepted = CheckClipboard(ctx, prompts, clipboardText);
        SetContextFromRoster(ctx);
        // Without an accepted clipboard roster, the label comes from the stored settings. Any
        // warning StoredTaxYearLabel leaves in word is shown.
        if (!result.clipboardAccepted) {
            std::string word;
            ctx.TaxYearLabel = StoredTaxYearLabel(settings, ctx, word);
            if (!word.empty()) prompts.MessageBox(word, Buttons::Ok, Icon::Exclamation, "");
        }
        // The folder and station tables depend on the label settled above. GetSettings is told
        // whether a clipboard extract follows.
        MakeTaxYearFolder(ctx.programFolder, ctx.TaxYearLabel);
        tables = LoadStationTables(ctx.programFolder);
        GetSettings(ctx, settings, prompts, log, result.clipboardAccepted);
    } catch (const std::exception& e) {
        prompts.MessageBox(
            "Venquil encountered initialization errors.  The program will now shut down.\r\n"
            "To fix the problem, try each of the following in turn:\r\n\r\n"
            "+ Email the following information to      " +
                std::string(kSupportAddress) + "\r\n\r\n" + "VenquilSub:    Main.\r\n" + e.what(),
            Buttons::Ok, Icon::None, "");
        return result;
    }
    // run is set only when every step finished without an early return or an exception.
    result.run = true;
    return result;
}

}  // namespace venquil
