/*
 * Fills the common database's code lists from a script when at least one of the listed tables is
 * empty or absent. FillEmptyCommonCodeLists asks CommonCodeListMissing first and runs nothing when
 * each table has a row.
 */
#include "CommonCodeLists.h"

#include "DataSetRoutines.h"
#include "Errors.h"
#include "SqlScript.h"
#include "SqliteDb.h"

#include <QFileInfo>

const QString CommonCodeListsScript = QStringLiteral("CommonDbCodeLists.sql");

const QStringList &CommonCodeListTables()
{
    static const QStringList tables{QStringLiteral("yr_utgorsak"), QStringLiteral("yr_utgbiorsak"),
                                    QStringLiteral("yr_ras"),      QStringLiteral("yr_kalvanv"),
                                    QStringLiteral("yr_floss"),    QStringLiteral("dv_diagnkod"),
                                    QStringLiteral("yr_koddiag")};
    return tables;
}

bool CommonCodeListMissing(const QSqlDatabase &common)
{
    for (const QString &table : CommonCodeListTables()) {
        // The catalogue is asked first because selecting from a table that does not exist is an
        // SQL error; the || below then skips the second query.
        const bool exists = SqliteDb::selectValue(common,
                                                  QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                                 "AND name = ? COLLATE NOCASE"),
                                                  {table})
                                .isValid();
        // The names are our own constants, never outside input.
        if (!exists || !SqliteDb::selectValue(common, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" LIMIT 1"))
                             .isValid())
            return true;
    }
    return false;
}

bool FillEmptyCommonCodeLists(QSqlDatabase &common, const QString &scriptFile)
{
    // With six tables filled and one empty the whole script still runs, so its statements must
    // leave filled tables alone.
    if (!QFileInfo::exists(scriptFile) || !CommonCodeListMissing(common)) return false;
    // Read before the transaction opens, so none is held during the file access.
    const QString script = ReadSqlScriptFile(scriptFile);
    RunInSqlTransaction(common, [&] { RunSqlScript(common, script); });
    return true;
}
