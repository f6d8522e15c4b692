// A second program on the same database file, for the tests of sharing between programs.
//
//   concurrent_writer write <folder> <database> <writer> <milliseconds>
//     Inserts rows (writer, 1, 2, ...) into the table "writes", one short write transaction
//     per row, for the given time. Prints "ready" once connected and the number of rows it
//     committed at the end. Any error is printed and ends the program with exit code 2.
//   concurrent_writer hold <folder> <database>
//     Keeps a connection to the database open, prints "ready", and ends when a line or the
//     end of input arrives.
#include "Errors.h"
#include "SqlUtils.h"
#include "SqliteDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {


int write(QSqlDatabase &db, int writer, int milliseconds)
{
    QTextStream out(stdout);
    out << "ready\n";
    out.flush();
    QElapsedTimer timer;
    timer.start();
    int committed = 0;
    while (timer.elapsed() < milliseconds) {
        SqliteDb::beginImmediate(db);
        SqliteDb::exec(db, QStringLiteral("INSERT INTO writes (writer, seq) VALUES (?, ?)"),
                       {writer, committed + 1});
        SqliteDb::commit(db);
        ++committed;
        // No pause between transactions: the waiting program must still get its turns.
    }
    out << committed << "\n";
    return 0;
}

int hold(QSqlDatabase &db)
{
    SqliteDb::selectValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    QTextStream out(stdout);
    out << "ready\n";
    out.flush();
    QTextStream(stdin).readLine();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool writeMode = args.size() == 6 && args.at(1) == QLatin1String("write");
    const bool holdMode = args.size() == 4 && args.at(1) == QLatin1String("hold");
    if (!writeMode && !holdMode) {
        std::fputs("usage: concurrent_writer write <folder> <database> <writer> <milliseconds>\n"
                   "       concurrent_writer hold <folder> <database>\n", stderr);
        return 1;
    }
    QSqlDatabase db;
    try {
        db = CreateSqlConnection(args.at(2), args.at(3), QString(), QString());
        const int rc = writeMode ? write(db, args.at(4).toInt(), args.at(5).toInt()) : hold(db);
        FreeSqlConnection(db);
        return rc;
    } catch (const TavoError &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        try {
            if (SqliteDb::inTransaction(db)) SqliteDb::rollback(db);
        } catch (const TavoError &) {
        }
        FreeSqlConnection(db);
        return 2;
    }
}
