// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil-update SIZE URL: replaces the venquil beside this program with the signed download
// at URL, then starts it. Run by venquil at its end when the user accepted an upgrade;
// `venquil-update --version` prints the version.
//
// The replacement is a rename over the old file, so at every instant "venquil" is the old
// program or the new one, whole and executable. The old program is kept as "venquil.old"
// until the next upgrade.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/ini_settings_store.h"
#include "app/program_version.h"
#include "net/qt_network.h"
#include "sign/signatures.h"
#include "update/update_check.h"

namespace fs = std::filesystem;
using namespace venquil;

namespace {

constexpr std::string_view kNewPrefix = ".venquil.new-";

// Exit codes: 1 the download was refused or failed, 2 wrong use, 3 the folder could not be
// changed, 4 installed but not started.
enum Exit { kOk = 0, kRefused = 1, kUsage = 2, kInstallFailed = 3, kNotStarted = 4 };

int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "venquil-update: %s\n", why.c_str());
    return code;
}

std::string Reason() {
    return std::strerror(errno);
}

// Writes `bytes` to a new file, flushed to the disk and executable.
bool WriteExecutable(const fs::path& path, const QByteArray& bytes, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (fd < 0) {
        why = "cannot create " + path.string() + ": " + Reason();
        return false;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = "cannot write " + path.string() + ": " + Reason();
            ::close(fd);
            return false;
        }
        done += n;
    }
    if (::fchmod(fd, 0755) != 0 || ::fsync(fd) != 0) {
        why = "cannot finish " + path.string() + ": " + Reason();
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        why = "cannot finish " + path.string() + ": " + Reason();
        return false;
    }
    return true;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The old program kept as "venquil.old" (the backup of the run before goes): a hard link
// where the file system allows one, else a copy made in full under a temporary name and
// renamed. Made before the program is replaced.
bool KeepOldProgram(const fs::path& program, const fs::path& backup, std::string& why) {
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
        why = "cannot remove the old backup " + backup.string() + ": " + Reason();
        return false;
    }
    if (::link(program.c_str(), backup.c_str()) == 0) return true;
    const fs::path temp =
        backup.parent_path() / (std::string(kNewPrefix) + "old-" + std::to_string(::getpid()));
    ::unlink(temp.c_str());
    QFile source(QString::fromStdString(program.string()));
    if (!source.open(QIODevice::ReadOnly)) {
        why = "cannot read " + program.string();
        return false;
    }
    if (!WriteExecutable(temp, source.readAll(), why)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), backup.c_str()) != 0) {
        why = "cannot keep the old program as " + backup.string() + ": " + Reason();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// What an updater stopped part-way left behind: files of processes that are gone.
void RemoveLeftovers(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kNewPrefix)) continue;
        std::string_view rest = std::string_view(name).substr(kNewPrefix.size());
        if (rest.starts_with("old-")) rest.remove_prefix(4);
        long pid = 0;
        const auto [stop, err] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (err != std::errc() || stop != rest.data() + rest.size()) continue;
        if (pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            fs::remove(it->path(), ec);
    }
}

// The temporary new program, removed however the run ends short of the rename.
struct TempFile {
    fs::path path;
    bool keep = false;
    ~TempFile() {
        if (!keep && !path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (AsksForVersion(argc, argv)) {
        std::puts(VersionText("venquil-update").c_str());
        return kOk;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return Fail(kUsage,
                    "usage: venquil-update SIZE URL\n"
                    "Downloads the signed program at URL (SIZE bytes), replaces the "
                    "venquil beside venquil-update with it and starts it.");

    const std::string sizeText = args[1].toStdString();
    long long size = -1;
    const auto [sizeEnd, sizeErr] =
        std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (sizeErr != std::errc() || sizeEnd != sizeText.data() + sizeText.size() || size <= 0)
        return Fail(kUsage, "the size \"" + sizeText + "\" is not a number of bytes");

    const QString url = args[2];
    if (!IsDownloadAddress(url.toStdString()))
        return Fail(kRefused,
                    "refusing " + url.toStdString() + ": programs are only downloaded over https");

    const fs::path folder = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const fs::path program = folder / kProgramFileName;
    if (!fs::is_regular_file(program))
        return Fail(kInstallFailed, "there is no " + program.string() + " to replace");
    RemoveLeftovers(folder);

    IniSettingsStore settings;
    const SodiumSignatureCheck signatures = UpdateKeyCheck(settings);
    if (!signatures.HasKey())
        return Fail(kRefused, "the setting Options/UpdateKey in " + settings.FilePath().string() +
                                  " is not a public key (base64 of 32 bytes)");

    QtNetwork network;
    const FetchResult body = network.Fetch(url);
    if (!body.ok) return Fail(kRefused, "download failed: " + body.error.toStdString());
    if (body.body.size() != size)
        return Fail(kRefused, "size mismatch: " + url.toStdString() + " is " +
                                  std::to_string(body.body.size()) + " bytes, not the " +
                                  std::to_string(size) + " announced");
    const QString signatureUrl = url + QString::fromLatin1(kSignatureSuffix);
    const FetchResult signature = network.Fetch(signatureUrl);
    if (!signature.ok)
        return Fail(kRefused, "bad signature: the signature " + signatureUrl.toStdString() +
                                  " could not be downloaded (" + signature.error.toStdString() +
                                  ")");
    if (!signatures.Verify(std::string_view(body.body.constData(), body.body.size()),
                           std::string_view(signature.body.constData(), signature.body.size())))
        return Fail(kRefused, "bad signature: " + url.toStdString() +
                                  " is not signed with the maker's key; nothing was installed");

    std::string why;
    TempFile temp{folder / (std::string(kNewPrefix) + std::to_string(::getpid()))};
    ::unlink(temp.path.c_str());
    if (!WriteExecutable(temp.path, body.body, why)) return Fail(kInstallFailed, why);
    if (!KeepOldProgram(program, folder / (std::string(kProgramFileName) + ".old"), why))
        return Fail(kInstallFailed, why);
    if (::rename(temp.path.c_str(), program.c_str()) != 0)
        return Fail(kInstallFailed, "cannot replace " + program.string() + ": " + Reason());
    temp.keep = true;
    SyncFolder(folder);

    if (!QProcess::startDetached(QString::fromStdString(program.string()), {}))
        return Fail(kNotStarted, "the new version is installed as " + program.string() +
                                     " but could not be started");
    return kOk;
}
