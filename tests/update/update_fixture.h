// What the update tests share: a key pair made for the test, programs signed with it, and
// a temporary folder.
#pragma once

#include <chrono>
#include <filesystem>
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

// Polls for a file that another process writes; gives up after `timeoutMs`.
inline bool WaitForFile(const std::filesystem::path& path, int timeoutMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(path);
}

}  // namespace venquil::test
