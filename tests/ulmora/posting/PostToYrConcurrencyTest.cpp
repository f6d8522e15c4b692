// A posting run while the barn-journal program registers events into the same herd file
// from another process.
#include "EventRecords.h"
#include "PostingFixture.h"
#include "SqliteDb.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

using namespace Ulmora;

namespace {

using PostingConcurrency = PostingFixture;

// Runs a real second process against the same SQLite file, because two connections in one process
// would not show how the run and a foreign writer share the journal and queue counters.
TEST_F(PostingConcurrency, APostingRunAndASecondProgramRegisteringMeanwhile)
{
    // Even ears become dry-offs of registered animals, odd ears purchases of animals the herd does
    // not have yet. Both kinds take queue numbers but only purchases take journal numbers, so the
    // two series grow at different rates: 300 against 150.
    constexpr int Events = 300;
    for (int i = 0; i < Events; ++i) {
        const int ear = 1000 + i;
        if (i % 2 == 0) {
            animal(ear, "A", 2, "INK", ear);
            TDDSinlaggning dryOff;
            base(dryOff, ear, ear);
            dryOff.SetEventDate(daysAgo(3));
            store(dryOff);
        } else {
            TDDInkop purchase;
            base(purchase, ear, ear);
            purchase.SetSexCode(2);
            purchase.SetEventDate(daysAgo(5));
            purchase.SetBirthDate(day(2020, 2, 1));
            purchase.SetBreed(1);
            purchase.SetSellerHerdNumber(654321);
            store(purchase);
        }
    }
    // Counted after the set-up, so journal rows made while preparing the animals drop out of the
    // sum below.
    const int journalBefore = value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt();
    const QString file = SqliteDb::filePath(suite.db->DatabaseFolder(), globals->HerdDbName());
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();

    QProcess writer;
    writer.start(TestSupport::helperProgram(QStringLiteral("registration_writer")), {file, QStringLiteral("600")});
    ASSERT_TRUE(writer.waitForStarted());
    // The run starts once the other program is writing.
    QElapsedTimer clock;
    clock.start();
    // Twenty committed rows prove that the writer is under way. waitForFinished(5) serves as a
    // pause of at most 5 ms between polls, and the 30 second limit keeps a stalled writer from
    // hanging the test.
    while (value(QStringLiteral("SELECT COUNT(*) FROM yr_journal WHERE IDINRAPP = 'FERBO'")).toInt() < 20
           && clock.elapsed() < 30000)
        writer.waitForFinished(5);
    // The reporter is stored in IDINRAPP, which is how the queries below tell the run's journal
    // rows from the writer's 'FERBO' rows.
    globals->Reporter = QStringLiteral("ULMORA");
    QString error;
    EXPECT_TRUE(post(error)) << error.toStdString();
    EXPECT_EQ(error, QString());
    // The state is asked first because waitForFinished returns false for a process that has
    // already ended.
    ASSERT_TRUE(writer.state() == QProcess::NotRunning || writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(writer.readAllStandardOutput()).trimmed(), QStringLiteral("600"));

    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impsinsj WHERE KDFELSTAT = 0")).toInt()
                  + value(QStringLiteral("SELECT COUNT(*) FROM um_impink WHERE KDFELSTAT = 0")).toInt(),
              Events);
    // Every handling number and every queue number is given once.
    const int journal = value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt();
    // 600 rows from the writer plus 150 from the purchases; the dry-offs add none.
    EXPECT_EQ(journal, journalBefore + 600 + Events / 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT IDNRHAND) FROM yr_journal")).toInt(), journal);
    const int queue = value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt();
    EXPECT_EQ(queue, 600 + Events);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT IDLOPNR) FROM yr_sandcdb")).toInt(), queue);
    // The counter in yr_besjourn, the highest number and the row count must agree. With 900
    // distinct numbers and a maximum of 900, a series that starts at 1 has no gap.
    EXPECT_EQ(value(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).toInt(), queue);
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(IDLOPNR) FROM yr_sandcdb")).toInt(), queue);
    // The run is one unit: its journal and queue numbers follow each other without the
    // other program's in between.
    const QStringList run = rows(QStringLiteral("SELECT MIN(IDNRHAND), MAX(IDNRHAND), COUNT(*) FROM yr_journal "
                                                "WHERE IDINRAPP = 'ULMORA'"));
    const QStringList parts = run.value(0).split(u'|');
    ASSERT_EQ(parts.size(), 3);
    // An unbroken block satisfies max - min + 1 = count. One foreign number inside it would make
    // the span 151 for 150 rows.
    EXPECT_EQ(parts[1].toInt() - parts[0].toInt() + 1, parts[2].toInt());
    EXPECT_EQ(parts[2].toInt(), Events / 2);
    // Leaves out the writer's queue rows by their herd number 999999; the remaining span must be
    // exactly the run's 300 events.
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(IDLOPNR) - MIN(IDLOPNR) + 1 FROM yr_sandcdb WHERE IDBES <> 999999")).toInt(),
              Events);
    // ... and the other program wrote before and after it.
    EXPECT_LT(value(QStringLiteral("SELECT MIN(IDNRHAND) FROM yr_journal WHERE IDINRAPP = 'FERBO'")).toInt(),
              parts[0].toInt());
}

} // namespace
