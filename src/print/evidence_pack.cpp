// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/evidence_pack.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "app/calendar.h"
#include "app/program_version.h"
#include "output/method_statement.h"
#include "print/fonts.h"
#include "print/painter_surface.h"
#include "print/schedule_pack.h"
#include "print/summary_document.h"
#include "print/text_codec.h"
#include "print/year_pack.h"
#include "session/session.h"
#include "store/month_files.h"
#include "util/files.h"

namespace venquil {

// Captions of the months that have no schedule, in the order of `months`.
std::vector<std::string> EvidencePack::MonthsWithoutSchedule() const {
    std::vector<std::string> out;
    for (const EvidenceMonthPart& m : months)
        if (!m.schedule) out.push_back(m.caption);
    return out;
}

// One "caption: text" line for each month whose record check reported something.
std::vector<std::string> EvidencePack::UnverifiedMonths() const {
    std::vector<std::string> out;
    for (const EvidenceMonthPart& m : months)
        if (!m.evidence.unverified.empty()) out.push_back(m.caption + ": " + m.evidence.unverified);
    return out;
}

bool EvidencePack::HasAnySchedule() const {
    for (const EvidenceMonthPart& m : months)
        if (m.schedule) return true;
    return false;
}

// UTC to the minute, so the stamp reads the same in any time zone. The formatted text is 20
// characters for a four-digit year, well inside the buffer.
std::string EvidenceTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

// Copies everything the PDF needs out of the session into a plain pack, so painting never reads
// the session. An unreadable roster or extract becomes text in the pack rather than an error.
EvidencePack CollectEvidence(const Session& session, const std::string& madeAt,
                             const MonthEvidenceSource& evidenceOf) {
    const ProgramContext& ctx = session.Context();
    EvidencePack pack;
    pack.firstName = ctx.FirstName;
    pack.lastName = ctx.LastName;
    pack.namecode = ctx.Namecode;
    pack.rank = ctx.Rank;
    pack.taxYearLabel = ctx.TaxYearLabel;
    pack.madeAt = madeAt;
    const AppVersion v = CurrentVersion();
    // Unpadded "major.minor.revision": minor 5 and revision 1036 read "1.5.1036", unlike the
    // padded VersionLine.
    pack.version =
        std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
    pack.printHeader = session.PrintHeader();
    std::array<std::string, 12> uk, nonUk;
    // Totals are read by calendar month 1 to 12 and stored in slots 0 to 11.
    for (int m = 1; m <= 12; ++m) {
        uk[m - 1] = session.TotalsOf(m).uk;
        nonUk[m - 1] = session.TotalsOf(m).nonUk;
    }
    pack.ukTotal = SummaryYearTotal(uk);
    pack.nonUkTotal = SummaryYearTotal(nonUk);
    pack.proportion = session.ProportionPanel();
    pack.summary = SummaryValuesOf(session);

    std::vector<TextGrid> extracts;
    std::vector<CorrectionEntry> logs;  // the year's, for when each station was filed
    // Months are walked in the month list's order and mapped to calendar months, so pack.months
    // follows the list order.
    for (int index = 0; index < 12; ++index) {
        const int month = MonthOfListIndex(index);
        EvidenceMonthPart part;
        part.caption = session.MonthList().at(index);
        // Only months with a schedule add an extract, so only they feed the stations list.
        if (HasSchedule(session, month)) {
            std::vector<Problem> problems;
            part.schedule = session.ScheduleOfMonth(month, nullptr, &problems);
            extracts.push_back(session.ExtractOfMonth(month));
            if (!problems.empty()) {
                pack.problems.push_back("Some of the " + part.caption +
                                        " extract could not be read:");
                for (const Problem& p : problems) pack.problems.push_back(p.text);
            }
        }
        const MonthPaths paths = session.PathsOfMonth(month);
        // Reads the edited roster when the month has one, else the stored roster. The result holds
        // either the roster or a problem.
        const RosterRead roster = ReadRosterFile(
            session.MonthHasNewRoster(month) ? paths.strRosterEditPath : paths.strRosterPath);
        if (roster) {
            part.roster = *roster;
        } else {
            part.rosterProblem = roster.problem().text;
        }
        const std::vector<CorrectionEntry> log = session.CorrectionsOf(month);
        // A given evidenceOf replaces the evidence built from the corrections log and the two file
        // paths.
        part.evidence = evidenceOf
                            ? evidenceOf(month, paths)
                            : EvidenceOfLog(log, {paths.strRosterPath, paths.strExtractPath});
        // The unverified text always comes from the record check, whatever the evidence source
        // set.
        part.evidence.unverified = session.RecordCheckOf(month).Text();
        // Every month's log is kept, so the filing time of each station can be found below.
        logs.insert(logs.end(), log.begin(), log.end());
        pack.months.push_back(std::move(part));
    }
    pack.stations = StationsUsed(extracts, session.Tables());
    NoteStationFilings(logs, pack.stations);
    return pack;
}

namespace {

// Text pages keep this margin inside the printable area; schedule sheets are painted by
// PrintRoutine over the whole printable area.
constexpr double kBodyInset = 0.5;  // inches inside the printable area, on text pages

// Paints the pack onto the writer, sheet by sheet, and notes on which page each part of the
// contents starts.
class PackPainter {
public:
    // Nothing is painted until the first NewSheet begins the painter on the writer.
    PackPainter(QPdfWriter& writer, const EvidencePack& pack, PrintErrorHandler onError)
        : writer_(writer), pack_(pack), onError_(std::move(onError)) {
        dpi_ = writer.resolution();
        // All geometry is in device pixels at the writer's resolution. page_ is the printable area
        // with its origin at the top-left, which is where painter coordinates start.
        const QRectF paint = writer.pageLayout().paintRectPixels(dpi_);
        page_ = QRectF(QPointF(0, 0), paint.size());
        body_ = page_.adjusted(kBodyInset * dpi_, kBodyInset * dpi_, -kBodyInset * dpi_,
                               -kBodyInset * dpi_);
        bodyFont_ = NamedFont("Arial", 10);
        monoFont_ = NamedFont("Courier New", 7.5);
        for (QFont* f : {&bodyFont_, &monoFont_}) f->setHintingPreference(QFont::PreferNoHinting);
    }
    // Ends the painter when an exception stops painting part way, so the writer is not destroyed
    // with an active painter.
    ~PackPainter() {
        if (painter_.isActive()) painter_.end();
    }

    // The contents: a title and the page it starts on.
    std::vector<std::pair<std::string, int>> contents;
    int Pages() const { return pages_; }

    void Paint(const std::vector<std::pair<std::string, int>>& contentsToShow);

private:
    void NewSheet(bool footer = true);
    void Footer();
    // Records the current sheet number, so it is called right after the NewSheet that begins the
    // part.
    void Mark(const std::string& title) { contents.emplace_back(title, pages_); }
    QFont Font(double points, bool bold = false) const {
        QFont f = bodyFont_;
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }
    // A paragraph, wrapped to the body's width less `indent` inches; a new sheet when it
    // does not fit.
    void Text(const QString& text, const QFont& font, double indent = 0, double after = 0.06);
    // A line of fixed-width text, cut into pieces that fit (each further piece indented).
    void MonoLine(const QString& text);
    // Only moves down. A gap that passes the bottom is dealt with by the next LineOut.
    void Gap(double inches) { y_ += inches * dpi_; }
    void Heading(const std::string& text) {
        // The gap above a heading is skipped at the top of a sheet.
        if (y_ > body_.top()) Gap(0.1);
        Text(FromCore(text), Font(14, true), 0, 0.1);
    }
    void LineOut(const QString& line, const QFont& font, double x);

    void Cover();
    void Contents(const std::vector<std::pair<std::string, int>>& entries);
    void Method();
    void Month(const EvidenceMonthPart& month);
    void Stations();
    void Summary();

    QPdfWriter& writer_;
    const EvidencePack& pack_;
    PrintErrorHandler onError_;
    QPainter painter_;
    double dpi_ = 1200;
    QRectF page_, body_;
    QFont bodyFont_, monoFont_;
    int pages_ = 0;
    // The top of the next line, in device pixels.
    double y_ = 0;
    std::string footNote_;  // the month's warning, on each of its sheets
};

void PackPainter::NewSheet(bool footer) {
    // The first sheet begins the painter, which opens the PDF's first page; every later sheet adds
    // a page. Both failures throw.
    if (!painter_.isActive()) {
        if (!painter_.begin(&writer_))
            throw std::runtime_error("The PDF file could not be started.");
    } else if (!writer_.newPage()) {
        throw std::runtime_error("The PDF file could not take a new page.");
    }
    ++pages_;
    y_ = body_.top();
    // Schedule sheets pass false, because the schedule is painted first and its footer after it.
    if (footer) Footer();
}

void PackPainter::Footer() {
    const QFont font = Font(8);
    painter_.setFont(font);
    // The page number counts sheets from the cover. It is right-aligned at the bottom of the
    // printable area, with the baseline raised by the descent so descenders stay on the page.
    const QString text = QStringLiteral("Venquil evidence pack, tax year 20%1 - page %2")
                             .arg(FromCore(pack_.taxYearLabel))
                             .arg(pages_);
    const QFontMetricsF m(font, &writer_);
    painter_.drawText(
        QPointF(page_.right() - m.horizontalAdvance(text), page_.bottom() - m.descent()), text);
    if (!footNote_.empty()) {
        // Every sheet of a month whose files Venquil cannot vouch for says so.
        const QFont bold = Font(8, true);
        painter_.setFont(bold);
        const QFontMetricsF b(bold, &writer_);
        // The note is cut short with an ellipsis so that it ends 0.3 inch before the page-number
        // text.
        const QString note = b.elidedText(FromCore(footNote_), Qt::ElideRight,
                                          page_.width() - m.horizontalAdvance(text) - 0.3 * dpi_);
        painter_.drawText(QPointF(page_.left(), page_.bottom() - b.descent()), note);
    }
}

void PackPainter::LineOut(const QString& line, const QFont& font, double x) {
    const QFontMetricsF m(font, &writer_);
    // Starts a new sheet before a line would cross the body's bottom, and draws the line at the
    // top of that sheet.
    if (y_ + m.height() > body_.bottom()) NewSheet();
    painter_.setFont(font);
    // drawText places the baseline, so the ascent is added to the line's top.
    painter_.drawText(QPointF(x, y_ + m.ascent()), line);
    y_ += m.height();
}

// Greedy wrap: words join the line while it fits. A word wider than the whole width goes on a line
// of its own, uncut. Runs of spaces collapse to one.
void PackPainter::Text(const QString& text, const QFont& font, double indent, double after) {
    const QFontMetricsF m(font, &writer_);
    const double x = body_.left() + indent * dpi_;
    const double width = body_.right() - x;
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && m.horizontalAdvance(longer) > width) {
            LineOut(line, font, x);
            line = word;
        } else {
            line = longer;
        }
    }
    // Runs even for empty text, which still takes one line of height.
    LineOut(line, font, x);
    Gap(after);
}

void PackPainter::MonoLine(const QString& text) {
    const QFontMetricsF m(monoFont_, &writer_);
    QString rest = text;
    // Each tab becomes eight spaces, not a move to the next tab stop.
    rest.replace('\t', QStringLiteral("        "));
    // Characters per line come from the width of 'M' in the fixed-width font, with a floor of 20.
    // For example, a 9000-pixel body and a 54-pixel 'M' give 166.
    const int perLine = std::max(20, int(body_.width() / m.horizontalAdvance('M')));
    bool first = true;
    do {
        // Pieces after the first carry an 8-space indent, so they take 8 fewer characters. The
        // do-while outputs one line even for empty text.
        const int room = first ? perLine : perLine - 8;
        LineOut((first ? QString() : QString(8, ' ')) + rest.left(room), monoFont_, body_.left());
        rest = rest.mid(room);
        first = false;
    } while (!rest.isEmpty());
}

void PackPainter::Cover() {
    NewSheet();
    Gap(0.3);
    Text(QStringLiteral("Evidence Pack"), Font(24, true), 0, 0.05);
    Text(QStringLiteral("UK duty time, tax year 20%1").arg(FromCore(pack_.taxYearLabel)), Font(16),
         0, 0.3);
    const auto field = [&](const char* label, const std::string& value) {
        Text(QString::fromLatin1(label) + FromCore(value), Font(11), 0, 0.02);
    };
    field("Name: ", pack_.firstName + " " + pack_.lastName);
    field("Crew code: ", pack_.namecode);
    field("Rank: ", pack_.rank);
    field("Tax year: ", "20" + pack_.taxYearLabel);
    Gap(0.15);
    Text(QStringLiteral("UK duty time: ") + FromCore(pack_.ukTotal), Font(12, true), 0, 0.02);
    Text(QStringLiteral("Non-UK duty time: ") + FromCore(pack_.nonUkTotal), Font(12, true), 0,
         0.02);
    Text(FromCore(pack_.proportion), Font(12, true), 0, 0.15);
    field("Made: ", pack_.madeAt);
    field("Venquil version: ", pack_.version);
    // The section appears only when some month's files are unverified.
    if (const std::vector<std::string> unverified = pack_.UnverifiedMonths(); !unverified.empty()) {
        Gap(0.15);
        Text(QStringLiteral("Files not as Venquil last saved them"), Font(11, true), 0, 0.04);
        Text(QStringLiteral("The figures of these months come from their files as they are now, "
                            "which Venquil cannot vouch for:"),
             Font(10), 0, 0.04);
        for (const std::string& line : unverified) Text(FromCore(line), Font(10, true), 0.2, 0.02);
    }
    Gap(0.15);
    Text(QStringLiteral("Month file digests (SHA-256)"), Font(11, true), 0, 0.04);
    bool any = false;
    // One line per recorded digest: month caption, file and hash. MonoLine wraps long lines.
    for (const EvidenceMonthPart& month : pack_.months)
        for (const FileDigest& d : month.evidence.digests) {
            MonoLine(FromCore(month.caption + "  " + d.file + "  " + d.sha256));
            any = true;
        }
    if (!any) Text(QStringLiteral("No digests recorded for this tax year."), Font(10));
}

// On the first rendering every number here is 0. The numbers are drawn at a fixed place and take
// no height, so the contents take the same sheets in both renderings and later page numbers do not
// move.
void PackPainter::Contents(const std::vector<std::pair<std::string, int>>& entries) {
    NewSheet();
    Text(QStringLiteral("Contents"), Font(16, true), 0, 0.15);
    const QFont font = Font(10);
    const QFontMetricsF m(font, &writer_);
    for (const auto& [title, page] : entries) {
        const QString number = QString::number(page);
        if (y_ + m.height() > body_.bottom()) NewSheet();
        painter_.setFont(font);
        painter_.drawText(QPointF(body_.left(), y_ + m.ascent()), FromCore(title));
        // Each number is right-aligned at 6 inches from the body's left edge.
        painter_.drawText(
            QPointF(body_.left() + 6 * dpi_ - m.horizontalAdvance(number), y_ + m.ascent()),
            number);
        y_ += m.height() * 1.15;
    }
}

void PackPainter::Method() {
    NewSheet();
    Mark("Method statement");
    Text(QStringLiteral("Method statement"), Font(16, true), 0, 0.15);
    for (const MethodSection& section : MethodStatement()) {
        Heading(section.heading);
        for (const std::string& p : section.paragraphs) Text(FromCore(p), bodyFont_, 0, 0.08);
    }
}

void PackPainter::Month(const EvidenceMonthPart& month) {
    const std::string& caption = month.caption;
    // Set before the month's first sheet, so every sheet it starts, including those Text starts on
    // overflow, carries the warning. It is cleared at the end so later parts do not.
    footNote_ = month.evidence.unverified.empty()
                    ? std::string()
                    : caption + ": files not as Venquil last saved them (see the cover)";
    if (month.schedule) {
        NewSheet(false);
        Mark(caption + ": tax schedule");
        // The schedule is painted through a surface over the same painter, sized to the writer's
        // printable area.
        const PrinterMetrics metrics = MetricsOf(writer_);
        PainterSurface surface(painter_, QSizeF(metrics.printableWidth, metrics.printableHeight),
                               &writer_);
        PrintJob job;
        // Points into the pack's optional, which outlives the job.
        job.schedule = &*month.schedule;
        job.printer = metrics;
        job.page = PageValuesOf(metrics);
        job.text.printHeader = pack_.printHeader;
        job.text.monthCaption = caption;
        job.text.firstName = pack_.firstName;
        job.text.lastName = pack_.lastName;
        job.onError = onError_;
        job.sheet = 0;
        // PrintRoutine paints sheet job.sheet and returns how many sheets the schedule needs.
        // Sheet 0 is painted first; each further sheet gets a new page, footer first.
        const int sheets = PrintRoutine(surface, 1.0, job);
        Footer();
        for (int sheet = 1; sheet < sheets; ++sheet) {
            NewSheet();
            job.sheet = sheet;
            PrintRoutine(surface, 1.0, job);
        }
    }
    // Roster and corrections always begin on a sheet of their own, after any schedule sheets.
    NewSheet();
    Mark(caption + ": roster and corrections");
    Text(FromCore(caption), Font(16, true), 0, 0.1);
    if (!month.evidence.unverified.empty())
        Text(FromCore("Not as Venquil last saved it: " + month.evidence.unverified + "."),
             Font(10, true), 0, 0.1);
    if (!month.schedule)
        Text(QStringLiteral("No schedule: this month has no extract data."), Font(10, true), 0,
             0.1);
    Heading("Roster as stored");
    // Three cases: the roster itself, the reason it could not be read, or a note that none is
    // stored.
    if (month.roster) {
        for (const std::string& line : NumberedLines(*month.roster)) MonoLine(FromCore(line));
    } else if (!month.rosterProblem.empty()) {
        Text(FromCore("The stored roster could not be read: " + month.rosterProblem), bodyFont_);
    } else {
        Text(QStringLiteral("No roster is stored for this month."), bodyFont_);
    }
    Heading("Corrections");
    for (const std::string& line : CorrectionTexts(month.evidence.corrections))
        Text(FromCore(line), bodyFont_, 0, 0.02);
    footNote_.clear();
}

void PackPainter::Stations() {
    NewSheet();
    Mark("Stations used");
    Text(QStringLiteral("Stations used in tax year 20%1").arg(FromCore(pack_.taxYearLabel)),
         Font(16, true), 0, 0.15);
    // With no stations only the note is shown; the loop below does nothing.
    if (pack_.stations.empty()) Text(QStringLiteral("No stations."), bodyFont_);
    const QFont font = Font(10);
    const QFontMetricsF m(font, &writer_);
    for (const StationUse& s : pack_.stations) {
        if (y_ + m.height() > body_.bottom()) NewSheet();
        painter_.setFont(font);
        const double base = y_ + m.ascent();
        painter_.drawText(QPointF(body_.left(), base), FromCore(s.code));
        // Columns at 0, 1 and 2.5 inches: code, kind, and filing time when known.
        painter_.drawText(QPointF(body_.left() + 1.0 * dpi_, base), FromCore(s.kind));
        if (!s.filed.empty())
            painter_.drawText(QPointF(body_.left() + 2.5 * dpi_, base),
                              FromCore("filed " + s.filed));
        y_ += m.height() * 1.1;
    }
}

void PackPainter::Summary() {
    NewSheet();
    Mark("Summary");
    const std::unique_ptr<QTextDocument> doc = BuildSummaryDocument(pack_.summary);
    // The summary page's own painter gets the page less 0.3 inch at the bottom, which keeps the
    // footer line clear.
    PaintSummaryPage(*doc, painter_, page_.adjusted(0, 0, 0, -0.3 * dpi_), dpi_);
}

// The marks made here match the entries WriteEvidencePack lists, one for one and in the same
// order, so both contents pages have the same lines.
void PackPainter::Paint(const std::vector<std::pair<std::string, int>>& contentsToShow) {
    Cover();
    Contents(contentsToShow);
    Method();
    for (const EvidenceMonthPart& month : pack_.months) Month(month);
    Stations();
    Summary();
    // Ending the painter completes the PDF in the writer's device.
    painter_.end();
}

// `created` is the time the document is begun, which Qt writes as its CreationDate: PDF/A
// asks for the same values in the metadata stream as in the document's Info entries.
QByteArray XmpOf(const QString& title, const QString& author, const QDateTime& created) {
    // Qt writes the packet as given: it carries the PDF/A identification as well as the
    // document's title and author, which the Info dictionary has no room for here.
    return QStringLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
               "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
               "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
               "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' "
               "xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
               "xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'>"
               "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
               "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
               "<xmp:CreatorTool>Venquil</xmp:CreatorTool>"
               "<xmp:CreateDate>%3</xmp:CreateDate>"
               "<pdf:Producer>Qt " QT_VERSION_STR
               "</pdf:Producer>"
               "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"
               "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
        .arg(title.toHtmlEscaped(), author.toHtmlEscaped(),
             created.toOffsetFromUtc(created.offsetFromUtc()).toString(Qt::ISODate))
        .toUtf8();
}

// One rendering of the pack; `contents` are the page numbers to show on its contents page.
QByteArray Render(const EvidencePack& pack,
                  const std::vector<std::pair<std::string, int>>& contents,
                  const PrintErrorHandler& onError, std::vector<std::pair<std::string, int>>& marks,
                  int& pages) {
    // The PDF is built in memory; the file is written only after both renderings have succeeded.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // PDF/A-1b, matching the part 1, conformance B identification in the XMP packet.
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    // 1200 dots per inch: every inch measure in PackPainter is multiplied by this.
    writer.setResolution(1200);
    // Trimmed, so a pack with no name gives an empty author and no " - " suffix in the title.
    const QString author = FromCore(pack.firstName + " " + pack.lastName).trimmed();
    QString title = QStringLiteral("Evidence pack, tax year 20%1").arg(FromCore(pack.taxYearLabel));
    if (!author.isEmpty()) title += QStringLiteral(" - ") + author;
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Venquil"));
    writer.setDocumentXmpMetadata(XmpOf(title, author, QDateTime::currentDateTime()));
    SetUpPdfPage(writer);
    // Paint ends the painter on success; the destructor ends it when painting throws.
    PackPainter painter(writer, pack, onError);
    painter.Paint(contents);
    marks = painter.contents;
    pages = painter.Pages();
    return bytes;
}

}  // namespace

// Returns the page count of the second rendering, the one written.
int WriteEvidencePack(const EvidencePack& pack, const std::filesystem::path& path,
                      PrintErrorHandler onError) {
    // The contents page shows the page numbers of what follows it: a first rendering with
    // the same entries finds them (the numbers take no room of their own), the second shows
    // them.
    std::vector<std::pair<std::string, int>> entries, found;
    // Placeholder page 0 for each part, with titles that match the marks PackPainter makes.
    entries.emplace_back("Method statement", 0);
    for (const EvidenceMonthPart& month : pack.months) {
        if (month.schedule) entries.emplace_back(month.caption + ": tax schedule", 0);
        entries.emplace_back(month.caption + ": roster and corrections", 0);
    }
    entries.emplace_back("Stations used", 0);
    entries.emplace_back("Summary", 0);
    int pages = 0;
    // The first rendering ignores print errors, so each error reaches the caller once, from the
    // second rendering.
    Render(
        pack, entries, [](const std::string&, const std::string&) {}, found, pages);
    std::vector<std::pair<std::string, int>> unused;
    // Shows the page numbers found by the first rendering. Its own marks are not needed, and
    // `pages` takes the final count.
    const QByteArray bytes = Render(pack, found, onError, unused, pages);
    try {
        WriteOutputFile(path, std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception& e) {
        // Rethrown as std::runtime_error with the same text, so callers catch one exception type.
        throw std::runtime_error(e.what());
    }
    return pages;
}

}  // namespace venquil
