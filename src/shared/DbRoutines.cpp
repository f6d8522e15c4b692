/*
 * Wraps the shared data set and SQL routines in what the programs need around them: a script run
 * whose exceptions become a result, a query refresh that finds its row again, and a table index
 * taken from the catalogue.
 */
#include "DbRoutines.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "SqlScript.h"

bool RunSqlScript(const QSqlDatabase &connection, const QStringList &lines, const ScriptErrorHandler &onError)
{
    try {
        const QString script = lines.join(QLatin1Char('\n'));
        RunInSqlTransaction(connection, [&] { RunSqlScript(connection, script); });
        return true;
    } catch (const std::exception &error) {
        if (onError)
            onError(QString::fromUtf8(error.what()));
        return false;
    }
}

void RefreshQueryKeepPosition(QueryDataSet &query, const QString &keyFields)
{
    if (!query.isActive())
        return;
    query.disableControls();
    TUniBookmark bookmark;
    if (!keyFields.isEmpty())
        GetBookmarkQuery(query, keyFields, bookmark);
    // The destructor runs after a normal refresh and while its exception passes, so the controls
    // come on again either way. Its own exceptions are caught inside, because one leaving it
    // during unwinding would end the program.
    struct Restore {
        QueryDataSet &query;
        TUniBookmark &bookmark;
        ~Restore()
        {
            try {
                if (BookmarkValid(bookmark) && query.isActive())
                    GotoBookmarkQuery(query, bookmark);
            } catch (const std::exception &) {
                // the row is gone or the query failed: the refresh's own error counts
            }
            query.enableControls();
        }
    } restore{query, bookmark};
    query.refresh();
}

void SetVirtualTableIndex(const TDbGlobals &db, MemDataSet &table, const QString &tableName,
                          const QString &indexName)
{
    QString fields = db.GetIndexFields(tableName, indexName);
    UseSortFieldsVirtual(table, fields);
    if (fields != table.indexFieldNames())
        table.setIndexFieldNames(fields);
}
