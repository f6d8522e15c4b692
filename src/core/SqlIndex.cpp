/*
 * Manages the fixed array of index entries, where an empty TableName alone marks a free slot. An
 * entry must therefore have a table name: without one, the next add would take the same slot.
 */
#include "SqlIndex.h"

#include "Errors.h"

void ClearSqlIndexes(TSqlIndexArray &indexes)
{
    for (TSqlIndex &e : indexes) e = TSqlIndex();
}

int FindFreeSqlIndex(const TSqlIndexArray &indexes)
{
    for (int i = 0; i < int(indexes.size()); ++i)
        if (indexes[i].TableName.isEmpty()) return i;
    return -1;
}

int AddSqlIndex(TSqlIndexArray &indexes, const QString &tableName, const QString &indexName,
                const QString &fields)
{
    const int i = FindFreeSqlIndex(indexes);
    if (i < 0)
        throw TavoError(QStringLiteral("SqlIndexes out of range: ") + tableName + QLatin1Char('.') + indexName);
    indexes[i] = TSqlIndex{tableName, indexName, fields};
    return i;
}
