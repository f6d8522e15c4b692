// Bringing databases to the program's database version: the update scripts on databases
// of an older release and on current ones, the transaction around a script, and the
// version check when a herd database is opened.
#include "DbStartupFixture.h"

#include "Errors.h"
#include "HostServices.h"
#include "SqlUtils.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <map>

namespace {

const QString CurrentProgramVersion = QStringLiteral("6.32");

// Every object of the database (indexes and views with their definition), every column
// with its type, NOT NULL, default and key position, and every table's row count. A table
// counts by its columns, in any order: a column added to an older table comes last.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const QSqlDatabase &db)
{
    std::map<QString, QString> all;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT type, name, sql FROM main.sqlite_master WHERE name NOT LIKE 'sqlite_%'")));
    QStringList tables;
    while (q.next()) {
        const bool table = q.value(0).toString() == QLatin1String("table");
        all[q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()] = table ? QString() : q.value(2).toString();
        if (table) tables << q.value(1).toString();
    }
    for (const QString &t : tables) {
        QSqlQuery c(db);
        EXPECT_TRUE(c.exec(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1')").arg(t)));
        while (c.next())
            all[QStringLiteral("column %1.%2").arg(t, c.value(0).toString())] = QStringLiteral("%1 %2 %3 %4")
                .arg(c.value(1).toString(), c.value(2).toString(), c.value(3).toString(), c.value(4).toString());
        all[QStringLiteral("rows ") + t] =
            SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toString();
    }
    Snapshot out;
    for (const auto &[key, value] : all) out[key.toStdString()] = value.toStdString();
    return out;
}

// Only the structure: objects and columns.
Snapshot structure(const QSqlDatabase &db)
{
    auto all = snapshot(db);
    std::erase_if(all, [](const auto &entry) { return entry.first.starts_with("rows "); });
    return all;
}

using DbUpdate = DbStartupFixture;

TEST_F(DbUpdate, UpdateScriptsBringOlderAndCurrentDatabasesToTheCurrentSchema)
{
    struct Case { const char *older, *create, *update, *keptRow; };
    const Case cases[] = {
        {"CreateCommonDb631.sql", "CreateCommonDbDefaultItems.sql", "UpdateCommonDbItems.sql",
         "SELECT COUNT(*) FROM yr_ras WHERE IDRAS = 1 AND BETEXTK = 'SRB' AND KDAKTIV = 1"},
        {"CreateSeDb631.sql", "CreateSeDbDefaultItems.sql", "UpdateSeDbItems.sql",
         "SELECT COUNT(*) FROM yr_grp WHERE IDGRPNR = 3 AND UTSKRIFT = 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.update);
        makeDatabase(QStringLiteral("Created"), programFile(QString::fromLatin1(c.create)));
        makeDatabase(QStringLiteral("Older"), fixtureScript(c.older));
        makeDatabase(QStringLiteral("Current"), programFile(QString::fromLatin1(c.create)));
        QSqlDatabase created = look(QStringLiteral("Created"));
        QSqlDatabase older = look(QStringLiteral("Older"));
        QSqlDatabase current = look(QStringLiteral("Current"));
        const auto currentBefore = snapshot(current);
        const QString script = programFile(QString::fromLatin1(c.update));

        info.clear();
        EXPECT_TRUE(dbGlobals->UpdateDatabase(older, script));
        EXPECT_EQ(dbGlobals->LastDbVersion, QStringLiteral("6.31"));
        EXPECT_EQ(info.size(), 2);
        EXPECT_TRUE(dbGlobals->UpdateDatabase(current, script));
        EXPECT_EQ(version(older), CurrentProgramVersion);
        EXPECT_EQ(structure(older), structure(created));
        EXPECT_EQ(snapshot(current), currentBefore);
        // The rows of the older release are kept; an added column gives them its default.
        const QString kept = QString::fromLatin1(c.keptRow);
        EXPECT_EQ(SqliteDb::selectValue(older, kept).toString(), QStringLiteral("1")) << kept.toStdString();
        EXPECT_FALSE(SqliteDb::inTransaction(older));

        // A second run of the script changes nothing, on either.
        const auto olderAfter = snapshot(older);
        for (QSqlDatabase *db : {&older, &current}) {
            SqliteDb::beginImmediate(*db);
            RunSqlScript(*db, ReadSqlScriptFile(script));
            SqliteDb::commit(*db);
        }
        EXPECT_EQ(snapshot(older), olderAfter);
        EXPECT_EQ(snapshot(current), currentBefore);
        for (QSqlDatabase *db : {&created, &older, &current}) db->close();
        for (const char *name : {"Created", "Older", "Current"}) QFile::remove(databaseFile(QString::fromLatin1(name)));
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(DbUpdate, UpdateRunsOnlyForAnotherVersionAndOnlyWithItsScript)
{
    const QString broken = programFile(QStringLiteral("Broken.sql"));
    TestSupport::writeFile(broken, "THIS IS NOT SQL;\n");

    // At the program's version: nothing is read or run, no window.
    makeDatabase(QStringLiteral("Current"), programFile(QStringLiteral("CreateCommonDbDefaultItems.sql")));
    QSqlDatabase current = look(QStringLiteral("Current"));
    EXPECT_TRUE(dbGlobals->UpdateDatabase(current, broken));
    EXPECT_EQ(dbGlobals->LastDbVersion, CurrentProgramVersion);

    // Another version and no script: false, unchanged, nothing shown.
    makeDatabase(QStringLiteral("Older"), fixtureScript("CreateCommonDb631.sql"));
    QSqlDatabase older = look(QStringLiteral("Older"));
    EXPECT_FALSE(dbGlobals->UpdateDatabase(older, programFile(QStringLiteral("Missing.sql"))));
    EXPECT_EQ(dbGlobals->LastDbVersion, QStringLiteral("6.31"));
    EXPECT_EQ(version(older), QStringLiteral("6.31"));

    // A database without a version has the empty version: the script runs.
    QDir().mkpath(databaseFolder());
    QSqlDatabase empty = SqliteDb::open(QStringLiteral("update.empty"), databaseFile(QStringLiteral("Empty")), true);
    EXPECT_TRUE(dbGlobals->UpdateDatabase(empty, programFile(QStringLiteral("UpdateCommonDbItems.sql"))));
    EXPECT_EQ(dbGlobals->LastDbVersion, QString());
    EXPECT_EQ(version(empty), CurrentProgramVersion);
    empty = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("update.empty"));

    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(info, (QStringList{QStringLiteral("tavotest|Uppdaterar databasstruktur..."), QStringLiteral("hide")}));
}

TEST_F(DbUpdate, ScriptRunsInTheCallersTransactionWhenOneIsOpen)
{
    makeDatabase(QStringLiteral("Older"), fixtureScript("CreateCommonDb631.sql"));
    QSqlDatabase older = look(QStringLiteral("Older"));
    const QString update = programFile(QStringLiteral("UpdateCommonDbItems.sql"));

    // The caller's transaction decides: its rollback takes the update away.
    SqliteDb::beginImmediate(older);
    EXPECT_TRUE(dbGlobals->UpdateDatabase(older, update));
    EXPECT_TRUE(SqliteDb::inTransaction(older));
    SqliteDb::rollback(older);
    EXPECT_EQ(version(older), QStringLiteral("6.31"));

    // A failing statement goes on to the caller and leaves the caller's transaction open.
    const QString broken = programFile(QStringLiteral("Broken.sql"));
    TestSupport::writeFile(broken, "INSERT INTO yr_tjm (IDTJM) VALUES (9);\nINSERT INTO yr_tjm (IDTJM) VALUES (7);\n");
    SqliteDb::beginImmediate(older);
    EXPECT_THROW(dbGlobals->UpdateDatabase(older, broken), DbError);
    EXPECT_TRUE(SqliteDb::inTransaction(older));
    SqliteDb::rollback(older);

    // Without a transaction of the caller's, the update's own is rolled back.
    EXPECT_THROW(dbGlobals->UpdateDatabase(older, broken), DbError);
    EXPECT_FALSE(SqliteDb::inTransaction(older));
    EXPECT_EQ(SqliteDb::selectValue(older, QStringLiteral("SELECT GROUP_CONCAT(IDTJM) FROM yr_tjm")).toString(), QStringLiteral("7"));
}

class HerdVersion : public DbStartupFixture {
protected:
    void SetUp() override
    {
        DbStartupFixture::SetUp();
        makeDatabase(QStringLiteral("Common"), programFile(QStringLiteral("CreateCommonDbDefaultItems.sql")));
    }
    const QString herd = QStringLiteral("SE000001");
    const QString wrongVersion =
        QStringLiteral("Fel version av databas: SE000001\r\rVälj Arkiv - Återställning - Aktuell besättning...");
    const QString updateFailed = QStringLiteral("Fel vid uppdatering av databas: SE000001\r\rKontakta Kundsupport!");
    const QString openFailed =
        QStringLiteral("Fel vid öppning av databas: SE000001\r\rVälj Arkiv - Återställning - Aktuell besättning...");
};

TEST_F(HerdVersion, OutdatedHerdIsUpdatedAndOpenedWithItsViews)
{
    makeDatabase(herd, fixtureScript("CreateSeDb631.sql"));
    dbGlobals->HerdDbOutdated = true;
    ASSERT_TRUE(dbGlobals->OpenHerdDb(herd, true));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dbGlobals->HerdDbOutdated);
    EXPECT_EQ(dbGlobals->LastDbVersion, QStringLiteral("6.31"));
    QSqlDatabase db = dbGlobals->HerdConnection();
    EXPECT_EQ(version(db), CurrentProgramVersion);
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT IDGRPNR FROM yr_grp")).toInt(), 3);
    // The views that read the common database, on this connection.
    SqliteDb::exec(db, QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES ('SE', 1, 1, 2, 2020)"));
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM yr_view_harst")).toInt(), 1);
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM yr_view_journal")).toInt(), 0);
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM Common.yr_besreg")).toInt(), 0);
}

TEST_F(HerdVersion, HerdWithoutVersionLeavesTheCommonVersionAlone)
{
    // The herd connection sees the common database's version view too; the herd's own
    // (missing) one counts, and the update replaces only the herd's. (An empty file is
    // no herd at all: the herd here is a database that holds no version view.)
    QDir().mkpath(databaseFolder());
    {
        QSqlDatabase db = SqliteDb::open(QStringLiteral("fixture.unversioned"), databaseFile(herd), true);
        SqliteDb::exec(db, QStringLiteral("CREATE TABLE old_notes (text TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture.unversioned"));
    ASSERT_TRUE(dbGlobals->OpenHerdDb(herd, true));
    EXPECT_EQ(dbGlobals->LastDbVersion, QString());
    EXPECT_EQ(SqliteDb::selectValue(dbGlobals->HerdConnection(),
                                    QStringLiteral("SELECT COUNT(*) FROM Common.sqlite_master WHERE name = 'GetDBVersion'")).toInt(), 1);
}

TEST_F(HerdVersion, OutdatedHerdThatStaysOutdatedIsLeftClosed)
{
    makeDatabase(herd, fixtureScript("CreateSeDb631.sql"));
    ASSERT_TRUE(QFile::remove(programFile(QStringLiteral("UpdateSeDbItems.sql"))));
    EXPECT_FALSE(dbGlobals->OpenHerdDb(herd, false));
    EXPECT_TRUE(dbGlobals->HerdDbOutdated);
    EXPECT_FALSE(dbGlobals->HerdDbConnected());
    EXPECT_TRUE(boxes.shown().isEmpty());

    EXPECT_FALSE(dbGlobals->OpenHerdDb(herd, true));
    EXPECT_EQ(boxes.texts(), QStringList{wrongVersion});
}

TEST_F(HerdVersion, FailingUpdateIsAlwaysShownAndKeepsTheFlag)
{
    makeDatabase(herd, fixtureScript("CreateSeDb631.sql"));
    TestSupport::writeFile(programFile(QStringLiteral("UpdateSeDbItems.sql")),
                           "INSERT INTO yr_grp (IDGRPNR) VALUES (4);\nINSERT INTO yr_grp (IDGRPNR) VALUES (3);\n");
    for (const bool flagBefore : {false, true}) {
        boxes.clear();
        dbGlobals->HerdDbOutdated = flagBefore;
        EXPECT_FALSE(dbGlobals->OpenHerdDb(herd, false));
        EXPECT_EQ(boxes.texts(), QStringList{updateFailed});
        EXPECT_EQ(dbGlobals->HerdDbOutdated, flagBefore);
        EXPECT_FALSE(dbGlobals->HerdDbConnected());
    }
    QSqlDatabase db = look(herd);
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM yr_grp")).toInt(), 1);
}

TEST_F(HerdVersion, MissingHerdIsToldOnlyWhenAsked)
{
    EXPECT_FALSE(dbGlobals->OpenHerdDb(herd, false));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(dbGlobals->OpenHerdDb(herd, true));
    EXPECT_EQ(boxes.texts(), QStringList{openFailed});
    EXPECT_EQ(boxes.shown().value(0).flags, Host::MbOk | Host::MbIconError);
    EXPECT_FALSE(QFileInfo::exists(databaseFile(herd)));
}

TEST_F(HerdVersion, CallersOwnConnectionIsOpenedAndReusedForAnotherHerd)
{
    makeDatabase(herd, programFile(QStringLiteral("CreateSeDbDefaultItems.sql")));
    makeDatabase(QStringLiteral("SE000002"), fixtureScript("CreateSeDb631.sql"));
    QSqlDatabase own;
    bool outdated = true;
    ASSERT_TRUE(dbGlobals->OpenHerdDbConnection(own, outdated, herd, true));
    EXPECT_FALSE(outdated);
    const QString name = own.connectionName();
    EXPECT_EQ(SqliteDb::databaseName(own), herd);
    EXPECT_EQ(SqliteDb::selectValue(own, QStringLiteral("SELECT COUNT(*) FROM yr_view_harst")).toInt(), 0);
    // The same connection object moves to the other herd, which is updated on the way.
    ASSERT_TRUE(dbGlobals->OpenHerdDbConnection(own, outdated, QStringLiteral("SE000002"), true));
    EXPECT_EQ(own.connectionName(), name);
    EXPECT_EQ(SqliteDb::databaseName(own), QStringLiteral("SE000002"));
    EXPECT_EQ(version(own), CurrentProgramVersion);
    EXPECT_EQ(SqliteDb::selectValue(own, QStringLiteral("SELECT COUNT(*) FROM Common.yr_ras")).toInt(),
              SqliteDb::selectValue(look(QStringLiteral("Common")), QStringLiteral("SELECT COUNT(*) FROM yr_ras")).toInt());
    EXPECT_FALSE(dbGlobals->HerdDbConnected()); // the object's own herd connection is another one
    FreeSqlConnection(own);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
