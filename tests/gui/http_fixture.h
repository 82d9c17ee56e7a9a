// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A small web server on 127.0.0.1 for the capture tests: each path answers with a fixed
// page (optionally after a delay); every request is remembered.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace venquil::test {

class HttpFixture : public QObject {
    Q_OBJECT

public:
    struct Page {
        QByteArray body;
        QByteArray type = "text/html; charset=utf-8";
        int status = 200;
        int delayMs = 0;
    };

    HttpFixture();
    // "http://127.0.0.1:<port>/" + path.
    QString Url(const QString& path = QString()) const;
    void Serve(const QString& path, Page page) { pages_[path] = std::move(page); }
    // Stops listening: the portal is gone, and its address refuses connections.
    void Stop() { server_.close(); }
    // The paths asked for, with their queries, in order.
    QStringList requests;

private:
    void Answer(class QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Page> pages_;
};

}  // namespace venquil::test
