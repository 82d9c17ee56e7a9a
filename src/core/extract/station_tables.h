// The four code tables: duty codes, UK, shorthaul and longhaul stations. Each is held as
// the whole file text and searched by substring, so "LH" is found where "LHR" is listed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/prompts.h"

namespace venquil {

struct StationTables {
    std::string Codes, UKCodes, SHCodes, LHCodes;
    std::string InternationalCodes;  // SHCodes, one CR, LHCodes; rebuilt at load

    void RebuildInternational() { InternationalCodes = SHCodes + '\r' + LHCodes; }

    bool IsDutyCode(std::string_view s) const { return Found(Codes, s); }
    bool IsUKStation(std::string_view s) const { return Found(UKCodes, s); }
    bool IsIntStation(std::string_view s) const { return Found(InternationalCodes, s); }
    bool IsLonghaulStation(std::string_view s) const { return Found(LHCodes, s); }

    // Files a code into the table the user chose (code + CR LF); it counts at once.
    void AddCode(StationType type, std::string_view code);

    static bool Found(const std::string& table, std::string_view s) {
        return !table.empty() && table.find(s) != std::string::npos;
    }
};

inline constexpr const char* kCodesFile = "Codes.txt";
inline constexpr const char* kUKCodesFile = "UKCodes.txt";
inline constexpr const char* kSHCodesFile = "SHCodes.txt";
inline constexpr const char* kLHCodesFile = "LHCodes.txt";

// Reads the four files of the program folder whole. Throws std::runtime_error naming the
// file that cannot be read.
StationTables LoadStationTables(const std::filesystem::path& programFolder);

// Writes UKCodes, SHCodes and LHCodes back, each followed by one CR LF, atomically.
// Codes.txt is maintained outside the program and never written.
void SaveStationTables(const StationTables& tables, const std::filesystem::path& programFolder);

}  // namespace venquil
