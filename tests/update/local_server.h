// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A small HTTP/1.1 server on 127.0.0.1 for the update tests: fixed bodies by path, redirects,
// and bodies that stop part-way and hang until released, as a stalled download does.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace venquil::test {

class LocalServer {
public:
    struct Route {
        std::string body;
        int status = 200;
        std::string location;  // for a redirect
        // Sends the headers and this many bytes of the body, then waits for ReleaseStalls.
        size_t stallAfter = std::string::npos;
    };
    struct Request {
        std::string path;
        std::string userAgent;
    };

    LocalServer();
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // "http://127.0.0.1:<port>/"
    std::string Base() const;
    int Port() const { return port_; }

    void Set(const std::string& path, Route route);
    void Set(const std::string& path, std::string body) {
        Set(path, Route{std::move(body), 200, "", std::string::npos});
    }
    std::vector<Request> Requests() const;
    // Waits (at most `timeoutMs`) until a connection has stopped part-way; false otherwise.
    bool WaitForStall(int timeoutMs);
    // Ends the stalled connections by closing them short of the announced length.
    void ReleaseStalls();

private:
    void Serve();
    void Answer(int fd);

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> connections_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Route> routes_;
    std::vector<Request> requests_;
    int stalled_ = 0;
    unsigned releases_ = 0;
    bool stopping_ = false;
};

}  // namespace venquil::test
