// The occupancy-plan reports: the arithmetic of their columns, bands and blocks, then golden
// dumps of the full and the compact report over a plan of 78 weeks with a few animals, and
// the edge cases of font size, cover page, legend and a page too narrow.
#include "ReportsTestSupport.h"
#include "ReportDumpTestSupport.h"

#include "BelCoRap.h"
#include "BelPlRap.h"
#include "BelPlRapData.h"
#include "PCntrDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

TEST(BelPlRapData, ColumnsPerPage)
{
    // A4 landscape, margins 15 and 10: 32 + 26 * 9 = 266 mm fits 272.
    EXPECT_EQ(BelRapWeekColumns(9, 297, 15, 10), 26);
    EXPECT_EQ(BelRapWeekColumns(11, 297, 15, 10), 21);
    EXPECT_EQ(BelRapCompactColumns(9, 297, 15, 10), 26);
    EXPECT_EQ(BelRapCompactColumns(19, 297, 15, 10), 11);
    EXPECT_EQ(BelRapCompactColumns(20, 297, 15, 10), 10);
    EXPECT_EQ(BelRapWeekColumns(89, 297, 15, 10), 0);
}

TEST(BelPlRapData, CompactBandsAndBlocks)
{
    // 7 single weeks, the separator and 18 blocks, the last covering weeks 76 to 78.
    const auto columns = BelRapBandColumns(26, 1, 78);
    ASSERT_EQ(columns.size(), 26u);
    EXPECT_EQ(columns[6], (TBelRapColumn{7, 1, false}));
    EXPECT_EQ(columns[7], (TBelRapColumn{8, 0, false}));
    EXPECT_EQ(columns[8], (TBelRapColumn{8, 4, true}));
    EXPECT_EQ(columns[25], (TBelRapColumn{76, 3, true}));
    EXPECT_EQ(BelRapBandWeeks(26, 1), 78);
    // Ten columns: 7 weeks and 2 blocks; a second band from week 16 of a 16-week plan holds
    // week 16 alone.
    EXPECT_EQ(BelRapBandWeeks(10, 1), 15);
    EXPECT_EQ(BelRapBandColumns(10, 16, 16), (std::vector<TBelRapColumn>{{16, 1, true}}));

    const struct {
        TBelRapBlockKind kind;
        std::vector<int> values;
        int expected;
    } blocks[] = {
        {TBelRapBlockKind::Running, {3, 1, 2, 5}, 11}, {TBelRapBlockKind::Running, {5, 1}, 6},
        {TBelRapBlockKind::Sum, {3, -1, 2}, 4},        {TBelRapBlockKind::Average, {1, 2}, 2},
        {TBelRapBlockKind::Average, {2, 3}, 2},        {TBelRapBlockKind::Average, {}, 0},
    };
    for (const auto &b : blocks)
        EXPECT_EQ(BelRapBlockValue(b.kind, b.values), b.expected);
    EXPECT_EQ(BelRapCell(0), "");
    EXPECT_EQ(BelRapCell(-4), "");
    EXPECT_EQ(BelRapCell(7), "7");
    EXPECT_EQ(BelRapPrefix(true, true, true), "A*");
    EXPECT_EQ(BelRapPrefix(true, true, false), "A ");
    EXPECT_EQ(BelRapPrefix(true, false, false), "");
    EXPECT_EQ(BelRapPrefix(false, true, true), "+");
}

class BelPlRapTest : public ReportsFixture {
protected:
    static constexpr int Start = 202401;  // Monday 2024-01-01

    void SetUp() override
    {
        ReportsFixture::SetUp();
        // Three animals: a nurse cow marked for culling that calves by projection in week 3
        // and is dried off by projection in week 9; a nurse cow whose calving in week 2 is
        // registered; a heifer new to the herd that enters by plan in week 2.
        animal(1, true, true, true, {{"DAKALV0", "2023-03-01"}, {"LAKTNR0", 2}, {"DAKALV1", "2024-01-17"},
                                     {"KDKALV1", 0}, {"DASIN2", "2024-02-28"}, {"KDSIN2", 0}});
        animal(2, true, true, false, {{"DAKALV0", "2023-03-01"}, {"LAKTNR0", 1}, {"DAKALV1", "2024-01-10"},
                                      {"KDKALV1", 1}});
        animal(3, false, false, false, {{"LAKTNR0", 0}, {"DAING", "2024-01-09"}, {"KDING", 0}});
    }
    // A plan of `weeks` weeks; week j's counts: milking 40 + j, places 45, calving and its
    // places from the lists (3, 1, 2, 5 over weeks 8..11 gives the over-occupation 18 needs).
    void plan(int weeks)
    {
        int end = Start;
        exec(QStringLiteral("DELETE FROM dv_besprog"));
        QDate monday(2024, 1, 1);
        for (int j = 1; j <= weeks; ++j, monday = monday.addDays(7)) {
            end = DateToYearWeek(monday);
            const int calving = j >= 8 && j <= 11 ? std::array<int, 4>{3, 1, 2, 5}[size_t(j - 8)] : (j % 3);
            exec(QStringLiteral("INSERT INTO dv_besprog (VENR, ANMLK, ANSIN, ANKALV, ANPLMLK, ANPLSIN, ANPLKALV) "
                                "VALUES (?, ?, 0, ?, 45, 2, 0)"),
                 {end, 40 + j, calving});
        }
        exec(QStringLiteral("UPDATE dv_mjkprvar SET ARVNSTART = ?, ARVNSLUT = ?, DASENPROV = '2023-12-20'"),
             {Start, end});
    }
    void animal(int n, bool inHerd, bool nurse, bool culled, const QVariantMap &columns)
    {
        const QString fodId = QStringLiteral("07123456%1202").arg(n, 4, 10, QLatin1Char('0'));
        if (inHerd)
            exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, KDHKAT) VALUES (?, ?, 1)"), {fodId, n});
        QStringList names{QStringLiteral("IDFODID"), QStringLiteral("IDBONR"), QStringLiteral("KDAMKO"),
                          QStringLiteral("KDUTSLAG")};
        QVariantList values{fodId, n, nurse ? 1 : 0, culled ? 1 : 0};
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names << it.key();
            values << it.value();
        }
        exec(QStringLiteral("INSERT INTO dv_indprog (%1) VALUES (%2)")
                 .arg(names.join(u','), QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(u',')),
             values);
    }
    TPrintCentralParams params(int report, std::vector<int> rows, int fontChoice = 10)
    {
        TPrintCentralParams p;
        p.Group = 6;
        p.Report = report;
        p.FontSizeChoice = fontChoice;
        for (size_t i = 0; i < rows.size(); ++i)
            p.ReportColumns.ChosenColumns[i] = rows[i];
        p.ReportColumns.ChosenCount = int(rows.size());
        return p;
    }
    template <typename TForm>
    ReportDocument run(TPrintCentralParams &p, int *bands = nullptr, int expected = QDialog::Accepted)
    {
        TForm form(p, nullptr);
        form.Timer1->setInterval(0);
        EXPECT_EQ(form.exec(), expected);
        if (bands)
            *bands = form.Bands();
        return ReportDocument::readFile(reportFile());
    }
    static void golden(const QString &name, const ReportDocument &doc)
    {
        ExpectReportDumpGolden(QStringLiteral("../dravell/reports/golden"), name, doc.dump());
    }
    static int countText(const ReportDocument &doc, const QString &text) { return int(DrawnTexts(doc).count(text)); }
};

TEST_F(BelPlRapTest, FullReportOf78WeeksInThreeBands)
{
    plan(78);
    TPrintCentralParams p = params(0, {0, 16, 18, 22});
    int bands = 0;
    const ReportDocument doc = run<TBelPlanRappForm>(p, &bands);
    golden(QStringLiteral("belplan-full.txt"), doc);
    EXPECT_EQ(bands, 3);
    EXPECT_EQ(doc.pages.first().size, QSizeF(297, 210));
    EXPECT_EQ(countText(doc, QStringLiteral("Beläggningsplan")), doc.pageCount());
    EXPECT_EQ(countText(doc, QStringLiteral("Period:  vecka 01/2024  ---   vecka 26/2025")), doc.pageCount());
    // Three week headings of 26 weeks.
    EXPECT_EQ(countText(doc, QStringLiteral("Vecka")), 3);
    // A projected and a registered calving (and each once in the legend); the prefixes;
    // the first cell of the new animal in italics.
    EXPECT_EQ(countText(doc, QStringLiteral("(k)")), 2);
    EXPECT_EQ(countText(doc, QStringLiteral("<k>")), 2);
    EXPECT_EQ(countText(doc, QStringLiteral("A*1")), 3);
    EXPECT_EQ(countText(doc, QStringLiteral("A 2")), 3);
    const ReportOp *newAnimal = FindTextOp(doc, QStringLiteral("+3"));
    ASSERT_TRUE(newAnimal);
    EXPECT_TRUE(newAnimal->font.style & ReportFontSpec::Italic);
    EXPECT_EQ(countText(doc, QStringLiteral("A = Amko")), 1);
    // Fewer calvings than places never print: the over-occupation of week 1 (1 - 0) does,
    // that of milking (41 - 45) does not.
    EXPECT_EQ(countText(doc, QStringLiteral("-4")), 0);
}

TEST_F(BelPlRapTest, CompactReportOf78WeeksInOneBand)
{
    plan(78);
    TPrintCentralParams p = params(1, {0, 18, 22});
    int bands = 0;
    const ReportDocument doc = run<TBelPlCoRappForm>(p, &bands);
    golden(QStringLiteral("belplan-compact.txt"), doc);
    EXPECT_EQ(bands, 1);
    EXPECT_EQ(countText(doc, QStringLiteral("Beläggningsplan - kompakt")), doc.pageCount());
    // Seven single weeks and 18 blocks, the first from week 8, the last from week 76
    // (week 24 of 2025).
    const QStringList texts = DrawnTexts(doc);
    QStringList blocks;
    for (const QString &t : texts)
        if (t.size() == 3 && t.endsWith(u'-'))
            blocks << t;
    EXPECT_EQ(blocks.size(), 18);
    EXPECT_EQ(blocks.first(), "08-");
    EXPECT_EQ(blocks.last(), "24-");
    EXPECT_TRUE(texts.contains(QStringLiteral("07")));
    // Row 18 over weeks 8..11 (3, 1, 2, 5): 11.
    EXPECT_EQ(countText(doc, QStringLiteral("11")), 1);
    // The calvings of weeks 2 and 3 in single weeks (and in the legend); the drying off
    // of week 9 in the first block.
    EXPECT_EQ(countText(doc, QStringLiteral("(k)")), 2);
    EXPECT_EQ(countText(doc, QStringLiteral("<k>")), 2);
    EXPECT_EQ(countText(doc, QStringLiteral("s~~")), 1);
    EXPECT_TRUE(DrawnTexts(doc).contains(QStringLiteral(
        "OBS! Skillnad mellan verkliga och planerade händelser visas endast de första 7 veckorna!")));
}

TEST_F(BelPlRapTest, CompactReportWithSixteenWeeksAndFifteenPerBand)
{
    plan(16);
    TPrintCentralParams p = params(1, {0}, 21);
    int bands = 0;
    const ReportDocument doc = run<TBelPlCoRappForm>(p, &bands);
    golden(QStringLiteral("belplan-compact-16.txt"), doc);
    EXPECT_EQ(bands, 2);
    ASSERT_EQ(doc.pageCount(), 2);
    // The second band: week 16 alone, as a block.
    EXPECT_EQ(countText(doc, QStringLiteral("16-")), 1);
}

TEST_F(BelPlRapTest, FontSizeChoices)
{
    plan(4);
    for (const auto &[choice, points] : {std::pair{0, 9}, std::pair{12, 11}}) {
        TPrintCentralParams p = params(0, {0}, choice);
        const ReportDocument doc = run<TBelPlanRappForm>(p);
        const ReportOp *label = FindTextOp(doc, QStringLiteral("Summa mjölkande"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->font.size, points);
        EXPECT_EQ(FindTextOp(doc, QStringLiteral("Beläggningsplan"))->font.size, 16 * points / 9);
    }
}

TEST_F(BelPlRapTest, CoverPageAndLegend)
{
    plan(4);
    TPrintCentralParams p = params(0, {0, 1});
    p.CoverPage = true;
    const ReportDocument doc = run<TBelPlanRappForm>(p);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.pages.first().ops.isEmpty());
    EXPECT_EQ(countText(doc, QStringLiteral("Sida 2")), 1);
    EXPECT_EQ(countText(doc, QStringLiteral("Sida 1")), 0);
    // Without the animal rows no legend.
    EXPECT_EQ(countText(doc, QStringLiteral("A = Amko")), 0);
    EXPECT_EQ(countText(doc, QStringLiteral("Löpnummer")), 0);
}

TEST_F(BelPlRapTest, YesToTheWidePageQuestionEndsTheReport)
{
    plan(4);
    TPrintCentralParams p = params(0, {0}, 90);
    boxes.answer(Host::IdYes);
    run<TBelPlanRappForm>(p, nullptr, QDialog::Rejected);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first(), "Rapporten bredare än sidan. Ska utskriften avbrytas?");
}

TEST_F(BelPlRapTest, PrintedFromThePrintCentralWithTheChosenRows)
{
    plan(4);
    // "Summa mjölkande" (row number 1) and "Djurrader" (number 23), stored one lower.
    exec(QStringLiteral("INSERT INTO dv_rappdef (IDGROUP, IDREPORT, IDCOLUMN, IDSELECTED) VALUES (6, 0, 0, 0), "
                        "(6, 0, 1, 22)"));
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF) VALUES (6, 0, 0, 1)"));
    FileDialogAnswers cancelled{QString()};
    TPrintCentralDlg dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::mouseClick(dlg.TabSetGroup, Qt::LeftButton, {}, dlg.TabSetGroup->tabRect(3).center());
    QListWidget *list = dlg.ListBoxReport;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(dlg.OKBtn->isEnabled());
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    const ReportDocument doc = ReportDocument::readFile(reportFile());
    const QStringList texts = DrawnTexts(doc);
    EXPECT_TRUE(texts.contains(QStringLiteral("Summa mjölkande")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Summa sinlagda")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A*1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A = Amko")));
}

} // namespace
