// Whole-file reading and atomic writing. Every file that holds the user's work is written
// to a temporary file in the same folder, flushed, and renamed over the old one, so a crash
// at any instant leaves the old file or the new one, never a mixture.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace venquil {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Throws std::runtime_error with a readable message when the file cannot be written; the
// old file, if any, is then unchanged.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Roster texts from elsewhere may end lines with LF alone; the roster rules expect CR LF.
std::string NormaliseLineEnds(std::string_view text);

}  // namespace venquil
