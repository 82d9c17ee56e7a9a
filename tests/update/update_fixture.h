// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the update tests share: a key pair made for the test, programs signed with it, and
// a temporary folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sign/signatures.h"
#include "support.h"
#include "util/files.h"

namespace venquil::test {

inline const KeyPair& TestKeys() {
    static const KeyPair keys = GenerateKeyPair();
    return keys;
}

inline std::string SignedBy(const std::string& body, const KeyPair& keys = TestKeys()) {
    return *SignDetached(body, keys.secretKey);
}

// A shell script of at least `size` bytes (comment lines fill it up) that appends `word`
// and its arguments to the file "started" in its own folder.
inline std::string MarkerScript(const std::string& word, size_t size = 0) {
    std::string script =
        "#!/bin/sh\necho " + word + " \"$@\" >> \"$(dirname \"$0\")/started\"\nexit 0\n";
    while (script.size() < size)
        script += "# " + std::string(76, word.empty() ? 'x' : word[0]) + "\n";
    return script;
}

// The first whole line another process writes to `path` (the file appears before the line
// is written), or "" when none comes within `timeoutMs`.
inline std::string WaitForLine(const std::filesystem::path& path, int timeoutMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        if (in && std::getline(in, line) && !in.eof()) return line + "\n";
        if (std::chrono::steady_clock::now() >= until) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace venquil::test
