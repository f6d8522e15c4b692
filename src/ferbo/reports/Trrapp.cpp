/*
 * Lists the notes of journal entries as blocks, with the entry's data on the first line and the
 * wrapped note in its own column. Columns must run before PrintPass, because it finds the tab that
 * the notes are measured and placed by. PrintPass builds the query from the user's choices, then
 * wraps each note before drawing so that it knows how many lines to keep together and shade.
 */
#include "Trrapp.h"

#include "CodeListRoutines.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Yrrapp.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

// Box i stands for entry i - 1, so the order must follow the boxes.
const char *const TransportCategories[8] = {"FÖD", "UTG", "INK", "T-U", "RET", "IB", "T-I", "RTI"};

namespace {

// Runs parallel to TransportOrders; Choices.Sort picks from both, so a new sorting needs an entry
// in each and wider range checks.
const char *const TransportSortNames[] = {"händelsedatum", "löpnummer", "identitet"};
const char *const TransportOrders[] = {"DAHAND, IDBONR, IDNRHAND", "IDBONR, IDNRHAND",
                                       "IDONR, IDFOR, IDBES, KDKOEN, IDFAAR, IDNRHAND"};

} // namespace

TTransportRappForm::TTransportRappForm(QSqlDatabase herd, TJournalReportChoices choices)
    : TJournalReport(std::move(herd), std::move(choices))
{
}

QString TTransportRappForm::Title() const { return QStringLiteral("Transporter, övriga noteringar"); }

QString TTransportRappForm::SelectionText() const
{
    QString text = JournalSelectionText(Choices, QStringLiteral("Löpnr: "), QStringLiteral("9999"));
    text += text.isEmpty() ? QStringLiteral("Sorterat på ") : QStringLiteral(", sorterat på ");
    if (Choices.Sort >= 0 && Choices.Sort < 3)
        text += QString::fromUtf8(TransportSortNames[Choices.Sort]);
    return text;
}

std::vector<PReport::ReportColumn> TTransportRappForm::Columns()
{
    PReport::ColumnCatalogue catalogue;
    PReport::BuildReportColumns(catalogue, Choices.Group, Choices.Report);
    catalogue.setOrder(PReport::CatalogueOrder::IdColumn);
    std::vector<PReport::ReportColumn> columns = catalogue.rows();
    // Reset on each call, so -1 means that the current layout has no column 4 for the notes.
    m_notesTab = -1;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].idColumn == 4)
            m_notesTab = int(i);
    return columns;
}

void TTransportRappForm::PrintPass()
{
    ReportCanvas &c = Canvas();
    QString where = QStringLiteral("KDID = 0");
    // Values are bound by position, so each must be added in the same order as its question mark:
    // dates, running numbers, categories.
    QVariantList values;
    // The underscore is needed because "and" is a reserved word in C++.
    const QString and_ = QStringLiteral("AND");
    const QVariant low = DateBound(Choices.DateLow, false), high = DateBound(Choices.DateHigh, true);
    if (!low.isNull()) {
        AppendWithSeparator(where, QStringLiteral("DAHAND >= ?"), and_);
        values << low;
    }
    if (!high.isNull()) {
        AppendWithSeparator(where, QStringLiteral("DAHAND <= ?"), and_);
        values << high;
    }
    // Entries without a running number pass whatever the bounds.
    if (!Choices.NumberLow.isEmpty() || !Choices.NumberHigh.isEmpty()) {
        QString range;
        if (!Choices.NumberLow.isEmpty()) {
            AppendWithSeparator(range, QStringLiteral("IDBONR >= ?"), and_);
            values << NumberTextOf(Choices.NumberLow).toLongLong();
        }
        if (!Choices.NumberHigh.isEmpty()) {
            AppendWithSeparator(range, QStringLiteral("IDBONR <= ?"), and_);
            values << NumberTextOf(Choices.NumberHigh).toLongLong();
        }
        // The outer brackets keep the OR inside this condition. Without them an entry lacking a
        // running number would also slip past the dates and categories.
        AppendWithSeparator(where, QStringLiteral("((") + range + QStringLiteral(") OR IDBONR IS NULL)"), and_);
    }
    // Without a ticked category the report lists nothing rather than guess at one.
    QStringList marks;
    for (int i = 1; i <= 8; ++i)
        if (Choices.Boxes[std::size_t(i)]) {
            marks << QStringLiteral("?");
            values << QString::fromUtf8(TransportCategories[i - 1]);
        }
    AppendWithSeparator(where, marks.isEmpty() ? QStringLiteral("0 = 1")
                                               : QStringLiteral("KDKATJ IN (") + marks.join(u',') + u')', and_);
    const QString order = Choices.Sort >= 0 && Choices.Sort < 3 ? QString::fromLatin1(TransportOrders[Choices.Sort])
                                                                 : QStringLiteral("IDNRHAND");
    QSqlQuery rows(Herd);
    rows.setForwardOnly(true);
    if (!rows.prepare(QStringLiteral("SELECT DAHAND, IDFOR, IDBES, IDONR, IDKONTSIFF, IDBONR, IDBESML, IDNRVISA, "
                                     "BETRANSP FROM yr_journal WHERE ")
                      + where + QStringLiteral(" ORDER BY ") + order))
        throw DbError(rows.lastError().text());
    for (const QVariant &value : values)
        rows.addBindValue(value);
    if (!rows.exec())
        throw DbError(rows.lastError().text());

    const QList<ReportTab> &tabs = c.tabs();
    // Without a notes tab there is nothing to measure by, and the report stays empty.
    if (m_notesTab < 0 || m_notesTab >= tabs.size())
        return;
    const ReportTab notes = tabs.at(m_notesTab);
    const double noteLeft = notes.left + notes.margin;
    // The margin is taken off on both sides, so a width of 60 with margin 2 leaves 56 for the
    // text.
    const double noteWidth = notes.width - 2 * notes.margin;
    while (rows.next()) {
        const QString note = rows.value(8).toString();
        if (note.isEmpty())
            continue;
        c.setStrikeOut(rows.value(7).toDouble() == 0);
        QStringList lines = c.wrapText(note, noteWidth);
        // Blank lines at the end would only take up space; those inside the note stay. A note of
        // nothing but blanks ends with no lines and is skipped.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        const int n = int(lines.size());
        if (n == 0)
            continue;
        const QString line = u'\t' + JournalText(rows.value(0)) + u'\t'
                             + JournalIdentity(rows.value(1), rows.value(2), rows.value(3), rows.value(4)) + u'\t'
                             + JournalText(rows.value(5)) + u'\t' + JournalText(rows.value(6));
        c.updateStatus();
        // A note is never split over two pages.
        if (c.linesLeft() < n)
            c.newPage();
        // Set again because a page break may have come between. A null IDNRVISA reads as 0 and is
        // struck out too.
        c.setStrikeOut(rows.value(7).toDouble() == 0);
        // Parity is that of printed lines, not of notes: a note of three lines switches the shade
        // for the next, one of two lines keeps it. The rectangle is drawn first so that the text
        // lies on top.
        if (ShadingOn() && LineCount % 2 == 1) {
            // Text is placed by its baseline, so the shade starts one ascent higher.
            const double top = c.yPos() - c.fontAscent();
            c.shadeRect(tabs.first().left, top, notes.left + notes.width, top + n * c.lineHeight(), 5);
        }
        c.resetTab();
        // Ends without a line feed, so the first line of the note lands beside the entry's data.
        c.print(line);
        for (const QString &text : std::as_const(lines)) {
            c.printLeft(text, noteLeft);
            c.newLine();
        }
        LineCount += n;
    }
    c.setStrikeOut(false);
}

} // namespace Ferbo
