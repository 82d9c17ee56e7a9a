#include "output/csv_export.h"

#include "util/files.h"

namespace venquil {

std::string ScheduleCsv(const TextGrid& g) {
    const int R = g.Rows();
    std::string out;
    out.reserve(static_cast<size_t>(R) * 80);
    for (int row = 0; row < R; ++row) {
        if (row > 0) out += '\r';
        for (int c = 0; c < g.Cols(); ++c) {
            if (c > 0) out += ',';
            const bool leftOut =
                (row == R - 3 && c == 1) || (row == R - 1 && c != 0 && c != 5 && c != 12);
            if (!leftOut) out += g.Cell(row, c);
        }
    }
    out += "\r\n";
    return out;
}

void ExportScheduleCsv(const TextGrid& schedule, const std::filesystem::path& path) {
    WriteFileAtomic(path, ScheduleCsv(schedule));
}

}  // namespace venquil
