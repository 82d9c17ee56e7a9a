// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The boundary between the desktop program and its charts module (libvenquil_charts.so, Qt
// Charts). The module is loaded when the Year at a Glance window first opens, so a program
// that never shows the year's charts never maps Qt Charts. What crosses the boundary is Qt
// types and this interface only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace venquil {

// The year's twelve months, April first, as the chart draws them.
struct YearChartData {
    QStringList months;     // "Apr", "May", ...
    QStringList captions;   // "April 10", ...
    QList<bool> hasData;    // false: a gap, drawn as none
    QList<double> ukHours;  // stacked bars
    QList<double> nonUkHours;
    QList<double> runningPercent;   // the proportion so far; negative where there is none
    QString accessibleDescription;  // the chart in words, for a screen reader
};

// A chart of the year: a widget with stacked UK and Non-UK bars per month and the proportion
// as a line on a second axis. It is deleted with its parent (its code stays loaded).
class YearChart {
public:
    virtual ~YearChart() = default;
    virtual QWidget* Widget() = 0;
    virtual void Show(const YearChartData& data) = 0;
    // Called with the month's list index (0 = April) when a month's bar is clicked.
    virtual void OnMonthClicked(std::function<void(int)> handler) = 0;
};

using MakeYearChartFunction = YearChart* (*)(QWidget* parent);
inline constexpr const char* kMakeYearChartSymbol = "VenquilMakeYearChart";

}  // namespace venquil
