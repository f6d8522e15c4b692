// The code lists that come with the installation: filled when the common database is
// made, filled again where a table is found empty, never mixed into a list of one's own,
// and a broken list named without stopping the program.
#include "DbStartupFixture.h"

#include "CommonCodeLists.h"

namespace {

class CommonCodeLists : public DbStartupFixture {
protected:
    bool openCommon()
    {
        QDir().mkpath(databaseFolder());
        return dbGlobals->OpenCommonDb(false);
    }
};

QString rows(const QSqlDatabase &db, const QString &sql)
{
    return TestSupport::queryRows(db, sql).join(u';');
}

TEST_F(CommonCodeLists, ANewInstallationHasEveryListARegistrationNeeds)
{
    ASSERT_TRUE(openCommon());
    EXPECT_TRUE(dbGlobals->CommonDbCreated);
    const QSqlDatabase common = dbGlobals->CommonConnection();
    EXPECT_FALSE(CommonCodeListMissing(common));
    // What the checks and writers test: a sale for life that asks for a recipient, a cause
    // that asks for sub-causes, a living and a dead calf, an abortion and an early calving,
    // the crossbreed of the breed derivation, the farmer's own diseases.
    EXPECT_EQ(rows(common, QStringLiteral("SELECT idkod FROM yr_utgorsak WHERE kdaktiv = 1 AND kdsaldliv = 1 "
                                          "AND kdregmott = 1")),
              QStringLiteral("61"));
    EXPECT_GT(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_utgorsak WHERE kdregbiors = 1")).toInt(), 0);
    EXPECT_GT(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_utgbiorsak WHERE kdaktiv = 1")).toInt(), 0);
    EXPECT_EQ(rows(common, QStringLiteral("SELECT kdlevande, COUNT(*) > 0 FROM yr_kalvanv GROUP BY kdlevande")),
              QStringLiteral("0|1;1|1"));
    EXPECT_EQ(rows(common, QStringLiteral("SELECT idkod FROM yr_floss WHERE kdkastning = 1")), QStringLiteral("8"));
    EXPECT_EQ(rows(common, QStringLiteral("SELECT COUNT(*) FROM yr_floss WHERE kdtidigklv = 1")), QStringLiteral("1"));
    EXPECT_EQ(rows(common, QStringLiteral("SELECT idras FROM yr_ras WHERE betextk = 'KRS'")), QStringLiteral("99"));
    EXPECT_EQ(rows(common, QStringLiteral("SELECT MIN(kddiagn), MAX(kddiagn), COUNT(*), MAX(LENGTH(bediagnkod)) "
                                          "FROM dv_diagnkod")),
              QStringLiteral("71|79|9|17"));
    EXPECT_EQ(rows(common, QStringLiteral("SELECT COUNT(*) FROM yr_koddiag WHERE kdaktiv = 1 AND iddiagkod BETWEEN '71' AND '79'")),
              QStringLiteral("9"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CommonCodeLists, OnlyEmptyTablesAreFilledAgain)
{
    ASSERT_TRUE(openCommon());
    {
        QSqlDatabase common = dbGlobals->CommonConnection();
        // The farmer's own breeds, and causes that someone emptied.
        SqliteDb::exec(common, QStringLiteral("DELETE FROM yr_ras"));
        SqliteDb::exec(common, QStringLiteral("INSERT INTO yr_ras (idras, betextl, betextk, kdaktiv) VALUES (7, 'Egen', 'EGN', 1)"));
        SqliteDb::exec(common, QStringLiteral("DELETE FROM yr_utgorsak"));
    }
    dbGlobals->CloseCommonDb();
    ASSERT_TRUE(openCommon());
    EXPECT_FALSE(dbGlobals->CommonDbCreated);
    const QSqlDatabase common = dbGlobals->CommonConnection();
    EXPECT_EQ(rows(common, QStringLiteral("SELECT idras, betextk FROM yr_ras")), QStringLiteral("7|EGN"));
    EXPECT_EQ(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_utgorsak")).toInt(), 7);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CommonCodeLists, ABrokenListIsNamedAndLeavesNothingHalfDone)
{
    ASSERT_TRUE(openCommon());
    {
        QSqlDatabase common = dbGlobals->CommonConnection();
        for (const char *table : {"yr_ras", "yr_floss"})
            SqliteDb::exec(common, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    dbGlobals->CloseCommonDb();
    // An adviser's list whose second statement fails.
    TestSupport::writeFile(programFile(CommonCodeListsScript),
                           "INSERT INTO yr_ras (idras, betextk) SELECT 1, 'SRB' WHERE NOT EXISTS (SELECT 1 FROM yr_ras);\n"
                           "INSERT INTO yr_floss (idkod, nosuchcolumn) VALUES (1, 2);\n");
    EXPECT_TRUE(openCommon()); // the program goes on
    const QSqlDatabase common = dbGlobals->CommonConnection();
    EXPECT_EQ(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_ras")).toInt(), 0);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Kodlistorna kunde inte läggas in från ")));
    EXPECT_TRUE(boxes.texts().first().contains(CommonCodeListsScript));

    // Without the script nothing is filled and nothing is said.
    boxes.clear();
    dbGlobals->CloseCommonDb();
    QFile::remove(programFile(CommonCodeListsScript));
    EXPECT_TRUE(openCommon());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
