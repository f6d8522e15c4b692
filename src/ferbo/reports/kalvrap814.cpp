/*
 * Sorts the lines of the A814 families in a sending text by their first letter into calvings (B),
 * departures (C) and purchases (D), and prints each group as a block with its own title, headings
 * and column layout. PrintPass collects everything before it prints, because the header block
 * needs the first header and the blocks have a fixed order. After a page break both the header
 * block and the headings of the current block are repeated. The page header and footer share a
 * flag that keeps the header to one per page.
 */
#include "kalvrap814.h"

namespace Ferbo {

namespace {
const TPaperFormSpec Spec814{QStringLiteral("814"), QStringLiteral("KALVNINGS- OCH FÖRFLYTTNINGSRAPPORT"),
                             QStringLiteral("Till CDB, Dravell, Härstamningskontroll, Lom och Semin"), false,
                             QPageLayout::Portrait, 0.2, 4};

// The characters, or nothing when they are exactly the zero text of the box.
QString unlessZero814(const QString &text, const char *zero) { return text == QLatin1String(zero) ? QString() : text; }
} // namespace

TForm814::TForm814(QStringList sendingText) : TPaperForm(Spec814, std::move(sendingText))
{
    // The tab characters of the upper half go straight onto the page.
    FirstPassDirect = true;
}

void TForm814::PrintPass()
{
    WalkFamilies(
        SendingText, QStringLiteral("A814"), [this](const QString &header) { m_headers << header; },
        [this](const QString &line) {
            // Lines with any other first letter are skipped.
            if (line.startsWith(u'B'))
                m_calvings << line;
            else if (line.startsWith(u'C'))
                m_departures << line;
            else if (line.startsWith(u'D'))
                m_purchases << line;
        });
    // A text with headers only gives no form.
    if (m_calvings.isEmpty() && m_departures.isEmpty() && m_purchases.isEmpty())
        return;
    printHeaderBlock();
    // The order of this table is the order on paper, whatever order the lines had in the sending
    // text. The pointers refer to the member lists, so no rows are copied.
    const std::pair<TBlock, const QStringList *> blocks[] = {
        {Calvings, &m_calvings}, {Departures, &m_departures}, {Purchases, &m_purchases}};
    for (const auto &[block, rows] : blocks) {
        // A block without rows leaves out its title and headings too.
        if (rows->isEmpty())
            continue;
        printHeadings(block);
        for (const QString &row : *rows) {
            printRow(block, row);
            // The headings differ between blocks, so the new page has to repeat those of the block
            // being printed for the remaining rows to stand under the right captions.
            if (BreakPageWhenFull()) {
                printHeaderBlock();
                printHeadings(block);
            }
        }
    }
}

void TForm814::PrintPageHeader()
{
    if (m_headerPrinted)
        return;
    // Set before the base class prints, so that a call made during the printing returns at once.
    m_headerPrinted = true;
    TPaperForm::PrintPageHeader();
}

void TForm814::PrintPageFooter()
{
    // Without a collected header there is no form to sign, so the signature lines are left out.
    if (m_headers.isEmpty())
        return;
    // Opens the way for the header of the next page. Without this only the first page would get
    // one.
    m_headerPrinted = false;
    ReportCanvas &c = Canvas();
    c.gotoLastLine();
    // Two dotted lines stand side by side, and the captions on the next line start at the same two
    // left edges, the margin and 4 further in.
    c.printLeft(QString(77, u'.'), c.marginLeft());
    c.printLeft(QString(43, u'.'), c.marginLeft() + 4);
    c.newLine();
    c.printLeft(QStringLiteral("Underskrift"), c.marginLeft());
    c.printLeft(QStringLiteral("Telnr"), c.marginLeft() + 4);
}

// Needs at least one collected header, because first() may not be called on an empty list; only
// the first one is shown.
void TForm814::printHeaderBlock()
{
    ReportCanvas &c = Canvas();
    StartHeaderBlock();
    const QString &first = m_headers.first();
    SetBold(true);
    PrintBoxes({{0.5, QStringLiteral("För nr"), TopBottom, ReportAlign::Center, 0},
                {0.8, QStringLiteral("Besättn nr"), TopBottom, ReportAlign::Center, 0},
                {1.05, QStringLiteral("Rapportdatum"), TopBottom, ReportAlign::Center, 0},
                {0.6, QStringLiteral("Tjm"), TopBottom, ReportAlign::Center, 0},
                {1.3, QStringLiteral("Ankom stansning"), TopBottom, ReportAlign::Center, 0},
                {1.3, QStringLiteral("Person-/org nr"), TopBottom, ReportAlign::Center, 0}});
    // The lower boxes carry the values. The 1.3 wide box "Person-/org nr" is split here into 0.85
    // and 0.45 for the six characters 54-59 and the four characters 60-63. The box "Ankom
    // stansning" stays empty.
    PrintBoxPair({{0.5, {}, Top}, {0.8, {}, Top}, {1.05, {}, Top}, {0.6, {}, Top}, {1.3, {}, Top}, {0.85, {}, Top},
                  {0.45, {}, Top}},
                 {{0.5, Chars(first, 5, 6), Bottom},
                  {0.8, Chars(first, 7, 12), Bottom},
                  {1.05, Chars(first, 13, 20), Bottom},
                  {0.6, Chars(first, 21, 24), Bottom},
                  {1.3, {}, Bottom},
                  {0.85, Chars(first, 54, 59), Bottom},
                  {0.45, Chars(first, 60, 63), Bottom}});
    c.newLine();
}

// Leaves bold on and puts the body font size back, since the headings that printHeadings prints
// next rely on both.
void TForm814::printBlockTitle(const QString &title, double width)
{
    ReportCanvas &c = Canvas();
    SetBold(true);
    c.newLine();
    c.setFont(BodyFontSpec.name, 14);
    PrintBoxes({{width, title, 0, ReportAlign::Left, 0.02, false}});
    c.setFont(BodyFontSpec.name, BodyFontSpec.size);
    c.lineFeed(0.05);
}

// Within a block each heading row has the same total width as its data row in printRow: 6.45 for
// calvings, 5.9 for departures and 5.2 for purchases. A width changed in one row must be changed
// in the others, or the captions no longer stand over their values.
void TForm814::printHeadings(TBlock block)
{
    switch (block) {
    case Calvings:
        printBlockTitle(QStringLiteral("Kalvning"), 0.5);
        // The group boxes span the narrow ones below: the mother 0.9 + 0.6 + 0.5 = 2.0, the
        // calving 3 x 0.4 = 1.2 and the calf the remaining 3.25.
        PrintBoxes({{2.0, QStringLiteral("Moderns ID-nummer"), Top},
                    {1.2, QStringLiteral("Kalvning"), Top},
                    {3.25, QStringLiteral("Kalv"), Top}});
        PrintBoxes({{0.9, {}, Top},
                    {0.6, {}, Top},
                    {0.5, QStringLiteral("Kont."), Top},
                    {0.4, {}, Top},
                    {0.4, {}, Top},
                    {0.4, QStringLiteral("Förl."), Top},
                    {0.6, {}, Top},
                    {0.5, QStringLiteral("Kont."), Top},
                    {0.3, {}, Top},
                    {0.35, QStringLiteral("Kalv"), Top},
                    {0.7, QStringLiteral("Kalvens"), Top},
                    {0.8, QStringLiteral("Kalvens"), Top}});
        PrintBoxes({{0.9, QStringLiteral("Besättning"), Bottom},
                    {0.6, QStringLiteral("Öronnr"), Bottom},
                    {0.5, QStringLiteral("Siffra"), Bottom},
                    {0.4, QStringLiteral("Mån"), Bottom},
                    {0.4, QStringLiteral("Dag"), Bottom},
                    {0.4, QStringLiteral("kod"), Bottom},
                    {0.6, QStringLiteral("Öronnr"), Bottom},
                    {0.5, QStringLiteral("Siffra"), Bottom},
                    {0.3, QStringLiteral("Kön"), Bottom},
                    {0.35, QStringLiteral("anv"), Bottom},
                    {0.7, QStringLiteral("ras i CDB"), Bottom},
                    {0.8, QStringLiteral("löpnr i bes."), Bottom}});
        break;
    case Departures:
        printBlockTitle(QStringLiteral("Utgångna djur"), 0.7);
        // The reason group of 1.5 covers three boxes of 0.5, one main reason and two further ones.
        PrintBoxes({{2.0, QStringLiteral("Djurets ID-nummer"), Top},
                    {0.4, {}, Top},
                    {1.0, QStringLiteral("Ugångsdatum"), Top},
                    {1.0, {}, Top},
                    {1.5, QStringLiteral("Utgången"), Top}});
        PrintBoxes({{0.9, {}, Top},
                    {0.6, {}, Top},
                    {0.5, QStringLiteral("Kont."), Top},
                    {0.4, {}},
                    {0.5, {}, Top},
                    {0.5, {}, Top},
                    {1.0, {}},
                    {0.5, QStringLiteral("Huvud"), Top},
                    {0.5, QStringLiteral("Bi"), Top},
                    {0.5, QStringLiteral("Bi"), Top}});
        PrintBoxes({{0.9, QStringLiteral("Besättning"), Bottom},
                    {0.6, QStringLiteral("Öronnr"), Bottom},
                    {0.5, QStringLiteral("Siffra"), Bottom},
                    {0.4, QStringLiteral("Kön"), Bottom},
                    {0.5, QStringLiteral("Mån"), Bottom},
                    {0.5, QStringLiteral("Dag"), Bottom},
                    {1.0, QStringLiteral("Såld till SE-nr"), Bottom},
                    {0.5, QStringLiteral("orsak"), Bottom},
                    {0.5, QStringLiteral("orsak"), Bottom},
                    {0.5, QStringLiteral("orsak"), Bottom}});
        break;
    case Purchases:
        printBlockTitle(QStringLiteral("Inköpta djur"), 0.7);
        // Identity, sex and date have the same widths as in the departures block; only the last
        // two boxes, the seller and the running number, differ.
        PrintBoxes({{2.0, QStringLiteral("Djurets ID-nummer"), Top},
                    {0.4, {}, Top},
                    {1.0, QStringLiteral("Inköpsdatum"), Top},
                    {1.2, {}, Top},
                    {0.6, {}, Top}});
        PrintBoxes({{0.9, {}, Top},
                    {0.6, {}, Top},
                    {0.5, QStringLiteral("Kont."), Top},
                    {0.4, {}},
                    {0.5, {}, Top},
                    {0.5, {}, Top},
                    {1.2, {}},
                    {0.6, {}}});
        PrintBoxes({{0.9, QStringLiteral("Besättning"), Bottom},
                    {0.6, QStringLiteral("Öronnr"), Bottom},
                    {0.5, QStringLiteral("Siffra"), Bottom},
                    {0.4, QStringLiteral("Kön"), Bottom},
                    {0.5, QStringLiteral("Mån"), Bottom},
                    {0.5, QStringLiteral("Dag"), Bottom},
                    {1.2, QStringLiteral("Inköpt från SE-nr"), Bottom},
                    {0.6, QStringLiteral("Löpnr"), Bottom}});
        break;
    }
}

// Each block reads its own character layout, so the same positions mean different things: 30-33
// hold a calf's running number in a calving, two reason codes in a departure and the running
// number in a purchase.
void TForm814::printRow(TBlock block, const QString &l)
{
    SetBold(false);
    switch (block) {
    case Calvings: {
        // One test rules two boxes: with "0000" as ear number the check digit is left out as well,
        // even if position 29 holds something. With "0123" both are printed.
        const bool noCalf = Chars(l, 25, 28) == QLatin1String("0000");
        PrintDataRow({{0.9, Chars(l, 4, 9)},
                      {0.6, Chars(l, 10, 13)},
                      {0.5, Chars(l, 14, 14)},
                      {0.4, Chars(l, 19, 20)},
                      {0.4, Chars(l, 21, 22)},
                      {0.4, unlessZero814(Chars(l, 23, 24), "00")},
                      {0.6, noCalf ? QString() : Chars(l, 25, 28)},
                      {0.5, noCalf ? QString() : Chars(l, 29, 29)},
                      {0.3, unlessZero814(Chars(l, 34, 34), "0")},
                      {0.35, unlessZero814(Chars(l, 35, 35), "0")},
                      {0.7, unlessZero814(Chars(l, 36, 37), "00")},
                      {0.8, unlessZero814(Chars(l, 30, 33), "0000")}});
        break;
    }
    case Departures:
        // The zero tests are made box by box: reasons "03", "00", "00" print 03 and two empty
        // boxes. The month and day are printed as they stand.
        PrintDataRow({{0.9, Chars(l, 4, 9)},
                      {0.6, Chars(l, 10, 13)},
                      {0.5, Chars(l, 14, 14)},
                      {0.4, unlessZero814(Chars(l, 15, 15), "0")},
                      {0.5, Chars(l, 20, 21)},
                      {0.5, Chars(l, 22, 23)},
                      {1.0, unlessZero814(Chars(l, 24, 29), "000000")},
                      {0.5, unlessZero814(Chars(l, 30, 31), "00")},
                      {0.5, unlessZero814(Chars(l, 32, 33), "00")},
                      {0.5, unlessZero814(Chars(l, 34, 35), "00")}});
        break;
    case Purchases: {
        // Month and day are judged together. "0000" empties both boxes, while "0512" prints 05 and
        // 12.
        const bool noDate = Chars(l, 20, 23) == QLatin1String("0000");
        PrintDataRow({{0.9, Chars(l, 4, 9)},
                      {0.6, Chars(l, 10, 13)},
                      {0.5, Chars(l, 14, 14)},
                      {0.4, unlessZero814(Chars(l, 15, 15), "0")},
                      {0.5, noDate ? QString() : Chars(l, 20, 21)},
                      {0.5, noDate ? QString() : Chars(l, 22, 23)},
                      {1.2, unlessZero814(Chars(l, 24, 29), "000000")},
                      {0.6, unlessZero814(Chars(l, 30, 33), "0000")}});
        break;
    }
    }
}

// The window gets a function that builds a new TForm814 from the text it is handed.
TKalvRapp814Form::TKalvRapp814Form(TGlobals &globals, QWidget *owner)
    : TPaperFormWindow(QStringLiteral("KalvRapp814Form"), globals,
                       [](const QStringList &text) { return std::make_unique<TForm814>(text); }, owner)
{
}

} // namespace Ferbo
