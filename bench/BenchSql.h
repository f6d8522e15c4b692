#pragma once
// What the benchmarks do with SQL around what they measure: the fill of a herd, and the
// floors that read the same rows through a plainer road.
#include "DataSetSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>

// A statement of a benchmark's fill; a failure ends the run, whose figures would mean
// nothing over a half-filled herd.
inline void ExecOrDie(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

// A floor read through the statement interface under the data sets: every column of
// every row taken as text. Returns the number of rows.
inline int ReadEveryColumnAsText(const QSqlDatabase &db, const QString &sql)
{
    SqliteStatement statement(db, sql);
    int rows = 0;
    const int columns = statement.columnCount();
    while (statement.step()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(statement.value(c, FieldType::Text));
        ++rows;
    }
    return rows;
}

// A floor read through SQLite's own API: the statement prepared, its parameters bound by
// `bind`, and every column of every row touched. Returns the number of rows.
inline int StepEveryColumn(sqlite3 *handle, const char *sql, const std::function<void(sqlite3_stmt *)> &bind = {})
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(handle));
    if (bind)
        bind(stmt);
    int rows = 0;
    qint64 values = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            values += sqlite3_column_bytes(stmt, c) > 0;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(values);
    return rows;
}
