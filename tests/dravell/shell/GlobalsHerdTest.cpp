// The herd's settings of BESVAR, the herd-wide updates of the animal table and the
// display settings objects.
#include "DravellTestSupport.h"

#include "DataSetTable.h"
#include "DbDef.h"
#include "FStat.h"

#include <optional>

using namespace Dravell;

namespace {

// Checks the herd-wide side of the settings object against a real herd database: settings loaded
// from and saved to the single-row table dv_besvar, updates that run over the whole animal table,
// and the chart settings and urea band objects. Each test puts known values in by SQL, calls one
// method and reads the table or the object's fields back. One test reads the same setting along
// two paths and requires equal answers, errors included. Saving is checked as closely for what it
// leaves alone as for what it writes.
class GlobalsHerdTest : public DravellHerdFixture {
protected:
    // Null pointers and empty variants are stored as SQL NULL, which the updates under test treat
    // differently from a value; only KDFKTILL falls back to 0.
    void animal(const char *id, const QVariant &kdud, const char *dakalv, const char *dainsbet, const QVariant &anlakt,
                const QVariant &kdfktill = 0)
    {
        auto date = [](const char *d) { return d ? QVariant(QString::fromLatin1(d)) : QVariant(); };
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, KDUD, DAKALV, DAINSBET, ANLAKT, KDFKTILL) VALUES (?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(id), kdud, date(dakalv), date(dainsbet), anlakt, kdfktill});
    }
};

TEST_F(GlobalsHerdTest, SortIndexesLoadAsKoAndSaveOnlyNonBlank)
{
    // All five columns are emptied so that each index has to come from the fallback.
    exec(QStringLiteral("UPDATE dv_besvar SET BEFBINDEX = NULL, BEKKINDEX = NULL, BEUKINDEX = NULL, BEPMINDEX = NULL, BEDSINDEX = NULL"));
    ASSERT_TRUE(globals->LoadIndexSettings());
    for (const QString &index : globals->SortIndexes)
        EXPECT_EQ(index, QStringLiteral("KO"));

    exec(QStringLiteral("UPDATE dv_besvar SET BEPMINDEX = 'PLATS'"));
    // The positions follow the column order of the SELECT below. The fourth is empty and must
    // leave the stored PLATS alone, and the third is only blanks and must leave NULL.
    globals->SortIndexes = {QStringLiteral("DJGRP"), QString(), QStringLiteral("  "), QString(), QStringLiteral("SIN")};
    ASSERT_TRUE(globals->SaveIndexSettings());
    EXPECT_EQ(rows(QStringLiteral("SELECT BEFBINDEX, BEKKINDEX, BEUKINDEX, BEPMINDEX, BEDSINDEX FROM dv_besvar")),
              QStringList{QStringLiteral("DJGRP|NULL|NULL|PLATS|SIN")});
}

TEST_F(GlobalsHerdTest, FlagsAndGrouping)
{
    // Four columns are set, but only the first and last show flags come on; the feed flags and the
    // CMVI flag have load methods of their own.
    exec(QStringLiteral("UPDATE dv_besvar SET KDSKVIFST = 1, KDSAMISJK = 1, KDPARAFLAG = 1, KDUPPDCMVI = 1"));
    globals->LoadHerdFlags();
    EXPECT_EQ(globals->ShowFlags, (std::array<bool, 6>{true, false, false, false, false, true}));
    ASSERT_TRUE(globals->LoadFeedFlags());
    EXPECT_TRUE(globals->ParaFlag);
    EXPECT_FALSE(globals->FstFlag);
    // The two flags are turned opposite ways, so the save has to write a 1 over an unset flag and
    // a 0 over a set one.
    globals->FstFlag = true;
    globals->ParaFlag = false;
    ASSERT_TRUE(globals->SaveFeedFlags());
    EXPECT_EQ(rows(QStringLiteral("SELECT KDFSTFLAG, KDPARAFLAG FROM dv_besvar")), QStringList{QStringLiteral("1|0")});
    globals->SaveUreaGrouping(3);
    EXPECT_EQ(globals->LoadUreaGrouping(), 3);
    EXPECT_TRUE(globals->LoadUpdateCmViFlag());

    EXPECT_FALSE(globals->HasLactationCurves());
    EXPECT_FALSE(globals->HasOccupancyPlan());
    EXPECT_TRUE(globals->AnimalTableHasId());
}

// The settings read by one statement are what the table opened as a data set shows: a
// flag and a whole number of every stored form, a value neither reads (the data set's
// error), and an empty table (nothing set).
TEST_F(GlobalsHerdTest, SettingsReadByOneStatementAreWhatTheTableAsADataSetShows)
{
    // Opens the table anew for each call, so it sees the value just stored. An exception becomes
    // nullopt, which lets an error on one path be compared with an error on the other.
    const auto fromDataSet = [&](const char *column, bool flag) -> std::optional<qlonglong> {
        try {
            TableDataSet table(herd(), MakeTableName(2, QStringLiteral("BESVAR")));
            table.setReadOnly(true);
            table.open();
            const DataSetField field = table.fieldByName(QLatin1String(column));
            return flag ? qlonglong(field.asBoolean()) : field.asLargeInt();
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    const auto fromStatement = [&](const char *column, bool flag) -> std::optional<qlonglong> {
        try {
            // Two columns are asked for and the second is used, so the values must come back in
            // the order requested. The conversion stays inside the try, since it can be what
            // fails.
            const QVariant value = TGlobals::ReadHerdSettings(herd(), {"KDBERLEVV", column}).at(1);
            return flag ? qlonglong(TGlobals::SettingFlag(value)) : TGlobals::SettingInteger(value);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    const QVariantList stored{QVariant(), 0, 1, 2, -1, 1.5, 0.4, QStringLiteral("1"), QStringLiteral("0"),
                              QStringLiteral("true"), QStringLiteral("abc"), QString(""), QStringLiteral(" 3 "),
                              QByteArray("\x01", 1)};
    // Four columns, fourteen stored forms and two ways of reading give 112 comparisons. The value
    // passes through the column itself, so both paths see it as SQLite stored it there.
    for (const char *column : {"KDUPPDCMVI", "KDDRTILL", "KDSKVIFST", "ANBERDAGFR"}) {
        for (const QVariant &value : stored) {
            exec(QStringLiteral("UPDATE dv_besvar SET %1 = ?").arg(QLatin1String(column)), {value});
            for (const bool flag : {true, false})
                EXPECT_EQ(fromStatement(column, flag), fromDataSet(column, flag))
                    << column << " " << value.toString().toStdString() << (flag ? " flag" : " number");
        }
    }
    EXPECT_EQ(fromStatement("NOSUCHCOLUMN", true), std::nullopt);

    exec(QStringLiteral("UPDATE dv_besvar SET KDUPPDCMVI = 1, KDSKVIFST = 1"));
    globals->LoadHerdFlags();
    EXPECT_TRUE(globals->ShowFlags[0]);
    EXPECT_TRUE(globals->LoadUpdateCmViFlag());
    // Without a row the flags must be reset, not left from the load above, where the first one was
    // true.
    exec(QStringLiteral("DELETE FROM dv_besvar"));
    EXPECT_FALSE(globals->LoadUpdateCmViFlag());
    globals->LoadHerdFlags();
    EXPECT_EQ(globals->ShowFlags, (std::array<bool, 6>{}));
    EXPECT_EQ(fromStatement("KDDRTILL", false), fromDataSet("KDDRTILL", false));
}

TEST_F(GlobalsHerdTest, UpdateYoungStockFlags)
{
    animal("CALF", 0, nullptr, nullptr, QVariant());            // no calving, service or lactation: young stock
    animal("CALF0", 1, nullptr, nullptr, 0);                      // lactation number 0 counts as none
    animal("HEIFER", 1, nullptr, "2024-03-01", QVariant());       // first service since the last run
    animal("COW", 1, "2023-05-01", nullptr, 2, 0);                // a cow: KDFKTILL untouched
    animal("OLDHEIFER", 0, nullptr, "2024-01-01", QVariant(), 0); // left the young stock earlier: no new mark
    // The mark in KDFKTILL is set only when a serviced animal leaves the young stock in this run.
    // HEIFER goes from KDUD 1 to 0 and gets 1; OLDHEIFER was already at 0 and gets none; COW also
    // drops to 0 but has calved.
    globals->UpdateYoungStockFlags();
    EXPECT_EQ(rows(QStringLiteral("SELECT IDFODID, KDUD, KDFKTILL FROM dv_indakt ORDER BY IDFODID")),
              (QStringList{QStringLiteral("CALF|1|0"), QStringLiteral("CALF0|1|0"), QStringLiteral("COW|0|0"),
                           QStringLiteral("HEIFER|0|1"), QStringLiteral("OLDHEIFER|0|0")}));
    EXPECT_TRUE(globals->HerdHasAnimals());
}

TEST_F(GlobalsHerdTest, ManualAnimalsPlanPurgeRegisterAnimals)
{
    exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, KDMAN, KDPAUTG, KDHKAT, DAUTG) VALUES "
                        "('A', NULL, 0, 1, NULL), ('B', 1, NULL, 6, NULL), ('C', 0, 0, 3, '2024-01-10'), "
                        "('D', 1, 1, 1, '2024-03-01'), ('E', 0, 0, NULL, NULL)"));
    // KDMAN becomes 2 where it is NULL (A) or 1 (B), but not for D, whose KDPAUTG is 1. A stored 0
    // (C and E) stays.
    globals->MarkManualAnimals();
    EXPECT_EQ(rows(QStringLiteral("SELECT IDFODID, KDMAN FROM dv_indakt ORDER BY IDFODID")),
              (QStringList{QStringLiteral("A|2"), QStringLiteral("B|2"), QStringLiteral("C|0"), QStringLiteral("D|1"),
                           QStringLiteral("E|0")}));

    exec(QStringLiteral("INSERT INTO dv_indprog (IDFODID, DAUTG) VALUES ('A', NULL), ('B', NULL), ('C', NULL), "
                        "('D', NULL), ('E', NULL), ('GONE1', '2024-01-01'), ('GONE2', NULL), ('GONE3', '2024-06-01')"));
    // An invalid date purges nothing: all eight rows remain.
    globals->PurgeOccupancyPlan(QDate());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM dv_indprog")), QStringList{QStringLiteral("8")});
    // The GONE rows have no animal in dv_indakt, so their own date decides: 2024-01-01 goes,
    // 2024-06-01 and no date stay. For the others an exit date is not the only ground, as E goes
    // and A stays though neither has one.
    globals->PurgeOccupancyPlan(D("2024-02-01"));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDFODID FROM dv_indprog ORDER BY IDFODID")),
              (QStringList{QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("GONE2"), QStringLiteral("GONE3")}));

    EXPECT_TRUE(globals->IsRegisterAnimal(QStringLiteral("C")));
    EXPECT_FALSE(globals->IsRegisterAnimal(QStringLiteral("A")));  // not delivered by the service
    EXPECT_FALSE(globals->IsRegisterAnimal(QStringLiteral("E")));  // no category
    // Clears the category for the whole herd, so C, accepted above, is now refused although KDMAN
    // still says 0.
    exec(QStringLiteral("UPDATE dv_indakt SET KDHKAT = NULL"));
    exec(QStringLiteral("UPDATE dv_indakt SET KDMAN = 0"));
    EXPECT_FALSE(globals->IsRegisterAnimal(QStringLiteral("C")));  // the herd has no categories at all
}

TEST_F(GlobalsHerdTest, BesFstDefaultsAndTheReadOnlyAxis)
{
    exec(QStringLiteral("UPDATE dv_besvar SET VIKGGRAFY = NULL, KDBERLEVV = NULL, KDTGUG3 = 1, KDGALG6 = 12, ANDASINKO = 60"));
    TBesFst settings(nullptr, herd());
    EXPECT_EQ(settings.VIKGGRAFY, 80);
    EXPECT_EQ(settings.KDBERLEVV, 0);
    // Charts counts from 0 and the column suffixes from 1, so KDTGUG3 is read into Charts[2] and
    // KDGALG6 into Charts[5].
    EXPECT_TRUE(settings.Charts[2].KDTGUG);
    EXPECT_EQ(settings.Charts[5].KDGALG, 12);
    EXPECT_EQ(settings.ANDASINKO, 60);
    settings.KDFRSINBEH = true;
    settings.Charts[0].KDTYPG = 4;
    // The axis is changed in the object only: Save leaves the column NULL, while KDBERLEVV, also
    // NULL before, is written as its loaded 0.
    settings.VIKGGRAFY = 120;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT VIKGGRAFY, KDBERLEVV, KDFRSINBEH, KDTYPG1, KDTGUG3 FROM dv_besvar")),
              QStringList{QStringLiteral("NULL|0|1|4|1")});
}

TEST_F(GlobalsHerdTest, UreaBandHoldsFifteenPoints)
{
    SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_tgurea"));
    TTgUrea empty(nullptr, common());
    EXPECT_EQ(empty.Count, 0);
    EXPECT_EQ(empty.PointBefore(45), nullptr);
    // Twenty days, 190 down to 0, are inserted in falling order, so the band has to sort them
    // itself. It keeps the lowest fifteen, 0 to 140.
    for (int day = 19; day >= 0; --day)
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_tgurea (ANDAG, UREAMIN, UREAMAX) VALUES (?, ?, ?)"),
                       {day * 10, day, day + 20});
    // A new object is needed, since the table is read when the band is constructed.
    TTgUrea band(nullptr, common());
    EXPECT_EQ(band.Count, 15);
    EXPECT_EQ(band.Points[14].Day, 140);
    EXPECT_EQ(band.PointBefore(45)->Day, 40);
    EXPECT_EQ(band.PointBefore(40)->Day, 30); // the day must lie below
    EXPECT_EQ(band.PointBefore(0), nullptr);
}

} // namespace

TEST_F(GlobalsHerdTest, NeighbourGroupsInNumberOrder)
{
    for (int group : {7, 2, 5}) exec(QStringLiteral("INSERT INTO dv_besdjgrp (IDDJGRP) VALUES (?)"), {group});
    struct Case { int group, direction; bool found; int neighbour; };
    // Direction 1 looks for the next higher number and 2 for the next lower. Direction 0 finds
    // group 5 itself and leaves the neighbour at -1. Group 4 is not stored, so it has no neighbour
    // even though 5 lies above it.
    const Case cases[] = {{5, 1, true, 7}, {5, 2, true, 2}, {7, 1, false, -1}, {2, 2, false, -1}, {5, 0, true, -1}, {4, 1, false, -1}};
    for (const Case &c : cases) {
        int neighbour = -1;
        EXPECT_EQ(globals->FindNeighbourGroup(c.group, c.direction, neighbour), c.found) << c.group << " " << c.direction;
        EXPECT_EQ(neighbour, c.neighbour) << c.group << " " << c.direction;
    }
}
