#include "extract/station_tables.h"

#include <stdexcept>

#include "util/files.h"

namespace venquil {

void StationTables::AddCode(StationType type, std::string_view code) {
    const std::string line = std::string(code) + "\r\n";
    switch (type) {
        case StationType::Longhaul:
            LHCodes += line;
            InternationalCodes += line;
            break;
        case StationType::Shorthaul:
            SHCodes += line;
            InternationalCodes += line;
            break;
        case StationType::UK:
            UKCodes += line;
            break;
        case StationType::Cancel:
            break;
    }
}

StationTables LoadStationTables(const std::filesystem::path& programFolder) {
    StationTables t;
    std::string* targets[] = {&t.Codes, &t.UKCodes, &t.SHCodes, &t.LHCodes};
    const char* names[] = {kCodesFile, kUKCodesFile, kSHCodesFile, kLHCodesFile};
    for (int i = 0; i < 4; ++i) {
        auto text = ReadWholeFile(programFolder / names[i]);
        if (!text) throw std::runtime_error(std::string("Cannot read the station table ") + names[i]);
        *targets[i] = std::move(*text);
    }
    t.RebuildInternational();
    return t;
}

void SaveStationTables(const StationTables& t, const std::filesystem::path& programFolder) {
    WriteFileAtomic(programFolder / kUKCodesFile, t.UKCodes + "\r\n");
    WriteFileAtomic(programFolder / kSHCodesFile, t.SHCodes + "\r\n");
    WriteFileAtomic(programFolder / kLHCodesFile, t.LHCodes + "\r\n");
}

}  // namespace venquil
