// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Faults the fuzz targets found, each with the smallest case that shows it. The inputs that
// found them are kept in fuzz/regressions/ and run again by scripts/fuzz.
#include <gtest/gtest.h>

#include "output/schedule_page.h"

namespace venquil {
namespace {

class SizeKeepingSurface : public DrawingSurface {
public:
    double Width() const override { return 11.19; }
    double Height() const override { return 7.77; }
    double FontSize() const override { return size; }
    void SetFontSize(double points) override { size = points; }
    void SetBold(bool b) override { bold = b; }
    double TextWidth(std::string_view text) override { return text.size() * 0.6 * size / 72; }
    double TextHeight(std::string_view) override { return 1.12 * size / 72; }
    void DrawText(double, double, std::string_view) override { ++texts; }
    void DrawLine(double, double, double, double) override {}

    double size = 10;
    bool bold = false;
    int texts = 0;
};

// The title is measured in 16 points before any sheet is drawn; a preview asking for a sheet
// past the month's last drew nothing and left the surface at 16 points.
TEST(FuzzRegressions, SheetPastTheLastLeavesTheFontSizeAsFound) {
    TextGrid schedule(8, 16);
    PrintJob job;
    job.schedule = &schedule;
    job.page = PageValuesOf(job.printer);
    job.text.printHeader = true;
    job.text.monthCaption = "April 10";
    for (int sheet : {0, 1, 5}) {
        SizeKeepingSurface surface;
        job.sheet = sheet;
        EXPECT_EQ(PrintRoutine(surface, 1.0, job), 1);
        EXPECT_EQ(surface.size, 10) << "sheet " << sheet;
        EXPECT_EQ(surface.texts > 0, sheet == 0) << "sheet " << sheet;
    }
}

}  // namespace
}  // namespace venquil
