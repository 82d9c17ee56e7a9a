// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/correction_log.h"

#include <ctime>
#include <map>
#include <variant>

#include "util/files.h"
#include "util/grid_columns.h"
#include "util/json.h"
#include "util/windows1252.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

// The position of each name is its CorrectionKind's value, both when encoding and when decoding:
// "moved-in" is index 8, MovedIn. This list and the enum must change together.
constexpr std::string_view kKindNames[] = {"edit",   "insert", "delete", "answer",   "station",
                                           "revert", "roster", "moved",  "moved-in", "saved"};
// Indexed by ChangeBy in the same way: You 0, Import 1, Capture 2.
constexpr std::string_view kByNames[] = {"you", "import", "capture"};

// ---- writing

class Writer {
public:
    // Writes the opening brace before the first key and a comma before every later one. Callers
    // just name fields in order, and Done closes the object.
    void Key(std::string_view key) {
        out_ += out_.empty() ? "{" : ",";
        AppendJsonString(out_, key);
        out_ += ':';
    }
    void Text(std::string_view key, std::string_view value) {
        Key(key);
        AppendJsonString(out_, value);
    }
    void Number(std::string_view key, int value) {
        Key(key);
        out_ += std::to_string(value);
    }
    void Flag(std::string_view key, bool value) {
        Key(key);
        out_ += value ? "true" : "false";
    }
    // An empty value is written as JSON null, which Fields::MaybeText reads back as nullopt.
    void MaybeText(std::string_view key, const std::optional<std::string>& value) {
        if (value) return Text(key, *value);
        Key(key);
        out_ += "null";
    }
    void List(std::string_view key, const std::vector<std::string>& values) {
        Key(key);
        out_ += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out_ += ',';
            AppendJsonString(out_, values[i]);
        }
        out_ += ']';
    }
    void Numbers(std::string_view key, const std::vector<int>& values) {
        Key(key);
        out_ += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out_ += ',';
            out_ += std::to_string(values[i]);
        }
        out_ += ']';
    }
    // Returns the text with its closing brace and leaves out_ as it was.
    std::string Done() { return out_ + "}"; }

private:
    std::string out_;
};

// A column outside 0 to kExtractCols-1 is written as an empty name.
std::string_view ColumnName(int column) {
    return column >= 0 && column < kExtractCols ? kExtractHeadings[column] : "";
}

// ---- reading: one flat object of strings, integers, true/false, null and lists of strings

struct Value {
    // The alternatives hold null, a string, an integer, true/false, a list of strings and a list
    // of integers.
    std::variant<std::monostate, std::string, long long, bool, std::vector<std::string>,
                 std::vector<int>>
        v;
};

// Scans one line from left to right, with at_ as the position. Only spaces and tabs count as
// space, because ReadCorrectionLog removes the line ends first.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    // The object, or an empty optional with `why` set.
    std::optional<std::map<std::string, Value>> Object(std::string& why) {
        std::map<std::string, Value> fields;
        Space();
        if (!Take('{')) return Fail(why, "it is not a JSON object");
        Space();
        if (!Take('}')) {
            for (;;) {
                Space();
                std::string key;
                if (!String(key)) return Fail(why, "it is not JSON");
                Space();
                if (!Take(':')) return Fail(why, "it is not JSON");
                Space();
                Value value;
                if (!ReadValue(value)) return Fail(why, "it is not JSON");
                // A key given twice fails the whole line, rather than one of its values winning.
                if (!fields.emplace(std::move(key), std::move(value)).second)
                    return Fail(why, "it names a field twice");
                Space();
                if (Take(',')) continue;
                if (Take('}')) break;
                return Fail(why, "it is not JSON");
            }
        }
        Space();
        // Anything but spaces after the closing brace damages the line, so two objects on one line
        // do not pass.
        if (at_ != s_.size()) return Fail(why, "it is not JSON");
        return fields;
    }

private:
    // Returns nullopt, so callers returning an optional can write return Fail(...).
    static std::nullopt_t Fail(std::string& why, const char* text) {
        why = text;
        return std::nullopt;
    }
    void Space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
    }
    bool Take(char c) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        // substr stops at the end of the text, so a shorter remainder simply compares unequal.
        if (s_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    // Reads exactly four hex digits into cp: "00e9" gives 0xE9.
    bool Hex4(char32_t& cp) {
        if (at_ + 4 > s_.size()) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[at_++];
            cp <<= 4;
            if (c >= '0' && c <= '9')
                cp |= c - '0';
            else if (c >= 'a' && c <= 'f')
                cp |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                cp |= c - 'A' + 10;
            else
                return false;
        }
        return true;
    }
    // A JSON string, as Windows-1252.
    bool String(std::string& out) {
        // Characters and escapes are gathered as UTF-8, and the whole string is converted to
        // Windows-1252 once, at the closing quote.
        if (!Take('"')) return false;
        std::string utf8;
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') {
                out = Utf8ToWindows1252(utf8);
                return true;
            }
            // Raw control characters below 0x20 are refused, because JSON allows them only
            // escaped.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            switch (e) {
                case '"':
                    utf8 += '"';
                    break;
                case '\\':
                    utf8 += '\\';
                    break;
                case '/':
                    utf8 += '/';
                    break;
                case 'b':
                    utf8 += '\b';
                    break;
                case 'f':
                    utf8 += '\f';
                    break;
                case 'n':
                    utf8 += '\n';
                    break;
                case 'r':
                    utf8 += '\r';
                    break;
                case 't':
                    utf8 += '\t';
                    break;
                case 'u': {
                    char32_t cp;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        char32_t low;
                        if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low >= 0xE000)
                            return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        return false;
                    }
                    AppendUtf8(cp, utf8);
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ended before a closing quote.
        return false;
    }
    bool ReadValue(Value& value) {
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '"') {
            std::string text;
            if (!String(text)) return false;
            value.v = std::move(text);
            return true;
        }
        // These are matched as bare words at the position, not as quoted strings.
        if (Word("true")) return value.v = true, true;
        if (Word("false")) return value.v = false, true;
        if (Word("null")) return value.v = std::monostate{}, true;
        if (c == '[') {
            ++at_;
            Space();
            // A list whose first item starts with '-' or a digit is read as numbers. Anything
            // else, "[]" included, is read as strings, so an empty list always comes back as a
            // list of strings.
            if (at_ < s_.size() && (s_[at_] == '-' || (s_[at_] >= '0' && s_[at_] <= '9')))
                return Numbers(value);
            std::vector<std::string> items;
            if (!Take(']')) {
                for (;;) {
                    Space();
                    std::string item;
                    if (!String(item)) return false;
                    items.push_back(std::move(item));
                    Space();
                    if (Take(',')) continue;
                    if (Take(']')) break;
                    return false;
                }
            }
            value.v = std::move(items);
            return true;
        }
        // Any other start is tried as an integer.
        long long n = 0;
        if (!Integer(n)) return false;
        value.v = n;
        return true;
    }
    bool Integer(long long& out) {
        const bool negative = Take('-');
        if (at_ >= s_.size() || s_[at_] < '0' || s_[at_] > '9') return false;
        long long n = 0;
        int digits = 0;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
            // At most nine digits are read, so the value stays below 10^9 and still fits an int
            // after Number and Numbers narrow it. A "-" with no digit after it fails.
            if (++digits > 9) return false;  // rows and the like: never this long
            n = n * 10 + (s_[at_++] - '0');
        }
        out = negative ? -n : n;
        return true;
    }
    // The rest of a list of numbers, its "[" read.
    bool Numbers(Value& value) {
        std::vector<int> items;
        for (;;) {
            Space();
            long long n = 0;
            if (!Integer(n)) return false;
            items.push_back(static_cast<int>(n));
            Space();
            if (Take(',')) continue;
            if (Take(']')) break;
            return false;
        }
        value.v = std::move(items);
        return true;
    }

    std::string_view s_;
    size_t at_ = 0;
};

// Reads the fields an entry of its kind needs; false with `why` when one is missing or of
// the wrong type.
class Fields {
public:
    // Holds references to the parsed fields and the caller's why, so it must not outlive them.
    // Each getter sets why and returns false on failure, letting calls chain with && and stop at
    // the first miss.
    Fields(const std::map<std::string, Value>& f, std::string& why) : f_(f), why_(why) {}
    bool Text(const char* key, std::string& out) {
        const auto* v = Find(key);
        if (!v || !std::holds_alternative<std::string>(v->v)) return Missing(key);
        out = std::get<std::string>(v->v);
        return true;
    }
    bool MaybeText(const char* key, std::optional<std::string>& out) {
        const auto* v = Find(key);
        // A null gives nullopt. An absent field falls through to Text and fails as missing, so the
        // key must still be present.
        if (v && std::holds_alternative<std::monostate>(v->v)) {
            out.reset();
            return true;
        }
        std::string text;
        if (!Text(key, text)) return false;
        out = std::move(text);
        return true;
    }
    bool Number(const char* key, int& out) {
        const auto* v = Find(key);
        if (!v || !std::holds_alternative<long long>(v->v)) return Missing(key);
        out = static_cast<int>(std::get<long long>(v->v));
        return true;
    }
    bool Flag(const char* key, bool& out) {
        const auto* v = Find(key);
        if (!v || !std::holds_alternative<bool>(v->v)) return Missing(key);
        out = std::get<bool>(v->v);
        return true;
    }
    bool List(const char* key, std::vector<std::string>& out) {
        const auto* v = Find(key);
        if (!v || !std::holds_alternative<std::vector<std::string>>(v->v)) return Missing(key);
        out = std::get<std::vector<std::string>>(v->v);
        return true;
    }
    // An optional list of numbers: left empty when the field is not there.
    bool MaybeNumbers(const char* key, std::vector<int>& out) {
        const auto* v = Find(key);
        // Unlike MaybeText, an absent field passes and leaves out as it was.
        if (!v) return true;
        if (!std::holds_alternative<std::vector<int>>(v->v)) return Missing(key);
        out = std::get<std::vector<int>>(v->v);
        return true;
    }
    // Turns a heading back into its index by matching it against kExtractHeadings, the reverse of
    // ColumnName.
    bool Column(int& out) {
        std::string name;
        if (!Text("column", name)) return false;
        for (int c = 0; c < kExtractCols; ++c)
            if (kExtractHeadings[c] == name) {
                out = c;
                return true;
            }
        why_ = "its column \"" + name + "\" is no column of the extract";
        return false;
    }

private:
    const Value* Find(const char* key) const {
        const auto it = f_.find(key);
        return it == f_.end() ? nullptr : &it->second;
    }
    bool Missing(const char* key) {
        why_ = std::string("its field \"") + key + "\" is missing or not of its kind";
        return false;
    }
    const std::map<std::string, Value>& f_;
    std::string& why_;
};

}  // namespace

std::string_view ChangeByName(ChangeBy by) {
    // The enum value indexes the name list directly.
    return kByNames[static_cast<int>(by)];
}

std::string_view CorrectionKindName(CorrectionKind kind) {
    return kKindNames[static_cast<int>(kind)];
}

// gmtime_r fills utc in UTC. The format gives twenty characters ending in "Z", which fit the
// 32-byte buffer.
std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Every line starts with time, by and kind in that order. The kind decides which fields follow,
// matching DecodeCorrection's switch field for field.
std::string EncodeCorrection(const CorrectionEntry& e) {
    Writer w;
    w.Text("time", e.time);
    w.Text("by", ChangeByName(e.by));
    w.Text("kind", CorrectionKindName(e.kind));
    switch (e.kind) {
        case CorrectionKind::Edit:
            w.Number("row", e.row);
            w.Text("column", ColumnName(e.column));
            w.Text("old", e.before);
            w.Text("new", e.after);
            break;
        case CorrectionKind::Insert:
            w.Number("row", e.row);
            break;
        case CorrectionKind::Delete:
            w.Number("row", e.row);
            w.List("cells", e.cells);
            break;
        case CorrectionKind::Answer:
            w.Number("row", e.row);
            w.Text("column", ColumnName(e.column));
            w.Text("caption", e.caption);
            w.Text("question", e.question);
            w.Text("offered", e.offered);
            w.Text("old", e.before);
            w.Text("reply", e.reply);
            w.Text("text", e.after);
            w.Flag("accepted", e.accepted);
            // cells is written only when not empty and read back only when present, so an empty
            // list and an absent one read back alike.
            if (!e.cells.empty()) w.List("cells", e.cells);
            break;
        case CorrectionKind::Station:
            w.Number("row", e.row);
            w.Text("column", ColumnName(e.column));
            w.Text("old", e.before);
            w.Text("code", e.code);
            w.Text("class", e.stationClass);
            break;
        case CorrectionKind::Revert:
            break;
        case CorrectionKind::Roster:
            w.Text("old", e.before);
            w.Text("new", e.after);
            w.Flag("stored", e.stored);
            break;
        case CorrectionKind::Moved:
        case CorrectionKind::MovedIn:
            w.List("cells", e.cells);
            break;
        case CorrectionKind::Saved:
            w.MaybeText("roster", e.rosterDigest);
            w.MaybeText("extract", e.extractDigest);
            // lines is left out when empty, and MaybeNumbers then leaves the decoded list empty.
            if (!e.lines.empty()) w.Numbers("lines", e.lines);
            break;
    }
    return w.Done();
}

std::string EncodeCorrections(const std::vector<CorrectionEntry>& entries) {
    std::string out;
    // Each entry is ended by "\n", the line end ReadCorrectionLog splits on.
    for (const CorrectionEntry& e : entries) out += EncodeCorrection(e) + "\n";
    return out;
}

Outcome<CorrectionEntry> DecodeCorrection(std::string_view line) {
    std::string why;
    // Every failure becomes a Damaged problem carrying the why that Reader, Fields or the checks
    // below set.
    auto damaged = [&] { return Problem{ProblemKind::Damaged, why}; };
    const auto object = Reader(line).Object(why);
    if (!object) return damaged();
    Fields f(*object, why);
    CorrectionEntry e;
    std::string by, kind;
    if (!f.Text("time", e.time) || !f.Text("by", by) || !f.Text("kind", kind)) return damaged();
    // The name's position in kByNames becomes the ChangeBy value, and an unknown name damages the
    // line.
    size_t b = 0;
    while (b < std::size(kByNames) && kByNames[b] != by) ++b;
    if (b == std::size(kByNames)) {
        why = "it was made by \"" + by + "\", which Venquil does not know";
        return damaged();
    }
    e.by = static_cast<ChangeBy>(b);
    size_t k = 0;
    while (k < std::size(kKindNames) && kKindNames[k] != kind) ++k;
    if (k == std::size(kKindNames)) {
        why = "its kind \"" + kind + "\" is unknown";
        return damaged();
    }
    e.kind = static_cast<CorrectionKind>(k);
    bool ok = true;
    switch (e.kind) {
        case CorrectionKind::Edit:
            ok = f.Number("row", e.row) && f.Column(e.column) && f.Text("old", e.before) &&
                 f.Text("new", e.after);
            break;
        case CorrectionKind::Insert:
            ok = f.Number("row", e.row);
            break;
        case CorrectionKind::Delete:
            ok = f.Number("row", e.row) && f.List("cells", e.cells);
            break;
        case CorrectionKind::Answer:
            ok = f.Number("row", e.row) && f.Column(e.column) && f.Text("caption", e.caption) &&
                 f.Text("question", e.question) && f.Text("offered", e.offered) &&
                 f.Text("old", e.before) && f.Text("reply", e.reply) && f.Text("text", e.after) &&
                 f.Flag("accepted", e.accepted);
            // cells is optional here: it is read only when the key is present, and it must then be
            // a list of strings.
            if (ok && object->count("cells")) ok = f.List("cells", e.cells);
            break;
        case CorrectionKind::Station:
            ok = f.Number("row", e.row) && f.Column(e.column) && f.Text("old", e.before) &&
                 f.Text("code", e.code) && f.Text("class", e.stationClass);
            break;
        case CorrectionKind::Revert:
            break;
        case CorrectionKind::Roster:
            ok = f.Text("old", e.before) && f.Text("new", e.after) && f.Flag("stored", e.stored);
            break;
        case CorrectionKind::Moved:
        case CorrectionKind::MovedIn:
            ok = f.List("cells", e.cells);
            break;
        case CorrectionKind::Saved:
            ok = f.MaybeText("roster", e.rosterDigest) && f.MaybeText("extract", e.extractDigest) &&
                 f.MaybeNumbers("lines", e.lines);
            break;
    }
    if (!ok) return damaged();
    return e;
}

// A missing file gives an empty log with exists false. Any other read failure sets exists, and
// either unreadable or, for a file over the limit, unread.
CorrectionLogRead ReadCorrectionLog(const fs::path& path) {
    CorrectionLogRead log;
    std::string why;
    ReadFault fault;
    const auto bytes = ReadUserFile(path, kMaxCorrectionLogBytes, why, fault);
    if (!bytes) {
        if (fault == ReadFault::Missing) return log;
        log.exists = true;
        if (fault != ReadFault::TooLarge) {
            log.unreadable = why;
            return log;
        }
        log.unread = true;
        log.damagedLine = 1;
        log.why = "it is larger than 4 MB";
        return log;
    }
    log.exists = true;
    size_t at = 0;
    int line = 0;
    while (at < bytes->size()) {
        ++line;
        size_t end = bytes->find('\n', at);
        const size_t next = end == std::string::npos ? bytes->size() : end + 1;
        if (end == std::string::npos) end = bytes->size();
        std::string_view text(bytes->data() + at, end - at);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const std::string_view whole(bytes->data() + at, next - at);
        Outcome<CorrectionEntry> entry = DecodeCorrection(text);
        if (entry) {
            log.entries.push_back(std::move(*entry));
            log.entryLines.push_back(line);
            // goodPart and damagedPart each keep their lines' bytes, line ends included, in file
            // order.
            log.goodPart += whole;
        } else {
            // A last line without its line end was cut short as it was written.
            std::string why = end == bytes->size() ? "it is cut short" : entry.problem().text;
            // Only the first damaged line sets damagedLine and why, while damaged lists every one.
            if (log.damaged.empty()) {
                log.damagedLine = line;
                log.why = why;
            }
            log.damaged.push_back({line, std::move(why)});
            log.damagedPart += whole;
        }
        // A final "\n" ends the loop without an extra empty line. An empty line in the middle is
        // decoded and fails as not a JSON object.
        at = next;
    }
    return log;
}

bool CorrectionLogRead::LastSaveMayBeDamaged() const {
    if (unread) return true;
    if (damaged.empty()) return false;
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].kind == CorrectionKind::Saved) return damaged.back().line > entryLines[i];
    return true;
}

// The pointer points into entries and is valid only while that vector is left unchanged.
const CorrectionEntry* LastSave(const std::vector<CorrectionEntry>& entries) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->kind == CorrectionKind::Saved) return &*it;
    return nullptr;
}

}  // namespace venquil
