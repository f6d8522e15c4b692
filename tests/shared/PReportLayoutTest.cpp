// The width factor and the rule by which the reports lay their columns out.
#include "PReport.h"

#include <gtest/gtest.h>

using namespace PReport;

namespace {

ReportColumn column(int id, const char *just, int width, const char *h1 = "", const char *h2 = "")
{
    ReportColumn c;
    c.idColumn = id;
    c.colJust = QString::fromLatin1(just);
    c.colWidth = width;
    c.header1 = QString::fromUtf8(h1);
    c.header2 = QString::fromUtf8(h2);
    return c;
}

} // namespace

TEST(ReportColumnLayout, WidthFactorByFontSize)
{
    EXPECT_EQ(ColumnWidthFactor(10), 1.0);
    EXPECT_DOUBLE_EQ(ColumnWidthFactor(8), 0.74);
    EXPECT_DOUBLE_EQ(ColumnWidthFactor(12), 1.26);
    EXPECT_DOUBLE_EQ(ColumnWidthFactor(14), 1.52);
    EXPECT_DOUBLE_EQ(ColumnWidthFactor(11.5), 0.045 + 1.15);

    EXPECT_EQ(EffectiveFontSize(0), 10);
    EXPECT_EQ(EffectiveFontSize(-3), 10);
    EXPECT_EQ(EffectiveFontSize(12), 12);
}

TEST(ReportColumnLayout, TabsFollowEachOtherWithTheExtraUnitOfLeftColumns)
{
    const PageGeometry page{15, 210, 4};
    // Right-justified 30 at 12 points: 37.8 wide, margin 2.52. A left-justified column
    // with IDCOLUMN 0 gets no extra unit, the same column with IDCOLUMN 3 one unit.
    ColumnLayout l = LayOutColumns({column(0, "R", 30, "Löp", "nr"), column(0, "L", 10, "A"),
                                    column(3, "L", 10, "B", "b"), column(4, "C", 5, "", "c")},
                                   12, page, false);
    ASSERT_EQ(l.tabSet1.size(), 4u);
    EXPECT_DOUBLE_EQ(l.tabSet1[0].left, 15);
    EXPECT_DOUBLE_EQ(l.tabSet1[0].width, 37.8);
    EXPECT_DOUBLE_EQ(l.tabSet1[0].margin, 2.52);
    EXPECT_EQ(l.tabSet1[0].justify, Justify::Right);
    EXPECT_DOUBLE_EQ(l.tabSet1[1].width, 12.6);
    EXPECT_DOUBLE_EQ(l.tabSet1[1].margin, 2.52);
    EXPECT_DOUBLE_EQ(l.tabSet1[2].width, 11 * 1.26);
    EXPECT_DOUBLE_EQ(l.tabSet1[2].margin, 3 * 1.26);
    EXPECT_DOUBLE_EQ(l.tabSet1[2].left, 15 + 37.8 + 12.6);
    EXPECT_EQ(l.tabSet1[3].justify, Justify::Center);
    EXPECT_DOUBLE_EQ(l.lineWidth, 37.8 + 12.6 + 11 * 1.26 + 5 * 1.26);
    EXPECT_EQ(l.header1, QStringLiteral("\tLöp\tA\tB\t"));
    EXPECT_EQ(l.header2, QStringLiteral("\tnr\t\tb\tc"));
    EXPECT_FALSE(l.twoTabSets);
    EXPECT_EQ(l.tabSet2.size(), 4u);

    // A stored size of 0 prints as 10 points.
    ColumnLayout atZero = LayOutColumns({column(0, "R", 30)}, 0, page, false);
    EXPECT_DOUBLE_EQ(atZero.tabSet1[0].width, 30);
    EXPECT_DOUBLE_EQ(atZero.tabSet1[0].margin, 2);

    EXPECT_EQ(JoinForTabs({"1", "", "SE-123"}), QStringLiteral("\t1\t\tSE-123"));
}

TEST(ReportColumnLayout, FreeTextColumnTakesTheRestOfTheLine)
{
    // Page 297 wide, 5 mm unprintable on the right, left margin 20; at 14 points f = 1.52.
    ColumnCatalogue c;
    BuildReportColumns(c, 1, 2);  // "Sjukdomar": Löpnummer, Datum, Sjukdom, Anteckningar (-1)
    ColumnLayout l = LayOutColumns(ColumnsInPrintOrder(c, false), 14, {20, 297, 5}, false);
    ASSERT_EQ(l.tabSet1.size(), 4u);
    const double f = 1.52;
    const double before = f * 11 + f * 19 + f * 46;
    EXPECT_DOUBLE_EQ(l.tabSet1[3].left, 20 + before);
    EXPECT_DOUBLE_EQ(l.tabSet1[3].width, 297 - 5 - 20 - before - 2 * f);
    EXPECT_DOUBLE_EQ(l.tabSet1[3].margin, 3 * f);
    EXPECT_NEAR(l.tabSet1[3].left + l.tabSet1[3].width, 297 - 5 - 2 * f, 1e-9);
}

TEST(ReportColumnLayout, HealthJournalPrintsHeaderLinesWithTwoTabSets)
{
    ASSERT_TRUE(UsesTwoTabSets(5, 0));
    EXPECT_TRUE(UsesTwoTabSets(0, 0));
    EXPECT_TRUE(UsesTwoTabSets(0, 11));
    EXPECT_FALSE(UsesTwoTabSets(0, 1));
    EXPECT_FALSE(UsesTwoTabSets(0, 2));
    EXPECT_FALSE(UsesTwoTabSets(1, 0));

    ColumnCatalogue c;
    BuildReportColumns(c, 5, 0);
    ColumnLayout l = LayOutColumns(ColumnsInPrintOrder(c, false), 10, {10, 297, 5}, true);
    ASSERT_EQ(l.tabSet1.size(), 13u);
    // "Karenstid kött" ("LR"): header line 1 left, header line 2 and values right; no extra unit.
    EXPECT_EQ(l.tabSet1[7].justify, Justify::Left);
    EXPECT_EQ(l.tabSet2[7].justify, Justify::Right);
    EXPECT_DOUBLE_EQ(l.tabSet2[7].width, 9);
    EXPECT_DOUBLE_EQ(l.tabSet2[7].margin, 2);
    // Other columns keep their one letter on both sets.
    EXPECT_EQ(l.tabSet1[8].justify, Justify::Right);
    EXPECT_EQ(l.tabSet2[12].justify, Justify::Left);
    EXPECT_DOUBLE_EQ(l.tabSet2[12].width, 46);
    EXPECT_TRUE(l.header1.startsWith(QStringLiteral("\tDatum\tIdentitet\tDiagnos kod\t\t")));
    EXPECT_TRUE(l.header2.contains(QStringLiteral("\tKött\tMjölk\tDagar\tFörsta\tSista\t")));

    // On a one-set report an "LR" value would print centered.
    EXPECT_EQ(JustifyOf(QStringLiteral("LR")), Justify::Center);
    EXPECT_EQ(JustifyOf(QStringLiteral("X")), Justify::Center);
    EXPECT_EQ(JustifyOf(QString()), Justify::Center);
    EXPECT_EQ(JustifyOf(QStringLiteral("R"), 1), Justify::Right);
}

TEST(ReportColumnLayout, PrintOrderOfFixedAndChosenColumns)
{
    // The barn journal's two sides.
    EXPECT_EQ(JournalSideColumns(JournalSide::Incoming), (QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(JournalSideColumns(JournalSide::Outgoing), (QList<int>{1, 2, 3, 4, 5, 6, 10, 11, 12}));

    // The reconciliation report prints by SORTORDER.
    ASSERT_TRUE(PrintsBySortOrder(0, 4));
    EXPECT_FALSE(PrintsBySortOrder(0, 3));
    EXPECT_FALSE(PrintsBySortOrder(0, 12));
    ColumnCatalogue cdb;
    BuildReportColumns(cdb, 0, 4);
    std::vector<ReportColumn> cols = ColumnsInPrintOrder(cdb, true);
    QList<int> ids;
    for (const ReportColumn &r : cols)
        ids << r.idColumn;
    EXPECT_EQ(ids, (QList<int>{1, 3, 4, 5, 2, 7, 8, 9, 10, 11}));

    // 0.2: fixed by IDCOLUMN, then the chosen animal columns in slot order; a stored
    // number the catalogue lacks is skipped.
    ColumnCatalogue fixed, animal;
    BuildReportColumns(fixed, 0, 2);
    BuildAnimalColumns(animal, 0, 2);
    cols = ColumnsInPrintOrder(fixed, false, &animal, {12, 99, 0});
    ASSERT_EQ(cols.size(), 8u);
    EXPECT_EQ(cols[5].namn, QStringLiteral("Födelsedatum"));
    EXPECT_EQ(cols[6].namn, QStringLiteral("Löpnummer"));
    EXPECT_EQ(cols[6].tabell, QStringLiteral("harst"));
    EXPECT_EQ(cols[7].namn, QStringLiteral("Djurtyp (kön)"));
}
