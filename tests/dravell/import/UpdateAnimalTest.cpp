// The animal rows of a result import: new cows, the service's values against the user's,
// service counts, yields, exits and live weights.
#include "DravellTestSupport.h"

#include "AnimalUpdate.h"
#include "SqliteDb.h"
#include "YnkBer.h"

using namespace Dravell;

namespace {

// Feeds TAnimalUpdate hand-made staging rows and compares the herd tables dv_indakt and
// dv_indhaend, read back as pipe-joined text, with the expected result. Tests that call apply take
// the whole path: read the animal by its id, then insert or update it, with the row written on the
// way. Others call a single step, such as UpdateYieldTargets or ApplyRegisterRow, which changes
// only the row in memory until the test posts it. Loops that store the same animal again empty the
// herd tables first, so that one case cannot colour the next.
class UpdateAnimalTest : public DravellHerdFixture {
protected:
    // Association 7 followed by herd 123456, the same pair that summary() puts in IDFOR and IDBES.
    // Staging rows for the herd must carry this key to be found.
    static constexpr int Key = 7123456;
    // The id that animalId() builds from summary(): 07 for the association, 123456 for the herd,
    // 0012 for the number, 20 for the birth year and a last digit 2 for a cow. The bull further
    // down ends in 1.
    static inline const QString Cow = QStringLiteral("071234560012202");

    // A new object on each call, so switches a test sets on one, such as ServiceStatusWins, do not
    // reach the next. The connections are the same, so rows already written remain visible.
    TAnimalUpdate update()
    {
        TAnimalUpdate u(*globals, herd(), common(), Key);
        u.FileTestNo = 202503;
        u.FileTestDate = D("2025-11-12");
        return u;
    }
    // A summary row of cow 12 born 2020; the given columns over it.
    static TStagingRow summary(const QVariantMap &columns)
    {
        TStagingRow row;
        row.values = {{"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", 12}, {"IDFAAR", 20}, {"IDBONR", 12}, {"LAKTNR", 3}};
        // insert replaces a key that is already there, so {"IDONR", 13} turns the default cow 12
        // into cow 13, while untouched columns such as IDBONR 12 keep their defaults.
        for (auto it = columns.begin(); it != columns.end(); ++it)
            row.values.insert(it.key(), it.value());
        return row;
    }
    // There is no WHERE: the list has one text per animal in the table, so comparing it with a
    // single text also proves that no second animal was stored.
    QStringList animal(const QString &columns) { return rows(QStringLiteral("SELECT %1 FROM dv_indakt").arg(columns)); }
    QStringList events() { return rows("SELECT KDHAEND, DAHAEND, UPPDAV FROM dv_indhaend ORDER BY KDHAEND, DAHAEND"); }
    // InsertAnimal and UpdateAnimal store the row themselves; no Post is needed after this.
    void apply(TAnimalUpdate &u, const TStagingRow &row)
    {
        TAnimalRow a = u.ReadAnimal(row.animalId());
        if (a.isNew)
            u.InsertAnimal(a, row);
        else
            u.UpdateAnimal(a, row);
    }
};

TEST_F(UpdateAnimalTest, ANewCowIsAddedWithACalvingOnlyWhenSheDidNotLeaveBeforeIt)
{
    TAnimalUpdate u = update();
    // DASINDAT 2025-06-01 lies before the calving of 2025-08-01, and DASIN is expected to stay
    // empty. Only the earlier calving, DAPREVKALV, goes to the history as an event of kind 2; the
    // latest one is held in DAKALV.
    apply(u, summary({{"DASENKALV", "2025-08-01"}, {"DAPREVKALV", "2024-07-01"}, {"DASINDAT", "2025-06-01"},
                      {"KDDIVMASS", 4}, {"KDRAS1", 1}}));
    EXPECT_EQ(animal("IDFODID, KDMAN, IDDJGRP, PTSNR, IDBONR, DAKALV, ANLAKT, KDAMKO, KDDRSTAT, DASIN, KDUTSLAG, KDRAS1"),
              QStringList{Cow + "|0|0|NULL|12|2025-08-01|3|1|0|NULL|0|1"});
    EXPECT_EQ(events(), QStringList{"2|2024-07-01|DV"});

    // Another cow left the herd (by the file's exit rows) before her calving.
    SqliteDb::exec(common(),
                   QStringLiteral("INSERT INTO dv_b86009 (IDBFORBES, IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, DAUTGANG) "
                                  "VALUES (?, 7, 123456, 13, 20, 2, '2025-07-01')"),
                   {Key});
    // Cow 13 has an exit on 2025-07-01 in the staging rows, a month before the calving the summary
    // gives, so that calving must not be stored.
    apply(u, summary({{"IDONR", 13}, {"DASENKALV", "2025-08-01"}}));
    EXPECT_TRUE(SqliteDb::selectValue(herd(), QStringLiteral("SELECT DAKALV FROM dv_indakt WHERE IDFODID = '071234560013202'"))
                    .isNull());
}

TEST_F(UpdateAnimalTest, CalvingsOfTheUserAndTheService)
{
    struct Case {
        const char *name;
        const char *userCalving;
        int userLactation;
        const char *serviceCalving;
        const char *expected;     // DAKALV|ANLAKT|DAINSBET
        QStringList eventDates;   // calvings in the history
    };
    // In the same lactation a newer user calving stays, together with DAINSBET, and nothing enters
    // the history. A newer service calving replaces the user's and clears DAINSBET. From
    // 2025-07-01 to 2025-08-01 is 31 days and the new calving also becomes an event; from
    // 2025-07-02 it is 30 days and only DAPREVKALV does. When the lactation rises from 2 to 3, two
    // days are enough for both events.
    const Case cases[] = {
        {"user's 10 days newer stays", "2025-08-11", 3, "2025-08-01", "2025-08-11|3|2025-09-01", {}},
        {"31 days newer, same lactation", "2025-07-01", 3, "2025-08-01", "2025-08-01|3|NULL",
         {"2024-07-01", "2025-08-01"}},
        {"30 days newer, same lactation", "2025-07-02", 3, "2025-08-01", "2025-08-01|3|NULL", {"2024-07-01"}},
        {"a new lactation at any distance", "2025-07-30", 2, "2025-08-01", "2025-08-01|3|NULL",
         {"2024-07-01", "2025-08-01"}},
    };
    for (const Case &c : cases) {
        // Both tables must be emptied, since each case stores the same cow and events left behind
        // would show up in the next comparison.
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indhaend");
        exec("INSERT INTO dv_indakt (IDFODID, DAKALV, ANLAKT, DAINSBET, ANINSBET) VALUES (?, ?, ?, '2025-09-01', 1)",
             {Cow, c.userCalving, c.userLactation});
        TAnimalUpdate u = update();
        apply(u, summary({{"DASENKALV", c.serviceCalving}, {"DAPREVKALV", "2024-07-01"}}));
        EXPECT_EQ(animal("DAKALV, ANLAKT, DAINSBET"), QStringList{c.expected}) << c.name;
        QStringList expected;
        for (const QString &d : c.eventDates)
            expected << "2|" + d + "|DV";
        EXPECT_EQ(events(), expected) << c.name;
    }
}

TEST_F(UpdateAnimalTest, PregnancyStatusByTheHerdsOptionAndTheCheckMark)
{
    for (bool serviceWins : {false, true}) {
        exec("DELETE FROM dv_indakt");
        // Calving and service dates equal those in the summary below, so the status is the point
        // in dispute: 2 in the herd against KDSEMBEH 1 from the service. ANINSBET becomes 2
        // whichever side wins.
        exec("INSERT INTO dv_indakt (IDFODID, DAKALV, DAINSBET, KDDRSTAT, KDDRTILL) VALUES (?, '2025-06-01', '2025-09-01', 2, 1)",
             {Cow});
        TAnimalUpdate u = update();
        u.ServiceStatusWins = serviceWins;
        u.HerdDrTill = 1;
        apply(u, summary({{"DASENKALV", "2025-06-01"}, {"DASENINS", "2025-09-01"}, {"KDSEMBEH", 1}, {"ANINSBET", 2}}));
        // Status 1 (not pregnant) gives F false: the mark follows the new status.
        EXPECT_EQ(animal("KDDRSTAT, KDDRTILL, ANINSBET"), QStringList{serviceWins ? "1|0|2" : "2|1|2"}) << serviceWins;
    }
}

TEST_F(UpdateAnimalTest, ServiceCountsOfMatingsAndInseminations)
{
    struct Case {
        int type, count;
        const char *expected;
    };
    TAnimalUpdate u = update();
    // 99 in ANINSBET marks a mating without a count. Type 2 gives 99 for a count of 0 as well as
    // 99, whereas type 1 turns both into an empty value, and an ordinary count such as 3 is kept.
    for (const Case &c : {Case{2, 0, "99"}, Case{1, 0, "NULL"}, Case{1, 99, "NULL"}, Case{2, 99, "99"}, Case{1, 3, "3"}}) {
        // An empty row that is neither read nor posted: SetServiceCount works on the values in
        // memory, so the loop leaves dv_indakt untouched.
        TAnimalRow a;
        u.SetServiceCount(a, c.type, c.count);
        EXPECT_EQ(a.value("ANINSBET").isNull() ? QString("NULL") : a.value("ANINSBET").toString(), c.expected)
            << c.type << " " << c.count;
    }
    // A natural mating of a new cow after her calving.
    apply(u, summary({{"DASENKALV", "2025-06-01"}, {"DASENINS", "2025-09-01"}, {"KDHAETYP", "2"}, {"ANINSBET", 0}}));
    EXPECT_EQ(animal("DAINSBET, ANINSBET"), QStringList{"2025-09-01|99"});
}

TEST_F(UpdateAnimalTest, YieldTargetsAndAnExitBeforeTheTest)
{
    exec("INSERT INTO dv_indakt (IDFODID, DAUTG, KDPAUTG) VALUES (?, '2025-10-01', 1)", {Cow});
    TAnimalUpdate u = update();
    TAnimalRow a = u.ReadAnimal(Cow);
    // Code 8 must change nothing, which lets the same row object be used again for code 1 below.
    u.UpdateYieldTargets(a, 8, 2, 3.4, 4.1, 30, QVariant());
    EXPECT_EQ(a.date("DAUTG"), D("2025-10-01")); // code 8: still gone
    EXPECT_TRUE(a.value("VIKGMJK").isNull());
    // With code 1 at the test of 2025-11-12 the exit of 2025-10-01 is lifted: DAUTG is emptied and
    // KDPAUTG set to 0. Note the argument order: 3.4 comes before 4.1 here, but EcmKg takes 4.1
    // first.
    u.UpdateYieldTargets(a, 1, 2, 3.4, 4.1, 30, 4);
    u.Post(a);
    EXPECT_EQ(animal("DAUTG, KDPAUTG, VIKGMJK, VIKGECM, VIKGMJKMAL, UTFAVK, KDAMKO"),
              QStringList{QString("NULL|0|30|%1|30|%1|1").arg(EcmKg(30, 4.1, 3.4))});
    // Targets once set stay.
    a = u.ReadAnimal(Cow);
    // The yield follows every accepted call, so 40 replaces 30 in VIKGMJK, while the target
    // VIKGMJKMAL was filled by the first call and keeps 30.
    u.UpdateYieldTargets(a, 1, 2, 3.4, 4.1, 40, QVariant());
    EXPECT_EQ(a.value("VIKGMJKMAL").toInt(), 30);
    EXPECT_EQ(a.value("VIKGMJK").toInt(), 40);
}

TEST_F(UpdateAnimalTest, LiveWeightFromTheFileOrTheGirth)
{
    exec("INSERT INTO dv_indakt (IDFODID, VILEVVIKT, KDRAS1) VALUES (?, 600, 1)", {Cow});
    TAnimalUpdate u = update();
    u.UpdWeightFromGirth = true;
    const TAnimalRow a = u.ReadAnimal(Cow);
    // A weight from the file counts only above 25: 25 without a girth gives an invalid value, 26
    // is taken as it is. With a girth of 190 and no weight, GirthToWeight supplies the value.
    EXPECT_FALSE(u.LiveWeight(a, summary({{"VILEVVIKT", 25}, {"KVBROMFS", 0}, {"LAKTNRBROM", 3}})).isValid());
    EXPECT_EQ(u.LiveWeight(a, summary({{"VILEVVIKT", 26}, {"LAKTNRBROM", 3}})).toInt(), 26);
    EXPECT_EQ(u.LiveWeight(a, summary({{"KVBROMFS", 190}, {"LAKTNRBROM", 3}})).toInt(), GirthToWeight(190, 2, 1));
    // LAKTNRBROM 2 does not match LAKTNR 3 from summary(), so even a plausible weight of 600 is
    // refused.
    EXPECT_FALSE(u.LiveWeight(a, summary({{"VILEVVIKT", 600}, {"LAKTNRBROM", 2}})).isValid());
    u.UpdWeightFromGirth = false;
    // Despite its name the switch also governs weights given directly in the file: the lactation
    // matches here, yet nothing is returned.
    EXPECT_FALSE(u.LiveWeight(a, summary({{"VILEVVIKT", 600}, {"LAKTNRBROM", 3}})).isValid());

    u.UpdWeightFromGirth = true;
    // An invalid LiveWeight must leave the stored 600 alone instead of emptying the column.
    apply(u, summary({{"VILEVVIKT", 25}, {"LAKTNRBROM", 3}}));
    EXPECT_EQ(animal("VILEVVIKT"), QStringList{"600"});
    apply(u, summary({{"VILEVVIKT", 26}, {"LAKTNRBROM", 3}}));
    EXPECT_EQ(animal("VILEVVIKT"), QStringList{"26"});
}

// The register pass: who joins the herd, and the pedigree columns of the register.
TEST_F(UpdateAnimalTest, RegisterRowsAddOnlyBornAnimalsAndCarryThePedigree)
{
    TAnimalUpdate u = update();
    // Taken from the clock because the rule compares the birth date with the current day: born
    // today joins, born tomorrow does not.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    struct Case {
        const char *name;
        QVariantMap row;
        bool added;
    };
    const Case cases[] = {
        {"a bull born tomorrow", {{"KDKOEN", 1}, {"DAFOED", tomorrow}}, false},
        {"a bull born today", {{"KDKOEN", 1}, {"DAFOED", today}}, true},
        {"no birth date", {{"KDKOEN", 2}}, false},
        {"sex 3", {{"KDKOEN", 3}, {"DAFOED", "2024-01-01"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM dv_indakt");
        TStagingRow row;
        row.values = {{"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", 40}, {"IDFAAR", 24}, {"IDBONR", 40}};
        for (auto it = c.row.begin(); it != c.row.end(); ++it)
            row.values.insert(it.key(), it.value());
        TAnimalRow a = u.ReadAnimal(QStringLiteral("071234560040241"));
        // The return value says whether the animal belongs in the herd. The caller posts only on
        // true, so a refused animal leaves dv_indakt empty.
        const bool taken = u.ApplyRegisterRow(a, row);
        EXPECT_EQ(taken, c.added);
        if (taken)
            u.Post(a);
        EXPECT_EQ(animal("IDFODID, IDDJGRP, KDUD, KDANV, KDMAN"),
                  c.added ? QStringList{"071234560040241|0|1|2|0"} : QStringList{});
    }

    // A known cow: the sire known by his herd-book number only, the dam's sire of
    // association 52 (stored as 0) with his herd in FIDBES, a bull code only as a pair,
    // a blank name and a use code that stays.
    exec("DELETE FROM dv_indakt");
    // The values stored beforehand show what the register may replace: KDMAN 2 becomes 0, whereas
    // KDANV 3, the name and the sire's 7, 1, 2 must survive.
    exec("INSERT INTO dv_indakt (IDFODID, KDMAN, KDANV, BENAMN, FIDFOR, FIDBES, FIDONR) "
         "VALUES (?, 2, 3, 'Stjärna', 7, 1, 2)", {Cow});
    TStagingRow row;
    // Zeros here mostly mean no value: KDHKAT 0 and FKDRAS2 0 end as NULL, and FIDTJCENT 101 is
    // dropped because its partner FKDTJUR is 0. MIDBES 0, however, does not stop MIDFOR 7 and
    // MIDFAAR 15 from being stored.
    row.values = {{"KDKOEN", 2},       {"IDFOR", 7},          {"IDBES", 123456.0},  {"IDONR", 12},
                  {"IDFAAR", 20},      {"IDBONR", 12},        {"DAFOED", "2020-03-15"}, {"KDHKAT", 0},
                  {"FIDONR", 0},       {"FIDSTAM", 5555.0},   {"FKDRAS1", 1},       {"FKDRAS2", 0},
                  {"MFIDFOR", 52},     {"MFIDSTAM", 654321.0}, {"MFIDONR", 456},    {"BEDJUR", "   "},
                  {"FIDTJCENT", 101},  {"FKDTJUR", 0},        {"MFIDTJCENT", 101},  {"MFKDTJUR", 1234},
                  {"DAINGANG", "2021-01-01"}, {"MIDFOR", 7},  {"MIDBES", 0.0},      {"MIDFAAR", 15}};
    TAnimalRow a = u.ReadAnimal(Cow);
    ASSERT_TRUE(u.ApplyRegisterRow(a, row));
    u.Post(a);
    EXPECT_EQ(animal("KDMAN, KDHKAT, KDANV, BENAMN, FIDFOR, FIDBES, FIDONR, FIDSTAM, FKDRAS1, FKDRAS2, "
                     "MFIDFOR, MFIDBES, MFIDONR, MFIDSTAM, FIDTJC, FIDKODNR, MFIDTJC, MFIDKODNR, DAINK, MIDFOR, MIDFAAR"),
              QStringList{"0|NULL|3|Stjärna|7|1|2|5555|1|NULL|0|654321|456|NULL|NULL|NULL|101|1234|2021-01-01|7|15"});
}

} // namespace

namespace {

TEST_F(UpdateAnimalTest, KeptRowsReadAsTheTableGivesThemAndGoWhenAnotherStatementWritesTheTable)
{
    exec("INSERT INTO dv_indakt (IDFODID, IDBONR, VIKGMJK, DAKALV) VALUES (?, 12, 25.5, '2025-01-10')", {Cow});
    TAnimalUpdate kept = update();
    kept.KeepRows(true);
    TAnimalRow a = kept.ReadAnimal(Cow);
    // Values of other types than the columns': each reads back in the column's own form.
    a.set("VIKGMJK", 30);                // integer into a FLOAT column
    a.set("VIKGECM", 28.0);              // whole real into a SMALLINT column
    a.set("PCFETT", 4.25);               // real into a FLOAT column
    a.set("DAKALV", D("2025-10-01"));    // date into a DATE column
    a.set("KDAMKO", true);               // Boolean into a BOOLEAN column
    a.set("ANLAKT", QVariant());         // empty
    kept.Post(a);
    const TAnimalRow again = kept.ReadAnimal(Cow);
    // A new object has no kept rows, so this read shows what the table really holds and serves as
    // the measure for the kept row.
    const TAnimalRow fresh = update().ReadAnimal(Cow);
    ASSERT_FALSE(fresh.isNew);
    // Equal keys make the loop below complete; without this a column present only in the kept row
    // would go unnoticed.
    ASSERT_EQ(again.values.keys(), fresh.values.keys());
    for (auto it = fresh.values.cbegin(); it != fresh.values.cend(); ++it) {
        const QVariant &v = again.values.value(it.key());
        EXPECT_EQ(v.isNull(), it->isNull()) << it.key().toStdString();
        if (!it->isNull()) {
            EXPECT_EQ(v, *it) << it.key().toStdString();
            // QVariant compares numbers across types, so an integer 30 equals a real 30.0. Only
            // the type check reveals a kept value that is still in the form it was set in.
            EXPECT_EQ(v.typeId(), it->typeId()) << it.key().toStdString();
        }
    }

    // A write of another statement is seen at the next read.
    exec("UPDATE dv_indakt SET IDBONR = 99 WHERE IDFODID = ?", {Cow});
    // This update went past Post, so a kept row would still say 12; the read has to notice the
    // write and return 99.
    EXPECT_EQ(kept.ReadAnimal(Cow).intValue("IDBONR"), 99);
    kept.KeepRows(false);
    exec("UPDATE dv_indakt SET IDBONR = 98 WHERE IDFODID = ?", {Cow});
    EXPECT_EQ(kept.ReadAnimal(Cow).intValue("IDBONR"), 98);
}

} // namespace
