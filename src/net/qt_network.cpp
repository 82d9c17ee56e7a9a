// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/qt_network.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

namespace venquil {

namespace {

// Far more than any program or descriptor the update location holds: a server that sends
// without end is cut off instead of filling the memory.
constexpr qint64 kMaxBody = 512LL * 1024 * 1024;
// The most redirects one fetch follows; Qt ends the fetch with an error beyond this.
constexpr int kMaxRedirects = 5;

bool Allowed(const QUrl& url) {
    // The fully encoded form is the text that will actually be requested, so that is what gets
    // checked.
    return url.isValid() && IsDownloadAddress(url.toString(QUrl::FullyEncoded).toStdString());
}

}  // namespace

QtNetwork::QtNetwork(int transferTimeoutMs) : timeoutMs_(transferTimeoutMs) {
    // This setting is process-wide: it applies to all later Qt network access, not only to this
    // object.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

FetchResult QtNetwork::Fetch(const QString& address) {
    FetchResult result;
    const QUrl url(address, QUrl::StrictMode);
    // The address must pass both as typed and after strict parsing. A string that does not parse
    // as a valid URL fails the second check.
    if (!IsDownloadAddress(address.toStdString()) || !Allowed(url)) {
        result.error = "the address " + address + " is not an https address";
        return result;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Venquil"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Under this policy each redirect waits for redirectAllowed, which the handler below emits
    // only for an allowed target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(timeoutMs_);

    QNetworkReply* reply = manager.get(request);
    QString refused;
    // These handlers capture locals by reference. They run only inside the event loop below,
    // before this call returns.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& target) {
        if (Allowed(target)) {
            emit reply->redirectAllowed();
        } else {
            refused =
                "the server sent it on to " + target.toString() + ", which is not an https address";
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        // The body is gathered as it arrives, so the cap can stop a transfer before all of it is
        // held in memory.
        result.body += reply->readAll();
        if (result.body.size() > kMaxBody) {
            refused = "the download is larger than any Venquil program";
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waits until the reply finishes, unless it already has. User input stays queued meanwhile, so
    // the user cannot act on the windows during the fetch.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Picks up any bytes that came after the last readyRead.
    result.body += reply->readAll();

    // The refusal is checked first: aborting leaves the reply with OperationCanceledError, which
    // would otherwise be reported as a timeout.
    if (!refused.isEmpty()) {
        result.error = refused;
    } else if (reply->error() == QNetworkReply::OperationCanceledError ||
               reply->error() == QNetworkReply::TimeoutError) {
        // A transfer timeout ends the reply with one of the two codes above. The text gives
        // seconds: 30000 ms reads "30", and 1500 ms reads "1.5".
        result.error =
            address + " sent nothing for " + QString::number(timeoutMs_ / 1000.0) + " seconds";
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = address + ": " + reply->errorString();
    } else {
        result.ok = true;
    }
    // A failed fetch returns no partial body.
    if (!result.ok) result.body.clear();
    // The reply is deleted here, before the manager on the stack goes.
    delete reply;
    return result;
}

std::string QtNetwork::FetchUrl(const std::string& address) {
    const FetchResult r = Fetch(QString::fromStdString(address));
    // The byte count is passed explicitly, so zero bytes in the body are kept.
    return r.ok ? std::string(r.body.constData(), static_cast<size_t>(r.body.size()))
                : std::string();
}

bool CanReachHost(const QUrl& address, int timeoutMs) {
    if (!address.isValid() || address.host().isEmpty()) return false;
    // A port written in the address wins; otherwise 443 for https and 80 for anything else.
    const int port = address.port(address.scheme() == QLatin1String("https") ? 443 : 80);
    QTcpSocket socket;
    socket.connectToHost(address.host(), static_cast<quint16>(port));
    // Blocks the calling thread for up to timeoutMs. The socket is aborted straight after, because
    // only the connection matters.
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

}  // namespace venquil
