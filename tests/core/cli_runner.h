// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs venquil-cli as a user would and captures its exit code, stdout and stderr bytes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace venquil::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `scratch` receives the captured streams.
inline CliRun RunCli(const std::filesystem::path& home, const std::vector<std::string>& args,
                     const std::filesystem::path& scratch) {
    std::vector<std::string> argv = {VENQUIL_CLI, "--home", home.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const std::filesystem::path outPath = scratch / "stdout";
    const std::filesystem::path errPath = scratch / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    CliRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << VENQUIL_CLI;
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

// A fresh copy of the fixture program folder for every test, so that no run can lean on (or
// damage) what an earlier one left; the captured streams go beside it.
class CliFixture : public ::testing::Test {
protected:
    static std::filesystem::path Fixtures() {
        return std::filesystem::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "cli";
    }
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "venquil-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        home_ = dir_ / "home";
        std::filesystem::copy(Fixtures() / "home", home_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    CliRun Run(const std::vector<std::string>& args) { return RunCli(home_, args, dir_); }

    std::filesystem::path dir_;
    std::filesystem::path home_;
};

}  // namespace venquil::test
