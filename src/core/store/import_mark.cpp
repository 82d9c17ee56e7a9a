// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/import_mark.h"

#include <string>
#include <system_error>

#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace venquil {

namespace {
// The first line of every mark; a file whose first line differs is read as no list, so nothing it
// names is removed.
constexpr const char* kHeader = "venquil import 1";
}  // namespace

fs::path ImportMarkPath(const fs::path& userFolder) {
    return userFolder / "import.mark";
}

// Names are written relative to userFolder with forward slashes, one per line, so that
// RemoveAbandonedImport can rebuild them under the same folder.
void WriteImportMark(const fs::path& userFolder, const std::vector<fs::path>& files) {
    std::string text = std::string(kHeader) + "\n";
    for (const fs::path& f : files)
        text += f.lexically_relative(userFolder).generic_string() + "\n";
    text += "end\n";  // a mark cut short is no list
    WriteFileAtomic(ImportMarkPath(userFolder), text, FolderFlush::Now);
}

void RemoveImportMark(const fs::path& userFolder) {
    std::error_code ec;
    fs::remove(ImportMarkPath(userFolder), ec);
}

int RemoveAbandonedImport(const fs::path& userFolder) {
    const fs::path mark = ImportMarkPath(userFolder);
    std::error_code ec;
    if (!fs::is_regular_file(mark, ec)) return 0;
    const auto text = ReadWholeFile(mark);
    std::vector<fs::path> files;
    bool whole = false;
    if (text) {
        size_t at = 0;
        bool first = true;
        // Only lines ended by a newline are read; a last line without one stops the loop with
        // whole still false.
        while (at < text->size()) {
            size_t end = text->find('\n', at);
            if (end == std::string::npos) break;
            const std::string line = text->substr(at, end - at);
            at = end + 1;
            if (first) {
                if (line != kHeader) break;
                first = false;
                continue;
            }
            if (line == "end") {
                // "end" counts only as the very last line: any text after it leaves whole false,
                // and then no file is removed.
                whole = at == text->size();
                break;
            }
            // Only working files inside the User folder are ever named.
            const fs::path relative = fs::path(line).lexically_normal();
            // One bad line stops the reading with whole false, so a list naming anything outside
            // the folder or not ending in ".edt" removes nothing.
            if (line.empty() || relative.is_absolute() || *relative.begin() == ".." ||
                !EqualsNoCase(relative.extension().string(), ".edt"))
                break;
            files.push_back(userFolder / relative);
        }
    }
    int removed = 0;
    if (whole) {
        for (const fs::path& f : files) {
            std::error_code e2;
            if (fs::remove(f, e2)) ++removed;
        }
    }
    // The mark goes whether or not its list was read whole.
    fs::remove(mark, ec);
    return removed;
}

}  // namespace venquil
