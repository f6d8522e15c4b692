// The barn journal's pages ("SJV Ferbo") on a fixture journal, plus and minus side: the
// golden dumps, the cases the pages must get right, the selection line, and the two
// look-ups of the report (the mother's check digit and the plus number of a departure).
#include "JournalReportFixture.h"

#include "CodeListRoutines.h"
#include "Yrrapp.h"

#include <QRegularExpression>

using namespace Ferbo;
using namespace JournalReportTest;

namespace {

class JournalPages : public JournalHerd {
protected:
    void SetUp() override
    {
        JournalHerd::SetUp();
        // The mother of 101, with a check digit on her own entry.
        entry(1, "+", 1, "IB", "2025-01-01", 50, 2, {{QStringLiteral("IDKONTSIFF"), 3}});
        animal(50, 2, {{QStringLiteral("KDRASD1"), 1}, {QStringLiteral("KDRASD2"), 1}});
        // Bought from a production place, crossbred, with a mother in the herd.
        entry(2, "+", 2, "INK", "2026-01-05", 101, 2,
              {{QStringLiteral("IDKONTSIFF"), 7}, {QStringLiteral("IDBESML"), 222333}});
        animal(101, 2,
               {{QStringLiteral("KDRASD1"), 1}, {QStringLiteral("KDRASD2"), 4}, {QStringLiteral("DAFOED"), "2024-03-01"},
                {QStringLiteral("DAINGANG"), "2026-01-05"}, {QStringLiteral("IDFORM"), "SE"},
                {QStringLiteral("IDBESM"), 12345}, {QStringLiteral("IDONRM"), 50}, {QStringLiteral("IDFAARM"), 2024},
                {QStringLiteral("DAUTGANG"), "2026-02-10"}});
        // Stillborn.
        entry(3, "+", 3, "FÖD", "2026-01-10", 0, 1, {{QStringLiteral("KDID"), 1}});
        // Born to a foreign mother whose entries carry no check digit.
        entry(4, "+", 4, "FÖD", "2026-01-12", 102, 2);
        animal(102, 2,
               {{QStringLiteral("KDRASD2"), 4}, {QStringLiteral("DAFOED"), "2026-01-12"},
                {QStringLiteral("IDFORM"), "DK"}, {QStringLiteral("IDBESM"), 54321}, {QStringLiteral("IDONRM"), 77},
                {QStringLiteral("IDFAARM"), 2020}});
        // A cancelled purchase from a supplier known by name only.
        entry(5, "+", 5, "INK", "2026-01-20", 103, 1,
              {{QStringLiteral("IDNRVISA"), 0},
               {QStringLiteral("BEMOTTLEV"), QStringLiteral("Lantbruk Nilsson i Vreta by och gård\r\nVägen 1")}});
        // Bought, but not in the animal register.
        for (int i = 6; i <= 12; ++i)
            entry(i, "+", i, "INK", "2026-02-01", 100 + i, 2);
        // The minus side: 101 sold, 102 temporarily out.
        entry(13, "-", 1, "UTG", "2026-02-10", 101, 2, {{QStringLiteral("IDBESML"), 444555}});
        entry(14, "-", 2, "T-U", "2026-02-15", 102, 2,
              {{QStringLiteral("BEMOTTLEV"), QStringLiteral("Betet")}});
    }
    ReportDocument draw(const TJournalReportChoices &c, bool minus)
    {
        TJournalCodeTexts texts(install.common());
        TYRRappForm form(install.herd(), texts, c, minus);
        return form.Draw();
    }
};

} // namespace

TEST_F(JournalPages, PlusSideGroupsItsLinesInFives)
{
    TJournalReportChoices c = choices(0);
    shading(c, false);
    const ReportDocument doc = draw(c, false);
    ExpectJournalGolden(QStringLiteral("journal-pages-plus.txt"), doc);
    const QStringList lines = DrawnLines(doc);
    EXPECT_TRUE(lines.contains(QStringLiteral("Gården|2026-03-20")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SE - 12345|Sida 1|Ferbo +")));
    EXPECT_TRUE(lines.contains(QStringLiteral("+|Identitet|Ras|Datum|Kat|Födelse|Leverantör|Moderns")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "2|K|SE-012345-0101-7|SRBxSLB|2026-01-05|INK|2024-03-01|SE-222333|SE-012345-0050-3")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("3|T|Dödfödd|2026-01-10|FÖD")));
    // A foreign mother without a check digit ends with a blank; a breed given only as the
    // second code prints alone.
    EXPECT_TRUE(lines.contains(QStringLiteral("4|K|SE-012345-0102|SLB|2026-01-12|FÖD|2026-01-12|DK-054321-0077 ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("5|T|SE-012345-0103|2026-01-20|INK|Lantbruk Nilsson i Vreta ")));
    // The cancelled entry is struck through, the others not.
    const ReportOp *cancelled = FindTextOp(doc, QStringLiteral("SE-012345-0103"));
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->font.style & ReportFontSpec::StrikeOut);
    EXPECT_FALSE(FindTextOp(doc, QStringLiteral("SE-012345-0101-7"))->font.style & ReportFontSpec::StrikeOut);
    // Without shading: no shade, and an empty line before each group of lines.
    for (const ReportOp &op : doc.pages.first().ops)
        EXPECT_NE(op.kind, ReportOp::Rect);
    QList<int> wide;
    for (int i = 1; i < 12; ++i) {
        const double gap = FindTextOp(doc, QString::number(i + 1))->y1 - FindTextOp(doc, QString::number(i))->y1;
        const double single = FindTextOp(doc, QStringLiteral("8"))->y1 - FindTextOp(doc, QStringLiteral("7"))->y1;
        if (gap > 1.5 * std::min(gap, single))
            wide << i;
    }
    // The groups follow the page's line numbers, the empty line taking one of the five.
    ASSERT_GE(wide.size(), 2);
    EXPECT_EQ(wide.at(1) - wide.at(0), 4);
}

TEST_F(JournalPages, MinusSideShadesEverySecondLine)
{
    TJournalReportChoices c = choices(0);
    shading(c, true);
    const ReportDocument doc = draw(c, true);
    ExpectJournalGolden(QStringLiteral("journal-pages-minus.txt"), doc);
    const QStringList lines = DrawnLines(doc);
    EXPECT_TRUE(lines.contains(QStringLiteral("SE - 12345|Sida 1|Ferbo -")));
    EXPECT_TRUE(lines.contains(QStringLiteral("-|Identitet|Ras|Datum|Kat|Ingångs|Utgångs|Mottagare")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("1|K|SE-012345-0101|SRBxSLB|2026-02-10|UTG|2026-01-05|2026-02-10|SE-444555")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2|K|SE-012345-0102|SLB|2026-02-15|T-U|2026-02-15|Betet")));
    // The second line of the job is shaded at 5 %, the first not.
    int shades = 0;
    const double second = FindTextOp(doc, QStringLiteral("2"))->y1;
    for (const ReportOp &op : doc.pages.first().ops)
        if (op.kind == ReportOp::Rect) {
            ++shades;
            EXPECT_EQ(op.brush, ReportCanvas::shadeColor(5));
            EXPECT_LT(op.y1, second);
            EXPECT_GT(op.y2, second);
        }
    EXPECT_EQ(shades, 1);
}

TEST_F(JournalPages, FontSize14InLandscape)
{
    TJournalReportChoices c = choices(0);
    c.StoredFontSize = 14;
    c.Landscape = true;
    const ReportDocument doc = draw(c, false);
    ASSERT_GE(doc.pageCount(), 1);
    EXPECT_DOUBLE_EQ(doc.pages.first().size.width(), 297.0);
    const ReportOp *title = FindTextOp(doc, QStringLiteral("Ferbo +"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font.size, 22);
    EXPECT_TRUE(title->font.style & ReportFontSpec::Bold);
    EXPECT_EQ(FindTextOp(doc, QStringLiteral("Kat"))->font.size, 14);
    // "Nr" (12) and "Kön" (7 + 1) before "Identitet", widened 1.52 times, with its inner
    // margin of 3 hundredths of an inch.
    EXPECT_NEAR(FindTextOp(doc, QStringLiteral("Identitet"))->x1, 15 + 1.52 * (12 + 8) + 1.52 * 3 * 0.254, 0.01);
}

TEST_F(JournalPages, SelectionLineAndItsFilter)
{
    struct Case {
        const char *low, *high, *from, *to;
        const char *line;
        int printed; // entries on the plus side
    } cases[] = {
        {"", "", "1", "99999", "", 12},
        {"", "", "", "", "Bokföringsnummer:  - ", 12},
        {"2026-01-05", "2026-01-12", "1", "99999", "Datum 2026-01-05 - 2026-01-12", 3},
        {"", "", "3", "5", "Bokföringsnummer: 3 - 5", 3},
        {"2026-01-01", "", "1", "4", "Datum 2026-01-01 - , Bokföringsnummer: 1 - 4", 3},
    };
    for (const Case &k : cases) {
        TJournalReportChoices c = choices(0);
        c.DateLow = QString::fromLatin1(k.low);
        c.DateHigh = QString::fromLatin1(k.high);
        c.NumberLow = QString::fromLatin1(k.from);
        c.NumberHigh = QString::fromLatin1(k.to);
        TJournalCodeTexts texts(install.common());
        TYRRappForm form(install.herd(), texts, c, false);
        EXPECT_EQ(form.SelectionText(), QString::fromUtf8(k.line)) << k.line;
        const ReportDocument doc = form.Draw();
        int printed = 0;
        static const QRegularExpression entryLine(QStringLiteral("^\\d+\\|[KT]\\|"));
        for (const QString &line : DrawnLines(doc))
            if (entryLine.match(line).hasMatch())
                ++printed;
        EXPECT_EQ(printed, k.printed) << k.line;
    }
}

TEST_F(JournalPages, MotherCheckDigitAndPlusNumber)
{
    const QSqlDatabase herd = install.herd();
    EXPECT_EQ(Hamta_ktrl_mor(herd, "SE", 12345, 50, 2024), QStringLiteral("-3"));
    // A Swedish mother without a journal digit gets the computed one; a foreign one a blank.
    EXPECT_EQ(Hamta_ktrl_mor(herd, "SE", 12345, 51, 2024),
              u'-' + SeIdentityCheckDigit(QStringLiteral("12345"), QStringLiteral("51")));
    EXPECT_EQ(Hamta_ktrl_mor(herd, "DK", 54321, 77, 2020), QStringLiteral(" "));

    // Animal 200: in (+7), out (-3), back in (+9), out again (-4).
    entry(20, "+", 20, "INK", "2026-03-01", 200, 2);
    entry(21, "-", 21, "UTG", "2026-03-02", 200, 2);
    entry(22, "+", 22, "INK", "2026-03-03", 200, 2);
    entry(23, "-", 23, "UTG", "2026-03-04", 200, 2);
    EXPECT_EQ(Hamta_plusnr(herd, "SE", 12345, 200, 2024, 2, 21), QStringLiteral("20"));
    EXPECT_EQ(Hamta_plusnr(herd, "SE", 12345, 200, 2024, 2, 23), QStringLiteral("22"));
    EXPECT_EQ(Hamta_plusnr(herd, "SE", 12345, 200, 2024, 2, 20), QStringLiteral("0"));
    EXPECT_EQ(Hamta_plusnr(herd, "SE", 12345, 999, 2024, 2, 23), QStringLiteral("0"));
}
