// A second program registering barn-journal events into a herd the way the barn-journal
// program does: each registration is one write transaction that takes the next handling
// number (the highest + 1), writes the journal row, raises the herd's queue counter
// UPPDLOP and adds the queue row numbered with it.
//
//   registration_writer <database file> <registrations>
//     Waits for another program's lock as long as the suite does. Prints the number of
//     registrations written; any error is printed and ends the program with exit code 2.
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
        std::fputs("usage: registration_writer <database file> <registrations>\n", stderr);
        return 1;
    }
    return RunDatabaseWriter(QStringLiteral("registration_writer"), args.at(1), [&](QSqlDatabase &db) {
        int written = 0;
        for (int i = 0; i < args.at(2).toInt(); ++i) {
            InWriteTransaction(db, [&] {
                const int hand =
                    SqliteDb::selectValue(db, QStringLiteral("SELECT COALESCE(MAX(idnrhand), 0) + 1 FROM yr_journal")).toInt();
                const int side = SqliteDb::selectValue(db, QStringLiteral("SELECT COALESCE(MAX(idnrsida), 0) + 1 FROM yr_journal "
                                                                          "WHERE idsida = '+' AND idnrvisa > 0"))
                                     .toInt();
                SqliteDb::exec(db,
                               QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, lopnrsida, "
                                              "idfor, idbes, idonr, kdkoen, idfaar, kdkatj, dahand, idinrapp) "
                                              "VALUES (?, '+', ?, ?, 0, 'SE', 999999, ?, 2, 2020, 'INK', '2024-01-01', 'FERBO')"),
                               {hand, side, side, i + 1});
                SqliteDb::exec(db, QStringLiteral("UPDATE yr_besjourn SET uppdlop = COALESCE(uppdlop, 0) + 1"));
                const double running = SqliteDb::selectValue(db, QStringLiteral("SELECT uppdlop FROM yr_besjourn")).toDouble();
                SqliteDb::exec(db,
                               QStringLiteral("INSERT INTO yr_sandcdb (idlopnr, idfor, idbes, idonr, kdkoen, idfaar, kdaendr, "
                                              "idsandnr, kdtyp, dahand, idjournal) "
                                              "VALUES (?, 'SE', 999999, ?, 2, 2020, 1, 0, 'IN', '2024-01-01', ?)"),
                               {running, i + 1, hand});
            });
            ++written;
        }
        return written;
    });
}
