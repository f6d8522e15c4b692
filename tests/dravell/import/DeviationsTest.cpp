// Deviation marks and lines of a result import, the register's exit rules, the exit pass
// and the passive marks of long-exited animals.
#include "DravellTestSupport.h"

#include "Deviations.h"
#include "GlobalsSql.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <QApplication>
#include <QTimer>

using namespace Dravell;

namespace {

// Exercises the deviation rules one step at a time. The checks of a single animal work on rows
// built in memory by animal() and summary(), while the passes over the herd read exit rows from
// the common database and change dv_indakt. A TDeviations object gathers lines, the last number
// listed and the ids with an exit deviation as it goes, so each case takes a new one from
// deviations(). What one step leaves in the object, such as ExitDeviationIds, steers a later one.
class DeviationsTest : public DravellHerdFixture {
protected:
    // The herd's key in the exit rows; rows with another key belong to another herd and must be
    // ignored.
    static constexpr int Key = 7123456;

    // The 20 and 2 are the same year and sex that addExitRow() stores, so cow(n) and the exit row
    // of n mean the same animal.
    static QString cow(int number) { return FormatFodId(Association, Herd, number, 20, 2); }
    // An animal row as the update left it: cow `number` with running number `number`.
    static TAnimalRow animal(int number, const QVariantMap &columns)
    {
        TAnimalRow a;
        a.values = {{"IDFODID", cow(number)}, {"IDBONR", number}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            a.values.insert(it.key(), it.value());
        // With the old values equal to the current ones and isNew off, the row counts as an
        // existing, unchanged animal before the check.
        a.old = a.values;
        a.isNew = false;
        return a;
    }
    static TStagingRow summary(const QVariantMap &columns)
    {
        TStagingRow row;
        // Lactation 2 unless the case says otherwise; the heifer cases replace it with 0.
        row.values = {{"LAKTNR", 2}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            row.values.insert(it.key(), it.value());
        return row;
    }
    void addAnimal(int number, const QString &columns, const QVariantList &values)
    {
        QStringList marks;
        // Two more marks than values, for the id and the number that lead the column list.
        for (int i = 0; i < values.size() + 2; ++i)
            marks << QStringLiteral("?");
        QVariantList all{cow(number), number};
        all << values;
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, %1) VALUES (%2)").arg(columns, marks.join(u',')),
             all);
    }
    // The herd's own key is the default. A null date makes a row that reports an exit without
    // saying when.
    void addExitRow(int number, const QVariant &exitDate, int forBesKey = Key)
    {
        SqliteDb::exec(common(),
                       QStringLiteral("INSERT INTO dv_b86009 (IDBFORBES, IDBONR, IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, "
                                      "DAUTGANG) VALUES (?, ?, 7, 123456, ?, 20, 2, ?)"),
                       {forBesKey, number, number, exitDate});
    }
    // The order is purchase, insemination, calving, drying off, so "0,1,0,0" is a mark on the
    // insemination alone.
    QString marks(const TAnimalRow &a)
    {
        QStringList out;
        for (const char *name : {"KDDAINK", "KDDAINS", "KDDAKALV", "KDDASIN"})
            out << a.value(QString::fromLatin1(name)).toString();
        return out.join(u',');
    }
    TDeviations deviations() { return TDeviations(*globals, herd(), common(), Key); }
};

TEST_F(DeviationsTest, OnlyTheFirstLineOfAnAnimalShowsHerRunningNumber)
{
    TDeviations d = deviations();
    // The arguments are the kind, the user's date, the service's date and the running number.
    // Number 12 is printed here and left blank on her next line; 14 is a new animal and is printed
    // again.
    d.AddDeviation(TDeviations::Calving, QDate(2025, 3, 1), QDate(2025, 2, 19), 12);
    d.AddDeviation(TDeviations::DryOff, QDate(), QDate(2025, 10, 2), 12);
    // Dates may come as text or QDate, and a null one leaves its column empty but keeps the tab.
    d.AddDeviation(TDeviations::Exit, QStringLiteral("2025-09-30"), QVariant(), 14);
    EXPECT_EQ(d.DeviationLines, (QStringList{"\t12\tKalvning\t2025-03-01\t2025-02-19", "\t\tSinläggning\t\t2025-10-02",
                                             "\t14\tUtgång\t2025-09-30\t"}));
    EXPECT_EQ(d.LastListedId, 14);
}

TEST_F(DeviationsTest, SummaryChecksMarkAndListEachKind)
{
    struct Case {
        const char *name;
        QVariantMap animal;
        QVariantMap row;
        QString marks;
        QStringList lines;
    };
    const QVariantMap calved{{"DAKALV", "2025-03-01"}, {"DAFOED", "2020-04-01"}};
    // Takes the base by value, so calved stays unchanged for the next case.
    auto with = [](QVariantMap base, const QVariantMap &more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            base.insert(it.key(), it.value());
        return base;
    };
    // Different dates alone are not enough. A service insemination of 2024-05-01 lies before the
    // calving of 2025-03-01 and belongs to the previous lactation, so it gives no mark; the same
    // goes for a drying off of 2025-01-05. With ANINSBET 99 the mark is set but no line is
    // written. A calving known only to the user counts for a heifer (LAKTNR 0), not for a cow.
    const std::vector<Case> cases{
        {"same values: no marks", with(calved, {{"DAINSBET", "2025-05-01"}, {"ANINSBET", 1}}),
         {{"DASENKALV", "2025-03-01"}, {"DASENINS", "2025-05-01"}}, "0,0,0,0", {}},
        // The update took the service's purchase date: a former mark is reset.
        {"purchase taken from the service", with(calved, {{"DAINK", "2024-01-01"}, {"KDDAINK", 1}}),
         {{"DAINK", "2024-01-01"}, {"DASENKALV", "2025-03-01"}}, "0,0,0,0", {}},
        {"purchase differs", with(calved, {{"DAINK", "2024-01-01"}}),
         {{"DAINK", "2024-02-01"}, {"DASENKALV", "2025-03-01"}}, "1,0,0,0", {"\t12\tInköp\t2024-01-01\t2024-02-01"}},
        {"user's insemination newer", with(calved, {{"DAINSBET", "2025-06-01"}, {"ANINSBET", 2}}),
         {{"DASENINS", "2025-05-01"}, {"DASENKALV", "2025-03-01"}}, "0,1,0,0",
         {"\t12\tIns/Bet/Dr\t2025-06-01\t2025-05-01"}},
        {"natural mating marked, not listed", with(calved, {{"DAINSBET", "2025-06-01"}, {"ANINSBET", 99}}),
         {{"DASENINS", "2025-05-01"}, {"DASENKALV", "2025-03-01"}}, "0,1,0,0", {}},
        {"service's insemination before the calving", with(calved, {{"DAINSBET", "2025-06-01"}, {"ANINSBET", 1}}),
         {{"DASENINS", "2024-05-01"}, {"DASENKALV", "2025-03-01"}}, "0,0,0,0", {}},
        {"heifer's insemination", {{"DAINSBET", "2025-06-01"}, {"ANINSBET", 1}},
         {{"LAKTNR", 0}, {"DASENINS", "2025-05-01"}}, "0,1,0,0", {"\t12\tIns/Bet/Dr\t2025-06-01\t2025-05-01"}},
        {"user's calving 10 days newer", with(calved, {{"DAKALV", "2025-03-11"}}), {{"DASENKALV", "2025-03-01"}},
         "0,0,1,0", {"\t12\tKalvning\t2025-03-11\t2025-03-01"}},
        {"heifer calved by the user only", {{"DAKALV", "2025-03-11"}, {"DAFOED", "2022-04-01"}}, {{"LAKTNR", 0}},
         "0,0,1,0", {"\t12\tKalvning\t2025-03-11\t"}},
        {"cow calved by the user, service without calving", with(calved, {{"DAKALV", "2025-03-11"}}), {}, "0,0,0,0",
         {}},
        {"drying off differs", with(calved, {{"DASIN", "2025-10-01"}}),
         {{"DASENKALV", "2025-03-01"}, {"DASINDAT", "2025-10-05"}}, "0,0,0,1",
         {"\t12\tSinläggning\t2025-10-01\t2025-10-05"}},
        {"service's drying off before the calving", with(calved, {{"DASIN", "2025-10-01"}}),
         {{"DASENKALV", "2025-03-01"}, {"DASINDAT", "2025-01-05"}}, "0,0,0,0", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A shared object would leave out number 12 from the second listed case on.
        TDeviations d = deviations();
        TAnimalRow a = animal(12, c.animal);
        // Changes the marks in the animal row itself and adds the lines to d. Marks that do not
        // apply are written as 0, not left empty.
        d.CheckSummaryRow(a, summary(c.row));
        EXPECT_EQ(marks(a), c.marks);
        EXPECT_EQ(d.DeviationLines, c.lines);
    }
}

TEST_F(DeviationsTest, TwoDeviationsOfOneCowGiveTwoLinesWithOneRunningNumber)
{
    TDeviations d = deviations();
    TAnimalRow a = animal(12, {{"DAKALV", "2025-03-11"}, {"DAFOED", "2020-04-01"}, {"DASIN", "2025-10-01"}});
    // One call can find several deviations; the calving comes before the drying off, whichever is
    // the more serious.
    d.CheckSummaryRow(a, summary({{"DASENKALV", "2025-03-01"}, {"DASINDAT", "2025-10-05"}}));
    TAnimalRow b = animal(13, {{"DAKALV", "2025-03-11"}, {"DAFOED", "2020-04-01"}});
    d.CheckSummaryRow(b, summary({{"DASENKALV", "2025-03-01"}}));
    EXPECT_EQ(d.DeviationLines, (QStringList{"\t12\tKalvning\t2025-03-11\t2025-03-01",
                                             "\t\tSinläggning\t2025-10-01\t2025-10-05",
                                             "\t13\tKalvning\t2025-03-11\t2025-03-01"}));
}

TEST_F(DeviationsTest, CountExitsMatchesTheWholeIdentityOfThisHerd)
{
    addExitRow(12, "2025-09-01");
    // Same animal number, but under another key, so cow 13 of this herd has no exit.
    addExitRow(13, "2025-09-01", 7999999); // another herd's rows
    TDeviations d = deviations();
    EXPECT_TRUE(d.CountExits(cow(12)));
    EXPECT_FALSE(d.CountExits(cow(13)));
    EXPECT_FALSE(d.CountExits(FormatFodId(Association, Herd, 12, 20, 1))); // a bull of the same number
    // Text that cannot be split into an identity simply counts as no exit.
    EXPECT_FALSE(d.CountExits(QStringLiteral("07123456x012202")));
    EXPECT_FALSE(d.CountExits(QStringLiteral("' OR 1=1 --")));
}

TEST_F(DeviationsTest, RegisterExitRules)
{
    // Only number 15 has an exit row; for the others the service knows of no exit.
    addExitRow(15, "2025-09-01");
    struct Case {
        const char *name;
        int number;
        QVariantMap animal;
        QString after; // DAUTG|KDPAUTG|KDDAUTG
        QStringList lines;
    };
    // Without an exit row the user's date stands only if the animal is neither passive nor bought
    // back. Cow 12 keeps hers and is marked and listed. Cow 13 is passive, and cow 14 was bought
    // on 2025-01-10 after leaving on 2024-09-30, so both lose the exit date. Where the service
    // agrees (15) or there is no exit (16), a former deviation mark goes back to 0.
    const std::vector<Case> cases{
        {"user's exit unknown to the service", 12, {{"DAUTG", "2025-09-30"}, {"KDPAUTG", 0}}, "2025-09-30|0|1",
         {"\t12\tUtgång\t2025-09-30\t"}},
        {"passive without an exit row", 13, {{"DAUTG", "2024-09-30"}, {"KDPAUTG", 1}}, "|0|0", {}},
        {"bought back after the exit", 14, {{"DAUTG", "2024-09-30"}, {"DAINK", "2025-01-10"}, {"KDPAUTG", 0}},
         "|0|0", {}},
        {"exit the service reports", 15, {{"DAUTG", "2025-09-01"}, {"KDPAUTG", 1}, {"KDDAUTG", 1}},
         "2025-09-01|1|0", {}},
        {"no exit", 16, {{"KDDAUTG", 1}}, "|0|0", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDeviations d = deviations();
        TAnimalRow a = animal(c.number, c.animal);
        d.ApplyExitRules(a);
        // A null date gives empty text and a null mark gives 0, so the comparison does not tell
        // NULL from 0 in the two marks.
        EXPECT_EQ(QStringList({GlobalsSql::DateOf(a.value("DAUTG")).toString(Qt::ISODate),
                               QString::number(a.value("KDPAUTG").toInt()), QString::number(a.value("KDDAUTG").toInt())})
                      .join(u'|'),
                  c.after);
        EXPECT_EQ(d.DeviationLines, c.lines);
        // The running number is kept as text whenever an exit line is written; MarkExitedAnimals
        // relies on this list.
        EXPECT_EQ(d.ExitDeviationIds, c.lines.isEmpty() ? QStringList() : QStringList{QString::number(c.number)});
    }
}

TEST_F(DeviationsTest, TheExitPassTakesTheServicesExitDates)
{
    // The user's own date of 2025-08-01 gives way to the service's 2025-09-01, so the deviation
    // mark is cleared, the cow becomes passive and her yields are emptied.
    addAnimal(12, "KDMAN, DAUTG, KDPAUTG, KDDAUTG, VIKGECM, VIKGMJK", {2, "2025-08-01", 0, 1, 31, 29.5});
    // Bought on 2025-09-20, after the exit of 2025-09-01: the date and the emptied yields are
    // stored, but she does not become passive.
    addAnimal(13, "KDMAN, DAINK, VIKGECM, VIKGMJK", {2, "2025-09-20", 31, 29.5}); // bought after the exit
    // Without a date only KDMAN changes; the passive mark and the yields stay as they were.
    addAnimal(14, "KDMAN, KDPAUTG, VIKGECM, VIKGMJK", {2, 1, 31, 29.5});          // no exit date given
    addExitRow(12, "2025-09-01");
    addExitRow(13, "2025-09-01");
    addExitRow(14, QVariant());
    addExitRow(77, "2025-09-01"); // not in the herd
    addExitRow(12, "2025-09-01", 7999999);
    int steps = 0;
    deviations().UpdateExitDates([&] { ++steps; });
    // One step for each exit row of this herd: 12, 13, 14 and the unknown 77. The row with the
    // other key is not counted.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(rows("SELECT IDBONR, KDMAN, DAUTG, KDPAUTG, KDDAUTG, VIKGECM, VIKGMJK FROM dv_indakt ORDER BY IDBONR"),
              (QStringList{"12|0|2025-09-01|1|0|NULL|NULL", "13|0|2025-09-01|0|0|NULL|NULL", "14|0|NULL|1|0|31|29.5"}));
}

TEST_F(DeviationsTest, AnAnimalThatLeftTwiceKeepsItsNewestExit)
{
    // Left in 2024, bought back, left again in 2025: the older row comes last in the file's
    // order and must not bring back the first exit.
    addAnimal(12, "KDMAN, DAINK, VIKGECM, VIKGMJK", {0, "2024-10-01", 31, 29.5});
    // The purchase of 2024-10-01 lies between the two exits. Taken alone, the row of 2024-06-01
    // would give that older date and leave the cow active, so it must not overwrite the newer
    // result.
    addExitRow(12, "2025-09-01");
    addExitRow(12, "2024-06-01");
    int steps = 0;
    deviations().UpdateExitDates([&] { ++steps; });
    // The older row is still counted as a step, though it changes nothing.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(rows("SELECT DAUTG, KDPAUTG FROM dv_indakt WHERE IDBONR = 12"), QStringList{"2025-09-01|1"});
}

TEST_F(DeviationsTest, MarkExitedAnimalsUsesAStrictLimit)
{
    const QDate test(2025, 11, 12);
    // 33 days before the test is more than the limit of 32, so this cow becomes passive; the next
    // one, at exactly 32 days, does not. Yields are emptied for both, as that depends on the exit
    // date and not on the limit.
    addAnimal(12, "DAUTG, KDPAUTG, VIKGECM, VIKGMJK", {test.addDays(-33), 0, 31, 29.5});
    addAnimal(13, "DAUTG, KDPAUTG, VIKGECM, VIKGMJK", {test.addDays(-32), 0, 31, 29.5});
    addAnimal(14, "DAUTG, KDPAUTG", {test.addDays(-100), 0}); // listed with an exit deviation
    addAnimal(15, "KDPAUTG, VIKGECM, VIKGMJK", {0, 31, 29.5});
    TDeviations d = deviations();
    // Stands for an earlier exit deviation. Number 14 left 100 days ago but stays active, so that
    // the open difference is not hidden by the passive mark.
    d.ExitDeviationIds << QStringLiteral("14");
    QWidget owner;
    owner.resize(400, 150);
    d.MarkExitedAnimals(32, test, &owner);
    EXPECT_EQ(rows("SELECT IDBONR, KDPAUTG, VIKGECM, VIKGMJK FROM dv_indakt ORDER BY IDBONR"),
              (QStringList{"12|1|NULL|NULL", "13|0|NULL|NULL", "14|0|NULL|NULL", "15|0|31|29.5"}));
}

TEST_F(DeviationsTest, ARunWithoutDeviationsPrintsNothing)
{
    // Any window would stop the test; none may open.
    int windows = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            // Counting and closing lets the call return, so an unexpected window gives a failed
            // comparison instead of a test that hangs.
            ++windows;
            w->close();
        }
    });
    watch.start(20);
    // The new object has no lines, which is what keeps the print from starting.
    deviations().PrintDeviationList(nullptr, QStringLiteral("SE-123456"), 202511, QDate(2025, 11, 12));
    EXPECT_EQ(windows, 0);
}

} // namespace
