// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The graphics context Qt WebEngine's browsers share with the windows. Programs usually get it
// by setting Qt::AA_ShareOpenGLContexts before the application starts, which makes Qt load
// the OpenGL driver (tens of megabytes) at every start. A module loaded only when a browser
// is wanted makes it instead, on first use, with Qt WebEngine's own set-up for that case:
// QtWebEngineCore::initialize(), which Qt WebEngine Core exports but declares only in its
// private headers. It does nothing once the context exists.
#pragma once

#include <QtGlobal>

namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace venquil {

inline void MakeBrowserSharedContext() {
    QtWebEngineCore::initialize();
}

}  // namespace venquil
