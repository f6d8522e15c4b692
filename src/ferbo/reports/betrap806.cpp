/*
 * Prints the B lines of the A806 families in a sending text as rows of a boxed landscape form.
 * PrintPass first collects headers and rows and only then prints, since the header block takes its
 * herd data from the first collected header. Each row is cut from fixed character positions, and
 * the header block is repeated whenever a page break occurs.
 */
#include "betrap806.h"

namespace Ferbo {

namespace {
const TPaperFormSpec Spec806{QStringLiteral("806"), QStringLiteral("BETÄCKNINGSRAPPORT"),
                             QStringLiteral("Dravell, Härstamningskontroll och Semin"), false, QPageLayout::Landscape,
                             0.1, 4};
} // namespace

TForm806::TForm806(QStringList sendingText) : TPaperForm(Spec806, std::move(sendingText)) {}

void TForm806::PrintPass()
{
    QStringList rows;
    WalkFamilies(
        SendingText, QStringLiteral("A806"), [this](const QString &header) { m_headers << header; },
        [&rows](const QString &line) {
            if (line.startsWith(u'B'))
                rows << line;
        });
    // Headers without any B line print nothing at all.
    if (rows.isEmpty())
        return;
    printHeaderBlock();
    for (const QString &row : std::as_const(rows)) {
        printRow(row);
        // The break is tested after the row is printed, so the new page gets its headings before
        // the next row.
        if (BreakPageWhenFull())
            printHeaderBlock();
    }
}

// Needs at least one collected header, because first() may not be called on an empty list. Later
// headers are collected but not printed.
void TForm806::printHeaderBlock()
{
    ReportCanvas &c = Canvas();
    StartHeaderBlock();
    // The herd boxes are 1.95 wide together and so end at 9.05, close to the right edge of the 9.1
    // wide table below.
    const double x = c.marginLeft() + 7.1;
    const QString &first = m_headers.first();
    SetBold(true);
    PrintBoxes({{0.6, QStringLiteral("För nr"), TopBottom, ReportAlign::Center, 0},
                {0.8, QStringLiteral("Besättn nr"), TopBottom, ReportAlign::Center, 0},
                {0.55, QStringLiteral("Tjm"), TopBottom, ReportAlign::Center, 0}},
               x);
    PrintBoxPair({{0.6, {}, Top}, {0.8, {}, Top}, {0.55, {}, Top}},
                 {{0.6, Chars(first, 5, 6), Bottom},
                  {0.8, Chars(first, 7, 12), Bottom},
                  {0.55, Chars(first, 13, 16), Bottom}},
                 x);
    c.newLine();
    // Every heading row adds up to 9.1, as does the data row in printRow. The wide boxes cover
    // whole groups: 1.6 is the code and date (4 x 0.4), 3.6 the bull (0.7 + 0.9 + 0.5 + 0.9 + 0.6)
    // and 1.2 the last day (3 x 0.4). A changed width must be changed in all of them.
    PrintBoxes({{0.5, {}, Top},
                {1.6, QStringLiteral("Datum bet/ins"), Top},
                {3.6, QStringLiteral("Använd tjurs stamboks- eller identitetsnr"), Top},
                {1.2, QStringLiteral("Sista dag vid fri"), Top},
                {2.2, {}, Top}});
    PrintBoxes({{0.5, {}},
                {1.6, QStringLiteral("(Första dag vid")},
                {3.6, {}},
                {1.2, QStringLiteral("betäckning")},
                {2.2, {}}});
    PrintBoxes({{0.5, {}}, {1.6, QStringLiteral("fri betäckning)")}, {1.6, {}}, {2.0, {}}, {1.2, {}}, {2.2, {}}});
    PrintBoxes({{0.5, QStringLiteral("Löpnr"), Bottom},
                {0.4, QStringLiteral("Kod"), TopBottom},
                {0.4, QStringLiteral("År"), TopBottom},
                {0.4, QStringLiteral("Mån"), TopBottom},
                {0.4, QStringLiteral("Dag"), TopBottom},
                {0.7, QStringLiteral("Ras"), TopBottom},
                {0.9, QStringLiteral("Stamboksnr"), TopBottom},
                {0.5, QStringLiteral("SE/För"), TopBottom},
                {0.9, QStringLiteral("Besättning"), TopBottom},
                {0.6, QStringLiteral("Öronnr"), TopBottom},
                {0.4, QStringLiteral("År"), TopBottom},
                {0.4, QStringLiteral("Mån"), TopBottom},
                {0.4, QStringLiteral("Dag"), TopBottom},
                {2.2, QStringLiteral("Anteckningar"), Bottom}});
}

void TForm806::printRow(const QString &line)
{
    SetBold(false);
    // The breed is split in two halves; a first half "00" stays empty.
    const QString breed1 = Chars(line, 15, 16);
    // The two breed halves of 0.35 share the 0.7 box of the heading "Ras". Positions 7-8 and 37-38
    // are not printed, and the notes box stays empty.
    PrintDataRow({{0.5, Chars(line, 2, 5)},
                  {0.4, Chars(line, 6, 6)},
                  {0.4, Chars(line, 9, 10)},
                  {0.4, Chars(line, 11, 12)},
                  {0.4, Chars(line, 13, 14)},
                  {0.35, breed1 == QLatin1String("00") ? QString() : breed1},
                  {0.35, Chars(line, 17, 18)},
                  {0.9, Chars(line, 19, 24)},
                  {0.5, Chars(line, 25, 26)},
                  {0.9, Chars(line, 27, 32)},
                  {0.6, Chars(line, 33, 36)},
                  {0.4, Chars(line, 39, 40)},
                  {0.4, Chars(line, 41, 42)},
                  {0.4, Chars(line, 43, 44)},
                  {2.2, {}}});
}

// The window gets a function that builds a new TForm806 from the text it is handed.
TBetr806Form::TBetr806Form(TGlobals &globals, QWidget *owner)
    : TPaperFormWindow(QStringLiteral("Betr806Form"), globals,
                       [](const QStringList &text) { return std::make_unique<TForm806>(text); }, owner)
{
}

} // namespace Ferbo
