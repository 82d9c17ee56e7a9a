// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/ini_settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "util/files.h"
#include "util/windows1252.h"

namespace fs = std::filesystem;

namespace venquil {
namespace {

// ---- Characters ------------------------------------------------------------------------

// Values and names are Windows-1252 bytes in the program and Unicode text in the file
// (util/windows1252.h).

// UTF-8 to UTF-16. Each byte that starts no valid sequence becomes one U+FFFD, as Qt reads.
// With `pending`, the text comes in pieces: a sequence cut by the end of a piece waits there
// for the next piece, and one still waiting at the end of the text is dropped.
void AppendUtf8(std::string_view piece, std::u16string& out, std::string* pending = nullptr) {
    std::string joined;
    std::string_view in = piece;
    if (pending && !pending->empty()) {
        joined = *pending + std::string(piece);
        pending->clear();
        in = joined;
    }
    size_t i = 0;
    while (i < in.size()) {
        char32_t c = 0;
        const size_t n = Utf8SequenceAt(in, i, c);
        if (n == 0) {
            const auto lead = static_cast<unsigned char>(in[i]);
            const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (pending && lead >= 0xC2 && lead <= 0xF4 && i + length > in.size()) {
                bool prefix = true;
                for (size_t k = i + 1; k < in.size(); ++k)
                    if ((static_cast<unsigned char>(in[k]) & 0xC0) != 0x80) prefix = false;
                if (prefix) {
                    pending->assign(in.substr(i));
                    return;
                }
            }
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += n;
    }
}

std::u16string FromUtf8(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    AppendUtf8(in, out);
    return out;
}

// Letter case folded as Qt compares names without regard to case, for the letters a
// Windows-1252 name can hold.
char16_t Folded(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    switch (c) {
        case 0x0160:
            return 0x0161;
        case 0x0152:
            return 0x0153;
        case 0x017D:
            return 0x017E;
        case 0x0178:
            return 0x00FF;
        case 0x00B5:
            return 0x03BC;
        default:
            return c;
    }
}

bool Same(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

bool IsHexDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string LowerHex(unsigned value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value);
    return out;
}

// ---- Names -----------------------------------------------------------------------------

// A section or key name as the file holds it: letters, digits and "_-." as they are, "/"
// as "\", other characters as %XX up to U+00FF and %UXXXX above.
std::string EscapedName(std::u16string_view name) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char16_t c : name) {
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kDigits[c / 16];
            out += kDigits[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(c >> shift) & 0xF];
        }
    }
    return out;
}

std::u16string UnescapedName(std::string_view bytes) {
    const std::u16string text = FromUtf8(bytes);
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == text.size() - 1) {
            out += c;
            ++i;
            continue;
        }
        size_t first = i + 1;
        size_t digits = 2;
        if (text[i + 1] == u'U') {
            ++first;
            digits = 4;
        }
        if (first + digits > text.size()) {
            out += u'%';
            ++i;
            continue;
        }
        unsigned value = 0;
        bool ok = true;
        for (size_t k = first; k < first + digits; ++k) {
            const char16_t d = text[k];
            const int v = d < 0x80 ? HexValue(static_cast<char>(d)) : -1;
            if (v < 0) ok = false;
            value = value * 16 + static_cast<unsigned>(v < 0 ? 0 : v);
        }
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += static_cast<char16_t>(value);
        i = first + digits;
    }
    return out;
}

// "Section/Key" split at its one slash; keys outside a section, or in a nested group, are
// not the program's.
bool SplitKey(std::u16string_view fullKey, std::u16string_view& group, std::u16string_view& key) {
    const size_t slash = fullKey.find(u'/');
    if (slash == std::u16string_view::npos ||
        fullKey.find(u'/', slash + 1) != std::u16string_view::npos)
        return false;
    group = fullKey.substr(0, slash);
    key = fullKey.substr(slash + 1);
    return true;
}

// ---- Values ----------------------------------------------------------------------------

// A text value as the file holds it: control characters, quotes and backslashes escaped,
// and the whole in quotes when it holds "," ";" "=" or starts or ends with a space. Text
// that starts with "@" gets a second one; text with a NUL is written as @String(...).
std::string EscapedValue(std::u16string text) {
    if (text.find(u'\0') != std::u16string::npos) {
        text = u"@String(" + text + u")";
    } else if (!text.empty() && text[0] == u'@') {
        text.insert(text.begin(), u'@');
    }
    std::string out;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (escapeNextIfDigit && IsHexDigit(c)) {
            out += "\\x" + LowerHex(c);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
            case 0:
                out += "\\0";
                escapeNextIfDigit = true;
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += static_cast<char>(c);
                break;
            default:
                if (c <= 0x1F) {
                    out += "\\x" + LowerHex(c);
                    escapeNextIfDigit = true;
                } else {
                    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
                        text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
                    } else if (c >= 0xD800 && c <= 0xDFFF) {
                        c = 0xFFFD;
                    }
                    venquil::AppendUtf8(c, out);
                }
        }
    }
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

void ChopTrailingSpaces(std::u16string& s, size_t limit) {
    while (s.size() > limit && (s.back() == u' ' || s.back() == u'\t')) s.pop_back();
}

// A value of the file as text. A value with a "," outside quotes is a list of texts, and
// a list has no text of its own, as QSettings gives it.
struct Unescaped {
    bool isList = false;
    std::u16string text;
};

Unescaped UnescapedValue(std::string_view str) {
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                           {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                           {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    Unescaped result;
    std::u16string& s = result.text;
    bool inQuotes = false;
    bool quoted = false;  // the current text had quotes: its spaces are its own
    uint16_t escape = 0;  // a \x or octal escape's value so far, wrapping as a UTF-16 unit
    size_t i = 0;
    size_t chopLimit = 0;  // trailing spaces are dropped back to here, never escaped ones
    char ch = 0;
    std::string cut;  // the start of a UTF-8 sequence that the next piece of text ends

skipSpaces:
    while (i < str.size() && (str[i] == ' ' || str[i] == '\t')) ++i;
normal:
    chopLimit = s.size();
    while (i < str.size()) {
        switch (str[i]) {
            case '\\':
                ++i;
                if (i >= str.size()) goto end;
                ch = str[i++];
                for (const auto& pair : kEscapes) {
                    if (ch == pair[0]) {
                        s += static_cast<char16_t>(pair[1]);
                        goto normal;
                    }
                }
                if (ch == 'x') {
                    escape = 0;
                    if (i >= str.size()) goto end;
                    if (HexValue(str[i]) >= 0) goto hex;
                } else if (ch >= '0' && ch <= '7') {
                    escape = static_cast<uint16_t>(ch - '0');
                    goto oct;
                } else if (ch == '\n' || ch == '\r') {
                    // an escaped line break joins the lines
                    if (i < str.size() && (str[i] == '\n' || str[i] == '\r') && str[i] != ch) ++i;
                }
                // any other escaped character is dropped
                chopLimit = s.size();
                break;
            case '"':
                ++i;
                quoted = true;
                inQuotes = !inQuotes;
                if (!inQuotes) goto skipSpaces;
                break;
            case ',':
                if (!inQuotes) {
                    if (!quoted) ChopTrailingSpaces(s, chopLimit);
                    result.isList = true;
                    s.clear();
                    quoted = false;
                    ++i;
                    goto skipSpaces;
                }
                [[fallthrough]];
            default: {
                size_t j = i + 1;
                while (j < str.size() && str[j] != '\\' && str[j] != '"' && str[j] != ',') ++j;
                AppendUtf8(str.substr(i, j - i), s, &cut);
                i = j;
            }
        }
    }
    if (!quoted) ChopTrailingSpaces(s, chopLimit);
    goto end;

hex:
    if (i >= str.size()) {
        s += static_cast<char16_t>(escape);
        goto end;
    }
    if (HexValue(str[i]) >= 0) {
        escape = static_cast<uint16_t>((escape << 4) + HexValue(str[i]));
        ++i;
        goto hex;
    }
    s += static_cast<char16_t>(escape);
    goto normal;

oct:
    if (i >= str.size()) {
        s += static_cast<char16_t>(escape);
        goto end;
    }
    if (str[i] >= '0' && str[i] <= '7') {
        escape = static_cast<uint16_t>((escape << 3) + (str[i] - '0'));
        ++i;
        goto oct;
    }
    s += static_cast<char16_t>(escape);
    goto normal;

end:
    return result;
}

bool StartsWith(std::u16string_view s, std::u16string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The text a value gives. Venquil stores only text: QSettings wrote it as it is, with "@@"
// for a leading "@" and as "@String(...)" when it held a NUL. Values of the kinds QSettings
// serialises itself ("@Variant(...)", "@ByteArray(...)", "@Rect(...)" and the like, which
// another program may have left in the file) give none, and are never decoded.
std::u16string ValueText(std::string_view raw) {
    Unescaped v = UnescapedValue(raw);
    if (v.isList) return {};
    std::u16string& s = v.text;
    if (s.empty() || s[0] != u'@') return std::move(s);
    if (StartsWith(s, u"@@")) return s.substr(1);
    if (s.back() == u')') {
        if (StartsWith(s, u"@String(")) return s.substr(8, s.size() - 9);
        for (const std::u16string_view kind :
             {u"@Variant(", u"@ByteArray(", u"@DateTime(", u"@Rect(", u"@Size(", u"@Point("})
            if (StartsWith(s, kind)) return {};
        if (s == u"@Invalid()") return {};
    }
    return std::move(s);
}

// ---- The file --------------------------------------------------------------------------

bool IsIniSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsIniSpecial(char c) {
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// The next logical line from `pos`: leading white space and ";" comments skipped, ending at
// a line break or ";" outside quotes; a backslash keeps the next character (a line break
// too) in the line. `equals` is the first "=" outside quotes, or npos.
bool ReadLine(std::string_view data, size_t& pos, size_t& start, size_t& length, size_t& equals) {
    bool inQuotes = false;
    equals = std::string_view::npos;
    start = pos;
    while (start < data.size() && IsIniSpace(data[start])) ++start;
    size_t i = start;
    while (i < data.size()) {
        char c = data[i];
        while (!IsIniSpecial(c)) {
            if (++i == data.size()) goto done;
            c = data[i];
        }
        ++i;
        if (c == '=') {
            if (!inQuotes && equals == std::string_view::npos) equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        } else if (c == '\\') {
            if (i < data.size()) {
                const char e = data[i++];
                if (i < data.size()) {
                    const char e2 = data[i];
                    if ((e == '\n' && e2 == '\r') || (e == '\r' && e2 == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else {  // ';'
            if (i == start + 1) {
                while (i < data.size() && data[i] != '\n' && data[i] != '\r') ++i;
                while (i < data.size() && IsIniSpace(data[i])) ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    length = i - start;
    return length > 0;
}

std::string_view TrimmedBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view TrimmedWhite(std::string_view s) {
    auto white = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && white(s.front())) s.remove_prefix(1);
    while (!s.empty() && white(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// A value as it came, made safe to write back followed by other lines: a quote the file left
// open is closed and a backslash with nothing after it is dropped, neither of which changes
// what it reads as, so that it cannot take the lines written after it into itself.
std::string KeptRaw(std::string_view raw) {
    std::string out(raw);
    bool inQuotes = false;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\\') {
            if (i + 1 == out.size()) {
                out.pop_back();
                break;
            }
            ++i;
        } else if (out[i] == '"') {
            inQuotes = !inQuotes;
        }
    }
    if (inQuotes) out += '"';
    return out;
}

// Reads the file's text into `values`. False when a section header is cut short (no "]"
// on its line), which QSettings calls a format error; what could be read is kept.
bool ParseIni(std::string_view data, IniSettingsStore::Values& values) {
    if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    bool ok = true;
    // The lines of each section, those of repeated headers joined, parsed in section order.
    std::map<std::u16string, std::string> sections;
    std::u16string current;
    size_t sectionStart = 0;
    size_t pos = 0, start = 0, length = 0, equals = 0;
    auto flush = [&](size_t end) {
        std::string& lines = sections[current];
        if (!lines.empty()) lines += '\n';
        lines.append(data.substr(sectionStart, end - sectionStart));
    };
    while (ReadLine(data, pos, start, length, equals)) {
        if (data[start] != '[') continue;
        flush(start);
        const std::string_view line = data.substr(start, length);
        const size_t close = line.find(']');
        std::string_view name;
        if (close == std::string_view::npos) {
            ok = false;
            name = line.substr(1);
        } else {
            name = line.substr(1, close - 1);
        }
        name = TrimmedWhite(name);
        if (EqualsNoCaseAscii(name, "general")) {
            current.clear();
        } else {
            if (EqualsNoCaseAscii(name, "%general")) {
                current.assign(name.begin() + 1, name.end());
            } else {
                current = UnescapedName(name);
            }
            current += u'/';
        }
        sectionStart = pos;
    }
    flush(data.size());

    for (const auto& [section, lines] : sections) {
        const std::string_view text = lines;
        size_t p = 0;
        while (ReadLine(text, p, start, length, equals)) {
            if (equals == std::string_view::npos) continue;
            const std::string_view key = TrimmedBlanks(text.substr(start, equals - start));
            // Trailing blanks go, unless they belong to the value: after a quoted part Qt
            // reads them as part of it.
            std::string_view raw = text.substr(equals + 1, start + length - equals - 1);
            while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t'))
                raw.remove_prefix(1);
            const std::string_view trimmed = TrimmedBlanks(raw);
            if (trimmed.size() != raw.size()) {
                const Unescaped a = UnescapedValue(raw), b = UnescapedValue(trimmed);
                if (a.isList == b.isList && a.text == b.text) raw = trimmed;
            }
            values[section + UnescapedName(key)] = KeptRaw(raw);
        }
    }
    return ok;
}

// The file with every value, sections and their keys in sorted order, as QSettings writes.
std::string SerialisedIni(const IniSettingsStore::Values& values) {
    std::map<std::u16string, std::map<std::u16string, const std::string*>> sections;
    for (const auto& [fullKey, raw] : values) {
        const size_t slash = fullKey.find(u'/');
        if (slash == std::u16string::npos) {
            sections[u""][fullKey] = &raw;
        } else {
            sections[fullKey.substr(0, slash)][fullKey.substr(slash + 1)] = &raw;
        }
    }
    std::string out;
    bool first = true;
    for (const auto& [section, keys] : sections) {
        std::string header = EscapedName(section);
        if (header.empty()) {
            header = "[General]";
        } else if (EqualsNoCaseAscii(header, "general")) {
            header = "[%General]";
        } else {
            header = "[" + header + "]";
        }
        if (!first) out += '\n';
        first = false;
        out += header;
        out += '\n';
        for (const auto& [key, raw] : keys) {
            out += EscapedName(key);
            out += '=';
            out += *raw;
            out += '\n';
        }
    }
    return out;
}

bool HasSectionKeys(const IniSettingsStore::Values& values) {
    std::u16string_view group, key;
    for (const auto& entry : values)
        if (SplitKey(entry.first, group, key)) return true;
    return false;
}

// Lines other than blank ones, ";" comments and "[Section]" headers: a file that has some
// of these yet gives no key inside a section is no settings file of ours (a JSON or XML
// document, say).
bool HasValueLines(std::string_view bytes) {
    size_t at = 0;
    while (at <= bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view t = TrimmedWhite(bytes.substr(at, end - at));
        if (!t.empty() && t.front() != ';' && t.front() != '[') return true;
        at = end + 1;
    }
    return false;
}

// ---- Files -----------------------------------------------------------------------------

std::string Reason(int err) {
    return std::generic_category().message(err);
}

// The whole of a regular file, opened without waiting (a FIFO never blocks the read).
// nullopt with `err` set when it cannot be read.
std::optional<std::string> ReadRegularFile(const fs::path& path, int& err) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        err = errno;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string TempName(const fs::path& file, std::string_view what) {
    static std::atomic<unsigned> counter{0};
    return (file.parent_path() /
            ("." + file.filename().string() + std::string(what) + ".venquil-tmp-" +
             std::to_string(::getpid()) + "-" + std::to_string(++counter)))
        .string();
}

// Copies a settings file that could not be read or parsed to "<file>.damaged" (or the first
// free "<file>.damaged-N") without ever replacing an existing file: the bytes go to a hidden
// temporary file that is flushed and then linked under the new name. Returns the name;
// throws std::runtime_error saying the setting is not stored.
fs::path KeepDamagedSettingsCopy(const fs::path& file) {
    auto fail = [&](const std::string& what, int err) {
        return std::runtime_error(
            "The settings file " + file.string() +
            " could not be read or parsed, and no copy of it could be kept (" + what + ": " +
            Reason(err) + "); it is left as it is and the setting is not stored.");
    };
    int err = 0;
    const auto bytes = ReadRegularFile(file, err);
    if (!bytes) throw fail(err == EINVAL ? "cannot open it" : "cannot read it", err);

    const fs::path folder = file.parent_path();
    const std::string temp = TempName(file, ".damaged");
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) throw fail("cannot create a file beside it", errno);
    if (!WriteAll(out, *bytes) || ::fsync(out) != 0) {
        const int e = errno;
        ::close(out);
        ::unlink(temp.c_str());
        throw fail("cannot write the copy", e);
    }
    if (::close(out) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        throw fail("cannot write the copy", e);
    }
    for (int n = 1; n < 1000; ++n) {
        fs::path kept = file;
        kept += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
        if (::link(temp.c_str(), kept.c_str()) == 0) {
            ::unlink(temp.c_str());
            FlushFolder(folder);
            return kept;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: rename, after checking the name is free.
        struct stat st {};
        if (::lstat(kept.c_str(), &st) == 0) continue;
        if (::rename(temp.c_str(), kept.c_str()) == 0) {
            FlushFolder(folder);
            return kept;
        }
        const int e = errno;
        ::unlink(temp.c_str());
        throw fail("cannot name the copy", e);
    }
    ::unlink(temp.c_str());
    throw fail("cannot name the copy", EEXIST);
}

// Replaces the file with `bytes`: a temporary file beside it with the old file's
// permissions, flushed, renamed over it, and the folder flushed. Throws FileError.
void ReplaceFile(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    mode_t mode = 0666;
    struct stat st {};
    const bool existed = ::stat(file.c_str(), &st) == 0;
    if (existed) mode = st.st_mode & 07777;
    const std::string temp = TempName(file, "");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    auto fail = [&](int err) {
        throw FileError("Cannot write the settings file " + file.string() + ": " + Reason(err) +
                        ".");
    };
    if (fd < 0) fail(errno);
    if ((existed && ::fchmod(fd, mode) != 0 && errno != EPERM) || !WriteAll(fd, bytes) ||
        ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail(err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail(err);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail(err);
    }
    FlushFolder(file.parent_path());
}

std::string FirstLine(const char* path) {
    int err = 0;
    const auto text = ReadRegularFile(path, err);
    if (!text) return {};
    return std::string(TrimmedWhite(text->substr(0, text->find('\n'))));
}

// The lock QSettings takes while it writes the file (a QLockFile): "<file>.lock", made
// exclusively and held with flock, naming its process, program and machine. Taking the same
// lock keeps out an earlier version of the desktop program writing at the same moment. A lock
// whose process is gone, or that is older than half a minute, is stale and is taken over.
// Without a lock after that half minute the file is written all the same: the write is
// atomic either way, and the lock only keeps two writers from losing each other's change.
class SettingsFileLock {
public:
    explicit SettingsFileLock(const fs::path& file) : path_(file.string() + ".lock") {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) break;
            if (errno != EEXIST) return;  // cannot be made here: nobody else can either
            if (Stale()) {
                ::unlink(path_.c_str());
                continue;
            }
            if (std::chrono::steady_clock::now() >= until) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::flock(fd_, LOCK_EX | LOCK_NB);
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        std::string info =
            std::to_string(::getpid()) + "\n" + program_invocation_short_name + "\n" + host + "\n";
        std::string machine = FirstLine("/var/lib/dbus/machine-id");
        if (machine.empty()) machine = FirstLine("/etc/machine-id");
        if (!machine.empty()) {
            info += machine + "\n";
            const std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
            if (!boot.empty()) info += boot + "\n";
        }
        WriteAll(fd_, info);
    }
    ~SettingsFileLock() {
        if (fd_ < 0) return;
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

private:
    bool Stale() const {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) return false;  // gone already: try again
        if (std::time(nullptr) - st.st_mtime > 30) return true;
        int err = 0;
        const auto text = ReadRegularFile(path_, err);
        if (!text || text->empty()) return false;  // being written now
        const long pid = std::atol(text->c_str());
        const size_t first = text->find('\n');
        const size_t second = first == std::string::npos ? first : text->find('\n', first + 1);
        const size_t third = second == std::string::npos ? second : text->find('\n', second + 1);
        if (third == std::string::npos) return false;
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        if (text->substr(second + 1, third - second - 1) != host) return false;
        return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }

    std::string path_;
    int fd_ = -1;
};

}  // namespace

fs::path IniSettingsStore::DefaultFile() {
    if (const char* chosen = std::getenv("VENQUIL_SETTINGS"); chosen && *chosen) return chosen;
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        std::string h = home && *home ? fs::path(home).lexically_normal().string() : "/";
        while (h.size() > 1 && h.back() == '/') h.pop_back();
        folder = h + "/.config";
    }
    return folder + "/Venquil/Venquil.ini";
}

IniSettingsStore::IniSettingsStore(std::optional<fs::path> file)
    : path_(file ? std::move(*file) : DefaultFile()) {
    Inspect();
}

void IniSettingsStore::Inspect() {
    // Look at the file before reading it: opening a FIFO for reading would wait for a
    // writer for ever.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        const int err = errno;
        if (err != ENOENT && err != ENOTDIR) {
            // Cannot even be looked at (a folder on the way that may not be searched, say);
            // writes are still tried, and fail.
            problem_ = "could not be read (" + Reason(err) + ")";
            ignoreFile_ = true;
        }
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        problem_ = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        ignoreFile_ = true;
        usable_ = false;
        return;
    }
    if (st.st_size > kMaxSettingsBytes) {
        problem_ = std::string(kSettingsTooLarge);
        ignoreFile_ = true;
        return;
    }
    int err = 0;
    const auto bytes = ReadRegularFile(path_, err);
    if (!bytes) {
        problem_ = "could not be read (" + Reason(err) + ")";
    } else if (!ParseIni(*bytes, values_) || bytes->find('\0') != std::string::npos) {
        // A text file has no NUL bytes; a crash can leave blocks of them in a file.
        problem_ = "is damaged: it is not in the settings file's format";
    } else if (!HasSectionKeys(values_) && HasValueLines(*bytes)) {
        problem_ = "is damaged: it holds no settings Venquil can read";
    }
    ignoreFile_ = problem_.has_value();
    if (ignoreFile_) values_.clear();
}

std::optional<std::string> IniSettingsStore::LoadProblem() const {
    if (!problem_) return std::nullopt;
    std::string text = "The settings file " + path_.string() + " " + *problem_ +
                       "; Venquil uses its default settings instead.";
    if (keptCopy_) text += " The file as it was is kept as " + keptCopy_->string() + ".";
    return text;
}

std::optional<std::string> IniSettingsStore::Read(std::string_view section,
                                                  std::string_view key) const {
    if (ignoreFile_) return std::nullopt;
    const std::u16string wantGroup = Windows1252ToUtf16(section);
    const std::u16string wantKey = Windows1252ToUtf16(key);
    if (const auto it = values_.find(wantGroup + u'/' + wantKey); it != values_.end())
        return Utf16ToWindows1252(ValueText(it->second));

    // Names in the file match exactly; the program's names do not.
    std::u16string_view group, name;
    for (const auto& [fullKey, raw] : values_) {
        if (SplitKey(fullKey, group, name) && Same(group, wantGroup) && Same(name, wantKey))
            return Utf16ToWindows1252(ValueText(raw));
    }
    return std::nullopt;
}

void IniSettingsStore::Write(std::string_view section, std::string_view key,
                             std::string_view value) {
    WriteAll({SettingValue{std::string(section), std::string(key), std::string(value)}});
}

namespace {

// Puts `v` into `values`: the section keeps its existing spelling so the file does not grow
// a second section, and every other spelling of the key goes so that no stale value can be
// read later. A value only filling is put only where the key is absent; false then.
bool Merge(IniSettingsStore::Values& values, const SettingValue& v) {
    const std::u16string wantGroup = Windows1252ToUtf16(v.section);
    const std::u16string wantKey = Windows1252ToUtf16(v.key);
    std::u16string group;
    std::vector<std::u16string> stale;
    std::u16string_view g, name;
    for (const auto& entry : values) {
        if (!SplitKey(entry.first, g, name) || !Same(g, wantGroup)) continue;
        if (group.empty() || g == wantGroup) group = g;
        if (Same(name, wantKey)) stale.push_back(entry.first);
    }
    if (v.filling && !stale.empty()) return false;
    for (const std::u16string& k : stale) values.erase(k);
    if (group.empty()) group = wantGroup;
    values[group + u'/' + wantKey] = EscapedValue(Windows1252ToUtf16(v.value));
    return true;
}

}  // namespace

void IniSettingsStore::WriteAll(const std::vector<SettingValue>& changes) {
    if (changes.empty()) return;
    if (!usable_) {
        throw std::runtime_error("The settings file " + path_.string() + " " + *problem_ +
                                 "; the setting is not stored.");
    }
    const auto cannotWrite = [&](const std::string& why) {
        return std::runtime_error("Cannot write the settings file " + path_.string() +
                                  (why.empty() ? std::string() : ": " + why));
    };
    std::error_code ec;
    if (!path_.parent_path().empty()) fs::create_directories(path_.parent_path(), ec);
    const SettingsFileLock lock(path_);

    // A file that could not be read or parsed is kept beside it before it is replaced; the
    // new file holds only what is written from now on. A sound file is read again, so that
    // what another program stored since is kept.
    const bool replacing = ignoreFile_;
    Values values;
    if (replacing) {
        if (!keptCopy_) keptCopy_ = KeepDamagedSettingsCopy(path_);
    } else {
        int err = 0;
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) {
            const auto bytes = ReadRegularFile(path_, err);
            if (!bytes) throw cannotWrite(Reason(err));
            ParseIni(*bytes, values);
        } else if (errno != ENOENT) {
            throw cannotWrite(Reason(errno));
        }
    }

    bool changed = replacing;
    for (const SettingValue& v : changes) changed = Merge(values, v) || changed;
    if (changed) {
        try {
            ReplaceFile(path_, SerialisedIni(values));
        } catch (const FileError& e) {
            throw std::runtime_error(e.what());
        }
    }
    // What this program reads from now on is what it read at its start and what it wrote:
    // another program's values are not taken up, so that this one's unchanged settings
    // stay unchanged at its next write.
    if (replacing) values_.clear();
    for (const SettingValue& v : changes) Merge(values_, v);
    ignoreFile_ = false;
}

}  // namespace venquil
