#pragma once
// Removal of the herd's animals that the service delivered, that have no exit date and
// no register category, with all their rows.
#include <QSqlDatabase>
#include <QVariant>

namespace Dravell {

// Runs in a savepoint of the open transaction (or a transaction of its own); a failure
// undoes the whole removal and raises DbError.
void DeleteOldAnimals(const QSqlDatabase &herd);

// Removes the herd's rows of a staging table (a table of our own constants). When the
// table holds no other herd's rows it is emptied whole, which SQLite does by freeing its
// pages instead of removing row after row.
void EmptyStaging(const QSqlDatabase &common, const QString &table, qint64 forBesKey);

// The number of the herd's rows of a staging table (a table of our own constants). When
// the table holds no other herd's rows, SQLite counts the rows of its pages instead of
// testing each row's key.
int CountStaging(const QSqlDatabase &common, const QString &table, qint64 forBesKey);

// While it lives, pages the connection frees are left as they are instead of being
// overwritten with zeros (SQLite's build may default to that). Emptying the staging
// tables frees thousands of pages, and zeroing them wrote every one of them again at the
// commit; their rows are copies of the result file, which the herd database keeps anyway.
// Deleted rows on pages that stay in use are still overwritten. The previous setting
// comes back at the end.
class TStagingPurgeScope {
public:
    explicit TStagingPurgeScope(const QSqlDatabase &common);
    ~TStagingPurgeScope();
    TStagingPurgeScope(const TStagingPurgeScope &) = delete;
    TStagingPurgeScope &operator=(const TStagingPurgeScope &) = delete;

private:
    QSqlDatabase m_common;
    QVariant m_previous;
};

} // namespace Dravell
