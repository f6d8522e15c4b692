/*
 * Prints the insemination form as one set of pages per technician. PrintPass first gathers the
 * headers and B1 rows of the whole sending, then sorts the technicians and prints each one's rows
 * under a repeated header block. The heading rows and the data rows share one set of box widths,
 * so a change to one must be made in the others.
 */
#include "Semrapp.h"

#include <algorithm>

namespace Ferbo {

namespace {
const TPaperFormSpec Spec422{QStringLiteral("422"), QStringLiteral("SEMINRAPPORT"), QStringLiteral("DJURÄGARE"), true,
                             QPageLayout::Landscape, 0.1, 4};
} // namespace

TForm422::TForm422(QStringList sendingText) : TPaperForm(Spec422, std::move(sendingText)) {}

void TForm422::PrintPass()
{
    // Rows are gathered before anything is drawn, since one technician may stand in several
    // headers. Headers for 0200, 0100 and 0200 give two sheets, 0100 and then 0200, the second
    // with the rows of both its headers in their text order.
    QList<TRow> rows;
    QStringList technicians;
    WalkFamilies(
        SendingText, QStringLiteral("A422"),
        [&](const QString &header) {
            m_headers << header;
            const QString technician = Chars(header, 16, 19);
            if (!technicians.contains(technician))
                technicians << technician;
        },
        [&](const QString &line) {
            // Needs a header before the first row, as m_headers.last() has no entry otherwise.
            if (line.startsWith(QLatin1String("B1")))
                rows.append({line, Chars(m_headers.last(), 16, 19)});
        });
    std::sort(technicians.begin(), technicians.end());
    for (qsizetype i = 0; i < technicians.size(); ++i) {
        const QString &technician = technicians.at(i);
        // The first technician uses the page that is already open.
        if (i > 0)
            Canvas().newPage();
        printHeaderBlock(technician);
        for (const TRow &row : std::as_const(rows)) {
            if (row.Technician != technician)
                continue;
            printRow(row.Line);
            // A break inside a technician's rows repeats the headings for that same technician.
            if (BreakPageWhenFull())
                printHeaderBlock(technician);
        }
    }
}

void TForm422::printHeaderBlock(const QString &technician)
{
    ReportCanvas &c = Canvas();
    StartHeaderBlock();
    const double x = c.marginLeft() + 4.35;
    // Both numbers come from the first header on all sheets; only the technician changes. The list
    // has an entry here, because without headers there are no technicians to print.
    const QString &first = m_headers.first();
    SetBold(true);
    PrintBoxes({{0.5, QStringLiteral("För nr"), TopBottom, ReportAlign::Center, 0},
                {0.8, QStringLiteral("Besättn nr"), TopBottom, ReportAlign::Center, 0},
                {0.5, QStringLiteral("Tjm"), TopBottom, ReportAlign::Center, 0},
                {2.8, QStringLiteral("Djurägare"), TopBottom, ReportAlign::Center, 0}},
               x);
    PrintBoxPair({{0.5, {}, Top}, {0.8, {}, Top}, {0.5, {}, Top}, {2.8, {}, Top}},
                 {{0.5, Chars(first, 6, 7), Bottom},
                  {0.8, Chars(first, 8, 13), Bottom},
                  {0.5, technician, Bottom},
                  {2.8, {}, Bottom}},
                 x);
    c.newLine();
    // The group headings span the columns below: Datum is 1.2 wide over three boxes of 0.4, and
    // Använd tjur 1.8 over 0.5, 0.55 and 0.75. Each row adds up to 9.0.
    PrintBoxes({{1.2, QStringLiteral("Datum"), Top},
                {0.6, {}, Top},
                {0.55, QStringLiteral("Ny-"), Top},
                {1.8, QStringLiteral("Använd tjur"), Top},
                {0.55, QStringLiteral("Brunst"), Top},
                {0.55, QStringLiteral("Upplys."), Top},
                {0.55, QStringLiteral("Dräktig"), Top},
                {3.2, QStringLiteral("Anteckningar/Tjurens namn"), Top}});
    PrintBoxes({{0.4, QStringLiteral("År"), Top},
                {0.4, QStringLiteral("Mån"), Top},
                {0.4, QStringLiteral("Dag"), Top},
                {0.6, QStringLiteral("Löpnr")},
                {0.55, QStringLiteral("uppgift")},
                {0.5, QStringLiteral("Tjc"), Top},
                {0.55, QStringLiteral("Kodnr"), Top},
                {0.75, QStringLiteral("DF-opnr"), Top},
                {0.55, {}},
                {0.55, {}},
                {0.55, {}},
                {3.2, {}}});
    SetBold(false);
}

// The cells follow the twelve boxes of the second heading row in order; the last one, for notes,
// is left blank.
void TForm422::printRow(const QString &line)
{
    SetBold(false);
    const auto cell = [](double width, const QString &text) { return TBox{width, text, 0, ReportAlign::Center, 0}; };
    PrintDataRow({cell(0.4, Chars(line, 4, 5)), cell(0.4, Chars(line, 6, 7)), cell(0.4, Chars(line, 8, 9)),
                  cell(0.6, Chars(line, 10, 13)), cell(0.55, Chars(line, 14, 14)), cell(0.5, Chars(line, 16, 17)),
                  cell(0.55, Chars(line, 18, 21)), cell(0.75, Chars(line, 22, 27)), cell(0.55, Chars(line, 28, 28)),
                  cell(0.55, Chars(line, 29, 30)), cell(0.55, Chars(line, 31, 32)), cell(3.2, {})});
}

void TForm422::PrintPageFooter()
{
    SetBold(false);
    PrintDateAndSignature();
}

TSemRappForm::TSemRappForm(TGlobals &globals, QWidget *owner)
    : TPaperFormWindow(QStringLiteral("SemRappForm"), globals,
                       [](const QStringList &text) { return std::make_unique<TForm422>(text); }, owner)
{
}

} // namespace Ferbo
