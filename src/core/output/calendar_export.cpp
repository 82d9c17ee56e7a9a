// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/calendar_export.h"

#include <cstdio>
#include <map>
#include <optional>

#include "app/dates.h"
#include "schedule/schedule.h"
#include "util/grid_columns.h"
#include "util/text.h"
#include "util/windows1252.h"

namespace venquil {

// Each character is handled alone, so the order of the cases does not matter. CR is dropped and LF
// becomes the two characters \n, so a CR LF line end turns into one \n. For example, "A,B;C" comes
// out as "A\,B\;C".
std::string CalendarText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case ';':
                out += "\\;";
                break;
            case ',':
                out += "\\,";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Widths are counted in bytes of the text as given. A 160-byte ASCII line comes out as 75 bytes,
// then a space and 74 bytes, then a space and the last 11 bytes, each part ended by CR LF.
std::string FoldedLine(std::string_view line) {
    std::string out;
    size_t at = 0;
    size_t room = 75;  // the first line; the next begin with a space and hold 74 more
    while (line.size() - at > room) {
        size_t cut = at + room;
        // Never between the bytes of one UTF-8 character.
        while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        // The fold is the line break followed by one space, which a reader drops when it unfolds
        // the line.
        out.append(line.substr(at, cut - at)).append("\r\n ");
        at = cut;
        room = 74;
    }
    return out.append(line.substr(at)).append("\r\n");
}

namespace {

// Gives the calendar date of a day serial as eight digits, year, month and day, with no
// separators. The same form serves all-day DTSTART and DTEND values.
std::string DateStamp(int serial) {
    const Ymd d = YmdFromSerial(serial);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

std::string DateTime(int serial, int minutes) {
    char text[32];
    // Minutes after midnight become hours and minutes, with zero seconds and Z for UTC: 570 gives
    // "T093000Z".
    std::snprintf(text, sizeof text, "T%02d%02d00Z", minutes / 60, minutes % 60);
    return DateStamp(serial) + text;
}

// The credited time of a schedule row: its cells of both column groups added up.
std::string CreditOf(const TextGrid& schedule, int row) {
    // Columns from kSchedUkReport to the end are summed, except the separator column. A cell that
    // ParseHm cannot read, such as an empty one, adds nothing.
    int minutes = 0;
    for (int c = kSchedUkReport; c < kScheduleCols; ++c) {
        HoursMinutes hm;
        if (c != kSeparatorCol && ParseHm(schedule.At(row, c), hm))
            minutes += hm.hours * 60 + hm.minutes;
    }
    return FormatHm(minutes);
}

// Collects the calendar text line by line. Each line is converted from Windows-1252 to UTF-8
// before folding, so the 75-octet limit applies to the UTF-8 bytes.
class Writer {
public:
    explicit Writer(std::string stamp) : stamp_(std::move(stamp)) {}
    void Line(const std::string& line) { out_ += FoldedLine(Windows1252ToUtf8(line)); }
    // A UID made of what the event is; a second event of the same kind counts on.
    std::string Uid(const std::string& what) {
        // seen_ counts each `what` within one export. The first event gets "what@venquil" and the
        // second "what-2@venquil", so the same duties in the same order always get the same UIDs.
        const int n = ++seen_[what];
        return what + (n > 1 ? "-" + std::to_string(n) : "") + "@venquil";
    }
    // Every event carries the same DTSTAMP, the file's `stamp`, after its UID. Only events are
    // counted, not lines.
    void Event(const std::string& uid, const std::vector<std::string>& fields) {
        Line("BEGIN:VEVENT");
        Line("UID:" + uid);
        Line("DTSTAMP:" + stamp_);
        for (const std::string& f : fields) Line(f);
        Line("END:VEVENT");
        ++events_;
    }
    int Events() const { return events_; }
    std::string& Text() { return out_; }

private:
    std::string stamp_;
    std::string out_;
    std::map<std::string, int> seen_;
    int events_ = 0;
};

}  // namespace

CalendarFile MakeCalendar(const std::vector<CalendarMonth>& months, const std::string& stamp) {
    Writer w(stamp);
    w.Line("BEGIN:VCALENDAR");
    w.Line("VERSION:2.0");
    w.Line("PRODID:-//Venquil//Duty calendar//EN");
    w.Line("CALSCALE:GREGORIAN");
    for (const CalendarMonth& month : months) {
        const TextGrid& x = month.extract;
        // The schedule's duty rows follow the extract's rows in order, layover days between.
        int scheduleRow = 2;
        // Extract row 0 is the heading, so duties start at row 1.
        for (int r = 1; r < x.Rows(); ++r) {
            while (scheduleRow < month.schedule.Rows() && IsLayoverRow(month.schedule, scheduleRow))
                ++scheduleRow;
            // The schedule row advances even when the extract row has no span. This keeps each
            // later duty paired with its own schedule row.
            const int credited = scheduleRow++;
            const std::optional<DutySpan> span = DutySpanOf(x, r);
            if (!span) continue;  // nothing of a duty to put in a calendar
            const std::string& duty = x.Cell(r, kColDuty);
            const std::string& from = x.Cell(r, kColFrom);
            const std::string& to = x.Cell(r, kColTo);
            // The start time goes into both DTSTART and the UID, so two duties with the same
            // flight and stations on different days get different UIDs.
            const std::string start = DateTime(span->day, span->dep);
            w.Event(w.Uid("venquil-" + start + "-" + duty + "-" + from + "-" + to),
                    {"DTSTART:" + start, "DTEND:" + DateTime(span->endDay, span->arr),
                     "SUMMARY:" + CalendarText(duty + " " + from + "-" + to),
                     "LOCATION:" + CalendarText(from),
                     "DESCRIPTION:" + CalendarText(month.name + "; credited " +
                                                   CreditOf(month.schedule, credited) +
                                                   " (Venquil tax schedule)")});
        }
        // Second pass: one all-day event for each layover row whose date can be read.
        for (int r = 2; r < month.schedule.Rows(); ++r) {
            if (!IsLayoverRow(month.schedule, r)) continue;
            const std::optional<int> day = ParseDateText(month.schedule.Cell(r, kSchedDate));
            if (!day) continue;
            const std::string& station = month.schedule.Cell(r, kSchedDestination);
            const std::string date = DateStamp(*day);
            // DTEND is the following day because an all-day end date is exclusive.
            // TRANSP:TRANSPARENT keeps the layover from showing the time as busy.
            w.Event(w.Uid("venquil-layover-" + date + "-" + station),
                    {"DTSTART;VALUE=DATE:" + date, "DTEND;VALUE=DATE:" + DateStamp(*day + 1),
                     "SUMMARY:" + CalendarText("Layover " + station),
                     "LOCATION:" + CalendarText(station), "TRANSP:TRANSPARENT",
                     "DESCRIPTION:" +
                         CalendarText(month.name + "; credited " + CreditOf(month.schedule, r) +
                                      " (Venquil tax schedule)")});
        }
    }
    w.Line("END:VCALENDAR");
    // The text is moved out of the writer, and nothing is written to it after this.
    return {std::move(w.Text()), w.Events()};
}

}  // namespace venquil
