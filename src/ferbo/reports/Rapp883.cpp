/*
 * Draws form 883 from the "A883" families of a sending. PrintPass gathers the movement rows (B1)
 * and calf rows (C1) of one header into members, and printGroup then prints the header block
 * followed by a table for each kind that has rows. The header and row members hold one group at a
 * time and are cleared at every line beginning with "A". Headings and data rows use the same box
 * widths, so a width changed in one place must be changed in the others too.
 */
#include "Rapp883.h"

namespace Ferbo {

namespace {
// After the texts: subtitle not bold, portrait, 0.2 inches before each header block, and a new
// page when fewer than 4 lines are left after a data row.
const TPaperFormSpec Spec883{QStringLiteral("883"), QStringLiteral("Indata CDB, ej kontroll"),
                             QStringLiteral("via husdjursorganisationen"), false, QPageLayout::Portrait, 0.2, 4};
} // namespace

TForm883::TForm883(QStringList sendingText) : TPaperForm(Spec883, std::move(sendingText)) {}

// Rows are gathered before anything is printed, so movements come before calves even when the text
// mixes them. A group is printed when the next "A" line arrives, or after the loop for the last
// one.
void TForm883::PrintPass()
{
    bool open = false;
    for (const QString &line : SendingText) {
        if (line.startsWith(u'A')) {
            // A header without rows is left out unless it is the last of the text.
            if (open && (!m_movements.isEmpty() || !m_calves.isEmpty()))
                printGroup();
            // Cleared for every "A" line, not just "A883", so that the rows of another family are
            // passed over until the next "A883".
            open = false;
            m_header.clear();
            m_movements.clear();
            m_calves.clear();
            if (line.startsWith(QLatin1String("A883"))) {
                m_header = line;
                open = true;
            }
        } else if (open && line.startsWith(QLatin1String("B1"))) {
            m_movements << line;
        } else if (open && line.startsWith(QLatin1String("C1"))) {
            m_calves << line;
        }
    }
    // Prints the last group even without rows, which then gives only its header block. When the
    // last family is of another kind, open is false and nothing is printed here.
    if (open)
        printGroup();
}

// The calf table follows the movement table under the same header block. When a row fills the
// page, the header block and the headings of the table in progress are repeated on the new one.
void TForm883::printGroup()
{
    printHeaderBlock();
    if (!m_movements.isEmpty()) {
        printMovementHeadings();
        for (const QString &row : std::as_const(m_movements)) {
            printMovement(row);
            if (BreakPageWhenFull()) {
                printHeaderBlock();
                printMovementHeadings();
            }
        }
    }
    if (!m_calves.isEmpty()) {
        printCalfHeadings();
        for (const QString &row : std::as_const(m_calves)) {
            printCalf(row);
            if (BreakPageWhenFull()) {
                printHeaderBlock();
                printCalfHeadings();
            }
        }
    }
}

// Every row of boxes adds up to 5.55 inches, which keeps the vertical rules in line. A box may be
// split in the row below: 1.35 for "Upprättat" becomes 0.85 for the date and 0.5 for "Tjm nr", and
// the last 1.3 becomes 0.75 and 0.55 in the value row.
void TForm883::printHeaderBlock()
{
    ReportCanvas &c = Canvas();
    StartHeaderBlock();
    SetBold(true);
    PrintBoxes({{0.5, {}, Top},
                {1.1, QStringLiteral("Rapporterande"), Top},
                {1.35, QStringLiteral("Upprättat"), Top},
                {1.3, QStringLiteral("Ankom stansning"), Top},
                {1.3, QStringLiteral("Person-/"), Top}});
    PrintBoxes({{0.5, {}},
                {1.1, QStringLiteral("besättning"), Bottom},
                {0.85, QStringLiteral("År Mån Dag"), TopBottom},
                {0.5, QStringLiteral("Tjm nr"), TopBottom},
                {1.3, QStringLiteral("År  Mån  Dag"), TopBottom},
                {1.3, QStringLiteral("organisationsnr"), Bottom}});
    // The value row is drawn in two passes: empty boxes with top rules, a step back up, then boxes
    // with bottom rules and the values. Together they look like one box taller than a line.
    const TBoxes upper{{0.5, {}}, {1.1, {}, Top}, {0.85, {}, Top}, {0.5, {}, Top},
                       {1.3, {}, Top}, {0.75, {}, Top}, {0.55, {}, Top}};
    PrintBoxes(upper);
    c.lineFeed(-0.1);
    // "SE" in bold, the values after it in the plain body font.
    const TBoxes lower{{0.5, QStringLiteral("SE"), Bottom},
                       {1.1, Chars(m_header, 5, 10), Bottom},
                       {0.85, Chars(m_header, 11, 16), Bottom},
                       {0.5, Chars(m_header, 17, 20), Bottom},
                       {1.3, {}, Bottom},
                       {0.75, Chars(m_header, 45, 50), Bottom},
                       {0.55, Chars(m_header, 51, 54), Bottom}};
    // PrintBoxes prints a row in one font, so the tab stops are set here and the line is printed
    // in two parts. BoxLine puts a tab before each text, which makes the second part go on in the
    // second box.
    DefineBoxes(lower);
    c.print(BoxLine(lower.mid(0, 1)));
    SetBold(false);
    c.print(BoxLine(lower.mid(1)));
    c.newLine();
    // The first line feed ends the value row, the second leaves a blank line under it.
    c.newLine();
}

// The column headings are read downwards over four rows, as in "För-", "flytt-", "nings-", "kod".
// Only the last row has bottom rules throughout, which closes the columns. Each row is 5.45 inches
// wide: "Djurets identitet" at 2.3 covers the columns of 0.6, 0.9, 0.6 and 0.2 below it.
void TForm883::printMovementHeadings()
{
    Canvas().newLine();
    SetBold(true);
    PrintBoxes({{5.45, QStringLiteral("Förflyttning av djur i CDB"), TopBottom}});
    PrintBoxes({{0.4, QStringLiteral("IN=1"), Top},
                {2.3, QStringLiteral("Djurets identitet"), TopBottom},
                {0.3, {}},
                {0.9, QStringLiteral("Förflyttnings-")},
                {1.1, QStringLiteral("Inkommen från")},
                {0.45, QStringLiteral("För-")}});
    PrintBoxes({{0.4, QStringLiteral("och")},
                {0.6, QStringLiteral("SE")},
                {0.9, QStringLiteral("SE-nummer")},
                {0.6, {}},
                {0.2, QStringLiteral("kn")},
                {0.3, QStringLiteral("K")},
                {0.9, QStringLiteral("datum")},
                {1.1, QStringLiteral("alt.")},
                {0.45, QStringLiteral("flytt-")}});
    PrintBoxes({{0.4, QStringLiteral("UT=2")},
                {0.6, QStringLiteral("alt.")},
                {0.9, QStringLiteral("alt.")},
                {0.6, {}},
                {0.2, QStringLiteral("tr")},
                {0.3, QStringLiteral("ö")},
                {0.9, {}},
                {1.1, QStringLiteral("utgående till")},
                {0.45, QStringLiteral("nings-")}});
    // The date and place columns are split only here: 0.9 into three boxes of 0.3, and 1.1 into
    // 0.3 and 0.8. These twelve widths are the ones printMovement uses.
    PrintBoxes({{0.4, {}, Bottom},
                {0.6, QStringLiteral("förening"), Bottom},
                {0.9, QStringLiteral("bes.nummer"), Bottom},
                {0.6, QStringLiteral("Öronnr"), Bottom},
                {0.2, QStringLiteral("l"), Bottom},
                {0.3, QStringLiteral("n"), Bottom},
                {0.3, QStringLiteral("År"), TopBottom},
                {0.3, QStringLiteral("Mån"), TopBottom},
                {0.3, QStringLiteral("Dag"), TopBottom},
                {0.3, QStringLiteral("SE"), TopBottom},
                {0.8, QStringLiteral("SE-nummer"), TopBottom},
                {0.45, QStringLiteral("kod"), Bottom}});
}

// Built like the movement headings, but 6.5 inches wide. Both identity headings, the animal's and
// the mother's, are 1.95 wide and cover columns of 0.4, 0.85, 0.5 and 0.2.
void TForm883::printCalfHeadings()
{
    Canvas().newLine();
    SetBold(true);
    PrintBoxes({{6.5, QStringLiteral("Inrapportering av kalv samt importdjur"), TopBottom}});
    PrintBoxes({{0.4, QStringLiteral("Kalv"), Top},
                {1.95, QStringLiteral("Djurets identitet"), TopBottom},
                {0.2, {}},
                {0.2, {}},
                {0.9, QStringLiteral("Födelse-")},
                {0.9, QStringLiteral("Ingångs-")},
                {1.95, QStringLiteral("Moders identitet"), TopBottom}});
    PrintBoxes({{0.4, QStringLiteral("eller")},
                {0.4, QStringLiteral("SE")},
                {0.85, QStringLiteral("SE-nummer")},
                {0.5, {}},
                {0.2, QStringLiteral("kn")},
                {0.2, QStringLiteral("K")},
                {0.2, QStringLiteral("R")},
                {0.9, QStringLiteral("datum")},
                {0.9, QStringLiteral("datum")},
                {0.4, QStringLiteral("SE")},
                {0.85, QStringLiteral("SE-nummer")},
                {0.5, {}},
                {0.2, QStringLiteral("kn")}});
    PrintBoxes({{0.4, QStringLiteral("äldre")},
                {0.4, QStringLiteral("alt.")},
                {0.85, QStringLiteral("alt.")},
                {0.5, {}},
                {0.2, QStringLiteral("tr")},
                {0.2, QStringLiteral("ö")},
                {0.2, QStringLiteral("a")},
                {0.9, {}},
                {0.9, {}},
                {0.4, QStringLiteral("alt.")},
                {0.85, QStringLiteral("alt.")},
                {0.5, {}},
                {0.2, QStringLiteral("tr")}});
    // The two dates are split into year, month and day only in this row, which gives the seventeen
    // widths that printCalf uses.
    PrintBoxes({{0.4, QStringLiteral("djur"), Bottom},
                {0.4, QStringLiteral("fören"), Bottom},
                {0.85, QStringLiteral("bes.nummer"), Bottom},
                {0.5, QStringLiteral("Öronnr"), Bottom},
                {0.2, QStringLiteral("l"), Bottom},
                {0.2, QStringLiteral("n"), Bottom},
                {0.2, QStringLiteral("s"), Bottom},
                {0.3, QStringLiteral("År"), TopBottom},
                {0.3, QStringLiteral("Mån"), TopBottom},
                {0.3, QStringLiteral("Dag"), TopBottom},
                {0.3, QStringLiteral("År"), TopBottom},
                {0.3, QStringLiteral("Mån"), TopBottom},
                {0.3, QStringLiteral("Dag"), TopBottom},
                {0.4, QStringLiteral("fören"), Bottom},
                {0.85, QStringLiteral("bes.nummer"), Bottom},
                {0.5, QStringLiteral("Öronnr"), Bottom},
                {0.2, QStringLiteral("l"), Bottom}});
}

void TForm883::printMovement(const QString &line)
{
    // The headings leave bold on, also when they are repeated after a page break, so it is turned
    // off for every row.
    SetBold(false);
    // The boxes follow the columns and not the order of the record: character 40 is printed
    // between 13-16 and 17. Characters 18-23 hold the date, so "960315" fills the three boxes with
    // 96, 03 and 15. "SE" is fixed text and does not come from the record.
    PrintDataRow({{0.4, Chars(line, 4, 4)},
                  {0.6, Chars(line, 5, 6)},
                  {0.9, Chars(line, 7, 12)},
                  {0.6, Chars(line, 13, 16)},
                  {0.2, Chars(line, 40, 40)},
                  {0.3, Chars(line, 17, 17)},
                  {0.3, Chars(line, 18, 19)},
                  {0.3, Chars(line, 20, 21)},
                  {0.3, Chars(line, 22, 23)},
                  {0.3, QStringLiteral("SE")},
                  {0.8, Chars(line, 24, 29)},
                  {0.45, Chars(line, 30, 31)}});
}

void TForm883::printCalf(const QString &line)
{
    SetBold(false);
    // The first box is "1" on every row. Characters 53 and 54 belong to the animal's and the
    // mother's identity and are printed last in each; in a record that ends earlier, those boxes
    // stay empty but keep their rules. Characters 31-32 are not printed.
    PrintDataRow({{0.4, QStringLiteral("1")},
                  {0.4, Chars(line, 4, 5)},
                  {0.85, Chars(line, 6, 11)},
                  {0.5, Chars(line, 12, 15)},
                  {0.2, Chars(line, 53, 53)},
                  {0.2, Chars(line, 16, 16)},
                  {0.2, Chars(line, 17, 18)},
                  {0.3, Chars(line, 19, 20)},
                  {0.3, Chars(line, 21, 22)},
                  {0.3, Chars(line, 23, 24)},
                  {0.3, Chars(line, 25, 26)},
                  {0.3, Chars(line, 27, 28)},
                  {0.3, Chars(line, 29, 30)},
                  {0.4, Chars(line, 33, 34)},
                  {0.85, Chars(line, 35, 40)},
                  {0.5, Chars(line, 41, 44)},
                  {0.2, Chars(line, 54, 54)}});
}

void TForm883::PrintPageFooter()
{
    ReportCanvas &c = Canvas();
    // Going to the last line first puts the dots at the same height on every page, however few
    // rows it has. The labels land on the line below, at 0, 1.7 and 4.2 inches from the left
    // margin.
    c.gotoLastLine();
    c.printLeft(QString(176, u'.'), c.marginLeft());
    c.newLine();
    c.printLeft(QStringLiteral("Datum"), c.marginLeft());
    c.printLeft(QStringLiteral("Underskrift"), c.marginLeft() + 1.7);
    c.printLeft(QStringLiteral("Namnförtydligande"), c.marginLeft() + 4.2);
}

// The maker gets the text as an argument because the window's SendingText is filled in only after
// the window has been constructed.
TRapp883Form::TRapp883Form(TGlobals &globals, QWidget *owner)
    : TPaperFormWindow(QStringLiteral("Rapp883Form"), globals,
                       [](const QStringList &text) { return std::make_unique<TForm883>(text); }, owner)
{
}

} // namespace Ferbo
