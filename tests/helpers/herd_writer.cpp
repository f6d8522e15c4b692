// A second program writing a herd database while a window of the test process has it open.
//
//   herd_writer <database file> <running number> <name> <history date yyyy-mm-dd>
//     In one short write transaction: renames the animal with that running number in
//     dv_indakt and adds a heat (event 1) on the date to its history in dv_indhaend.
//     Waits at most two seconds for another program's write lock, so a lock held while a
//     person types shows as an error at once. Prints the number of animals renamed; any
//     error is printed and ends the program with exit code 2.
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
        std::fputs("usage: herd_writer <database file> <running number> <name> <history date yyyy-mm-dd>\n", stderr);
        return 1;
    }
    return RunDatabaseWriter(QStringLiteral("herd_writer"), args.at(1), [&](QSqlDatabase &db) {
        // Replaces the suite's long patient wait: a held lock must fail here, not hang.
        SqliteDb::exec(db, QStringLiteral("PRAGMA busy_timeout = 2000"));
        int renamed = 0;
        InWriteTransaction(db, [&] {
            SqliteDb::exec(db, QStringLiteral("UPDATE dv_indakt SET BENAMN = ? WHERE IDBONR = ?"),
                           {args.at(3), args.at(2).toInt()});
            renamed = SqliteDb::selectValue(db, QStringLiteral("SELECT changes()")).toInt();
            SqliteDb::exec(db,
                           QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV)"
                                          " SELECT IDFODID, 1, ?, 'User' FROM dv_indakt WHERE IDBONR = ?"),
                           {date, args.at(2).toInt()});
        });
        return renamed;
    });
}
