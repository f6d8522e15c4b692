// The column state of a report: its listed columns, the choice kept in dv_rappdef with the
// optional columns numbered by slot, and the named key-figure groups of the common database.
#include "ReportsTestSupport.h"

#include "KeyFigureGroups.h"
#include "ReportColumns.h"
#include "ValfriDv.h"

#include <gtest/gtest.h>

namespace {

class ReportColumnsTest : public ReportsFixture {
protected:
    // Optional columns in slots 1 and 5 only.
    void useSlotsOneAndFive()
    {
        exec(QStringLiteral("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES "
                            "(1, 3, 'Foder', 'kg', 1, 5), (5, 4, 'Box', '', NULL, 6)"));
    }
    QStringList stored(int group, int report)
    {
        return rows(QStringLiteral("SELECT IDCOLUMN, IDSELECTED, FREE FROM dv_rappdef WHERE IDGROUP = ? AND IDREPORT = ? "
                                   "ORDER BY IDCOLUMN"),
                    {group, report});
    }
    QList<int> chosen(const TReportColumns &columns)
    {
        QList<int> numbers;
        for (int i = 0; i < columns.ChosenCount; ++i)
            numbers << columns.ChosenColumns[size_t(i)];
        return numbers;
    }
};

} // namespace

TEST_F(ReportColumnsTest, OptionalColumnsKeepTheirSlotNumbersThroughSaveAndLoad)
{
    useSlotsOneAndFive();
    TValfriDv optional(nullptr, suite.db.get());
    TReportColumns columns;
    columns.BuildColumnList(2, 0, &optional);
    ASSERT_EQ(columns.ColumnNames.size(), 34);
    EXPECT_EQ(columns.ColumnCaption(33), QStringLiteral("Foder kg"));
    EXPECT_EQ(columns.ColumnCaption(37), optional.GetCaption(5));
    EXPECT_EQ(columns.ColumnCaption(34), QStringLiteral("Saknas #34"));
    EXPECT_EQ(columns.FreeColumns[37], 37);
    EXPECT_EQ(columns.FreeColumns[5], 0);

    columns.ChosenColumns[0] = 37;
    columns.ChosenColumns[1] = 0;
    columns.ChosenColumns[2] = 33;
    columns.ChosenCount = 3;
    columns.SaveColumns(herd(), 2, 0);
    const QStringList saved = stored(2, 0);
    ASSERT_EQ(saved.size(), 34);
    EXPECT_EQ(saved.mid(0, 4), QStringList({"0|37|37", "1|0|NULL", "2|33|33", "3|-1|NULL"}));

    // The slot-5 column (number 37, above the 34 listed columns) survives a reload; a
    // number that is no column of the report is reset in the table.
    exec(QStringLiteral("UPDATE dv_rappdef SET IDSELECTED = 3 WHERE IDGROUP = 2 AND IDREPORT = 0 AND IDCOLUMN = 3"));
    TReportColumns again;
    again.BuildColumnList(2, 0, &optional);
    ASSERT_TRUE(again.LoadColumns(herd(), 2, 0));
    EXPECT_EQ(chosen(again), QList<int>({37, 0, 33}));
    EXPECT_EQ(stored(2, 0).at(3), QStringLiteral("3|-1|NULL"));
    EXPECT_EQ(again.ColumnPosition(33), 2);
    EXPECT_EQ(again.ColumnPosition(5), -1);
    TColumnArray positions;
    again.GetChosenPositions(positions, 2, 0);
    EXPECT_EQ(positions[0], 33);
    EXPECT_EQ(positions[1], 0);
    EXPECT_EQ(positions[3], -1);

    // Slot 5 out of use: its choice is left out and its row kept for the day it returns.
    exec(QStringLiteral("DELETE FROM dv_besvfdv WHERE ID = 5"));
    TValfriDv fewer(nullptr, suite.db.get());
    TReportColumns without;
    without.BuildColumnList(2, 0, &fewer);
    ASSERT_TRUE(without.LoadColumns(herd(), 2, 0));
    EXPECT_EQ(chosen(without), QList<int>({0, 33}));
    EXPECT_EQ(stored(2, 0).at(0), QStringLiteral("0|37|37"));
}

TEST_F(ReportColumnsTest, TheOccupancyPlanKeepsItsRowsOneLower)
{
    TReportColumns rowsOfPlan;
    rowsOfPlan.BuildColumnList(6, 0, nullptr);
    ASSERT_EQ(rowsOfPlan.ColumnNames.first().Number, 1);
    rowsOfPlan.ChosenColumns[0] = 23;
    rowsOfPlan.ChosenColumns[1] = 1;
    rowsOfPlan.ChosenCount = 2;
    rowsOfPlan.SaveColumns(herd(), 6, 0);
    EXPECT_EQ(stored(6, 0).mid(0, 3), QStringList({"0|22|NULL", "1|0|NULL", "2|-1|NULL"}));
    TReportColumns loaded;
    loaded.BuildColumnList(6, 0, nullptr);
    ASSERT_TRUE(loaded.LoadColumns(herd(), 6, 0));
    // The forms read the stored values; the chooser's positions count them one higher.
    EXPECT_EQ(chosen(loaded), QList<int>({22, 0}));
    TColumnArray positions;
    loaded.GetChosenPositions(positions, 6, 0);
    EXPECT_EQ(loaded.ColumnNames.at(positions[0]).Caption, QStringLiteral("Djurrader"));
    EXPECT_EQ(loaded.ColumnNames.at(positions[1]).Caption, QStringLiteral("Summa mjölkande"));
}

TEST_F(ReportColumnsTest, AReportNeverConfiguredOrUnreadableChoosesNothing)
{
    TReportColumns columns;
    columns.BuildColumnList(7, 3, nullptr);
    ASSERT_TRUE(columns.LoadColumns(herd(), 7, 3));
    EXPECT_EQ(columns.ChosenCount, 0);
    exec(QStringLiteral("DROP TABLE dv_rappdef"));
    EXPECT_FALSE(columns.LoadColumns(herd(), 7, 3));
    EXPECT_EQ(columns.ChosenCount, 0);
    EXPECT_THROW(columns.SaveColumns(herd(), 7, 3), std::exception);
}

TEST_F(ReportColumnsTest, NamedGroupsSaveInOneTransactionAndFetchInOrder)
{
    SaveKeyFigureGroup(common(), 4, 2, 1, QStringLiteral("Mina"), {12, 0, 45, -1, 7});
    bool found = false;
    EXPECT_EQ(FetchKeyFigureGroup(common(), 2, 1, QStringLiteral("Mina"), &found), QList<int>({12, 0, 45, 7}));
    EXPECT_TRUE(found);
    FetchKeyFigureGroup(common(), 2, 1, QStringLiteral("Andra"), &found);
    EXPECT_FALSE(found);

    // Rows left under a number without their head do not join the next group saved there.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_srappdef VALUES (5, 2, 1, 9, 30)"));
    SaveKeyFigureGroup(common(), 5, 2, 1, QStringLiteral("Nya"), {1, 2});
    EXPECT_EQ(FetchKeyFigureGroup(common(), 2, 1, QStringLiteral("Nya")), QList<int>({1, 2}));

    // A write that fails half-way leaves neither head nor rows.
    SqliteDb::exec(common(), QStringLiteral("CREATE TRIGGER refuse_head BEFORE INSERT ON dv_srappdhuv "
                                            "BEGIN SELECT RAISE(ABORT, 'nej'); END"));
    EXPECT_THROW(SaveKeyFigureGroup(common(), 6, 2, 1, QStringLiteral("Halv"), {3, 4}), std::exception);
    EXPECT_EQ(TestSupport::queryRows(common(), QStringLiteral("SELECT COUNT(*) FROM dv_srappdef WHERE IDLOPNR = 6")),
              QStringList({"0"}));
    EXPECT_EQ(TestSupport::queryRows(common(), QStringLiteral("SELECT COUNT(*) FROM dv_srappdhuv WHERE IDLOPNR = 6")),
              QStringList({"0"}));
}
