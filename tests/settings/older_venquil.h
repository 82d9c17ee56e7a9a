// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings file as earlier versions of the desktop program kept it, through QSettings
// (IniFormat): the store must read what they wrote and write what they read, so the tests
// check it against this. Reading and writing are as those versions did them: names matched
// without regard to case, each value written as text, the section's existing spelling kept.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/windows1252.h"

namespace venquil::older {

inline QString FromBytes(std::string_view bytes) {
    const std::u16string text = Windows1252ToUtf16(bytes);
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::string ToBytes(const QString& text) {
    return Utf16ToWindows1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                  static_cast<size_t>(text.size())));
}

inline QString FromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray(path.c_str()));
}

// "Section/Key" split at its one slash.
inline bool SplitKey(const QString& fullKey, QString& group, QString& key) {
    const qsizetype slash = fullKey.indexOf(u'/');
    if (slash < 0 || fullKey.indexOf(u'/', slash + 1) >= 0) return false;
    group = fullKey.left(slash);
    key = fullKey.mid(slash + 1);
    return true;
}

inline bool Same(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The file those versions used when none was named.
inline std::filesystem::path DefaultFile() {
    const QString chosen = qEnvironmentVariable("VENQUIL_SETTINGS");
    const QString file =
        !chosen.isEmpty()
            ? chosen
            : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/Venquil/Venquil.ini");
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

class Settings {
public:
    explicit Settings(const std::filesystem::path& file)
        : path_(file), settings_(FromPath(file), QSettings::IniFormat) {}

    // What those versions called a file they would not use: one QSettings calls malformed,
    // one with NUL bytes, and one with lines but no key inside a section.
    bool Damaged() {
        if (settings_.status() == QSettings::FormatError) return true;
        QFile raw(FromPath(path_));
        const QByteArray bytes = raw.open(QIODevice::ReadOnly) ? raw.readAll() : QByteArray();
        if (bytes.contains('\0')) return true;
        QString group, key;
        for (const QString& fullKey : settings_.allKeys())
            if (SplitKey(fullKey, group, key)) return false;
        for (const QByteArray& line : bytes.split('\n')) {
            const QByteArray t = line.trimmed();
            if (!t.isEmpty() && !t.startsWith(';') && !t.startsWith('[')) return true;
        }
        return false;
    }

    std::optional<std::string> Read(std::string_view section, std::string_view key) {
        const QString wantGroup = FromBytes(section), wantKey = FromBytes(key);
        const QString exact = wantGroup + u'/' + wantKey;
        if (settings_.contains(exact)) return ToBytes(settings_.value(exact).toString());
        for (const QString& fullKey : settings_.allKeys()) {
            QString group, name;
            if (SplitKey(fullKey, group, name) && Same(group, wantGroup) && Same(name, wantKey))
                return ToBytes(settings_.value(fullKey).toString());
        }
        return std::nullopt;
    }

    // Stores the value and writes the file at once; false when QSettings could not.
    bool Write(std::string_view section, std::string_view key, std::string_view value) {
        const QString wantGroup = FromBytes(section), wantKey = FromBytes(key);
        QString group;
        for (const QString& fullKey : settings_.allKeys()) {
            QString g, name;
            if (!SplitKey(fullKey, g, name) || !Same(g, wantGroup)) continue;
            if (group.isEmpty() || g == wantGroup) group = g;
            if (Same(name, wantKey)) settings_.remove(fullKey);
        }
        if (group.isEmpty()) group = wantGroup;
        settings_.setValue(group + u'/' + wantKey, FromBytes(value));
        settings_.sync();
        return settings_.status() == QSettings::NoError;
    }

private:
    std::filesystem::path path_;
    QSettings settings_;
};

}  // namespace venquil::older
