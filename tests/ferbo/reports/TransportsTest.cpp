// The transports and notes report and the transaction list: a note never split over two
// pages, the running-number bounds that let entries without a running number through,
// the shading by lines printed, the categories, and the transaction list over several
// pages.
#include "JournalReportFixture.h"

#include "Tranrap.h"
#include "Trrapp.h"

using namespace Ferbo;
using namespace JournalReportTest;

namespace {

class Transports : public JournalHerd {
protected:
    TJournalReportChoices transports()
    {
        TJournalReportChoices c = choices(1);
        c.NumberLow = QStringLiteral("1");
        c.NumberHigh = QStringLiteral("9999");
        for (int i = 1; i <= 8; ++i)
            c.Boxes[std::size_t(i)] = true;
        shading(c, false);
        return c;
    }
    void noted(int hand, int runningNo, const QString &note, const char *category = "INK")
    {
        QVariantMap fields{{QStringLiteral("BETRANSP"), note}};
        fields.insert(QStringLiteral("IDBONR"), runningNo > 0 ? QVariant(runningNo) : QVariant());
        entry(hand, "+", hand, category, "2026-02-01", 100 + hand, 2, fields);
    }
    ReportDocument draw(const TJournalReportChoices &c) { return TTransportRappForm(install.herd(), c).Draw(); }
    // The notes' first words as printed, page by page.
    static QStringList notesOn(const ReportDocument &doc, int page)
    {
        QStringList out;
        for (const ReportOp &op : doc.pages.at(page - 1).ops)
            if (op.kind == ReportOp::Text && op.text.startsWith(QStringLiteral("Not ")))
                out << op.text;
        return out;
    }
};

} // namespace

TEST_F(Transports, ANoteIsNeverSplitOverTwoPages)
{
    // How many one-line notes a page holds.
    for (int i = 1; i <= 120; ++i)
        noted(i, i, QStringLiteral("Not %1").arg(i));
    const ReportDocument full = draw(transports());
    ASSERT_GE(full.pageCount(), 2);
    const int perPage = int(notesOn(full, 1).size());
    // Fill the page up to two lines left, then a note of three lines.
    install.exec(install.herd(), QStringLiteral("DELETE FROM yr_journal WHERE IDNRHAND > ?"), {perPage - 2});
    noted(500, 500, QStringLiteral("Not A\nNot B\nNot C"));
    const ReportDocument doc = draw(transports());
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(notesOn(doc, 1).size(), perPage - 2);
    EXPECT_EQ(notesOn(doc, 2), QStringList({QStringLiteral("Not A"), QStringLiteral("Not B"), QStringLiteral("Not C")}));
    // The headings stand on every page.
    EXPECT_TRUE(FindTextOp(doc, QStringLiteral("Notering")));
    EXPECT_EQ(DrawnLines(doc, 2).filter(QStringLiteral("Datum|Identitet|Löp|Leverantör|Notering")).size(), 1);
}

TEST_F(Transports, RunningNumberBoundsLetEntriesWithoutOneThrough)
{
    noted(1, 4, QStringLiteral("Not fyra"));
    noted(2, 5, QStringLiteral("Not fem"));
    noted(3, 7, QStringLiteral("Not sju"));
    noted(4, 8, QStringLiteral("Not åtta"));
    noted(5, 0, QStringLiteral("Not utan"));
    entry(6, "+", 6, "INK", "2026-02-01", 106, 2); // no note: never printed
    noted(7, 6, QStringLiteral("Not född"), "FÖD");
    TJournalReportChoices c = transports();
    c.NumberLow = QStringLiteral("5");
    c.NumberHigh = QStringLiteral("7");
    TTransportRappForm form(install.herd(), c);
    EXPECT_EQ(form.SelectionText(), QStringLiteral("Löpnr: 5 - 7, sorterat på händelsedatum"));
    EXPECT_EQ(notesOn(form.Draw(), 1), QStringList({QStringLiteral("Not utan"), QStringLiteral("Not fem"),
                                                    QStringLiteral("Not född"), QStringLiteral("Not sju")}));
    // Without the box "Född" the birth is left out; with no box ticked nothing is listed.
    c.Boxes[1] = false;
    EXPECT_FALSE(notesOn(draw(c), 1).contains(QStringLiteral("Not född")));
    c.Boxes.fill(false);
    EXPECT_TRUE(notesOn(draw(c), 1).isEmpty());
    // At their proposals the bounds are not named but still filter.
    c = transports();
    c.NumberHigh = QStringLiteral("9999");
    EXPECT_EQ(TTransportRappForm(install.herd(), c).SelectionText(), QStringLiteral("Sorterat på händelsedatum"));
}

TEST_F(Transports, ShadingFollowsTheLinesPrinted)
{
    for (int i = 1; i <= 4; ++i)
        noted(i, i, QStringLiteral("Not %1a\nNot %1b").arg(i));
    noted(5, 5, QStringLiteral("Not 5"));
    noted(6, 6, QStringLiteral("Not 6"));
    TJournalReportChoices c = transports();
    shading(c, true);
    const ReportDocument doc = draw(c);
    // Four two-line notes leave the count even; the fifth entry (odd count after it) is not
    // shaded, the sixth is.
    QList<double> shaded;
    for (const ReportOp &op : doc.pages.first().ops)
        if (op.kind == ReportOp::Rect)
            shaded << op.y2;
    ASSERT_EQ(shaded.size(), 1);
    const ReportOp *sixth = FindTextOp(doc, QStringLiteral("Not 6"));
    EXPECT_LT(sixth->y1, shaded.first());
    EXPECT_GT(sixth->y1, shaded.first() - FindTextOp(doc, QStringLiteral("Not 6"))->y1 + FindTextOp(doc, QStringLiteral("Not 5"))->y1 - 0.01);
}

TEST_F(Transports, LandscapeWidensTheNotesColumn)
{
    const QString words = QStringLiteral("Not ") + QStringLiteral("transport med lastbil från gården till slakteriet ").repeated(5);
    noted(1, 1, words);
    // The note's block ends higher up on a wider page.
    const auto blockEnd = [this](const TJournalReportChoices &c) {
        double y = 0;
        const ReportDocument doc = draw(c);
        for (const ReportOp &op : doc.pages.first().ops)
            if (op.kind == ReportOp::Text)
                y = std::max(y, op.y1);
        return y;
    };
    TJournalReportChoices c = transports();
    const double portrait = blockEnd(c);
    c.Landscape = true;
    const double landscape = blockEnd(c);
    EXPECT_LT(landscape, portrait);
}

TEST_F(Transports, TransactionListRunsOverPagesWithTheFullHeader)
{
    QStringList sending;
    for (int i = 1; i <= 150; ++i)
        sending << QStringLiteral("B1%1 0000012345").arg(i, 6, 10, QLatin1Char('0'));
    TJournalReportChoices c = choices(0);
    c.Group = 3;
    c.StoredFontSize = 10;
    TTransRappForm form(c, sending);
    const ReportDocument doc = form.Draw();
    ASSERT_GE(doc.pageCount(), 2);
    int records = 0;
    for (int page = 1; page <= doc.pageCount(); ++page) {
        const QStringList lines = DrawnLines(doc, page);
        EXPECT_EQ(lines.value(0), QStringLiteral("Gården|2026-03-20")) << page;
        EXPECT_EQ(lines.value(1), QStringLiteral("SE - 12345|Sida %1|Transaktionslista").arg(page)) << page;
        records += int(lines.size()) - 2;
    }
    EXPECT_EQ(records, 150);
    const ReportOp *first = FindTextOp(doc, sending.first());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(FindTextOp(doc, QStringLiteral("Transaktionslista"))->font.size, 16);
}
