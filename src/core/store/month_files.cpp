// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/month_files.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <memory>

#include "app/calendar.h"
#include "app/dates.h"
#include "extract/duty_parser.h"
#include "store/extract_record.h"
#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

// The text is stored with a CRLF appended, which ReadRosterFile strips again, so a roster read
// back equals the text written.
void WriteRosterFile(const fs::path& path, std::string_view text) {
    std::string bytes(text);
    bytes += "\r\n";
    // Rosters are written to wait for the save, which flushes their folder once for all.
    WriteFileAtomic(path, bytes, FolderFlush::Later);
}

RosterRead ReadRosterFile(const fs::path& path) {
    std::string why;
    ReadFault fault;
    // A missing file gives an empty optional rather than a Problem; any other read failure becomes
    // an Unreadable problem carrying the reason ReadUserFile gave.
    std::optional<std::string> text = ReadUserFile(path, static_cast<size_t>(-1) / 2, why, fault);
    if (!text) {
        if (fault == ReadFault::Missing) return std::optional<std::string>();
        return Problem{ProblemKind::Unreadable, why};
    }
    // Only one trailing CRLF is removed, the one WriteRosterFile adds; a file without it is
    // returned as it stands.
    if (text->size() >= 2 && text->compare(text->size() - 2, 2, "\r\n") == 0)
        text->resize(text->size() - 2);
    return text;
}

namespace {
constexpr std::string_view kReplaced = " replaced ";
constexpr std::string_view kVersionExtension = ".txt";
}  // namespace

// Builds "<stem> replaced yyyy-mm-dd.txt" beside the roster, and when that name is taken tries "
// (2)", " (3)" and so on; symlink_status makes a dangling link count as taken too.
fs::path FreeRosterVersionName(const fs::path& rosterPath, int serial) {
    const Ymd d = YmdFromSerial(serial);
    const std::string base = rosterPath.stem().string() + std::string(kReplaced) +
                             std::to_string(d.year) + "-" + TwoDigits(d.month) + "-" +
                             TwoDigits(d.day);
    std::error_code ec;
    // The loop has no bound: it ends only when a free name is found.
    for (int n = 1;; ++n) {
        const fs::path name =
            rosterPath.parent_path() / (base + (n == 1 ? "" : " (" + std::to_string(n) + ")") +
                                        std::string(kVersionExtension));
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
}

// Lists the versions FreeRosterVersionName makes, newest date first and, within one day, highest
// number first.
std::vector<RosterVersion> RosterVersions(const fs::path& rosterPath) {
    struct Found {
        int serial, n;
        RosterVersion version;
    };
    std::vector<Found> found;
    const std::string prefix = rosterPath.stem().string() + std::string(kReplaced);
    const fs::path folder = rosterPath.parent_path();
    // The folder is read on every load of a month, and holds the whole year's files: each
    // name is matched before anything else is asked of it.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    // A folder that cannot be opened gives no versions rather than an error.
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // "<MMYY> replaced yyyy-mm-dd[ (n)].txt"
        if (name.size() < prefix.size() + 10 + kVersionExtension.size() ||
            !name.starts_with(prefix) || !name.ends_with(kVersionExtension))
            continue;
        const fs::path path = folder / name;
        // Entries the folder reports as regular files are taken at once; links and unknown types
        // are checked with a status that follows links, and every other type is skipped.
        if (entry->d_type != DT_REG) {
            // Not known from the folder alone (a link, or a file system that does not say).
            std::error_code typeEc;
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            if (!fs::is_regular_file(path, typeEc)) continue;
        }
        const std::string_view date = std::string_view(name).substr(prefix.size(), 10);
        std::string_view rest = std::string_view(name).substr(
            prefix.size() + 10, name.size() - prefix.size() - 10 - kVersionExtension.size());
        if (date[4] != '-' || date[7] != '-' || !AllDigits(date.substr(0, 4)) ||
            !AllDigits(date.substr(5, 2)) || !AllDigits(date.substr(8, 2)))
            continue;
        int n = 1;
        if (!rest.empty()) {
            // A suffix must be " (", at least one digit and ")"; anything else skips the file.
            if (rest.size() < 4 || !rest.starts_with(" (") || !rest.ends_with(")") ||
                !AllDigits(rest.substr(2, rest.size() - 3)))
                continue;
            n = static_cast<int>(LeadingNumber(rest.substr(2)));
        }
        const Ymd d{static_cast<int>(LeadingNumber(date.substr(0, 4))),
                    static_cast<int>(LeadingNumber(date.substr(5, 2))),
                    static_cast<int>(LeadingNumber(date.substr(8, 2)))};
        // Only the month and day ranges are checked, so a name such as "yyyy-02-31" passes and
        // gets whatever serial SerialFromYmd makes of it.
        if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) continue;
        std::string label = "Replaced " + std::to_string(d.day) + " " +
                            std::string(MonthAbbrev(d.month)) + " " + std::to_string(d.year);
        if (n != 1) label += " (" + std::to_string(n) + ")";
        found.push_back({SerialFromYmd(d), n, {path, std::move(label)}});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.serial != b.serial ? a.serial > b.serial : a.n > b.n;
    });
    std::vector<RosterVersion> versions;
    for (Found& f : found) versions.push_back(std::move(f.version));
    return versions;
}

// A missing file is no problem and shows the placeholder row; every other failure also shows the
// placeholder row and, when problems is not null, adds a Damaged or Unreadable problem.
TextGrid LoadExtractFile(const fs::path& path, const MonthWindow* month,
                         std::vector<Problem>* problems) {
    TextGrid grid = NewExtractGrid();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        SetPlaceholderRow(grid);
        return grid;
    }
    auto refuse = [&](std::string problem, ProblemKind kind = ProblemKind::Damaged) {
        if (problems) problems->push_back({kind, std::move(problem)});
        SetPlaceholderRow(grid);
        return grid;
    };
    // A FIFO or device would block the read or never end: only plain files are read.
    if (!fs::is_regular_file(status)) return refuse(path.string() + " is not a file.");
    // A file too long to be a month's extract is refused before it is read into memory.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec) {
        if (std::string problem = ExtractLengthProblem(size); !problem.empty())
            return refuse(std::move(problem));
    }
    std::string why;
    auto bytes = ReadUserFile(path, static_cast<size_t>(-1) / 2, why);
    if (!bytes)
        return refuse("Cannot read " + path.string() + ": " + why + ".", ProblemKind::Unreadable);
    ExtractFile file = ParseExtractBytes(*bytes, month);
    // A refused file fills no rows; otherwise FillGridFromRecords adds its own skipped-record
    // messages to file.problems before all of them are copied out as Damaged.
    if (!file.refused) FillGridFromRecords(file.records, grid, &file.problems);
    if (problems)
        for (std::string& text : file.problems)
            problems->push_back({ProblemKind::Damaged, std::move(text)});
    if (file.refused) SetPlaceholderRow(grid);
    return grid;
}

TextGrid LoadExtractFile(const fs::path& path, std::vector<Problem>* problems) {
    return LoadExtractFile(path, nullptr, problems);
}

namespace {
// The rows that make records, and the roster line of each.
std::vector<ExtractRecord> StorableRecords(const TextGrid& grid, std::vector<int>* sources) {
    std::vector<ExtractRecord> records;
    records.reserve(grid.Rows());
    if (sources) {
        sources->clear();
        sources->reserve(grid.Rows());
    }
    ExtractRecord r;
    // Rows whose cells do not all convert are dropped, and sources stays aligned with records
    // because a line is pushed only along with a record.
    for (int row = 1; row < grid.Rows(); ++row) {
        if (!RecordFromCells(grid, row, r)) continue;
        records.push_back(r);
        if (sources) sources->push_back(grid.RowSource(row));
    }
    return records;
}
}  // namespace

void AttachRowSources(TextGrid& grid, const std::vector<int>& sources) {
    // Sources are attached only when their count matches the data rows exactly; a grid showing no
    // extract data, or any mismatch, is left unchanged.
    if (ShowsNoExtractData(grid) || sources.size() != static_cast<size_t>(grid.Rows() - 1)) return;
    for (int row = 1; row < grid.Rows(); ++row) grid.SetRowSource(row, sources[row - 1]);
}

// Returns the number of records written; with none storable and keepEmpty false, nothing is
// written and the file on disk is left as it was.
int WriteExtractFile(const fs::path& path, const TextGrid& grid, bool keepEmpty,
                     std::vector<int>* sources) {
    std::vector<int> lines;
    const std::vector<ExtractRecord> records = StorableRecords(grid, sources ? &lines : nullptr);
    if (records.empty() && !keepEmpty) return 0;
    // A file that every later read would refuse is never written.
    if (records.size() > kMostExtractRecords)
        throw FileError(path.string() + " was not written: " + std::to_string(records.size()) +
                        " duty rows are more than a month can hold (at most " +
                        std::to_string(kMostExtractRecords) + ").");
    WriteFileAtomic(path, EncodeRecords(records), FolderFlush::Later);
    // sources gets the roster lines only after the write has returned; until then StorableRecords
    // filled a local vector.
    if (sources) *sources = std::move(lines);
    return static_cast<int>(records.size());
}

// Like ThroughRecords, but every row is converted, with no copying of rows already in stored form;
// rows failing either conversion are dropped, and with none left the placeholder row is shown.
TextGrid RoundTripThroughRecords(const TextGrid& grid) {
    // Row by row through the 32 bytes a file would hold, and back as a reload shows them.
    TextGrid out = NewExtractGrid();
    out.SetRows(grid.Rows());
    ExtractRecord record;
    char bytes[kRecordSize];
    std::array<std::string, 6> cells;
    int row = 1;
    for (int r = 1; r < grid.Rows(); ++r) {
        if (!RecordFromCells(grid, r, record)) continue;
        EncodeRecord(record, bytes);
        if (!CellsFromRecord(DecodeRecord(bytes), cells)) continue;
        for (int c = 0; c < kExtractCols; ++c) out.Cell(row, c) = std::move(cells[c]);
        out.SetRowSource(row, grid.RowSource(r));
        ++row;
    }
    out.SetRows(row);
    if (row == 1) SetPlaceholderRow(out);
    return out;
}

// Captured rosters go to numbered files in User/temp, numbered from the counter_ this store keeps.
fs::path TempRosterStore::SaveTempRoster(const fs::path& programFolder, std::string_view text) {
    const fs::path folder = UserFolder(programFolder) / "temp";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw FileError("Cannot make the folder " + folder.string() + ": " + ec.message() + ".");
    std::string bytes(text);
    bytes += "\r\n";
    // Numbers already taken (a roster kept from an earlier capture, or another run's) are
    // passed over: a captured roster never replaces another.
    for (;;) {
        // counter_ is raised before each try, so this store never tries a number twice; a number
        // whose file WriteNewFile does not create is passed over.
        const fs::path path = folder / std::to_string(++counter_);
        if (WriteNewFile(path, bytes)) return path;
    }
}

}  // namespace venquil
