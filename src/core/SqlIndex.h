#pragma once
// The entries of the index catalogue: for a table, a named sort order and its fields
// ("A;B DESC;C CIS"). The database object keeps a fixed array of them.
#include <QString>
#include <array>

struct TSqlIndex {
    QString TableName; // empty: the entry is free
    QString IndexName;
    QString Fields;
};

inline constexpr int SqlIndexCapacity = 301;
using TSqlIndexArray = std::array<TSqlIndex, SqlIndexCapacity>;

// Empties every entry.
void ClearSqlIndexes(TSqlIndexArray &indexes);
// Index of the first free entry, -1 when none is free.
int FindFreeSqlIndex(const TSqlIndexArray &indexes);
// Stores the entry in the first free slot and returns its index; throws TavoError
// "SqlIndexes out of range: <table>.<index>" when the array is full.
int AddSqlIndex(TSqlIndexArray &indexes, const QString &tableName, const QString &indexName,
                const QString &fields);
