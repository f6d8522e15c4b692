// The three test-milking lists: the animals filled down the first set of columns of a
// page, the page's number of animals by font size (typed sizes included), the yields, the
// ruled boxes and their shading, the footer and its page break, and golden dumps.
#include "ReportsTestSupport.h"

#include "Prmrep2.h"
#include "Prmrep3.h"

#include <QMap>
#include <QSet>

#include <cmath>

using namespace Flinta;

class TestMilkingLists : public FlintaReportsFixture {
protected:
    void cow(int barn, const QVariant &cup = QVariant(), const QVariant &noon = QVariant(),
             const QVariant &evening = QVariant(), const QVariant &morning = QVariant(), const char *remark = "")
    {
        exec(QStringLiteral("INSERT INTO yr_mjolk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, IDKOPPNR, KGMJMI, KGMJKV,"
                            " KGMJMO, BEKOMM, DAHAEND) VALUES ('SE', ?, ?, 2, 20, ?, ?, ?, ?, ?, ?, '2024-01-15')"),
             {Herd, barn, barn, cup, noon, evening, morning, QString::fromUtf8(remark)});
    }
    void cows(int count)
    {
        for (int barn = 1; barn <= count; ++barn)
            cow(barn, barn + 100);
    }
    template <typename Form>
    ReportDocument drawList(int report, int *perPage = nullptr)
    {
        params.Group = 4;
        params.Report = report;
        return draw<Form>([perPage](const Form &form, const ReportCanvas &) {
            if (perPage)
                *perPage = form.AnimalsPerPage();
        });
    }
    // Per page, per printed row (by its line), the barn numbers of each column set: the
    // texts right-aligned where a "Löp" heading stands.
    static QList<QList<QStringList>> barnNumbers(const ReportDocument &doc)
    {
        QList<QList<QStringList>> pages;
        for (const ReportPage &page : doc.pages) {
            QList<double> sets;
            for (const ReportOp &op : page.ops)
                if (op.kind == ReportOp::Text && op.text == QStringLiteral("Löp"))
                    sets << op.x1;
            QMap<double, QStringList> rows;
            for (const ReportOp &op : page.ops) {
                const qsizetype set = sets.indexOf(op.x1);
                if (op.kind != ReportOp::Text || set < 0 || op.font.style != 0)
                    continue;
                QStringList &row = rows[op.y1];
                while (row.size() < sets.size())
                    row << QString();
                row[set] = op.text;
            }
            pages << rows.values();
        }
        return pages;
    }
    static QList<double> shadedLines(const ReportPage &page)
    {
        QList<double> lines;
        for (const ReportOp &op : page.ops)
            if (op.kind == ReportOp::Rect && op.brush.isValid() && !lines.contains(op.y1))
                lines << op.y1;
        return lines;
    }
    // The lines left on the first page where the body begins (below the heading lines).
    int linesBelowHeader(const ReportDocument &doc, const QString &firstText) const
    {
        const ReportOp *first = FindTextOp(doc, firstText);
        ReportCanvas measure;
        measure.setFont(ReportFontSpec{QStringLiteral("Arial"), double(params.FontSize), 0});
        return first ? int(std::floor((doc.pages.front().size.height() - 10 - (first->y1 - measure.fontAscent()))
                                          / measure.lineHeight()
                                      + 1e-6))
                     : 0;
    }
};

TEST_F(TestMilkingLists, ListTwoFillsDownTheLeftColumnsFirst)
{
    cows(120);
    const QList<QList<QStringList>> pages = barnNumbers(drawList<TPrmRappForm2>(1));
    ASSERT_EQ(pages.size(), 2);
    ASSERT_EQ(pages[0].size(), 58);
    for (int r = 0; r < 58; ++r)
        EXPECT_EQ(pages[0][r], QStringList({QString::number(r + 1), QString::number(r + 59)})) << r;
    EXPECT_EQ(pages[1], QList<QStringList>({{"117", "119"}, {"118", "120"}}));

    // Five animals of list 3: 1, 3, 5 and an empty box set; 2, 4 and two empty sets.
    exec(QStringLiteral("DELETE FROM yr_mjolk WHERE IDBONR > 5"));
    const ReportDocument three = drawList<TPrmRappForm3>(2);
    EXPECT_EQ(barnNumbers(three).value(0), QList<QStringList>({{"1", "3", "5", ""}, {"2", "4", "", ""}}));
    // The empty sets are boxes too: every cell of both rows has its side lines.
    int sides = 0;
    for (const ReportOp &op : three.pages.front().ops)
        sides += op.kind == ReportOp::Line && op.x1 == op.x2 ? 1 : 0;
    EXPECT_EQ(sides, 2 * 8 * 2);
    ExpectDumpGolden(QStringLiteral("provmjolkningslista-3.txt"), three.dump());

    EXPECT_EQ(PrmBlockRows(PrmList(1), 116, 116), 58);
    EXPECT_EQ(PrmBlockRows(PrmList(1), 116, 3), 2);
    EXPECT_EQ(PrmBlockRows(PrmList(2), 232, 5), 2);
    EXPECT_EQ(PrmBlockRows(PrmList(2), 232, 8), 2);
    EXPECT_EQ(PrmBlockRows(PrmList(2), 232, 9), 3);
}

TEST_F(TestMilkingLists, AnimalsPerPageByFontSizeAndATypedSizeThatFits)
{
    const struct {
        int list, size;
        bool landscape;
        int perPage;
    } table[] = {{1, 10, false, 116}, {1, 12, false, 94}, {1, 14, true, 48}, {2, 12, true, 116}, {2, 14, false, 156}};
    for (const auto &t : table)
        EXPECT_EQ(PrmAnimalsPerPage(PrmList(t.list), t.size, t.landscape, 10), t.perPage) << t.list << t.size;
    EXPECT_EQ(PrmAnimalsPerPage(PrmList(2), 11, false, 50), 200);
    EXPECT_EQ(PrmAnimalsPerPage(PrmList(1), 9, false, 0), 2);

    // Size 11 typed into the size box: each page holds as many rows as fit below its header.
    cows(200);
    params.FontSize = 11;
    int perPage = 0;
    const ReportDocument doc = drawList<TPrmRappForm2>(1, &perPage);
    const int rows = linesBelowHeader(doc, QStringLiteral("1")) - 1;
    EXPECT_EQ(perPage, rows * 2);
    const QList<QList<QStringList>> pages = barnNumbers(doc);
    ASSERT_EQ(pages.size(), (200 + perPage - 1) / perPage);
    EXPECT_EQ(pages[0].size(), rows);
    EXPECT_EQ(pages[0].front(), QStringList({"1", QString::number(rows + 1)}));
    for (const ReportPage &page : doc.pages)
        for (const ReportOp &op : page.ops)
            EXPECT_LE(op.y1, page.size.height() - 10);
}

TEST_F(TestMilkingLists, YieldsHeaderAndFooter)
{
    exec(QStringLiteral("INSERT INTO yr_prhuvud (IDBFOR, IDBBES, DASKAPAD) VALUES ('SE', ?, '2024-03-01')"), {Herd});
    cow(1, 7, 12, 0.5, QVariant(), "Halt");
    cow(2, QVariant(), 8.25, 9, 10);
    cow(3, 12);
    EXPECT_EQ(PrmYieldText(12), QStringLiteral("12,0"));
    EXPECT_EQ(PrmYieldText(0.5), QStringLiteral("0,5"));
    EXPECT_EQ(PrmYieldText(QVariant()), QString());
    const ReportDocument one = drawList<TPrmRappForm>(0);
    const QStringList texts = DrawnTexts(one);
    EXPECT_TRUE(texts.contains(QStringLiteral("Sorterat på löpnummer.    Skapad 2024-03-01")));
    for (const char *text : {"12,0", "0,5", "Halt", "Totalt antal djur: 3"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    ExpectDumpGolden(QStringLiteral("provmjolkningslista-1.txt"), one.dump());
    ExpectDumpGolden(QStringLiteral("provmjolkningslista-2.txt"), drawList<TPrmRappForm2>(1).dump());

    // Without a test-milking header the line ends after "Skapad "; without animals the
    // footer counts none.
    exec(QStringLiteral("DELETE FROM yr_prhuvud"));
    exec(QStringLiteral("DELETE FROM yr_mjolk"));
    const QStringList empty = DrawnTexts(drawList<TPrmRappForm3>(2));
    EXPECT_TRUE(empty.contains(QStringLiteral("Sorterat på löpnummer.    Skapad ")));
    EXPECT_TRUE(empty.contains(QStringLiteral("Totalt antal djur: 0")));
    EXPECT_TRUE(empty.contains(QStringLiteral("Kopp")));
}

TEST_F(TestMilkingLists, FooterMovesToANewPageWithFewerThanSevenLinesLeft)
{
    cow(1, 101);
    // The cup number stands on the animal's second line.
    const int available = linesBelowHeader(drawList<TPrmRappForm>(0), QStringLiteral("101")) + 1;
    ASSERT_GT(available, 20);
    // List 1 takes two lines an animal: seven or eight lines left, then five or six.
    const int fit = (available - 7) / 2;
    exec(QStringLiteral("DELETE FROM yr_mjolk"));
    cows(fit);
    EXPECT_EQ(drawList<TPrmRappForm>(0).pages.size(), 1u);
    cow(fit + 1);
    const ReportDocument moved = drawList<TPrmRappForm>(0);
    ASSERT_EQ(moved.pages.size(), 2u);
    bool footerOnSecond = false;
    for (const ReportOp &op : moved.pages[1].ops)
        footerOnSecond = footerOnSecond || op.text.startsWith(QStringLiteral("Totalt antal djur: "));
    EXPECT_TRUE(footerOnSecond);
}

TEST_F(TestMilkingLists, ShadingOfEachList)
{
    cows(12);
    params.Values.DBCheckSkugg = true;
    // List 1: both lines of the second and fourth animal.
    exec(QStringLiteral("DELETE FROM yr_mjolk WHERE IDBONR > 4"));
    const ReportDocument one = drawList<TPrmRappForm>(0);
    EXPECT_EQ(shadedLines(one.pages.front()).size(), 4);
    // List 3: the second row across its four sets, not the spacers between them.
    for (int barn = 5; barn <= 12; ++barn)
        cow(barn, barn + 100);
    const ReportDocument three = drawList<TPrmRappForm3>(2);
    EXPECT_EQ(shadedLines(three.pages.front()).size(), 1);
    QSet<double> shadedLefts;
    for (const ReportOp &op : three.pages.front().ops)
        if (op.kind == ReportOp::Rect && op.brush.isValid())
            shadedLefts << op.x1;
    EXPECT_EQ(shadedLefts.size(), 8);
    // List 2: rows 2, 4 and 6 of six.
    EXPECT_EQ(shadedLines(drawList<TPrmRappForm2>(1).pages.front()).size(), 3);
}
