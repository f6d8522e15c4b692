// The observation lists printed on the small herd: a golden dump of every list the herd
// asks for, list by list with their own columns and blocks, and the lists printed from the
// print central as the farmer prints them.
#include "AnimalListsTestSupport.h"

#include "ObsRapp.h"
#include "PCntrDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test prints through the real form and checks the drawing operations read back from the
// report. The herd and the column choices are set up anew for each test, so a test may change
// settings or add animals before it prints.
class ObsRappTest : public AnimalListsFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first and the column choices last. Column 39, the list's own date,
        // is not defined for the calvings, so list 7 takes columns 6 and 7 instead. List 3 gets
        // enough columns to need two blocks at the large font.
        AnimalListsFixture::SetUp();
        smallHerd();
        chooseColumns(3, 1, {0, 5, 39});
        chooseColumns(3, 3, {0, 4, 19, 20, 21, 22, 39, 16, 17, 18});
        chooseColumns(3, 7, {0, 6, 7});
    }
    // The counts are keyed by list number and are those left by the latest run, so they are copied
    // here before another print can replace them.
    ReportDocument print(TPrintCentralParams &p, QHash<int, int> *counts = nullptr)
    {
        const ReportDocument doc = run<TObsRappForm>(p);
        if (counts)
            *counts = lastListedCounts;
        return doc;
    }
    // The first text of each page below the page's header lines.
    static QStringList pageStarts(const ReportDocument &doc)
    {
        QStringList starts;
        for (const ReportPage &page : doc.pages) {
            QStringList texts;
            for (const ReportOp &op : page.ops)
                if (op.kind == ReportOp::Text)
                    texts << op.text;
            // Five header texts come first on a page, from the program name to the page number, so
            // index 5 is the first text of the list itself. A page with only its header gives an
            // empty string rather than an index out of range.
            starts << texts.value(5);
        }
        return starts;
    }
};

} // namespace

TEST_F(ObsRappTest, AllRequestedListsAtALargeFontWithTheShortTitles)
{
    TPrintCentralParams p = params(3, 0);
    // The size alone brings on the short titles: the tests that leave it unset expect the long
    // ones.
    p.FontSizeChoice = 18;
    QHash<int, int> counts;
    const ReportDocument doc = print(p, &counts);
    ExpectAnimalListGolden(QStringLiteral("observationslistor.txt"), doc);
    // First service and calving in one block; the pregnancy checks in two, on pages of their
    // own; the calvings after them on a new page.
    EXPECT_EQ(pageStarts(doc), QStringList({QStringLiteral("Första ins/bet"), QStringLiteral("Dräkt.undersökn."),
                                            QStringLiteral("Dräkt.undersökn."), QStringLiteral("Kalvning")}));
    // The whole hash is compared, so a list that was not asked for may not leave an entry, not
    // even one of 0.
    EXPECT_EQ(counts, (QHash<int, int>{{1, 4}, {3, 2}, {7, 1}}));
    const QStringList texts = PageTexts(doc);
    EXPECT_EQ(texts.count(QStringLiteral("Gäller tom 2024-04-03")), 4);
    EXPECT_TRUE(texts.contains(QStringLiteral("Antal:  4  ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Antal:  2  ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Antal:  1  ")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Första inseminering/betäckning")));
}

TEST_F(ObsRappTest, AListSortsByItsStoredOrderAndPrintsItsHeadingWithoutAnimals)
{
    TPrintCentralParams p = params(3, 1);
    // The date order: the cows by their latest calving.
    QStringList texts = PageTexts(print(p));
    const QStringList byCalving{QStringLiteral(" 12"), QStringLiteral(" 10"), QStringLiteral(" 3"), QStringLiteral("A 6")};
    QStringList labels;
    // Filtering the page texts keeps their print order and any repeats, so the comparison checks
    // the sorting and also that each cow stands there once.
    for (const QString &text : texts)
        if (byCalving.contains(text))
            labels << text;
    EXPECT_EQ(labels, byCalving);
    EXPECT_TRUE(texts.contains(QStringLiteral("Första inseminering/betäckning")));
    // "Löpnr" order.
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, KDORD) VALUES (3, 1, 1)"));
    // The same parameters are used again although the order was stored after they were made, so
    // this holds only if the order is read when printing.
    texts = PageTexts(print(p));
    labels.clear();
    for (const QString &text : texts)
        if (byCalving.contains(text))
            labels << text;
    // The order is by number, not by text: 3, 6, 10, 12. As text " 10" would come before " 3", and
    // the mark in "A 6" would move that cow to the end.
    EXPECT_EQ(labels, QStringList({QStringLiteral(" 3"), QStringLiteral("A 6"), QStringLiteral(" 10"), QStringLiteral(" 12")}));

    // Nobody due: the heading and the count 0.
    besvar({{"UTOBSKVIG", 0}, {"UTOBSMJK0", 0}, {"UTOBSSIKO", 0}, {"UTOBSAMKO", 0}});
    p = params(3, 1);
    texts = PageTexts(print(p));
    EXPECT_TRUE(texts.contains(QStringLiteral("Första inseminering/betäckning")));
    // With all four categories off the line is the bare word; with all four on it would be empty
    // and not printed as a text.
    EXPECT_TRUE(texts.contains(QStringLiteral("Djurkategorier")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Beräknad")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Antal:  0  ")));
}

TEST_F(ObsRappTest, WithoutFlaggedListsOnlyThePageHeaderIsPrinted)
{
    besvar({{"UTSEMINKO", 0}, {"UTDRUND", 0}, {"UTKALV", 0}});
    TPrintCentralParams p = params(3, 0);
    const ReportDocument doc = print(p);
    ASSERT_EQ(doc.pageCount(), 1);
    // The full comparison allows no title, count or criteria line. "page 1:" is added by the dump;
    // the other five are the header texts that pageStarts skips.
    EXPECT_EQ(PageTexts(doc), QStringList({QStringLiteral("page 1:"), QStringLiteral("Dravell"),
                                           QStringLiteral("Provgården"), QStringLiteral("2024-03-20"),
                                           QStringLiteral("SE-123456"), QStringLiteral("Sida 1")}));
}

TEST_F(ObsRappTest, AnEmptyHerdPrintsEachListsTitleAndItsCount)
{
    exec(QStringLiteral("DELETE FROM dv_indakt"));
    TPrintCentralParams p = params(3, 0);
    const QStringList texts = PageTexts(print(p));
    // The titles hold letters outside ASCII, so they are read as UTF-8. They are the long forms,
    // as no font size is chosen.
    for (const char *title : {"Första inseminering/betäckning", "Dräktighetsundersökning", "Kalvning"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(title))) << title;
    EXPECT_EQ(texts.count(QStringLiteral("Antal:  0  ")), 3);
    EXPECT_FALSE(texts.contains(QStringLiteral("Gäller tom 2024-04-03")));
}

TEST_F(ObsRappTest, TheFarmerPrintsTheCalvingsFromThePrintCentral)
{
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF) VALUES (3, 7, 1, 1)"));
    TPrintCentralDlg dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // The tab must be chosen first, since it decides which reports the list box holds. Tab 1 is
    // report group 3, and row 7 is list 7 because list 0 takes the first row.
    QTest::mouseClick(dlg.TabSetGroup, Qt::LeftButton, {}, dlg.TabSetGroup->tabRect(1).center());
    QListWidget *reports = dlg.ListBoxReport;
    QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(reports->item(7)).center());
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);

    EXPECT_EQ(opened, QStringList({dataFile(QStringLiteral("RPFIL.PDF"))}));
    const QStringList texts = PageTexts(ReportDocument::readFile(reportFile()));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kalvning")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" 14")));
    EXPECT_TRUE(texts.contains(QStringLiteral("24-03-29")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Antal:  1  ")));
}

TEST_F(ObsRappTest, ABlockedListOverSeveralPagesPrintsEachBandOncePerBlock)
{
    // 60 more cows calving within the horizon.
    for (int i = 100; i < 160; ++i)
        animal({{"IDFODID", id(i, 2019, 2)}, {"IDBONR", i}, {"PTSNR", i}, {"ANLAKT", 2}, {"DAFOED", "2019-05-05"},
                {"DAKALV", "2023-02-01"}, {"DAINSBET", QDate(2023, 6, 20).addDays(i % 5).toString(Qt::ISODate)},
                {"ANINSBET", 1}, {"KDDRSTAT", 2}, {"VIKGMJK", 20.0}});
    chooseColumns(3, 7, {0, 1, 4, 5, 6, 7, 8, 16, 19, 20, 21, 22, 23, 24, 25, 26});
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, KDORD) VALUES (3, 7, 1)"));
    TPrintCentralParams p = params(3, 7);
    p.FontSizeChoice = 12;
    QHash<int, int> counts;
    const ReportDocument doc = print(p, &counts);
    ASSERT_EQ(doc.pageCount(), 4);
    // The 60 added cows and the one calving the small herd already has.
    EXPECT_EQ(counts.value(7), 61);
    // Pages 1 and 2 hold the same animals in the two blocks, pages 3 and 4 the rest.
    const auto labelsOf = [&doc](int page) {
        QStringList labels;
        for (const ReportOp &op : doc.pages[page].ops)
            if (op.kind == ReportOp::Text && op.y1 > 50 && op.text.startsWith(u' ') && op.text.size() > 2
                && op.text.mid(1).toInt() > 0)
                labels << op.text;
        return labels;
    };
    EXPECT_EQ(labelsOf(0), labelsOf(1));
    EXPECT_EQ(labelsOf(2), labelsOf(3));
    // Only one page of each pair is counted, as the second block repeats the animals of the first.
    // The sum shows that none is lost at the page break, and the next check that the last cow
    // before it is not printed again after it.
    EXPECT_EQ(labelsOf(0).size() + labelsOf(2).size(), 61);
    EXPECT_FALSE(labelsOf(2).contains(labelsOf(0).last()));
    // Every page repeats the list's heading; "Löpnr" leads both blocks.
    for (int page = 0; page < 4; ++page) {
        QStringList texts;
        for (const ReportOp &op : doc.pages[page].ops)
            if (op.kind == ReportOp::Text)
                texts << op.text;
        EXPECT_TRUE(texts.contains(QStringLiteral("Kalvning"))) << page;
        EXPECT_TRUE(texts.contains(QStringLiteral("Löpnr"))) << page;
    }
    EXPECT_EQ(PageTexts(doc).count(QStringLiteral("Antal:  61  ")), 1);
}
