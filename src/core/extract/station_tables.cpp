// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "extract/station_tables.h"

#include <algorithm>
#include <stdexcept>

#include "util/files.h"

namespace venquil {
void CodeTable::Assign(std::string text) {
    text_ = std::move(text);
    grams_.clear();
    count_ = 0;
    Index(0);
}

void CodeTable::Append(std::string_view more) {
    const size_t from = text_.size() >= 2 ? text_.size() - 2 : 0;  // grams spanning the join
    text_ += more;
    Index(from);
}

void CodeTable::Insert(uint32_t gram) {
    if ((count_ + 1) * 2 > grams_.size()) {  // keep the table at most half full
        std::vector<uint32_t> old = std::move(grams_);
        grams_.assign(std::max<size_t>(64, old.size() * 2), 0);
        count_ = 0;
        for (uint32_t g : old)
            if (g) Insert(g);
    }
    const size_t mask = grams_.size() - 1;
    for (size_t i = Slot(gram, mask);; i = (i + 1) & mask) {
        if (grams_[i] == gram) return;
        if (grams_[i] == 0) {
            grams_[i] = gram;
            ++count_;
            return;
        }
    }
}

void CodeTable::Index(size_t from) {
    for (size_t i = from; i < text_.size(); ++i) {
        if (i + 2 <= text_.size()) Insert(Gram(text_.data() + i, 2));
        if (i + 3 <= text_.size()) Insert(Gram(text_.data() + i, 3));
    }
}

void StationTables::Assign(std::string codes, std::string uk, std::string shorthaul,
                           std::string longhaul) {
    codes_.Assign(std::move(codes));
    uk_.Assign(std::move(uk));
    sh_.Assign(std::move(shorthaul));
    lh_.Assign(std::move(longhaul));
    intl_.Assign(sh_.Text() + '\r' + lh_.Text());
}

namespace {
// A code goes on a line of its own: a table whose last line has no line break (a file
// edited by hand) gets one first, so the new code is not glued to the last one.
void AppendLine(CodeTable& table, std::string_view code) {
    const std::string& text = table.Text();
    std::string line;
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') line = "\r\n";
    line += code;
    line += "\r\n";
    table.Append(line);
}
}  // namespace

void StationTables::AddCode(StationType type, std::string_view code) {
    switch (type) {
        case StationType::Longhaul:
            AppendLine(lh_, code);
            AppendLine(intl_, code);
            break;
        case StationType::Shorthaul:
            AppendLine(sh_, code);
            AppendLine(intl_, code);
            break;
        case StationType::UK:
            AppendLine(uk_, code);
            break;
        case StationType::Cancel:
            break;
    }
}

StationTables LoadStationTables(const std::filesystem::path& programFolder) {
    std::string texts[4];
    const char* names[] = {kCodesFile, kUKCodesFile, kSHCodesFile, kLHCodesFile};
    for (int i = 0; i < 4; ++i) {
        auto text = ReadWholeFile(programFolder / names[i]);
        if (!text)
            throw std::runtime_error(std::string("Cannot read the station table ") + names[i]);
        texts[i] = std::move(*text);
    }
    StationTables t;
    t.Assign(std::move(texts[0]), std::move(texts[1]), std::move(texts[2]), std::move(texts[3]));
    return t;
}

void SaveStationTables(const StationTables& t, const std::filesystem::path& programFolder) {
    // The texts as they were read plus the codes filed since: a load and a save with nothing
    // filed leave the files byte for byte as they were.
    for (StationType type : {StationType::UK, StationType::Shorthaul, StationType::Longhaul})
        SaveStationTable(t, type, programFolder);
}

void SaveStationTable(const StationTables& t, StationType type,
                      const std::filesystem::path& programFolder) {
    switch (type) {
        case StationType::Longhaul:
            WriteFileAtomic(programFolder / kLHCodesFile, t.LHCodes());
            break;
        case StationType::Shorthaul:
            WriteFileAtomic(programFolder / kSHCodesFile, t.SHCodes());
            break;
        case StationType::UK:
            WriteFileAtomic(programFolder / kUKCodesFile, t.UKCodes());
            break;
        case StationType::Cancel:
            break;
    }
}

}  // namespace venquil
