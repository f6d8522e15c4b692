// Another program queuing a registration for the central database while a window of the
// test process works on the same herd database.
//
//   queue_writer <database file> <kind> <animal number> <date yyyy-mm-dd>
//     In one short write transaction: takes the herd's sending number and the next
//     running number from yr_besjourn and adds a queue row of the kind for the animal
//     SE-012345-<number> (a cow born 2020). Waits at most two seconds for another
//     program's write lock, so a lock held while a person answers a question shows as an
//     error at once. Prints the new row's ID; any error is printed and ends the program
//     with exit code 2.
#include "DatabaseWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDate date = args.size() == 5 ? QDate::fromString(args.at(4), Qt::ISODate) : QDate();
    if (!date.isValid()) {
        std::fputs("usage: queue_writer <database file> <kind> <animal number> <date yyyy-mm-dd>\n", stderr);
        return 1;
    }
    return RunDatabaseWriter(QStringLiteral("queue_writer"), args.at(1), [&](QSqlDatabase &db) {
        SqliteDb::exec(db, QStringLiteral("PRAGMA busy_timeout = 2000"));
        qlonglong id = 0;
        InWriteTransaction(db, [&] {
            const int sending =
                SqliteDb::selectValue(db, QStringLiteral("SELECT IDSANDNR FROM yr_besjourn ORDER BY rowid LIMIT 1")).toInt();
            const double running =
                SqliteDb::selectValue(db, QStringLiteral("SELECT UPPDLOP FROM yr_besjourn ORDER BY rowid LIMIT 1")).toDouble() + 1;
            SqliteDb::exec(db, QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = ?"), {running});
            SqliteDb::exec(db,
                           QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAENDR,"
                                          " IDSANDNR, DAHAND, KDTYP) VALUES (?, 'SE', 12345, ?, 2, 2020, 1, ?, ?, ?)"),
                           {running, args.at(3).toInt(), sending, date.toString(Qt::ISODate), args.at(2)});
            id = SqliteDb::selectValue(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        });
        return id;
    });
}
