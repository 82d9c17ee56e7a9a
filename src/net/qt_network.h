// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fetching over the network with Qt: the update check's Network, and the test whether a
// connection to a host can be made at all. Only https addresses are fetched (and
// http://127.0.0.1, which the tests serve); redirects are held to the same rule.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <string>

#include "update/update_check.h"

namespace venquil {

struct FetchResult {
    bool ok = false;
    QByteArray body;  // every byte as the server sent it
    QString error;    // why nothing was fetched, in words
};

class QtNetwork : public Network {
public:
    // A fetch ends when no byte has come for `transferTimeoutMs`.
    explicit QtNetwork(int transferTimeoutMs = 30000);

    void SetTransferTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

    // The whole body of `address` under the agent name "Venquil", through the system's
    // proxy, always from the server. Waits in a local event loop, so it is called on a
    // thread with a Qt event dispatcher (any thread of a QCoreApplication).
    FetchResult Fetch(const QString& address);

    // Fetch, with an empty text for any failure.
    std::string FetchUrl(const std::string& address) override;

private:
    int timeoutMs_;
};

// True when a TCP connection to the address's host and port (443 for https, 80 for http
// when none is given) is made within `timeoutMs`.
bool CanReachHost(const QUrl& address, int timeoutMs);

}  // namespace venquil
