// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil-sign: the maker's tool for the signatures that venquil and venquil-update check.
//
//   venquil-sign keygen SECRET_FILE        makes a key pair: the secret key goes into
//                                          SECRET_FILE (mode 0600, never overwritten), the
//                                          public key is printed in base64
//   venquil-sign pubkey SECRET_FILE        prints the public key of a secret key again
//   venquil-sign sign SECRET_FILE FILE     writes FILE.sig, the 64-byte signature of FILE
//   venquil-sign verify PUBLIC_KEY FILE    checks FILE.sig against a base64 public key
//   venquil-sign --version                 prints the version
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/program_version.h"
#include "sign/signatures.h"
#include "util/files.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fputs(
        "usage: venquil-sign keygen SECRET_FILE\n"
        "       venquil-sign pubkey SECRET_FILE\n"
        "       venquil-sign sign SECRET_FILE FILE\n"
        "       venquil-sign verify PUBLIC_KEY_BASE64 FILE\n"
        "       venquil-sign --version\n",
        stderr);
    return 2;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "venquil-sign: %s\n", why.c_str());
    return 1;
}

std::optional<std::string> ReadSecretKey(const fs::path& file, std::string& why) {
    const auto key = ReadWholeFile(file);
    if (!key) {
        why = "cannot read the secret key " + file.string();
        return std::nullopt;
    }
    if (key->size() != kSecretKeySize) {
        why = file.string() + " is not a secret key (it must be " + std::to_string(kSecretKeySize) +
              " bytes)";
        return std::nullopt;
    }
    return key;
}

int KeyGen(const fs::path& file) {
    const KeyPair pair = GenerateKeyPair();
    // O_EXCL: an existing key is never replaced, since every signature made with it would die.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("cannot create " + file.string() + ": " + std::strerror(errno));
    const bool written = ::write(fd, pair.secretKey.data(), pair.secretKey.size()) ==
                             static_cast<ssize_t>(pair.secretKey.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(file.c_str());
        return Fail("cannot write " + file.string());
    }
    std::printf("%s\n", ToBase64(pair.publicKey).c_str());
    return 0;
}

int PubKey(const fs::path& file) {
    std::string why;
    const auto secret = ReadSecretKey(file, why);
    if (!secret) return Fail(why);
    std::printf("%s\n", ToBase64(*PublicKeyOf(*secret)).c_str());
    return 0;
}

int Sign(const fs::path& keyFile, const fs::path& file) {
    std::string why;
    const auto secret = ReadSecretKey(keyFile, why);
    if (!secret) return Fail(why);
    const auto message = ReadWholeFile(file);
    if (!message) return Fail("cannot read " + file.string());
    const fs::path sigFile = file.string() + ".sig";
    try {
        WriteFileAtomic(sigFile, *SignDetached(*message, *secret));
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    std::printf("%s\n", sigFile.c_str());
    return 0;
}

int Verify(const std::string& publicKey, const fs::path& file) {
    const auto key = FromBase64(publicKey);
    if (!key || key->size() != kPublicKeySize)
        return Fail("the public key is not the base64 of 32 bytes");
    const auto message = ReadWholeFile(file);
    if (!message) return Fail("cannot read " + file.string());
    const auto signature = ReadWholeFile(file.string() + ".sig");
    if (!signature) return Fail("cannot read " + file.string() + ".sig");
    if (!SodiumSignatureCheck(*key).Verify(*message, *signature))
        return Fail("BAD signature: " + file.string() + " is not signed with this key");
    std::printf("good signature: %s\n", file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (AsksForVersion(argc, argv)) {
        std::puts(VersionText("venquil-sign").c_str());
        return 0;
    }
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "keygen" && argc == 3) return KeyGen(argv[2]);
        if (command == "pubkey" && argc == 3) return PubKey(argv[2]);
        if (command == "sign" && argc == 4) return Sign(argv[2], argv[3]);
        if (command == "verify" && argc == 4) return Verify(argv[2], argv[3]);
        return Usage();
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
