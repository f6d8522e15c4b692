// The columns of the cow and young-stock lists as cells of an animal: the value rules, the
// styles, the sums and means of the test-milking list and the optional columns by slot.
#include "AnimalListsTestSupport.h"

#include "KoUppRapColumns.h"
#include "ReportDrawing.h"
#include "ValfriDv.h"
#include "YnkBer.h"

#include <gtest/gtest.h>

namespace {

TReportAnimal columnsHeifer()
{
    TReportAnimal a;
    a.IDFODID = QStringLiteral("001234560031232");
    a.IDBONR = 31;
    a.ANLAKT = 0;
    a.DAFOED = QDate(2023, 1, 5);
    a.KDUD = true;
    return a;
}

// The cells of a column for an animal (two for "Brunstcykel").
QStringList columnCells(const TCowListColumns &columns, int number, const TReportAnimal &animal,
                  const TTestRow *latest = nullptr, TColumnSums *sums = nullptr)
{
    TCowRowData data;
    data.Animal = &animal;
    data.Latest = latest;
    data.Today = ListsToday;
    data.ServiceAgeMonths = 15;
    QString row;
    bool marked = false;
    columns.AppendCellValue(number, data, row, sums, marked);
    return row.split(u'\t').mid(1);
}

QString columnCell(const TCowListColumns &columns, int number, const TReportAnimal &animal)
{
    return columnCells(columns, number, animal).value(0);
}

} // namespace

TEST(KoUppRapColumns, HeifersShowKvAndMonthsCowsYearsMonthsDays)
{
    const TCowListColumns kokal(2, 0, nullptr);
    // 10 "Kalvningsnr", 23 "Ålder"
    EXPECT_EQ(columnCell(kokal, 10, columnsHeifer()), QStringLiteral("kv"));
    EXPECT_EQ(columnCell(kokal, 23, columnsHeifer()), QStringLiteral("14/15"));
    EXPECT_EQ(columnCell(kokal, 10, ListCow(4)), QStringLiteral("4"));
    EXPECT_EQ(columnCell(kokal, 23, ListCow(4)), QStringLiteral("4/11/10"));
    // Up to the exit date when the animal has one.
    TReportAnimal leaving = ListCow(4);
    leaving.DAUTG = QDate(2024, 4, 10);
    EXPECT_EQ(columnCell(kokal, 23, leaving), QStringLiteral("5/00/00"));
    // The young-stock calendar's "Ålder" is measured for months and days.
    const TCowListColumns udkal(7, 0, nullptr);
    EXPECT_EQ(udkal.DefineColumn(3).Parts[0].Headings[1], QStringLiteral("mån/d"));
    EXPECT_EQ(kokal.DefineColumn(23).Parts[0].Headings[1], QStringLiteral("år/mån/d"));
}

TEST(KoUppRapColumns, HeatColumnsFollowServiceHeatAndPregnancy)
{
    const TCowListColumns kokal(2, 0, nullptr); // 16 "Trolig brunst", 17 "Brunstcykel"
    struct Case {
        const char *name;
        QDate service, heat;
        int status, cycle;
        const char *probable, *length, *number;
    };
    const Case cases[] = {
        // Never inseminated, last heat 45 days ago, 21 days: heat + 63, cycle 3.
        {"heat only", {}, ListsToday.addDays(-45), 0, 0, "24-04-07", "21", "3"},
        // Pregnant: no probable heat, only the cycle length.
        {"pregnant", ListsToday.addDays(-60), {}, 2, 0, "", "21", ""},
        // A service after the heat counts from the service, by the animal's own cycle.
        {"service", ListsToday.addDays(-30), ListsToday.addDays(-50), 0, 24, "24-04-07", "24", "2"},
        // Neither date: no probable heat and no running cycle.
        {"no dates", {}, {}, 0, 0, "", "21", ""},
    };
    for (const Case &c : cases) {
        TReportAnimal a = ListCow(4);
        a.DAINSBET = c.service;
        a.DABRUNST = c.heat;
        a.KDDRSTAT = c.status;
        a.ANBRUNSTCY = c.cycle;
        EXPECT_EQ(columnCell(kokal, 16, a), QString::fromLatin1(c.probable)) << c.name;
        EXPECT_EQ(columnCells(kokal, 17, a), QStringList({QString::fromLatin1(c.length), QString::fromLatin1(c.number)}))
            << c.name;
    }
}

TEST(KoUppRapColumns, AMaleCalfHasNoHeatCycleAndNoFirstService)
{
    const TCowListColumns udkal(7, 0, nullptr); // 10 "Beräknad första ins", 13 "Brunstcykel"
    TReportAnimal calf = columnsHeifer();
    calf.IDFODID = QStringLiteral("001234560032231");
    calf.DABRUNST = ListsToday.addDays(-10);
    EXPECT_EQ(columnCells(udkal, 13, calf), QStringList({QString(), QString()}));
    EXPECT_EQ(columnCell(udkal, 10, calf), QString());
    // A young female: her birth date and the minimum service age of 15 months.
    EXPECT_EQ(columnCell(udkal, 10, columnsHeifer()), QStringLiteral("24-04-05"));
    TReportAnimal notYoungStock = columnsHeifer();
    notYoungStock.KDUD = false;
    EXPECT_EQ(columnCell(udkal, 10, notYoungStock), QString());
}

TEST(KoUppRapColumns, SiresAndDamsByTheirKindOfIdentity)
{
    TReportAnimal::TSire sire;
    EXPECT_EQ(SireText(sire), QString());
    sire.IDBES = 123456;
    sire.IDONR = 18;
    EXPECT_EQ(SireText(sire), QStringLiteral("SE-123456-18-") + QString::number(SeIdCheckDigit(QStringLiteral("1234560018"))));
    sire.IDFOR = 5;
    EXPECT_EQ(SireText(sire), QStringLiteral("5-123456-18"));
    sire.IDTJC = 12;
    sire.IDKODNR = 345;
    EXPECT_EQ(SireText(sire), QStringLiteral("12-345"));
    sire.IDSTAM = 7788;
    sire.KDRAS2 = 2;
    EXPECT_EQ(SireText(sire), QStringLiteral("2-7788"));
    sire.KDRAS1 = 1;
    EXPECT_EQ(SireText(sire), QStringLiteral("1/2-7788"));

    TReportAnimal calf = ListCow(4);
    EXPECT_EQ(DamText(calf), QString());
    calf.MIDBES = 654321;
    calf.MIDONR = 7;
    calf.MIDFAAR = 15;
    EXPECT_EQ(DamText(calf), FodIdToSeId(QStringLiteral("006543210007152")));
}

TEST(KoUppRapColumns, StylesMarkHandEntryDeviationAndAServiceThatGaveNoPregnancy)
{
    const TCowListColumns kokal(2, 0, nullptr); // 8 "Senaste kalvning", 11 "Senaste ins/bet", 18 "Sinläggningsdatum"
    const TCowListColumns pmList(2, 1, nullptr); // 10 "Senaste kalvning", 31 "Senaste ins/bet", 34 "Utgångsdatum"
    TReportAnimal a = ListCow(4);
    EXPECT_EQ(kokal.SetCellStyle(8, a), 0);
    a.KDDAKALV = true;
    a.KDDASIN = true;
    a.KDDAUTG = true;
    EXPECT_EQ(kokal.SetCellStyle(8, a), csUnderline);
    EXPECT_EQ(kokal.SetCellStyle(18, a), csUnderline);
    EXPECT_EQ(pmList.SetCellStyle(10, a), csUnderline);
    EXPECT_EQ(pmList.SetCellStyle(34, a), csUnderline);
    EXPECT_EQ(kokal.SetCellStyle(0, a), 0);
    // The service is struck out when the pregnancy rests on another insemination, and
    // underlined instead when its date deviates.
    a.DAINSBET = QDate(2024, 2, 10);
    a.DADRGIVINS = QDate(2024, 1, 5);
    EXPECT_EQ(kokal.SetCellStyle(11, a), csStrikeOut);
    EXPECT_EQ(pmList.SetCellStyle(31, a), csStrikeOut);
    a.DADRGIVINS = a.DAINSBET;
    EXPECT_EQ(kokal.SetCellStyle(11, a), 0);
    a.KDDAINS = true;
    EXPECT_EQ(kokal.SetCellStyle(11, a), csUnderline);
    // Entered by hand: every cell italic.
    a.KDMAN = 2;
    for (int number : {0, 8, 11, 23})
        EXPECT_EQ(kokal.SetCellStyle(number, a), csItalic) << number;
}

TEST(KoUppRapColumns, TheTestMilkingListSumsMilkAndWeighsItsMeansByMilk)
{
    const TCowListColumns pmList(2, 1, nullptr); // 14 milk, 15 fat %, 17 urea, 21 ECM
    TColumnSums sums;
    TTestCounts counts;
    const auto add = [&](double milk, double fat, std::optional<double> urea) {
        TReportAnimal a = ListCow(4);
        TTestRow row;
        row.VIKGMJK = milk;
        row.PCFETT = fat;
        row.UREA = urea ? TNumber(*urea) : std::nullopt;
        row.KDAVKAST = 1;
        for (int number : {14, 15, 17})
            columnCells(pmList, number, a, &row, &sums);
        CountTests(a, &row, nullptr, counts);
    };
    add(30, 4.0, 5);
    add(20, 5.0, std::nullopt);
    QString summa, medel;
    for (int number : {14, 15, 17, 21})
        pmList.AppendSummary(number, sums, counts, summa, medel);
    // Milk 50 kg: 25 per cow; fat (30 * 4 + 20 * 5) / 50; urea only over the cow with urea;
    // no ECM column was filled.
    EXPECT_EQ(summa, QStringLiteral("\t50,0\t\t\t"));
    EXPECT_EQ(medel, QStringLiteral("\t25,0\t4,4\t5\t"));
    // From 100 kg on without decimals.
    add(70, 4.0, 6);
    summa.clear();
    medel.clear();
    pmList.AppendSummary(14, sums, counts, summa, medel);
    EXPECT_EQ(summa, QStringLiteral("\t120"));
    EXPECT_EQ(medel, QStringLiteral("\t40,0"));
    // A column without a rule leaves both parts empty.
    summa.clear();
    medel.clear();
    pmList.AppendSummary(0, sums, counts, summa, medel);
    EXPECT_EQ(summa + medel, QStringLiteral("\t\t"));
}

TEST(KoUppRapColumns, CountedTestsLeaveOutNurseCowsFirstCalversOfKindTwoAndMissingRows)
{
    TTestRow row;
    row.VIKGMJK = 25;
    row.KDJUVKLASS = 4;
    row.KDAVKAST = 2;
    TReportAnimal a = ListCow(4);
    EXPECT_TRUE(IsCountedTest(row, a));
    a.ANLAKT = 1;
    EXPECT_FALSE(IsCountedTest(row, a));
    row.KDAVKAST = 1;
    EXPECT_TRUE(IsCountedTest(row, a));
    a.KDAMKO = true;
    EXPECT_FALSE(IsCountedTest(row, a));
    a.KDAMKO = false;
    row.KDAVKAST = 4;
    EXPECT_FALSE(IsCountedTest(row, a));
    row.KDAVKAST.reset();
    EXPECT_FALSE(IsCountedTest(row, a));

    TTestCounts counts;
    row.KDAVKAST = 1;
    CountTests(a, &row, nullptr, counts);
    CountTests(a, nullptr, &row, counts);
    EXPECT_EQ(counts.N, 1);
    EXPECT_EQ(counts.NPrevious, 1);
    EXPECT_DOUBLE_EQ(counts.M, 25);
    EXPECT_EQ(counts.Udder, (std::array<int, 3>{0, 1, 0}));
    // Without a latest test row the test cells stay empty.
    const TCowListColumns pmList(2, 1, nullptr);
    EXPECT_EQ(columnCells(pmList, 14, a), QStringList({QString()}));
}

TEST(KoUppRapColumns, CellsOfTheMasterTable)
{
    const TCowListColumns kokal(2, 0, nullptr);
    const TCowListColumns culling(2, 3, nullptr);
    TReportAnimal a = ListCow(4);
    a.PTSNR = 0;
    a.IDDJGRP = 0;
    a.KDRAS1 = 1;
    a.KDRAS2 = 2;
    a.KDHULL = 3.25;
    a.ANINSBET = 0;
    a.KDMJKIND = QStringLiteral("H");
    a.REMJKIND = 104;
    a.KDAMKO = true;
    a.KDUTSLAG = true;
    const std::pair<int, const char *> expected[] = {
        {0, "A* 12"}, {1, "0"}, {2, ""}, {4, "1x2"}, {6, "3,25"}, {8, "23-11-02"}, {9, "139"}, {12, "0"},
        {20, "Ja"}, {25, "SE-123456-12-"}, {26, "19"}, {27, "H 104"}, {28, ""},
    };
    for (const auto &[number, text] : expected) {
        const QString value = columnCell(kokal, number, a);
        if (number == 25)
            EXPECT_TRUE(value.startsWith(QString::fromUtf8(text))) << number;
        else
            EXPECT_EQ(value, QString::fromUtf8(text)) << number;
    }
    // The culling list prints the number alone.
    EXPECT_EQ(columnCell(culling, 0, a), QStringLiteral("12"));
    // A column the report does not have prints nothing, not even a tab.
    EXPECT_TRUE(columnCells(kokal, 3, a).isEmpty());
    EXPECT_FALSE(kokal.DefineColumn(3).Defined());
    // "Brunstcykel" is two parts: its second part's heading spans both.
    const TListColumn cycle = kokal.DefineColumn(17);
    ASSERT_EQ(cycle.PartCount, 2);
    EXPECT_EQ(cycle.Parts[0].Headings[1], QStringLiteral("  dagar"));
    EXPECT_EQ(cycle.Parts[1].Headings[0], QStringLiteral("Brunstcykel"));
    // The test-milking list's dates stand right and its blank columns are narrow.
    const TCowListColumns pmList(2, 1, nullptr);
    EXPECT_EQ(pmList.DefineColumn(10).Parts[0].Justify, 2);
    EXPECT_EQ(kokal.DefineColumn(8).Parts[0].Justify, 1);
    EXPECT_EQ(pmList.DefineColumn(49).Parts[0].FixedWidth, 8);
    EXPECT_EQ(TCowListColumns(2, 2, nullptr).DefineColumn(36).Parts[0].FixedWidth, 16);
    EXPECT_EQ(pmList.DefineColumn(11).Parts[0].Headings[2], QStringLiteral("kalvn"));
}

TEST(KoUppRapColumns, PartWidthsMakeTheTwoPartsOfACycleColumnAsWideAsItsHeading)
{
    const TCowListColumns kokal(2, 0, nullptr);
    // Every character 2 mm, headings a quarter wider.
    const TTextMeasure measure = [](const QString &text, bool bold) { return text.size() * (bold ? 2.5 : 2.0); };
    const std::array<double, 2> widths = PartWidths(kokal.DefineColumn(17), measure, 2);
    // Part 1: "  dagar" 17.5 + 2; together "Brunstcykel" 27.5 + 2.
    EXPECT_DOUBLE_EQ(widths[0], 19.5);
    EXPECT_DOUBLE_EQ(widths[0] + widths[1], 29.5);
    // A fixed width stands as it is, with the gap.
    EXPECT_DOUBLE_EQ(ColumnWidth(TCowListColumns(2, 2, nullptr).DefineColumn(23), measure, 2), 18);
}

class KoUppRapOptionalColumnsTest : public DravellHerdFixture {};

TEST_F(KoUppRapOptionalColumnsTest, AnOptionalColumnPrintsTheSlotItsNumberNames)
{
    // Slots 1 and 3 in use, slot 2 not: the column chosen for slot 3 is number 33 + 2.
    exec(QStringLiteral("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES "
                        "(1, 2, 'Klövv', 'klar', NULL, 2), (3, 3, 'Vikt', 'kg', 1, 5)"));
    const TValfriDv optional(nullptr, suite.db.get());
    const TCowListColumns kokal(2, 0, &optional);
    TReportAnimal a = ListCow(4);
    a.VALFRIDV[0] = QStringLiteral("T");
    a.VALFRIDV[2] = QStringLiteral("512.5");

    const TListColumn third = kokal.DefineColumn(35);
    ASSERT_TRUE(third.Defined());
    EXPECT_EQ(third.Parts[0].Headings[0], QStringLiteral("Vikt"));
    EXPECT_EQ(third.Parts[0].Headings[1], QStringLiteral("kg"));
    EXPECT_EQ(third.Parts[0].Sample, QStringLiteral("MMMMM"));
    EXPECT_EQ(third.Parts[0].Justify, 2);
    EXPECT_EQ(columnCell(kokal, 35, a), QStringLiteral("512,5"));
    // The unused slot between them prints no column.
    EXPECT_FALSE(kokal.DefineColumn(34).Defined());
    // Kind 2 prints "Ja" for "T" only.
    EXPECT_EQ(columnCell(kokal, 33, a), QStringLiteral("Ja"));
    a.VALFRIDV[0] = QStringLiteral("J");
    EXPECT_EQ(columnCell(kokal, 33, a), QString());
}
