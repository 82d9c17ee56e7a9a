// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Scope guards for the View's announcements that come in pairs. The closing half is sent
// however the work between the two ends, an exception included, so a window never waits
// for the end of a grid reset, a busy spell or a proportion pass that stopped half-way.
#pragma once

#include "app/view.h"

namespace venquil {

// GridAboutToBeReset now, GridReset when it goes.
class GridResetScope {
public:
    GridResetScope(View& view, Grid grid) : view_(view), grid_(grid) {
        view_.GridAboutToBeReset(grid_);
    }
    ~GridResetScope() { view_.GridReset(grid_); }
    GridResetScope(const GridResetScope&) = delete;
    GridResetScope& operator=(const GridResetScope&) = delete;

private:
    View& view_;
    Grid grid_;
};

// The busy pointer while it lives.
class BusyScope {
public:
    explicit BusyScope(View& view) : view_(view) { view_.SetBusy(true); }
    ~BusyScope() { view_.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    View& view_;
};

// BeginRecalculation now, EndRecalculation when it goes.
class RecalculationScope {
public:
    explicit RecalculationScope(View& view) : view_(view) { view_.BeginRecalculation(); }
    ~RecalculationScope() { view_.EndRecalculation(); }
    RecalculationScope(const RecalculationScope&) = delete;
    RecalculationScope& operator=(const RecalculationScope&) = delete;

private:
    View& view_;
};

// A flag that is up while it lives.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RaisedFlag() { flag_ = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace venquil
