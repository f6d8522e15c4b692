// Which animals the removal of old delivered animals takes, with their rows.
#include "DravellTestSupport.h"

#include "AnimalUpdate.h"
#include "SqliteDb.h"
#include "UpdateRunCleanup.h"

using namespace Dravell;

namespace {

using UpdateRunCleanupTest = DravellHerdFixture;

// Checks what the cleanup functions of an update run remove and what they must leave.
// DeleteOldAnimals works on the herd database, inside a transaction that the test opens and
// commits. EmptyStaging and CountStaging work on a staging table in the common database that
// several herds share, so the herd's key in IDBFORBES has to keep them apart. TStagingPurgeScope
// changes the connection's secure_delete setting for as long as it lives.
TEST_F(UpdateRunCleanupTest, RemovesDeliveredAnimalsInTheHerdWithoutACategory)
{
    // Each animal kept breaks one condition: 3 has KDMAN 2, 4 has an exit date and 5 a category.
    // Animals 1 and 2 go, so an empty KDMAN counts like 0.
    exec("INSERT INTO dv_indakt (IDFODID, KDMAN, DAUTG, KDHKAT) VALUES "
         "('071234560001202', 0, NULL, NULL), ('071234560002202', NULL, NULL, NULL), "
         "('071234560003202', 2, NULL, NULL), ('071234560004202', 0, '2025-01-01', NULL), "
         "('071234560005202', 0, NULL, 1)");
    // One row belongs to an animal that goes and one to an animal that stays, which shows that the
    // detail rows follow their animal.
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR) VALUES ('071234560001202', 202503), ('071234560005202', 202503)");
    exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND) VALUES ('071234560002202', 2, '2025-01-01')");

    // A cow the summary of the file has just delivered carries KDMAN 0 and no category.
    TAnimalUpdate animals(*globals, herd(), common(), 7123456);
    TStagingRow row;
    row.values = {{"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", 6}, {"IDFAAR", 20}, {"IDBONR", 6}};
    TAnimalRow cow = animals.ReadAnimal(row.animalId());
    // Stores cow 6 at once; her absence from the list below shows that she is removed too.
    animals.InsertAnimal(cow, row);

    QSqlDatabase db = herd();
    SqliteDb::beginImmediate(db);
    DeleteOldAnimals(herd());
    SqliteDb::commit(db);
    EXPECT_EQ(rows("SELECT IDFODID FROM dv_indakt ORDER BY IDFODID"),
              (QStringList{"071234560003202", "071234560004202", "071234560005202"}));
    EXPECT_EQ(rows("SELECT IDFODID FROM dv_indpmfod"), QStringList{"071234560005202"});
    EXPECT_TRUE(rows("SELECT IDFODID FROM dv_indhaend").isEmpty());
}

TEST_F(UpdateRunCleanupTest, EmptyingTheStagingKeepsOtherHerdsRows)
{
    struct Case {
        const char *name;
        QVariantList otherKeys;
    };
    // Rows on either side of 7123456 reveal a deletion that is open at one end. The keys are
    // listed in ascending order to match the ORDER BY of the query.
    const Case cases[] = {{"the herd's rows alone", {}},
                          {"a herd with a lower key", {7000001}},
                          {"a herd with a higher key", {9000001}},
                          {"herds on either side", {7000001, 9000001}}};
    for (const Case &c : cases) {
        SqliteDb::exec(common(), "DELETE FROM dv_b86050");
        for (int nr : {1, 2})
            SqliteDb::exec(common(), "INSERT INTO dv_b86050 (IDBFORBES, IDBONR) VALUES (?, ?)", {7123456, nr});
        for (const QVariant &key : c.otherKeys)
            SqliteDb::exec(common(), "INSERT INTO dv_b86050 (IDBFORBES, IDBONR) VALUES (?, 1)", {key});
        EmptyStaging(common(), "dv_b86050", 7123456);
        QStringList left;
        QSqlQuery q(common());
        q.exec("SELECT IDBFORBES FROM dv_b86050 ORDER BY IDBFORBES");
        while (q.next())
            left << q.value(0).toString();
        QStringList expected;
        for (const QVariant &key : c.otherKeys)
            expected << key.toString();
        EXPECT_EQ(left, expected) << c.name;
    }
}

TEST_F(UpdateRunCleanupTest, TheStagingCountTakesTheHerdsRowsAlone)
{
    struct Case {
        const char *name;
        QVariantList keys; // of the table's rows; the herd's key is 7123456
        int expected;
    };
    // A real 7123456.0 equals the herd's key and counts, while 7123456.5 does not, so a range up
    // to the next whole key would be too wide. SQLite sorts text after all numbers, so "x" would
    // slip into a count without an upper bound.
    const Case cases[] = {{"no rows", {}, 0},
                          {"the herd's rows alone", {7123456, 7123456}, 2},
                          {"its key stored as a real", {7123456.0, 7123456}, 2},
                          {"a herd with a lower key", {7000001, 7123456}, 1},
                          {"a herd with a higher key", {7123456, 9000001}, 1},
                          {"a key just above the herd's", {7123456, 7123456.5}, 1},
                          {"a key as text after the numbers", {7123456, "x"}, 1},
                          {"another herd alone", {9000001}, 0}};
    for (const Case &c : cases) {
        SqliteDb::exec(common(), "DELETE FROM dv_b86050");
        int nr = 0;
        for (const QVariant &key : c.keys)
            SqliteDb::exec(common(), "INSERT INTO dv_b86050 (IDBFORBES, IDBONR) VALUES (?, ?)", {key, ++nr});
        EXPECT_EQ(CountStaging(common(), "dv_b86050", 7123456), c.expected) << c.name;
    }
}

TEST_F(UpdateRunCleanupTest, ThePurgeScopeLeavesFreedPagesAndRestoresTheSetting)
{
    const auto setting = [this] { return SqliteDb::selectValue(common(), "PRAGMA secure_delete").toInt(); };
    for (const int before : {0, 1, 2}) {
        // The third mode is set by its name FAST, but the query returns it as 2.
        SqliteDb::exec(common(), before == 2 ? QStringLiteral("PRAGMA secure_delete = FAST")
                                             : QStringLiteral("PRAGMA secure_delete = %1").arg(before));
        {
            // The object needs a name and its own block: its destructor restores the setting, so
            // the value 2 holds only up to the closing brace.
            const TStagingPurgeScope purge(common());
            EXPECT_EQ(setting(), 2) << before;
        }
        // Starting from 2 as well makes sure that the earlier value is put back, not a fixed one.
        EXPECT_EQ(setting(), before);
    }

    // The rows go as they did: the setting only decides what the freed pages hold.
    for (int nr = 1; nr <= 500; ++nr)
        SqliteDb::exec(common(), "INSERT INTO dv_b86050 (IDBFORBES, IDBONR) VALUES (?, ?)", {7123456, nr});
    {
        const TStagingPurgeScope purge(common());
        EmptyStaging(common(), "dv_b86050", 7123456);
    }
    EXPECT_EQ(SqliteDb::selectValue(common(), "SELECT COUNT(*) FROM dv_b86050").toInt(), 0);
}

} // namespace
