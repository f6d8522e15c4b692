/*
 * Prints the B lines of the A811 families in a sending text as a test milking form with numbered
 * sheets. PrintPass collects headers and rows, resets the sheet and tank counters and then prints
 * row by row. printHeaderBlock counts the sheets and adds the home consumption and milking time
 * sections on the first one only. The milk weights arrive as digits in tenths of a kilo and are
 * turned into decimal texts by two helpers, one for a single milking and one for the whole day.
 */
#include "prmjrap811.h"

#include "ExtUtils.h"
#include "SwedishFormat.h"

namespace Ferbo {

namespace {
const TPaperFormSpec Spec811{QStringLiteral("811"), QStringLiteral("PROVMJÖLKNINGSRAPPORT"), QString(), false,
                             QPageLayout::Portrait, 0.1, 2};

// A text above the zero text of its width, compared as text.
bool above811(const QString &text, const char *zero) { return text > QLatin1String(zero); }
} // namespace

// "123" gives "12,3", "085" gives "8,5" and "005" gives "0,5": one leading zero is dropped, but a
// digit always stays before the comma. "000" and blanks give an empty text.
QString Kg811(const QString &tenths)
{
    if (!above811(tenths, "000"))
        return QString();
    const QString t = tenths.left(3);
    // A shorter text has no third character to put after the comma, so it is returned unchanged.
    if (t.size() < 3)
        return t;
    return t.at(0) > u'0' ? t.left(2) + u',' + t.at(2) : t.mid(1, 1) + u',' + t.at(2);
}

// The sum is made in whole tenths and divided once: "123" and "085" give 208 and so 20.8. If only
// one milking has a weight, the other counts as 0 and the day still gets a total.
QString DayKg811(const QString &evening, const QString &morning)
{
    if (!above811(evening, "000") && !above811(morning, "000"))
        return QString();
    return SwedishFormat::Number((evening.trimmed().toInt() + morning.trimmed().toInt()) / 10.0, 1);
}

TForm811::TForm811(QStringList sendingText) : TPaperForm(Spec811, std::move(sendingText))
{
    FirstPassRules = 0;
    PlainDataLines = true;
}

void TForm811::PrintPass()
{
    QStringList rows;
    WalkFamilies(
        SendingText, QStringLiteral("A811"), [this](const QString &header) { m_headers << header; },
        [&rows](const QString &line) {
            if (line.startsWith(u'B'))
                rows << line;
        });
    // Only a missing header stops the form. A header without B lines still prints its header
    // block.
    if (m_headers.isEmpty())
        return;
    // Both counters start over with each pass, so that a repeated pass numbers sheets and tanks
    // the same way.
    m_sheet = 0;
    m_tank = 1;
    printHeaderBlock();
    for (const QString &row : std::as_const(rows)) {
        printRow(row);
        if (BreakPageWhenFull())
            printHeaderBlock();
    }
}

void TForm811::printHeaderBlock()
{
    ReportCanvas &c = Canvas();
    // Must come before the boxes below, which print the sheet number and test for sheet 1.
    ++m_sheet;
    StartHeaderBlock();
    const QString &h = m_headers.first();
    SetBold(true);
    // The title stands over the last six boxes of the next row. The first two are 0.55 + 0.75 =
    // 1.30 wide, which is about where it starts, and it ends near the row's total of 4.3. This is
    // why only those first two boxes have a top line of their own.
    PrintBoxes({{3.0, QStringLiteral("Provmjölkning"), TopBottom, ReportAlign::Center, 0}}, c.marginLeft() + 1.295);
    PrintBoxes({{0.55, QStringLiteral("För nr"), TopBottom},
                {0.75, QStringLiteral("Besättn nr"), TopBottom},
                {0.45, QStringLiteral("År"), Bottom},
                {0.45, QStringLiteral("Mån"), Bottom},
                {0.45, QStringLiteral("Dag"), Bottom},
                {0.45, QStringLiteral("Slag"), Bottom},
                {0.65, QStringLiteral("Tjm"), Bottom},
                {0.55, QStringLiteral("Sid nr"), Bottom}});
    PrintBoxPair({{0.55, {}}, {0.75, {}}, {0.45, {}}, {0.45, {}}, {0.45, {}}, {0.45, {}}, {0.65, {}}, {0.55, {}}},
                 {{0.55, Chars(h, 5, 6), Bottom},
                  {0.75, Chars(h, 7, 12), Bottom},
                  {0.45, Chars(h, 15, 16), Bottom},
                  {0.45, Chars(h, 17, 18), Bottom},
                  {0.45, Chars(h, 19, 20), Bottom},
                  {0.45, Chars(h, 21, 21), Bottom},
                  {0.65, Chars(h, 22, 25), Bottom},
                  {0.55, QString::number(m_sheet), Bottom}});
    c.newLine();
    // These sections describe the whole test milking, so later sheets go straight to the table
    // headings and have room for more rows.
    if (m_sheet == 1) {
        PrintBoxes({{2.4, QStringLiteral("Hemmaförbrukning"), TopBottom, ReportAlign::Center, 0}});
        PrintBoxes({{0.45, QStringLiteral("Mån"), Bottom},
                    {0.75, QStringLiteral("Mjölk kg"), Bottom},
                    {0.45, QStringLiteral("Mån"), Bottom},
                    {0.75, QStringLiteral("Mjölk kg"), Bottom}});
        PrintBoxPair({{0.45, {}}, {0.75, {}}, {0.45, {}}, {0.75, {}}},
                     {{0.45, Chars(h, 31, 32), Bottom},
                      {0.75, StripLeadingZeros(Chars(h, 33, 38)), Bottom},
                      {0.45, Chars(h, 39, 40), Bottom},
                      {0.75, StripLeadingZeros(Chars(h, 41, 46)), Bottom}});
        c.newLine();
        PrintBoxes({{0.55, QStringLiteral("Bes."), Top},
                    {0.8, QStringLiteral("Mjölkning"), Top},
                    {1.0, QStringLiteral("Föreg månad"), Top},
                    {1.9, QStringLiteral("Kvällsmjölkning"), Top},
                    {1.9, QStringLiteral("Morgonmjölkning"), Top}});
        PrintBoxes({{0.55, QStringLiteral("uppgift"), Bottom},
                    {0.8, QStringLiteral("3 ggr/dygn"), Bottom},
                    {1.0, QStringLiteral("= provningsfri"), Bottom},
                    {0.95, QStringLiteral("Tidpunkt"), TopBottom},
                    {0.95, QStringLiteral("Analysuttag"), TopBottom},
                    {0.95, QStringLiteral("Tidpunkt"), TopBottom},
                    {0.95, QStringLiteral("Analysuttag"), TopBottom}});
        const QString evening = Chars(h, 60, 65);
        const QString morning = Chars(h, 66, 71);
        // The evening time and sample come from positions 60-65 and 58, the morning ones from
        // 66-71 and 59. A time of zeros or blanks leaves its box empty, and the box for three
        // milkings shows "X" only for the digit 3.
        PrintBoxPair({{0.55, {}}, {0.8, {}}, {1.0, {}}, {0.95, {}}, {0.95, {}}, {0.95, {}}, {0.95, {}}},
                     {{0.55, Chars(h, 27, 28), Bottom},
                      {0.8, Chars(h, 30, 30) == QLatin1String("3") ? QStringLiteral("X") : QString(), Bottom},
                      {1.0, Chars(h, 29, 29), Bottom},
                      {0.95, above811(evening, "000000") ? evening : QString(), Bottom},
                      {0.95, Chars(h, 58, 58), Bottom},
                      {0.95, above811(morning, "000000") ? morning : QString(), Bottom},
                      {0.95, Chars(h, 59, 59), Bottom}});
        c.newLine();
    }
    c.newLine();
    // Both heading rows and the data row in printRow are 6.55 wide. "Mjölk kg" spans three boxes
    // of 0.55 and "Sin/Sjuk" two of 0.4.
    PrintBoxes({{0.55, {}, Top},
                {0.8, QStringLiteral("Namn"), Top},
                {0.8, QStringLiteral("Prov-"), Top},
                {1.65, QStringLiteral("Mjölk kg"), Top},
                {0.4, QStringLiteral("Div/"), Top},
                {0.8, QStringLiteral("Sin/Sjuk"), Top},
                {1.55, {}, Top}});
    c.lineFeed(-0.01);
    PrintBoxes({{0.55, QStringLiteral("Löpnr"), Bottom},
                {0.8, QStringLiteral("Identitetsnr"), Bottom},
                {0.8, QStringLiteral("koppnr"), Bottom},
                {0.55, QStringLiteral("Kväll"), TopBottom},
                {0.55, QStringLiteral("Morgon"), TopBottom},
                {0.55, QStringLiteral("Dygn"), TopBottom},
                {0.4, QStringLiteral("Sjuk"), Bottom},
                {0.4, QStringLiteral("Mån"), TopBottom},
                {0.4, QStringLiteral("Dag"), TopBottom},
                {1.55, QStringLiteral("Anteckningar"), Bottom}});
}

void TForm811::printRow(const QString &line)
{
    SetBold(false);
    const QString barn = Chars(line, 2, 5);
    QString barnCell;
    // The number "0000" marks a tank sample. These are numbered in the order they come and the
    // count runs on across sheets: "Tank 1", "Tank 2". A blank number leaves the cell empty.
    if (barn == QLatin1String("0000"))
        barnCell = QStringLiteral("Tank ") + QString::number(m_tank++);
    else if (above811(barn, "0000"))
        barnCell = barn;
    const QString cup = Chars(line, 6, 9);
    QString cupCell;
    if (above811(cup, "0000"))
        cupCell = cup;
    else if (above811(Chars(line, 10, 24), "000000000000000"))
        cupCell = Chars(line, 18, 24);
    const QString evening = Chars(line, 25, 27);
    const QString morning = Chars(line, 28, 30);
    const QString code = Chars(line, 31, 32);
    // The month decides for both date boxes: if it is "00" or blank, the day is not printed
    // either.
    const bool dated = above811(Chars(line, 37, 38), "00");
    const auto kg = [](double width, const QString &text) {
        return TBox{width, text, 0, ReportAlign::Right, 0.15};
    };
    // The box for name and identity stays empty, as does the one for notes.
    PrintDataRow({{0.55, barnCell},
                  {0.8, {}},
                  {0.8, cupCell},
                  kg(0.55, Kg811(evening)),
                  kg(0.55, Kg811(morning)),
                  kg(0.55, DayKg811(evening, morning)),
                  {0.4, code == QLatin1String("00") || code == QLatin1String("  ") ? QString() : code},
                  {0.4, dated ? Chars(line, 37, 38) : QString()},
                  {0.4, dated ? Chars(line, 39, 40) : QString()},
                  {1.55, {}}});
}

// The window gets a function that builds a new TForm811 from the text it is handed.
TPrmRapp811Form::TPrmRapp811Form(TGlobals &globals, QWidget *owner)
    : TPaperFormWindow(QStringLiteral("PrmRapp811Form"), globals,
                       [](const QStringList &text) { return std::make_unique<TForm811>(text); }, owner)
{
}

} // namespace Ferbo
