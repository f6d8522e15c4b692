// Two programs writing one database file at the same time: this test process and a second
// program started beside it. Every write must arrive and neither may fail with "database is
// locked".
#include "Errors.h"
#include "SqlUtils.h"
#include "SqliteDb.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int WriteMs = 2500;

// The same loop as the helper program: one row per short write transaction.
int writeRows(QSqlDatabase &db, int writer, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    int committed = 0;
    while (timer.elapsed() < milliseconds) {
        SqliteDb::beginImmediate(db);
        SqliteDb::exec(db, QStringLiteral("INSERT INTO writes (writer, seq) VALUES (?, ?)"), {writer, committed + 1});
        SqliteDb::commit(db);
        ++committed;
        // No pause between transactions: the waiting program must still get its turns.
    }
    return committed;
}

} // namespace

TEST(ConcurrentWrite, TwoProgramsWriteTheSameFileWithoutLossOrBusyErrors)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    ASSERT_TRUE(CreateSqlDatabase(folder, QStringLiteral("SE000001"), QString(), QString(), true));
    QSqlDatabase db = CreateSqlConnection(folder, QStringLiteral("SE000001"), QString(), QString());
    SqliteDb::exec(db, QStringLiteral("CREATE TABLE writes (id INTEGER PRIMARY KEY, writer INTEGER NOT NULL,"
                                      " seq INTEGER NOT NULL, UNIQUE (writer, seq))"));

    QProcess other;
    other.start(TestSupport::helperProgram(QStringLiteral("concurrent_writer")),
                {QStringLiteral("write"), folder, QStringLiteral("SE000001"), QStringLiteral("2"), QString::number(WriteMs)});
    ASSERT_TRUE(other.waitForStarted(10000)) << other.errorString().toStdString();
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("ready")) << other.readAllStandardError().toStdString();

    int mine = -1;
    EXPECT_NO_THROW(mine = writeRows(db, 1, WriteMs));

    ASSERT_TRUE(other.waitForFinished(30000));
    const QByteArray errors = other.readAllStandardError();
    EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other.exitCode(), 0) << errors.toStdString();
    bool ok = false;
    const int theirs = other.readAllStandardOutput().trimmed().toInt(&ok);
    ASSERT_TRUE(ok) << errors.toStdString();
    ASSERT_GT(mine, 0);
    ASSERT_GT(theirs, 0);

    // Every committed row is there once: with (writer, seq) unique, a count equal to the
    // highest number means no number is missing.
    for (const auto &[writer, count] : {std::pair{1, mine}, std::pair{2, theirs}}) {
        const QString sql = QStringLiteral("SELECT %1 FROM writes WHERE writer = ?");
        EXPECT_EQ(SqliteDb::selectValue(db, sql.arg(QStringLiteral("count(*)")), {writer}).toInt(), count) << writer;
        EXPECT_EQ(SqliteDb::selectValue(db, sql.arg(QStringLiteral("max(seq)")), {writer}).toInt(), count) << writer;
    }

    // The two really wrote at the same time: their rows take turns. A loaded machine may
    // give one program long runs, so two changes of writer (A, B, A) are proof enough.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT writer FROM writes ORDER BY id")));
    int turns = 0;
    int previous = 0;
    while (q.next()) {
        const int writer = q.value(0).toInt();
        if (previous && writer != previous) ++turns;
        previous = writer;
    }
    q.finish();
    EXPECT_GE(turns, 2) << "rows: " << mine << " and " << theirs;
    FreeSqlConnection(db);
}
