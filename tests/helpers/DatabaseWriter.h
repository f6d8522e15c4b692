#pragma once
// The frame of the small programs that write a database while a test process has it open:
// the database file on a connection named after the program, the work in short write
// transactions, the work's answer printed on a line of its own. Any error is printed and
// ends the program with exit code 2.
#include "Errors.h"
#include "SqliteDb.h"

#include <QTextStream>

#include <cstdio>
#include <functional>
#include <utility>

// One write transaction: committed when the work is done, rolled back when it fails.
inline void InWriteTransaction(QSqlDatabase &db, const std::function<void()> &work)
{
    SqliteDb::beginImmediate(db);
    try {
        work();
        SqliteDb::commit(db);
    } catch (const TavoError &) {
        SqliteDb::rollback(db);
        throw;
    }
}

// Opens the file, runs work(db) and prints what it returns; the program's exit code.
template <typename Work>
int RunDatabaseWriter(const QString &connection, const QString &file, Work work)
{
    decltype(work(std::declval<QSqlDatabase &>())) answer{};
    try {
        QSqlDatabase db = SqliteDb::open(connection, file, false);
        answer = work(db);
        db.close();
    } catch (const TavoError &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        QSqlDatabase::removeDatabase(connection);
        return 2;
    }
    QSqlDatabase::removeDatabase(connection);
    QTextStream(stdout) << answer << "\n";
    return 0;
}
