// The disturbance lists: the values reckoned per cow and the rules of the lists as tables
// of cases, and the lists printed on the small herd.
#include "AnimalListsTestSupport.h"

#include "FStat.h"
#include "KoUppRapColumns.h"
#include "PCntrDlg.h"
#include "SqliteDb.h"
#include "StrRapp.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fat and protein of 0 leave their fields unset, which stands for a test without that figure. Urea
// is optional instead, so 0 could be given as a real value. Milk and the cell count are set in any
// case.
TTestRow strTest(double milk, double fat = 0, double protein = 0, std::optional<double> urea = {}, int cells = 0)
{
    TTestRow t;
    t.VIKGMJK = milk;
    if (fat > 0)
        t.PCFETT = fat;
    if (protein > 0)
        t.PCPROT = protein;
    if (urea)
        t.UREA = *urea;
    t.ANCELL = cells;
    return t;
}

// Shared by the rule tests, so that what they list turns on the thresholds and the row alone.
TSelections strSelections() { return BlankSelections(3, 0); }

} // namespace

TEST(StrRappLists, TheYieldDropIsReckonedFromWholeKilograms)
{
    TReportAnimal cow = ListCow(2);
    const TTestRow latest = strTest(20.4);
    const TTestRow previous = strTest(25.6);
    // The yields are rounded before the drop is taken: 20.4 becomes 20 and 25.6 becomes 26, so the
    // drop is 6 of 26, or 23.08 %. From the unrounded yields it would be 20.3 %.
    const TStrWorkRow row = MakeStrWorkRow(cow, &latest, &previous, QDate(), ListsLatestTest);
    ASSERT_TRUE(row.PCSANK);
    EXPECT_NEAR(*row.PCSANK, 23.0769, 1e-3);
    TStrRowData data{&cow, &row, &latest, &previous, ListsToday, slYieldDrop, 0};
    QString text;
    bool marked = false;
    // The value is appended behind a tab, ready to be a cell of the printed row, and shown in
    // whole per cent: 23.0769 becomes 23.
    AppendStrCellValue(28, data, text, marked);
    EXPECT_EQ(text, QStringLiteral("\t23"));
    // Without a previous test there is no drop; without a latest test no cells either.
    EXPECT_FALSE(MakeStrWorkRow(cow, &latest, nullptr, QDate(), ListsLatestTest).PCSANK);
    // Without tests the counts fall to 0 while the measured values stay unset. The calving
    // interval and the lactation day need only dates and are still reckoned.
    const TStrWorkRow none = MakeStrWorkRow(cow, nullptr, nullptr, QDate(2024, 9, 1), ListsLatestTest);
    EXPECT_EQ(none.CELLTAL, 0);
    EXPECT_EQ(none.CELLBIDR, 0);
    EXPECT_FALSE(none.UREA);
    EXPECT_FALSE(none.FPKVOT);
    ASSERT_TRUE(none.KALVINT);
    // From the calving on 2023-11-02 to the date passed in, 2024-09-01, are 304 days, turned into
    // months of 30.44 days: about 9.99.
    EXPECT_NEAR(*none.KALVINT, 304 / 30.44, 1e-9);
    // 131 days lead from the calving to 2024-03-12, the latest test day. Counted to the fixed day
    // 2024-03-20 it would be 139.
    EXPECT_EQ(none.ANLAKTDAG, 131);
}

TEST(StrRappLists, TheUreaBandIsTheLastOneBelowTheLactationDay)
{
    TTgUrea bands(nullptr, QSqlDatabase());
    // The points are filled by hand in place of a table, so the count has to match them, and their
    // days must rise for the last match to be the right band.
    bands.Count = 3;
    bands.Points[0] = {0, 2, 4};
    bands.Points[1] = {60, 3, 5};
    bands.Points[2] = {150, 4, 6};
    const struct {
        // A band begins the day after its own day: day 60 still belongs to band 0 and day 61 is
        // the first of band 60. Day 0 lies below no band's start, so it has none.
        int day;
        int bandDay; // -1: none
    } cases[] = {{100, 60}, {60, 0}, {61, 60}, {151, 150}, {1, 0}, {0, -1}};
    for (const auto &c : cases) {
        const TTgUreaPoint *band = UreaBandOf(bands, c.day);
        EXPECT_EQ(band ? band->Day : -1, c.bandDay) << c.day;
    }
    // A cow is listed outside her band's bounds.
    TStrOptions options;
    TStrListContext context{0, ListsToday, &bands};
    TStrWorkRow row;
    row.ANLAKTDAG = 100;
    // Lactation day 100 falls in the band from 60, with bounds 3 and 5. Both bounds count as
    // within: 3.0 and 5.0 are not listed, 2.0 and 5.5 are.
    for (const auto &[urea, listed] : {std::pair{2.0, true}, {3.0, false}, {5.0, false}, {5.5, true}}) {
        row.UREA = urea;
        EXPECT_EQ(IsAnimalListed(slUrea, ListCow(2), row, strSelections(), options, context), listed) << urea;
    }
    // The urea value is still 5.5 from the loop, but without a lactation day there is no band to
    // hold it against.
    row.ANLAKTDAG.reset();
    EXPECT_FALSE(IsAnimalListed(slUrea, ListCow(2), row, strSelections(), options, context));
}

TEST(StrRappLists, EachListsRuleAgainstItsThreshold)
{
    TReportAnimal cow = ListCow(2); // calved 2023-11-02
    TStrOptions o;
    o.ANCELLUTS = 200;
    o.PRCELLUTS = 10;
    o.ANINSUTS = 2;
    o.JUVKLUTS = 5;
    o.KINTUTS = 13;
    o.PRSANKUTS = 10;
    o.ANDASANKUT = 150;
    o.FPKVOTGRUT = 1.3;
    TStrListContext context{1000, ListsToday, nullptr};
    // Cow and context are captured by reference, so the later changes to the cell total and the
    // exit date reach the rule.
    const auto listed = [&](int list, const TStrWorkRow &row, const TStrOptions &options) {
        return IsAnimalListed(list, cow, row, strSelections(), options, context);
    };
    TStrWorkRow row;
    row.CELLTAL = 201;
    row.CELLBIDR = 105; // 10.5 % rounds to 10, an even half
    row.ANINS = 3;
    // Equal to its limit of 5 and still listed, while the other figures here lie above theirs.
    row.JUVHKL = 5;
    row.KALVINT = 13.1;
    row.PCSANK = 10.5;
    row.ANLAKTDAG = 131;
    row.FPKVOT = 1.31;
    // The list constants follow each other, so the loop covers the lists between these two. Cell
    // share fails by its rounding, and urea has neither a value nor bands to go by.
    for (int list = slCells; list <= slFatProtein; ++list)
        EXPECT_EQ(listed(list, row, o), list != slCellShare && list != slUrea) << list;
    row.CELLBIDR = 106;
    // 106 of 1000 is 10.6 %, which rounds to 11 and so passes the limit of 10.
    EXPECT_TRUE(listed(slCellShare, row, o));
    // The yield drop counts only up to the lactation day limit; an empty limit lists nobody.
    o.ANDASANKUT = 138;
    // The row's own lactation day, 131, would still pass 138. The rule goes by the days from
    // calving to today instead, 139 of them, which is one too many.
    EXPECT_FALSE(listed(slYieldDrop, row, o));
    o.ANDASANKUT.reset();
    EXPECT_FALSE(listed(slYieldDrop, row, o));
    // Below the limit with FPKVOTMSUT 1: never without a ratio, with 0 only above it.
    o.FPKVOTMSUT = 1;
    // With 1 the comparison turns round: 1.31 was listed as above 1.3 and now drops out, while 1.2
    // comes in.
    EXPECT_FALSE(listed(slFatProtein, row, o));
    row.FPKVOT = 1.2;
    EXPECT_TRUE(listed(slFatProtein, row, o));
    row.FPKVOT.reset();
    EXPECT_FALSE(listed(slFatProtein, row, o));
    o.FPKVOTMSUT = 0;
    EXPECT_FALSE(listed(slFatProtein, row, o));
    o.FPKVOTGRUT = -1;
    // In this direction a missing ratio acts like a value above -1 but not above 1.3, so only a
    // negative limit lists it.
    EXPECT_TRUE(listed(slFatProtein, row, o));
    o.FPKVOTMSUT = 2;
    // A setting other than 0 or 1 picks no comparison, so nobody is listed.
    EXPECT_FALSE(listed(slFatProtein, row, o));
    // A herd without cell contributions lists nobody for their share; an exit date nobody.
    context.CellTotal = 0;
    // The contribution is still 106, but a share of a total of 0 cannot be reckoned.
    EXPECT_FALSE(listed(slCellShare, row, o));
    // This date lies after the fixed day, so even an exit still to come takes the cow off the
    // list.
    cow.DAUTG = QDate(2024, 4, 1);
    EXPECT_FALSE(listed(slCells, row, o));
}

TEST(StrRappLists, CriterionLines)
{
    TStrOptions o;
    // An empty threshold gives an empty line, not a sentence with a gap in it.
    EXPECT_EQ(StrCriterionLine(slCells, o), QString());
    EXPECT_EQ(StrCriterionLine(slYieldDrop, o), QString());
    o.ANCELLUTS = 250;
    o.KINTUTS = 13;
    o.ANDASANKUT = 100;
    o.FPKVOTGRUT = 1.4;
    o.FPKVOTMSUT = 1;
    o.FPKVOTLDUT = 60;
    EXPECT_EQ(StrCriterionLine(slCells, o), QStringLiteral("Celltal över 250 tusen celler"));
    // The interval is printed with one decimal and a comma even when it is whole: 13 becomes 13,0.
    EXPECT_EQ(StrCriterionLine(slCalvingInterval, o), QStringLiteral("Längre kalvningsintervall än 13,0 månader"));
    // With only the day limit set, the line starts with it. Once the percentage is there too, the
    // same words follow it with a small first letter.
    EXPECT_EQ(StrCriterionLine(slYieldDrop, o), QStringLiteral("T o m 100 laktationsdagar"));
    o.PRSANKUTS = 15;
    EXPECT_EQ(StrCriterionLine(slYieldDrop, o), QStringLiteral("Avkastningssänkning mer än 15 % t o m 100 laktationsdagar"));
    EXPECT_EQ(StrCriterionLine(slFatProtein, o), QStringLiteral("Kvot mindre än 1,4 t o m 60 laktationsdagar"));
    // An invalid date stands for a missing previous test and is spelled out as such.
    EXPECT_EQ(TestDatesLine(QDate(2024, 3, 12), QDate()), QStringLiteral("Senaste provning 24-03-12  Föregående provning saknas"));
}

namespace {

class StrRappTest : public AnimalListsFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the herd, the extra cow and the settings are written
        // into the databases it opens.
        AnimalListsFixture::SetUp();
        smallHerd();
        // A second culling-marked cow with the cell count of cow 13, staying in the herd.
        animal({{"IDFODID", id(21, 2018, 2)}, {"IDBONR", 21}, {"PTSNR", 21}, {"IDDJGRP", 1}, {"ANLAKT", 3},
                {"KDUTSLAG", 1}, {"DAFOED", "2018-02-02"}, {"DAKALV", "2023-12-01"}, {"VIKGMJK", 18.0}});
        // Her figures pass several limits set below: 400 cells against 150, a drop from 24 to 18
        // kg or 25 % against 10, and a fat-protein ratio of about 0.94 under 1.35. Her urea of 7
        // lies above the bounds of her band.
        testRow(21, 2018, 202403, {{"VIKGMJK", 18.0}, {"PCFETT", 3.1}, {"PCPROT", 3.3}, {"UREA", 7}, {"ANCELL", 400},
                                   {"KDJUVKLASS", 5}, {"KDAVKAST", 1}});
        testRow(21, 2018, 202402, {{"VIKGMJK", 24.0}, {"ANCELL", 200}});
        // The bands are replaced by those of the rule test above, so the urea list does not depend
        // on what the common database held.
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_tgurea"));
        for (const auto &[day, low, high] : {std::tuple{0, 2, 4}, {60, 3, 5}, {150, 4, 6}})
            SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_tgurea (ANDAG, UREAMIN, UREAMAX) VALUES (?, ?, ?)"),
                           {day, low, high});
        // The flags choose which lists report 0 prints, the other values are their limits. The
        // limit of 5 services is set so high that this list comes out empty.
        besvar({{"UTCELL", 1}, {"UTCELLPR", 1}, {"UTMANINS", 1}, {"UTJUVKL", 1}, {"UTKALVINT", 1}, {"UTSANK", 1},
                {"UTUREA", 1}, {"UTFPKVOT", 1}, {"ANCELLUTS", 150}, {"PRCELLUTS", 12}, {"ANINSUTS", 5},
                {"JUVKLUTS", 5}, {"KINTUTS", 12.5}, {"PRSANKUTS", 10}, {"ANDASANKUT", 305}, {"FPKVOTGRUT", 1.35},
                {"FPKVOTMSUT", 1}});
        // Columns are chosen per list, under group 4 and the list's number, also for report 0,
        // which prints several lists in one run.
        for (int list = 1; list <= 8; ++list)
            chooseColumns(4, list, list == 1 ? QList<int>{0, 5, 17, 25, 28} : QList<int>{0, 4, 9, 10, 18, 15, 28});
    }
    ReportDocument print(TPrintCentralParams &p, QHash<int, int> *counts = nullptr)
    {
        const ReportDocument doc = run<TStrRappForm>(p);
        if (counts)
            *counts = lastListedCounts;
        return doc;
    }
    // The labels a page prints, in order.
    static QStringList labels(const QStringList &texts)
    {
        QStringList out;
        // A label is one leading sign, a blank, "*" or "A", followed by a number above 0. " 14"
        // and "* 21" pass; "Antal :" starts with an A too but has no number after it.
        for (const QString &t : texts)
            if (t.size() > 1 && (t.at(0) == u' ' || t.at(0) == u'*' || t.at(0) == u'A') && t.mid(1).trimmed().toInt() > 0)
                out << t;
        return out;
    }
};

} // namespace

TEST_F(StrRappTest, EveryRequestedListWithAnEmptyOne)
{
    TPrintCentralParams p = params(4, 0);
    QHash<int, int> counts;
    const ReportDocument doc = print(p, &counts);
    ExpectAnimalListGolden(QStringLiteral("storningslistor.txt"), doc);
    // value() returns 0 for a key that is not there, so this line is what tells an empty list from
    // one never printed.
    ASSERT_TRUE(counts.contains(slServices));
    EXPECT_EQ(counts.value(slServices), 0);
    const QStringList texts = PageTexts(doc);
    EXPECT_TRUE(texts.contains(QStringLiteral("Kor med många ins/bet")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Antal :      0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Senaste provning 24-03-12  Föregående provning 24-02-13")));
    // Worst first: cow 14 (900), then the two with 400 by running number, the second
    // culling-marked and still in the herd.
    const qsizetype start = texts.indexOf(QStringLiteral("Kor med högt celltal"));
    const qsizetype end = texts.indexOf(QStringLiteral("Kor som bidrar med mycket celler i mjölken"));
    // The headings of this list and the next one bound the slice, so labels from the other lists
    // do not mix in.
    const QStringList cells = labels(texts.mid(start, end - start));
    ASSERT_GE(cells.size(), 3);
    EXPECT_EQ(cells.mid(0, 3), QStringList({QStringLiteral(" 14"), QStringLiteral(" 13"), QStringLiteral("* 21")}));
    EXPECT_FALSE(cells.contains(QStringLiteral("* 7"))); // gone from the herd
}

TEST_F(StrRappTest, WithoutFlaggedListsOnlyThePageHeaderIsPrinted)
{
    besvar({{"UTCELL", 0}, {"UTCELLPR", 0}, {"UTMANINS", 0}, {"UTJUVKL", 0}, {"UTKALVINT", 0}, {"UTSANK", 0},
            {"UTUREA", 0}, {"UTFPKVOT", 0}});
    TPrintCentralParams p = params(4, 0);
    const ReportDocument doc = print(p);
    // The golden dump fixes the layout. The exact list of texts below adds that no list heading
    // and no count line is printed.
    ExpectAnimalListGolden(QStringLiteral("storningslistor-utan-listor.txt"), doc);
    EXPECT_EQ(PageTexts(doc), QStringList({QStringLiteral("page 1:"), QStringLiteral("Dravell"),
                                           QStringLiteral("Provgården"), QStringLiteral("2024-03-20"),
                                           QStringLiteral("SE-123456"), QStringLiteral("Sida 1")}));
}

TEST_F(StrRappTest, AHerdWithoutTestResultsListsNobodyByCellShare)
{
    exec(QStringLiteral("DELETE FROM dv_indpmfod"));
    exec(QStringLiteral("DELETE FROM dv_bespm"));
    // The latest test day was loaded while the tests still existed; without reading it again the
    // heading would go on showing the old date.
    globals->LoadLatestTestDay();
    TPrintCentralParams p = params(4, 2);
    QHash<int, int> counts;
    const QStringList texts = PageTexts(print(p, &counts));
    // The whole map is compared, so report 2 ran its own list and no other.
    EXPECT_EQ(counts, (QHash<int, int>{{slCellShare, 0}}));
    // An empty latest date leaves only its place, hence three blanks in a row, while the missing
    // previous one is named as missing.
    EXPECT_TRUE(texts.contains(QStringLiteral("Senaste provning   Föregående provning saknas")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Mer än 12 procent av mjölkens celler")));
}

TEST_F(StrRappTest, TheFarmerPrintsTheCellCountsFromThePrintCentral)
{
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF) VALUES (4, 1, 1, 1)"));
    TPrintCentralDlg dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // The third tab, counted from 0, holds group 4, and item 1 of its list is report 1, the pair
    // the settings row was written for.
    QTest::mouseClick(dlg.TabSetGroup, Qt::LeftButton, {}, dlg.TabSetGroup->tabRect(2).center());
    QListWidget *reports = dlg.ListBoxReport;
    QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(reports->item(1)).center());
    // A click on a disabled button does nothing, so a selection that failed shows up here and not
    // as a missing PDF.
    ASSERT_TRUE(dlg.OKBtn->isEnabled());
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);

    // Preview and PDF are both on in the settings row, so the PDF under the fixed name is opened.
    EXPECT_EQ(opened, QStringList({dataFile(QStringLiteral("RPFIL.PDF"))}));
    const QStringList texts = PageTexts(ReportDocument::readFile(reportFile()));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kor med högt celltal")));
    EXPECT_TRUE(texts.contains(QStringLiteral("* 21")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Antal :      5")));
}
