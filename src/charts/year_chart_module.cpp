// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libvenquil_charts.so: the Year at a Glance chart (Qt Charts) behind the program's
// YearChart.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

#include "gui/output/year_chart_plugin.h"
#include "print/year_page.h"

namespace venquil {
namespace {

class Chart final : public QChartView, public YearChart {
public:
    explicit Chart(QWidget* parent) : QChartView(parent) {
        setObjectName("YearChart");
        setAccessibleName("Duty time by month");
        setRenderHint(QPainter::Antialiasing);
        setMinimumHeight(260);
        setFocusPolicy(Qt::NoFocus);  // the table beside it is the keyboard's way in
        // The title is what a screen reader names the chart by, as a reader sees it.
        chart()->setTitle("Duty time by month");
        chart()->legend()->setAlignment(Qt::AlignBottom);
        chart()->setMargins(QMargins(4, 4, 4, 4));
        chart()->setBackgroundRoundness(0);
        chart()->setAnimationOptions(QChart::NoAnimation);
    }

    QWidget* Widget() override { return this; }

    void OnMonthClicked(std::function<void(int)> handler) override {
        clicked_ = std::move(handler);
    }

    void Show(const YearChartData& data) override {
        QChart* c = chart();
        c->removeAllSeries();
        for (QAbstractAxis* axis : c->axes()) {
            c->removeAxis(axis);
            delete axis;
        }

        auto* uk = new QBarSet("UK duty time");
        auto* nonUk = new QBarSet("Non-UK duty time");
        uk->setColor(UkTimeColour());
        uk->setBorderColor(UkTimeColour());
        nonUk->setColor(NonUkTimeColour());
        nonUk->setBorderColor(NonUkTimeColour());
        double most = 0;
        for (int i = 0; i < data.months.size(); ++i) {
            // A month without data has no bar at all: a gap, not a zero.
            *uk << (data.hasData[i] ? data.ukHours[i] : 0);
            *nonUk << (data.hasData[i] ? data.nonUkHours[i] : 0);
            most = std::max(most, data.ukHours[i] + data.nonUkHours[i]);
        }
        auto* bars = new QStackedBarSeries;
        bars->append(uk);
        bars->append(nonUk);
        bars->setBarWidth(0.6);
        connect(bars, &QStackedBarSeries::clicked, this, [this](int index, QBarSet*) {
            if (clicked_) clicked_(index);
        });
        c->addSeries(bars);

        auto* months = new QBarCategoryAxis;
        months->append(data.months);
        c->addAxis(months, Qt::AlignBottom);
        bars->attachAxis(months);

        auto* hours = new QValueAxis;
        hours->setTitleText("Hours");
        hours->setLabelFormat("%d");
        hours->setRange(0, std::max(10.0, std::ceil(most / 10.0) * 10.0));
        hours->applyNiceNumbers();
        c->addAxis(hours, Qt::AlignLeft);
        bars->attachAxis(hours);

        // The proportion so far, on its own axis; a gap month breaks the line.
        auto* percent = new QValueAxis;
        percent->setTitleText("Non-UK Duty Proportion so far");
        percent->setRange(0, 100);
        percent->setLabelFormat("%d%%");
        c->addAxis(percent, Qt::AlignRight);
        // A line on a category axis is placed by the index of its month, through a hidden
        // value axis that spans the same twelve positions.
        auto* positions = new QValueAxis;
        positions->setRange(-0.5, data.months.size() - 0.5);
        positions->setVisible(false);
        c->addAxis(positions, Qt::AlignBottom);
        QLineSeries* line = nullptr;
        auto* points = new QScatterSeries;
        points->setName("Non-UK Duty Proportion so far");
        points->setColor(ProportionColour());
        points->setBorderColor(ProportionColour());
        points->setMarkerSize(7);
        for (int i = 0; i < data.months.size(); ++i) {
            if (!data.hasData[i] || data.runningPercent[i] < 0) {
                line = nullptr;
                continue;
            }
            if (!line) {
                line = new QLineSeries;
                QPen pen(ProportionColour());
                pen.setWidthF(2);
                line->setPen(pen);
                c->addSeries(line);
                line->attachAxis(positions);
                line->attachAxis(percent);
            }
            line->append(i, data.runningPercent[i]);
            points->append(i, data.runningPercent[i]);
        }
        c->addSeries(points);
        points->attachAxis(positions);
        points->attachAxis(percent);
        // Only the bars and the points name themselves in the legend.
        for (QAbstractSeries* series : c->series())
            if (qobject_cast<QLineSeries*>(series) && !qobject_cast<QScatterSeries*>(series))
                for (auto* marker : c->legend()->markers(series)) marker->setVisible(false);
        setAccessibleDescription(data.accessibleDescription);
    }

private:
    std::function<void(int)> clicked_;
};

}  // namespace
}  // namespace venquil

extern "C" Q_DECL_EXPORT venquil::YearChart* VenquilMakeYearChart(QWidget* parent) {
    return new venquil::Chart(parent);
}
