/*
 * Turns the lines of the A815 families in a sending text into records and prints them as one paper
 * form. Records815 walks the text, has Record815 cut each line into fields and sorts the result;
 * PrintPass then prints a header block and one row per record, repeating the block after a page
 * break. The block takes its values from the first family header, so the text must be read before
 * anything is drawn. The window class only supplies the function that builds the form from a text.
 */
#include "rapp815.h"

#include "ExtUtils.h"

#include <algorithm>

namespace Ferbo {

namespace {
const TPaperFormSpec Spec815{QStringLiteral("815"), QStringLiteral("RAPPORTERING AV VÄGNING/MÄTNING, NAMN MM"),
                             QStringLiteral("Dravell, Lom, Härstamningskontroll, Semin"), false, QPageLayout::Portrait,
                             0.2, 2};

// A field of the record: the characters without blanks around them.
QString field815(const QString &line, int from, int to) { return TrimSpaces(TPaperForm::Chars(line, from, to)); }
} // namespace

// Positions count from 1 and include both ends, so (6, 6) is a single character. The first
// character decides which fields follow; a line that starts with neither B nor C gives only IDBONR
// and KDKOEN.
T815Record Record815(const QString &line)
{
    T815Record r;
    r.IDBONR = field815(line, 2, 5);
    r.KDKOEN = field815(line, 6, 6);
    if (line.startsWith(u'B')) {
        const QString code = field815(line, 7, 8);
        // A code of "00" is left out of the record, so its column prints empty instead of showing
        // zeros.
        if (code != QLatin1String("00"))
            r.KDDIV = code;
        r.BEDJUR = field815(line, 9, 16);
        const QString horn = field815(line, 57, 57);
        // The horn date is taken only together with a status; a date standing alone on the line is
        // dropped.
        if (!horn.isEmpty()) {
            r.KDHORNST = horn;
            r.DAHORNST = field815(line, 58, 65);
        }
    } else if (line.startsWith(u'C')) {
        r.KDHAND = field815(line, 7, 8);
        r.KDTILLF = field815(line, 9, 11);
        r.DAHAND = field815(line, 12, 19);
        const QString weight = field815(line, 20, 23);
        // Four zeros mean no value: "0452" is kept as text with its leading zero, "0000" leaves
        // the field empty. The measure below follows the same rule.
        if (weight != QLatin1String("0000"))
            r.VIVAGN = weight;
        const QString measure = field815(line, 24, 27);
        if (measure != QLatin1String("0000"))
            r.KDMATT = measure;
    }
    return r;
}

// The headers are appended, not replaced, and the records of all families end up in one list, so
// after the sort a record no longer shows which family it came from.
std::vector<T815Record> Records815(const QStringList &sendingText, QStringList *headers)
{
    std::vector<T815Record> records;
    TPaperForm::WalkFamilies(
        sendingText, QStringLiteral("A815"),
        [headers](const QString &header) {
            if (headers)
                *headers << header;
        },
        [&records](const QString &line) { records.push_back(Record815(line)); });
    // The keys are compared as text, so "10" comes before "9". A "B" line has no KDTILLF and an
    // empty text sorts first, which puts it ahead of the "C" lines with the same number and sex.
    // Records equal in all keys must compare as false, as the sort requires.
    std::stable_sort(records.begin(), records.end(), [](const T815Record &a, const T815Record &b) {
        if (const int c = a.IDBONR.compare(b.IDBONR))
            return c < 0;
        if (const int c = a.KDKOEN.compare(b.KDKOEN))
            return c < 0;
        return a.KDTILLF.compare(b.KDTILLF) < 0;
    });
    return records;
}

TForm815::TForm815(QStringList sendingText) : TPaperForm(Spec815, std::move(sendingText)) {}

void TForm815::PrintPass()
{
    // This call also fills m_headers, which printHeaderBlock reads, so it has to come first.
    // Without records the pass ends before anything is drawn.
    const std::vector<T815Record> records = Records815(SendingText, &m_headers);
    if (records.empty())
        return;
    printHeaderBlock();
    for (const T815Record &record : records) {
        printRow(record);
        if (BreakPageWhenFull())
            printHeaderBlock();
    }
}

// Needs at least one entry in m_headers, since first() may not be called on an empty list. Bold
// stays on when the block is done; printRow turns it off again.
void TForm815::printHeaderBlock()
{
    ReportCanvas &c = Canvas();
    StartHeaderBlock();
    const QString &first = m_headers.first();
    SetBold(true);
    // The offset places this box over the three date columns: they start after 0.5 + 0.75 = 1.25
    // and are 3 x 0.4 = 1.2 wide.
    PrintBoxes({{1.205, QStringLiteral("Rapportdatum"), TopBottom, ReportAlign::Center, 0}}, c.marginLeft() + 1.24);
    PrintBoxes({{0.5, QStringLiteral("För nr"), TopBottom, ReportAlign::Center, 0},
                {0.75, QStringLiteral("Besättn nr"), TopBottom, ReportAlign::Center, 0},
                {0.4, QStringLiteral("År"), TopBottom, ReportAlign::Center, 0},
                {0.4, QStringLiteral("Mån"), TopBottom, ReportAlign::Center, 0},
                {0.4, QStringLiteral("Dag"), TopBottom, ReportAlign::Center, 0},
                {0.6, QStringLiteral("Tjm"), TopBottom, ReportAlign::Center, 0},
                {2.5, QStringLiteral("Djurägare"), TopBottom, ReportAlign::Center, 0}});
    // The year is printed with two digits: a header with "240315" in positions 15 to 20 gives
    // "24", "03" and "15".
    PrintBoxPair({{0.5, {}, Top}, {0.75, {}, Top}, {0.4, {}, Top}, {0.4, {}, Top}, {0.4, {}, Top}, {0.6, {}, Top},
                  {2.5, {}, Top}},
                 {{0.5, Chars(first, 5, 6), Bottom},
                  {0.75, Chars(first, 7, 12), Bottom},
                  {0.4, Chars(first, 15, 16), Bottom},
                  {0.4, Chars(first, 17, 18), Bottom},
                  {0.4, Chars(first, 19, 20), Bottom},
                  {0.6, Chars(first, 21, 24), Bottom},
                  {2.5, {}, Bottom}});
    c.newLine();
    c.newLine();
    // The column heading is built from three rows of boxes that must have the same total width,
    // 6.65. In the last row the 0.8 date column splits into two boxes of 0.4 and the 1.2 horn
    // column into three.
    PrintBoxes({{0.5, {}, Top},
                {0.4, {}, Top},
                {0.5, QStringLiteral("Typ av"), Top},
                {0.55, {}, Top},
                {0.8, {}, Top},
                {1.0, {}, Top},
                {1.2, {}, Top},
                {1.2, {}, Top, ReportAlign::Left},
                {0.5, {}, Top}});
    c.lineFeed(-0.01);
    PrintBoxes({{0.5, {}},
                {0.4, {}},
                {0.5, QStringLiteral("vägn/")},
                {0.55, {}},
                {0.8, QStringLiteral("Datum")},
                {1.0, QStringLiteral("Vikt i kg/")},
                {1.2, QStringLiteral("Hornstatus")},
                {1.2, {}, 0, ReportAlign::Left},
                {0.5, {}}});
    PrintBoxes({{0.5, QStringLiteral("Löpnr"), Bottom},
                {0.4, QStringLiteral("Kön"), Bottom},
                {0.5, QStringLiteral("mätn"), Bottom},
                {0.55, QStringLiteral("Tillfälle"), Bottom},
                {0.4, QStringLiteral("Mån"), TopBottom},
                {0.4, QStringLiteral("Dag"), TopBottom},
                {1.0, QStringLiteral("Mätt mått i cm"), Bottom},
                {0.4, QStringLiteral("Kod"), TopBottom},
                {0.4, QStringLiteral("Mån"), TopBottom},
                {0.4, QStringLiteral("Dag"), TopBottom},
                {1.2, QStringLiteral("Namn"), Bottom, ReportAlign::Left},
                {0.5, QStringLiteral("Divkod"), Bottom}});
}

// The twelve widths repeat those of the last heading row; change both together or the columns no
// longer line up.
void TForm815::printRow(const T815Record &r)
{
    SetBold(false);
    QString value;
    // Weight and measure share one column and KDHAND picks between them: "15" prints VIVAGN, "16",
    // "20" or "21" prints KDMATT. With another code, or none as on a "B" line, the cell stays
    // empty.
    if (r.KDHAND == QLatin1String("15"))
        value = r.VIVAGN;
    else if (r.KDHAND == QLatin1String("16") || r.KDHAND == QLatin1String("20") || r.KDHAND == QLatin1String("21"))
        value = r.KDMATT;
    PrintDataRow({{0.5, r.IDBONR},
                  {0.4, r.KDKOEN},
                  {0.5, r.KDHAND},
                  {0.55, r.KDTILLF},
                  {0.4, Chars(r.DAHAND, 5, 6)},
                  {0.4, Chars(r.DAHAND, 7, 8)},
                  {1.0, value},
                  {0.4, r.KDHORNST},
                  {0.4, Chars(r.DAHORNST, 5, 6)},
                  {0.4, Chars(r.DAHORNST, 7, 8)},
                  {1.2, r.BEDJUR, 0, ReportAlign::Left},
                  {0.5, r.KDDIV}});
}

TRapp815Form::TRapp815Form(TGlobals &globals, QWidget *owner)
    : TPaperFormWindow(QStringLiteral("Rapp815Form"), globals,
                       [](const QStringList &text) { return std::make_unique<TForm815>(text); }, owner)
{
}

} // namespace Ferbo
