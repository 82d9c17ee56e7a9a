// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The module of venquil_bare_browser: a QWebEngineView and nothing else.
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <functional>

#include "../../src/capture/shared_context.h"

// C linkage keeps the name plain, so the loader's resolve call can find "BareBrowserOpen" by name.
extern "C" Q_DECL_EXPORT void BareBrowserOpen(const QString& url, bool makeContext,
                                              const std::function<void()>& loaded) {
    // With makeContext, the shared context is made here, inside the timed load, as venquil's
    // module does.
    if (makeContext) venquil::MakeBrowserSharedContext();
    // A profile made without a storage name is off-the-record in Qt WebEngine.
    auto* profile = new QWebEngineProfile();
    auto* page = new QWebEnginePage(profile);
    auto* view = new QWebEngineView();
    view->setPage(page);
    view->resize(1000, 700);
    // A single-shot connection, so loaded runs only for the first finished load.
    QObject::connect(
        page, &QWebEnginePage::loadFinished, view, [loaded] { loaded(); },
        Qt::SingleShotConnection);
    view->show();
    page->load(QUrl(url));
}
