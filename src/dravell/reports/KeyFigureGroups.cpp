/*
 * Stores and reads back a named column choice held in two tables, one row for the name and one for
 * each column. Saving writes both together, while fetching first turns the name into its number
 * and then reads the rows under it. Order survives because the list index is written as IDCOLUMN
 * and sorted on when read.
 */
#include "KeyFigureGroups.h"

#include "DataSetRoutines.h"
#include "GlobalsSql.h"

namespace Dravell {

using GlobalsSql::Exec;
using GlobalsSql::Select;

void SaveKeyFigureGroup(const QSqlDatabase &common, int number, int group, int report, const QString &name,
                        const QList<int> &columns)
{
    RunInSqlTransaction(common, [&] {
        // Rows left under the number by an earlier failure would join this group.
        Exec(common, QStringLiteral("DELETE FROM dv_srappdef WHERE IDLOPNR = ? AND IDGROUP = ? AND IDREPORT = ?"),
             {number, group, report});
        // A negative entry is skipped but still uses its place: {5, -1, 8} is stored at places 0
        // and 2 and read back as {5, 8}.
        for (int place = 0; place < columns.size(); ++place)
            if (columns.at(place) >= 0)
                Exec(common,
                     QStringLiteral("INSERT INTO dv_srappdef (IDLOPNR, IDGROUP, IDREPORT, IDCOLUMN, IDSELECTED) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {number, group, report, place, columns.at(place)});
        Exec(common,
             QStringLiteral("INSERT INTO dv_srappdhuv (IDLOPNR, IDGROUP, IDREPORT, BENAMN) VALUES (?, ?, ?, ?)"),
             {number, group, report, name});
    });
}

QList<int> FetchKeyFigureGroup(const QSqlDatabase &common, int group, int report, const QString &name, bool *found)
{
    QList<int> columns;
    if (found)
        *found = false;
    int number = -1;
    {
        auto head = Select(common,
                           QStringLiteral("SELECT IDLOPNR FROM dv_srappdhuv WHERE IDGROUP = ? AND IDREPORT = ? AND "
                                          "BENAMN = ?"),
                           {group, report, name});
        if (!head.next())
            return columns;
        number = head.value(0).toInt();
    }
    // Set before the rows are read, so a group without rows gives an empty list with found true.
    if (found)
        *found = true;
    auto rows = Select(common,
                       QStringLiteral("SELECT IDSELECTED FROM dv_srappdef WHERE IDGROUP = ? AND IDREPORT = ? AND "
                                      "IDLOPNR = ? ORDER BY IDCOLUMN"),
                       {group, report, number});
    // A null column number comes back as -1 and so keeps its position.
    while (rows.next())
        columns << (rows.isNull(0) ? -1 : rows.value(0).toInt());
    return columns;
}

} // namespace Dravell
