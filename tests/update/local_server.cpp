// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "local_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace venquil::test {

namespace {

// Loops over partial sends. MSG_NOSIGNAL turns a peer that already closed into a failed send
// rather than a SIGPIPE that would end the test process.
bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Matches the name only at the start of a line after a CRLF, case-sensitively, with the colon
// right after it. "User-Agent: Venquil\r\n" gives "Venquil", and an absent header gives an empty
// string.
std::string Header(const std::string& head, std::string_view name) {
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (head.compare(at, name.size(), name) == 0 &&
            head.compare(at + name.size(), 1, ":") == 0) {
            size_t start = at + name.size() + 1;
            while (start < head.size() && head[start] == ' ') ++start;
            return head.substr(start, head.find("\r\n", start) - start);
        }
    }
    return {};
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

// Port 0 lets the kernel pick a free loopback port, which getsockname then reads back.
LocalServer::LocalServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wakePipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("the test server cannot listen");
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { Serve(); });
}

// Order matters here. stopping_ and the notify end connections held in a stall, and the pipe byte
// wakes the acceptor's poll. The acceptor is joined first because only that thread appends to
// connections_.
LocalServer::~LocalServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    (void)!::write(wakePipe_[1], "x", 1);
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

std::string LocalServer::Base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void LocalServer::Set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

std::vector<LocalServer::Request> LocalServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LocalServer::WaitForStall(int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return stalled_ > 0; });
}

// A counter rather than a flag: each connection compares against the count it saw on arrival. A
// connection that arrives after this call stalls until the next one.
void LocalServer::ReleaseStalls() {
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    changed_.notify_all();
}

// Once the wake pipe is readable, the loop ends without accepting connections still queued. Each
// accepted connection gets its own thread, which closes the socket after Answer.
void LocalServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        connections_.emplace_back([this, fd] {
            Answer(fd);
            ::close(fd);
        });
    }
}

void LocalServer::Answer(int fd) {
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the headers, up to about 64 KiB. Ten silent seconds or
    // a closed peer drop the connection without any reply.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<size_t>(n));
    }
    // The path is the text between the first two spaces of the request line, query string
    // included, and is matched exactly against routes_.
    const size_t pathStart = head.find(' ') + 1;
    const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);

    // Unknown paths get 404 with the body "not found". The release count is taken under the same
    // lock as the route lookup.
    Route route{"not found", 404, "", std::string::npos};
    unsigned releasesBefore = 0;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back({path, Header(head, "User-Agent")});
        if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
        releasesBefore = releases_;
    }
    // Content-Length always announces the whole body, even when the reply is going to stall.
    std::string reply = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) +
                        "\r\nContent-Length: " + std::to_string(route.body.size()) +
                        "\r\nConnection: close\r\n";
    if (!route.location.empty()) reply += "Location: " + route.location + "\r\n";
    reply += "\r\n";
    // The default stallAfter of npos is never below the body size, so the whole body is sent and
    // the write half is shut to mark its end.
    if (route.stallAfter >= route.body.size()) {
        reply += route.body;
        SendAll(fd, reply.data(), reply.size());
        ::shutdown(fd, SHUT_WR);
        return;
    }
    // Example: a 5000-byte body with stallAfter 2000 sends 2000 bytes and then waits. Once
    // released, the socket closes 3000 bytes short of what was announced.
    reply.append(route.body, 0, route.stallAfter);
    // A failed send returns before stalled_ is counted, so WaitForStall never sees this
    // connection.
    if (!SendAll(fd, reply.data(), reply.size())) return;
    std::unique_lock lock(mutex_);
    ++stalled_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return stopping_ || releases_ != releasesBefore; });
    --stalled_;
}

}  // namespace venquil::test
