#include "settings/qt_settings_store.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <stdexcept>

// QSettings (Qt 6.4) writes an INI file on sync() through QSaveFile: the whole file goes to
// a temporary file in the same folder, which is then renamed over the old one, and with the
// default isAtomicSyncRequired() == true it never falls back to writing in place. So the
// settings file needs no extra care here to survive a crash during a write.

namespace venquil {
namespace {

// Values are Windows-1252 bytes in the core and text in the INI file (which Qt 6 keeps as
// UTF-8). Without a Windows-1252 codec Latin-1 is the nearest: it differs only in 0x80-0x9F.
QString FromBytes(std::string_view bytes) {
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToBytes(const QString& text) {
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString FromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray(path.c_str()));
}

bool Same(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Splits "Section/Key" as QSettings::allKeys() gives it. Keys outside a section, or in a
// nested group, are not ours.
bool SplitKey(const QString& fullKey, QString& group, QString& key) {
    const qsizetype slash = fullKey.indexOf(u'/');
    if (slash < 0 || fullKey.indexOf(u'/', slash + 1) >= 0) return false;
    group = fullKey.left(slash);
    key = fullKey.mid(slash + 1);
    return true;
}

}  // namespace

QtSettingsStore::QtSettingsStore(std::optional<std::filesystem::path> file) {
    if (!file) {
        const QString fromEnvironment = qEnvironmentVariable("VENQUIL_SETTINGS");
        if (!fromEnvironment.isEmpty()) {
            settings_ = std::make_unique<QSettings>(fromEnvironment, QSettings::IniFormat);
        } else {
            settings_ =
                std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Venquil"), QStringLiteral("Venquil"));
        }
    } else {
        settings_ = std::make_unique<QSettings>(FromPath(*file), QSettings::IniFormat);
    }
}

QtSettingsStore::~QtSettingsStore() = default;

std::filesystem::path QtSettingsStore::FilePath() const {
    const QByteArray name = QFile::encodeName(settings_->fileName());
    return std::filesystem::path(std::string(name.constData(), static_cast<size_t>(name.size())));
}

std::optional<std::string> QtSettingsStore::Read(std::string_view section,
                                                 std::string_view key) const {
    const QString wantGroup = FromBytes(section);
    const QString wantKey = FromBytes(key);
    const QString exact = wantGroup + u'/' + wantKey;
    if (settings_->contains(exact)) return ToBytes(settings_->value(exact).toString());

    // The INI format on this platform matches names exactly; the program's names do not.
    const QStringList keys = settings_->allKeys();
    for (const QString& fullKey : keys) {
        QString group, name;
        if (SplitKey(fullKey, group, name) && Same(group, wantGroup) && Same(name, wantKey))
            return ToBytes(settings_->value(fullKey).toString());
    }
    return std::nullopt;
}

void QtSettingsStore::Write(std::string_view section, std::string_view key,
                            std::string_view value) {
    const QString wantGroup = FromBytes(section);
    const QString wantKey = FromBytes(key);

    // Keep the section's existing spelling so the file does not grow a second section, and
    // drop every other spelling of the key so that no stale value can be read later.
    QString group;
    const QStringList keys = settings_->allKeys();
    for (const QString& fullKey : keys) {
        QString g, name;
        if (!SplitKey(fullKey, g, name) || !Same(g, wantGroup)) continue;
        if (group.isEmpty() || g == wantGroup) group = g;
        if (Same(name, wantKey)) settings_->remove(fullKey);
    }
    if (group.isEmpty()) group = wantGroup;

    settings_->setValue(group + u'/' + wantKey, FromBytes(value));
    settings_->sync();
    // A FormatError only says that part of the old file could not be parsed; the new file
    // was still written. An AccessError means it was not.
    if (settings_->status() == QSettings::AccessError) {
        throw std::runtime_error("Cannot write the settings file " +
                                 settings_->fileName().toStdString());
    }
}

}  // namespace venquil
