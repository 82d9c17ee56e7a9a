#include "settings/qt_settings_store.h"

#include "util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "app/ini_settings_store.h"
#include "util/windows1252.h"

// QSettings (Qt 6.4) writes an INI file on sync() through QSaveFile: the whole file goes to
// a temporary file in the same folder, which is then renamed over the old one, and with the
// default isAtomicSyncRequired() == true it never falls back to writing in place. So the
// settings file needs no extra care here to survive a crash during a write.

namespace venquil {
namespace {

// Values are Windows-1252 bytes in the core and text in the INI file (which Qt 6 keeps as
// UTF-8), converted by the core's codec as venquil-cli's store converts them.
QString FromBytes(std::string_view bytes) {
    const std::u16string text = Windows1252ToUtf16(bytes);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text) {
    return Utf16ToWindows1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                  static_cast<size_t>(text.size())));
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

std::string Reason(int err) {
    return std::generic_category().message(err);
}

// Lines other than blank ones, ";" comments and "[Section]" headers: a file that has some
// of these yet gives no key inside a section is no settings file of ours (a JSON or XML
// document, say).
bool HasValueLines(const QByteArray& bytes) {
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(';') && !t.startsWith('[')) return true;
    }
    return false;
}

bool HasSectionKeys(const QSettings& settings) {
    QString group, key;
    const QStringList keys = settings.allKeys();
    for (const QString& fullKey : keys)
        if (SplitKey(fullKey, group, key)) return true;
    return false;
}

std::filesystem::path DefaultFile() {
    const QString fromEnvironment = qEnvironmentVariable("VENQUIL_SETTINGS");
    // Where QSettings keeps the user's INI file for organisation and program "Venquil".
    const QString file =
        !fromEnvironment.isEmpty()
            ? fromEnvironment
            : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/Venquil/Venquil.ini");
    const QByteArray name = QFile::encodeName(file);
    return std::filesystem::path(std::string(name.constData(), static_cast<size_t>(name.size())));
}

}  // namespace

QtSettingsStore::QtSettingsStore(std::optional<std::filesystem::path> file)
    : path_(file ? std::move(*file) : DefaultFile()) {
    Inspect();
}

QtSettingsStore::~QtSettingsStore() = default;

void QtSettingsStore::Inspect() {
    // QSettings reads the file as it is made, and opening a FIFO for reading would wait for
    // a writer forever: look at the file first.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        const int err = errno;
        if (err != ENOENT && err != ENOTDIR) {
            // Cannot even be looked at (a folder on the way that may not be searched, say);
            // QSettings fails as quickly, so it can still be made for the writes to fail.
            problem_ = "could not be read (" + Reason(err) + ")";
            ignoreFile_ = true;
        }
        settings_ = std::make_unique<QSettings>(FromPath(path_), QSettings::IniFormat);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        problem_ = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        ignoreFile_ = true;
        return;
    }
    if (st.st_size > kMaxSettingsBytes) {
        // QSettings would parse all of it at every start.
        problem_ = std::string(kSettingsTooLarge);
        ignoreFile_ = true;
        oversized_ = true;
        return;
    }

    settings_ = std::make_unique<QSettings>(FromPath(path_), QSettings::IniFormat);
    switch (settings_->status()) {
        case QSettings::AccessError: {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            const int err = fd < 0 ? errno : EACCES;
            if (fd >= 0) ::close(fd);
            problem_ = "could not be read (" + Reason(err) + ")";
            break;
        }
        case QSettings::FormatError:
            problem_ = "is damaged: it is not in the settings file's format";
            break;
        case QSettings::NoError: {
            // A text file has no NUL bytes; a crash can leave blocks of them in a file.
            QFile raw(FromPath(path_));
            const QByteArray bytes = raw.open(QIODevice::ReadOnly) ? raw.readAll() : QByteArray();
            if (bytes.contains('\0'))
                problem_ = "is damaged: it is not in the settings file's format";
            else if (!HasSectionKeys(*settings_) && HasValueLines(bytes))
                problem_ = "is damaged: it holds no settings Venquil can read";
            break;
        }
    }
    ignoreFile_ = problem_.has_value();
}

std::optional<std::string> QtSettingsStore::LoadProblem() const {
    if (!problem_) return std::nullopt;
    std::string text = "The settings file " + path_.string() + " " + *problem_ +
                       "; Venquil uses its default settings instead.";
    if (keptCopy_) text += " The file as it was is kept as " + keptCopy_->string() + ".";
    return text;
}

std::optional<std::string> QtSettingsStore::Read(std::string_view section,
                                                 std::string_view key) const {
    if (ignoreFile_ || !settings_) return std::nullopt;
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
    if (!settings_ && oversized_) {
        // Kept as it was, then replaced by an empty file that QSettings can open at once.
        if (!keptCopy_) keptCopy_ = KeepDamagedSettingsCopy(path_);
        WriteFileAtomic(path_, "");
        settings_ = std::make_unique<QSettings>(FromPath(path_), QSettings::IniFormat);
        oversized_ = false;
    }
    if (!settings_) {
        throw std::runtime_error("The settings file " + path_.string() + " " + *problem_ +
                                 "; the setting is not stored.");
    }
    // A file that could not be read or parsed is kept beside it before it is replaced; the
    // new file holds only what is written from now on.
    const bool replacing = ignoreFile_;
    if (replacing) {
        if (!keptCopy_) keptCopy_ = KeepDamagedSettingsCopy(path_);
        settings_->clear();
    }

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

    const QString fullKey = group + u'/' + wantKey;
    settings_->setValue(fullKey, FromBytes(value));
    settings_->sync();
    const auto cannotWrite = [&] {
        return std::runtime_error("Cannot write the settings file " + path_.string());
    };
    if (!replacing) {
        if (settings_->status() == QSettings::AccessError) throw cannotWrite();
        return;
    }
    // QSettings keeps the first error it met, so after the FormatError of the old file a
    // failed write would go unseen: read the file again to see that it was replaced.
    auto fresh = std::make_unique<QSettings>(FromPath(path_), QSettings::IniFormat);
    if (fresh->status() != QSettings::NoError || !fresh->contains(fullKey)) throw cannotWrite();
    settings_ = std::move(fresh);
    ignoreFile_ = false;
}

}  // namespace venquil
