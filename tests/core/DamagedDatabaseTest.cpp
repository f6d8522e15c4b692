// Damaged database files: an empty file or one with a broken page is never opened as a
// herd or taken for a new one; the farmer is told which database it is and offered the
// newest backup that is whole. A missing or empty common database beside existing herds
// is said and offered the same way at the start, and a cancel ends the start.
#include "Backup.h"
#include "CommonCodeLists.h"
#include "DamagedDatabase.h"
#include "DbStartup.h"
#include "HerdDatabases.h"
#include "HerdDatabasesTestSupport.h"
#include "SysHelpers.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

bool addDamageableHerd(HerdTest::Installation &suite, int herd)
{
    return AddBesSQLDatabase(*suite.db, 7, herd, true, true, false, true, false, false, QString(), true);
}

QString file(const HerdTest::Installation &suite, const QString &database)
{
    return SqliteDb::filePath(suite.databaseFolder(), database);
}

// Writes zeros over one page of a closed database file.
void zeroPage(const QString &path, int page)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(18);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    ASSERT_GT(f.size(), qint64(page) * pageSize);
    f.seek(qint64(page - 1) * pageSize);
    f.write(QByteArray(pageSize, '\0'));
}

enum class Damage { Empty, BrokenPage };

void damage(const QString &path, Damage kind)
{
    if (kind == Damage::Empty) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else {
        zeroPage(path, 3);
    }
}

// The ways a database file is found broken: each is named at the start, and after the
// farmer's yes to the offered backup the program goes on with the backup's data.
enum class Ruin { ZeroLength, FirstPage, SecondPage, MiddlePage, LastPage, CutToHalf, RandomBytes, GarbageHeader };

const std::pair<Ruin, const char *> Ruins[] = {
    {Ruin::ZeroLength, "zero length"},   {Ruin::FirstPage, "page 1 zeroed"},     {Ruin::SecondPage, "page 2 zeroed"},
    {Ruin::MiddlePage, "middle page zeroed"}, {Ruin::LastPage, "last page zeroed"}, {Ruin::CutToHalf, "cut to half"},
    {Ruin::RandomBytes, "random bytes"}, {Ruin::GarbageHeader, "garbage header"},
};

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 0x2545F491u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

void ruin(const QString &path, Ruin kind)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    const QByteArray header = f.read(18);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    const qint64 pages = size / pageSize;
    ASSERT_GE(pages, 4);
    const auto zero = [&](qint64 page) {
        f.seek((page - 1) * pageSize);
        f.write(QByteArray(pageSize, '\0'));
    };
    switch (kind) {
    case Ruin::ZeroLength: f.resize(0); break;
    case Ruin::FirstPage: zero(1); break;
    case Ruin::SecondPage: zero(2); break;
    case Ruin::MiddlePage: zero(pages / 2); break;
    case Ruin::LastPage: zero(pages); break;
    case Ruin::CutToHalf: f.resize(size / 2); break;
    case Ruin::RandomBytes: f.seek(0); f.write(randomBytes(size)); break;
    case Ruin::GarbageHeader: f.seek(0); f.write(randomBytes(100)); break;
    }
}

QStringList backups(const HerdTest::Installation &suite, const QString &mask)
{
    return QDir(suite.backupFolder()).entryList({mask}, QDir::Files, QDir::Name);
}

} // namespace

TEST(DamagedDatabase, EmptyAndBrokenFilesAreFoundAndSoundOrMissingOnesAreNot)
{
    HerdTest::Installation suite;
    ASSERT_TRUE(addDamageableHerd(suite, 1));
    suite.db->CloseHerdDb();
    const QString folder = suite.databaseFolder();
    EXPECT_EQ(DatabaseDamage(folder, QStringLiteral("SE000001")), QString());
    EXPECT_EQ(DatabaseDamage(folder, QStringLiteral("SE000009")), QString());
    EXPECT_TRUE(HerdDatabasesExist(folder));

    for (const Damage kind : {Damage::Empty, Damage::BrokenPage}) {
        const QString copy = file(suite, QStringLiteral("SE000002"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(file(suite, QStringLiteral("SE000001")), copy));
        damage(copy, kind);
        const QString found = DatabaseDamage(folder, QStringLiteral("SE000002"));
        EXPECT_FALSE(found.isEmpty());
        if (kind == Damage::Empty) {
            EXPECT_EQ(found, QStringLiteral("filen är tom"));
        }
    }
}

TEST(DamagedDatabase, ADamagedHerdIsOpenedOnlyAfterItsNewestGoodBackupIsRestored)
{
    for (const Damage kind : {Damage::Empty, Damage::BrokenPage}) {
        SCOPED_TRACE(kind == Damage::Empty ? "empty file" : "broken page");
        HerdTest::Installation suite;
        TestSupport::MessageBoxRecorder boxes;
        ASSERT_TRUE(addDamageableHerd(suite, 1));
        const QString herd = QStringLiteral("SE000001");
        QSqlDatabase herdDb = suite.db->HerdConnection();
        SqliteDb::exec(herdDb, QStringLiteral("DELETE FROM yr_rappdef WHERE rowid > 3"));
        const QDir backupFolder(suite.backupFolder());
        ASSERT_TRUE(BackupDatabase(*suite.db, herd, backupFolder.filePath(herd + QStringLiteral(" 20240101 120000.bak")), {}, true));
        const QStringList before = HerdTest::dump(herdDb);
        ASSERT_TRUE(BackupDatabase(*suite.db, herd, backupFolder.filePath(herd + QStringLiteral(" 20250101 120000.bak")), {}, true));
        // A newer file that is no whole backup is passed over.
        TestSupport::writeFile(backupFolder.filePath(herd + QStringLiteral(" 20260101 120000.bak")), QByteArray(8192, 'x'));
        herdDb = QSqlDatabase();
        suite.db->CloseHerdDb();
        damage(file(suite, herd), kind);
        boxes.clear();

        // Not shown: not opened, and nothing said (the caller asks again with messages).
        EXPECT_FALSE(suite.db->OpenHerdDb(herd, false));
        EXPECT_TRUE(boxes.texts().isEmpty());

        // Declined: still not opened, and the file is as it was.
        const QByteArray damaged = TestSupport::readFile(file(suite, herd));
        boxes.answer(Host::IdNo);
        EXPECT_FALSE(suite.db->OpenHerdDb(herd, true));
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Databasen för besättning SE-000001 är skadad")))
            << boxes.texts().first().toStdString();
        EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("SE000001 20250101 120000.bak")))
            << boxes.texts().first().toStdString();
        EXPECT_FALSE(suite.db->HerdDbConnected());
        EXPECT_EQ(TestSupport::readFile(file(suite, herd)), damaged);

        // Accepted: the damaged file is kept aside, the backup restored and opened.
        boxes.clear();
        boxes.answer(Host::IdYes);
        ASSERT_TRUE(suite.db->OpenHerdDb(herd, true)) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(boxes.texts().last(), QStringLiteral("Återställning klar!"));
        EXPECT_EQ(HerdTest::dump(suite.db->HerdConnection()), before);
        ASSERT_EQ(backups(suite, herd + QStringLiteral(" skadad *.db")).size(), 1);
        EXPECT_EQ(TestSupport::readFile(backupFolder.filePath(backups(suite, herd + QStringLiteral(" skadad *.db")).first())),
                  damaged);
    }
}

TEST(DamagedDatabase, WithoutAGoodBackupTheDamagedHerdStaysClosed)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    ASSERT_TRUE(addDamageableHerd(suite, 1));
    suite.db->CloseHerdDb();
    damage(file(suite, QStringLiteral("SE000001")), Damage::Empty);
    EXPECT_FALSE(suite.db->OpenHerdDb(QStringLiteral("SE000001"), true));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("besättning SE-000001")));
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("ingen hel säkerhetskopia")));
    EXPECT_EQ(QFileInfo(file(suite, QStringLiteral("SE000001"))).size(), 0); // never taken for a new herd
}

// The start with herds and no usable common database: said, its backup offered; Yes
// restores, No goes on with a new one, Cancel ends the start. Nothing is asked again.
TEST(DamagedDatabase, AMissingOrEmptyCommonDatabaseBesideHerdsIsSaidAndItsBackupOffered)
{
    struct Case { const char *name; bool empty; bool backup; int answer; bool starts; int herds; };
    const Case cases[] = {
        {"missing, restored", false, true, Host::IdYes, true, 1},
        {"empty, restored", true, true, Host::IdYes, true, 1},
        {"missing, cancelled", false, true, Host::IdCancel, false, -1},
        {"empty, new one", true, true, Host::IdNo, true, 0},
        {"missing, no backup, new one", false, false, Host::IdYes, true, 0},
        {"missing, no backup, ended", false, false, Host::IdNo, false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HerdTest::Installation suite;
        TestSupport::MessageBoxRecorder boxes;
        ASSERT_TRUE(addDamageableHerd(suite, 1));
        if (c.backup) {
            ASSERT_TRUE(BackupDatabase(*suite.db, TDbGlobals::CommonDbName,
                                       QDir(suite.backupFolder()).filePath(NewBackupFileName(TDbGlobals::CommonDbName)), {}, true));
        }
        suite.db->CloseHerdDb();
        suite.db->CloseCommonDb();
        const QString common = file(suite, TDbGlobals::CommonDbName);
        ASSERT_TRUE(QFile::remove(common));
        if (c.empty) TestSupport::writeFile(common, QByteArray());
        boxes.clear();
        boxes.answer(c.answer);

        EXPECT_EQ(StartDatabases(*suite.db, suite.dataFile(QStringLiteral("ferbo"))), c.starts);
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Databasen för gemensam data (Common)")))
            << boxes.texts().first().toStdString();
        EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("inga besättningar")));
        EXPECT_LE(boxes.texts().size(), 2); // the question, and "Återställning klar!" after a restore
        if (c.herds >= 0) {
            EXPECT_EQ(HerdTest::value(suite.db->CommonConnection(), QStringLiteral("SELECT count(*) FROM yr_besreg")).toInt(),
                      c.herds);
        }
        EXPECT_TRUE(QFileInfo::exists(file(suite, QStringLiteral("SE000001"))));
    }
}

TEST(DamagedDatabase, EveryKindOfDamageIsRestoredOnYesAndTheNextStartAsksNothing)
{
    for (const bool common : {false, true}) {
        for (const auto &[kind, name] : Ruins) {
            SCOPED_TRACE(std::string(common ? "common: " : "herd: ") + name);
            HerdTest::Installation suite;
            TestSupport::MessageBoxRecorder boxes;
            ASSERT_TRUE(addDamageableHerd(suite, 1));
            const QString herd = QStringLiteral("SE000001");
            const QString database = common ? TDbGlobals::CommonDbName : herd;
            QSqlDatabase connection = common ? suite.db->CommonConnection() : suite.db->HerdConnection();
            // The start fills the shipped code lists of a common database; the backup
            // holds them as a farmer's would.
            if (common)
                FillEmptyCommonCodeLists(connection, GetProgramFolder() + CommonCodeListsScript);
            // A row that only the backup holds once the file is damaged.
            SqliteDb::exec(connection, QStringLiteral("CREATE TABLE main.mark (x)"));
            SqliteDb::exec(connection, QStringLiteral("INSERT INTO main.mark VALUES ('backup')"));
            ASSERT_TRUE(BackupDatabase(*suite.db, database,
                                       QDir(suite.backupFolder()).filePath(NewBackupFileName(database)), {}, true));
            const QStringList before = HerdTest::dump(connection);
            connection = QSqlDatabase();
            suite.db->CloseHerdDb();
            suite.db->CloseCommonDb();
            ruin(file(suite, database), kind);
            boxes.clear();
            boxes.answer(Host::IdYes);

            const auto start = [&] {
                return StartDatabases(*suite.db, suite.dataFile(QStringLiteral("ferbo")))
                       && (common || suite.db->OpenHerdDb(herd, true));
            };
            ASSERT_TRUE(start()) << boxes.texts().join(u'|').toStdString();
            ASSERT_FALSE(boxes.texts().isEmpty());
            EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Databasen för ")))
                << boxes.texts().first().toStdString();
            EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral(" är skadad"))) << boxes.texts().first().toStdString();
            EXPECT_EQ(boxes.texts().last(), QStringLiteral("Återställning klar!")) << boxes.texts().join(u'|').toStdString();
            EXPECT_EQ(HerdTest::dump(common ? suite.db->CommonConnection() : suite.db->HerdConnection()), before);
            EXPECT_EQ(backups(suite, database + QStringLiteral(" skadad *.db")).size(), 1);

            // The next start finds a sound database and asks nothing.
            suite.db->CloseHerdDb();
            suite.db->CloseCommonDb();
            boxes.clear();
            EXPECT_TRUE(start());
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
            EXPECT_TRUE(common || suite.db->HerdDbConnected());
        }
    }
}
