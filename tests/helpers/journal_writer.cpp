// A second program appending rows to a herd's barn journal, the way another program of
// the suite posts events into it.
//
//   journal_writer <database file> <rows>
//     Appends the rows one by one, each in a write transaction of its own that takes the
//     next handling number (the highest + 1) under the write lock. Waits for another
//     program's lock as long as the suite does. Prints the number of rows written; any
//     error is printed and ends the program with exit code 2.
#include "DatabaseWriter.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: journal_writer <database file> <rows>\n", stderr);
        return 1;
    }
    return RunDatabaseWriter(QStringLiteral("journal_writer"), args.at(1), [&](QSqlDatabase &db) {
        int written = 0;
        for (int i = 0; i < args.at(2).toInt(); ++i) {
            InWriteTransaction(db, [&] {
                const int next = SqliteDb::selectValue(db, QStringLiteral("SELECT COALESCE(MAX(idnrhand), 0) + 1 FROM yr_journal")).toInt();
                const int side = SqliteDb::selectValue(db, QStringLiteral("SELECT COALESCE(MAX(idnrsida), 0) + 1 FROM yr_journal "
                                                                          "WHERE idsida = '+' AND idnrvisa > 0")).toInt();
                SqliteDb::exec(db,
                               QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, lopnrsida, "
                                              "idfor, idbes, idonr, kdkoen, idfaar, kdkatj, dahand) "
                                              "VALUES (?, '+', ?, ?, 0, '5', 999, ?, 2, 2020, 'INK', '2024-01-01')"),
                               {next, side, side, i + 1});
            });
            ++written;
        }
        return written;
    });
}
