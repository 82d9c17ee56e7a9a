#include "store/month_files.h"

#include <array>

#include "app/calendar.h"
#include "extract/duty_parser.h"
#include "store/extract_record.h"
#include "util/files.h"

namespace fs = std::filesystem;

namespace venquil {

void WriteRosterFile(const fs::path& path, std::string_view text) {
    std::string bytes(text);
    bytes += "\r\n";
    // Rosters are written to wait for the save, which flushes their folder once for all.
    WriteFileAtomic(path, bytes, FolderFlush::Later);
}

std::optional<std::string> ReadRosterFile(const fs::path& path) {
    auto text = ReadWholeFile(path);
    if (!text) return std::nullopt;
    if (text->size() >= 2 && text->compare(text->size() - 2, 2, "\r\n") == 0)
        text->resize(text->size() - 2);
    return text;
}

TextGrid LoadExtractFile(const fs::path& path, const MonthWindow* month,
                         std::vector<std::string>* problems) {
    TextGrid grid = NewExtractGrid();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        SetPlaceholderRow(grid);
        return grid;
    }
    auto refuse = [&](std::string problem) {
        if (problems) problems->push_back(std::move(problem));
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
    if (!bytes) return refuse("Cannot read " + path.string() + ": " + why + ".");
    ExtractFile file = ParseExtractBytes(*bytes, month);
    if (problems) problems->insert(problems->end(), file.problems.begin(), file.problems.end());
    if (file.refused) {
        SetPlaceholderRow(grid);
        return grid;
    }
    FillGridFromRecords(file.records, grid, problems);
    return grid;
}

TextGrid LoadExtractFile(const fs::path& path, std::vector<std::string>* problems) {
    return LoadExtractFile(path, nullptr, problems);
}

namespace {
std::vector<ExtractRecord> StorableRecords(const TextGrid& grid) {
    std::vector<ExtractRecord> records;
    records.reserve(grid.Rows());
    ExtractRecord r;
    for (int row = 1; row < grid.Rows(); ++row) {
        if (RecordFromCells(grid, row, r)) records.push_back(r);
    }
    return records;
}
}  // namespace

int WriteExtractFile(const fs::path& path, const TextGrid& grid, bool keepEmpty) {
    const std::vector<ExtractRecord> records = StorableRecords(grid);
    if (records.empty() && !keepEmpty) return 0;
    WriteFileAtomic(path, EncodeRecords(records), FolderFlush::Later);
    return static_cast<int>(records.size());
}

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
        ++row;
    }
    out.SetRows(row);
    if (row == 1) SetPlaceholderRow(out);
    return out;
}

fs::path TempRosterStore::SaveTempRoster(const fs::path& programFolder, std::string_view text) {
    const fs::path folder = UserFolder(programFolder) / "temp";
    fs::create_directories(folder);
    const fs::path path = folder / std::to_string(++counter_);
    WriteRosterFile(path, text);
    return path;
}

}  // namespace venquil
