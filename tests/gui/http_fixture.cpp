// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "http_fixture.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace venquil::test {

HttpFixture::HttpFixture() {
    // Port 0 lets the system pick a free port; Url reads it back through serverPort, so tests
    // never need to know a port in advance.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting sockets, so the loop drains them
        // all. Each socket deletes itself once the client disconnects.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString HttpFixture::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
}

void HttpFixture::Answer(QTcpSocket* socket) {
    // A request head can arrive over several readyRead signals, so the bytes so far are kept on
    // the socket itself. Nothing is answered until the blank line ending the headers appears. The
    // "answered" flag stops later reads on the same socket from sending a second reply.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    // For "GET /a?b=1 HTTP/1.1" the second word is "/a?b=1". mid(1) drops the slash, so requests
    // records "a?b=1" and the page lookup uses "a".
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    const QString target = line.size() > 1 ? QString::fromLatin1(line[1]).mid(1) : QString();
    requests << target;
    const QString path = target.section('?', 0, 0);
    const auto it = pages_.constFind(path);
    // A path with no page served gets a 404 page at once, with no delay.
    Page page = it != pages_.constEnd()
                    ? *it
                    : Page{"<html><body>Not found</body></html>", "text/html", 404, 0};
    // The reply may be sent after a delay. The guard lets it notice a socket that was disconnected
    // and deleted in the meantime.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(page.delayMs, this, [guard, page] {
        if (!guard) return;
        // Every status other than 200 is labelled " Not Found". Connection: close and the
        // disconnect end the exchange after this one reply.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(page.status) +
                           (page.status == 200 ? " OK" : " Not Found") +
                           "\r\nContent-Type: " + page.type +
                           "\r\nContent-Length: " + QByteArray::number(page.body.size()) +
                           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page.body;
        guard->write(reply);
        guard->disconnectFromHost();
    });
}

}  // namespace venquil::test
