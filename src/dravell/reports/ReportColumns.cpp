/*
 * Keeps the list of columns a report offers and the user's choice among them, and moves that
 * choice to and from dv_rappdef. BuildColumnList has to run first for a report: it fills the lists
 * and FreeColumns, against which LoadColumns checks the stored rows and from which SaveColumns
 * takes the number of rows to write. For reports that store their rows one lower, ChosenColumns
 * holds stored values after loading but column numbers after a choice, and the methods differ in
 * which of the two they expect.
 */
#include "ReportColumns.h"

#include "DataSetRoutines.h"
#include "GlobalsSql.h"
#include "ReportCatalog.h"
#include "ValfriDv.h"

namespace Dravell {

using GlobalsSql::Exec;
using GlobalsSql::Select;

// The two arrays have no initial values of their own, so they must be filled before anything reads
// them.
TReportColumns::TReportColumns() { clearChoice(); }

void TReportColumns::clearChoice()
{
    ChosenColumns.fill(-1);
    FreeColumns.fill(0);
    ChosenCount = 0;
}

void TReportColumns::BuildColumnList(int group, int report, const TValfriDv *optional)
{
    clearChoice();
    ColumnNames.clear();
    ColumnNumbers.clear();
    const TReportColumnRange range = ReportColumnRange(group, report);
    if (!range.HasColumns)
        return;
    for (int number = range.FixedFirst; number <= range.FixedLast; ++number)
        AddColumn(FixedColumnCaption(group, report, number), number);
    if (range.OptionalFirst >= 0)
        AddOptionalColumns(range.OptionalFirst, range.OptionalLast, optional);
}

// Columns that share a caption also share a position, that of the first one. Captions A, B, A with
// numbers 3, 4, 5 get positions 0, 1, 0. The search always ends, because the caption has just been
// appended.
void TReportColumns::AddColumn(const QString &caption, int number)
{
    if (IsMissingCaption(caption))
        return;
    ColumnNames.append({caption, number});
    int position = 0;
    while (ColumnNames.at(position).Caption != caption)
        ++position;
    ColumnNumbers.append({QString::number(number), position});
}

void TReportColumns::AddOptionalColumns(int first, int last, const TValfriDv *optional)
{
    if (!optional)
        return;
    for (int slot = 1; slot <= TValfriDv::SlotCount; ++slot) {
        if (!optional->Slot(slot).InUse)
            continue;
        const int number = first + slot - 1;
        // With first at 40, slot 3 becomes column 42. The bound on MaxReportColumns keeps the
        // number a valid index into FreeColumns.
        if (number < first || number > last || number >= MaxReportColumns)
            continue;
        AddColumn(optional->GetCaption(slot), number);
        FreeColumns[size_t(number)] = number;
    }
}

// Chosen entries are packed together as they are read: rows holding 5, -1 and 7 give ChosenColumns
// 5 and 7 and a count of 2. Entries beyond MaxReportColumns are dropped.
bool TReportColumns::LoadColumns(const QSqlDatabase &herd, int group, int report)
{
    ChosenColumns.fill(-1);
    const bool oneLower = StoresRowsOneLower(group, report);
    // A stored number names a column of the report when it is listed or lies in the
    // report's optional range (its slot may come back into use).
    const auto isColumn = [&](int stored) {
        const int number = oneLower ? stored + 1 : stored;
        return IsListed(number) || IsOptionalColumnNumber(group, report, number);
    };
    try {
        // Rows to be reset are only collected during the read. They are updated after the inner
        // scope has ended the query, so the table is not changed while it is being read.
        QList<int> stale;
        int i = 0;
        int previous = -1;
        {
            auto rows = Select(herd,
                               QStringLiteral("SELECT IDCOLUMN, IDSELECTED, FREE FROM dv_rappdef WHERE IDGROUP = ? AND "
                                              "IDREPORT = ? AND IDCOLUMN BETWEEN 0 AND 999 ORDER BY IDCOLUMN"),
                               {group, report});
            while (rows.next()) {
                const int column = rows.value(0).toInt();
                const int selected = rows.isNull(1) ? -1 : rows.value(1).toInt();
                const int free = rows.isNull(2) ? 0 : rows.value(2).toInt();
                if (selected >= 0) {
                    // The ascending order makes previous the last place read, so a place that
                    // occurs again fails here.
                    if (!isColumn(selected) || column <= previous) {
                        stale << column;
                    } else if (free < 1) {
                        // The value is kept as stored, without the step of one that isColumn makes
                        // for its check.
                        if (i < MaxReportColumns)
                            ChosenColumns[size_t(i++)] = selected;
                    } else {
                        // An optional column is found by its FREE value, not by IDSELECTED. When
                        // its slot is out of use no entry matches, so nothing is chosen and the
                        // row is not marked stale.
                        for (int number = 0; number < MaxReportColumns; ++number)
                            if (FreeColumns[size_t(number)] == free) {
                                if (i < MaxReportColumns)
                                    ChosenColumns[size_t(i++)] = number;
                                break;
                            }
                    }
                }
                previous = column;
            }
        }
        if (!stale.isEmpty())
            RunInSqlTransaction(herd, [&] {
                for (int column : std::as_const(stale))
                    Exec(herd,
                         QStringLiteral("UPDATE dv_rappdef SET IDSELECTED = -1 WHERE IDGROUP = ? AND IDREPORT = ? AND "
                                        "IDCOLUMN = ?"),
                         {group, report, column});
            });
        ChosenCount = i;
        return true;
    } catch (const std::exception &) {
        // A failure while resetting stale rows ends here too, so entries already read are cleared
        // again.
        ChosenColumns.fill(-1);
        ChosenCount = 0;
        return false;
    }
}

// The entries must be column numbers here, not the stored values LoadColumns leaves for a report
// that stores one lower. In such a report, number 5 is written as 4.
void TReportColumns::SaveColumns(const QSqlDatabase &herd, int group, int report) const
{
    const bool oneLower = StoresRowsOneLower(group, report);
    RunInSqlTransaction(herd, [&] {
        for (int i = 0; i < ColumnNames.size(); ++i) {
            QVariant selected = -1;
            // A column that is not optional leaves this a null value, which LoadColumns reads back
            // as 0.
            QVariant free;
            if (i < ChosenCount) {
                const int number = ChosenColumns[size_t(i)];
                if (number >= 0 && number < MaxReportColumns && FreeColumns[size_t(number)] >= 1)
                    free = FreeColumns[size_t(number)];
                selected = oneLower && number > 0 ? number - 1 : number;
            }
            // The update comes first, and a row is inserted only when it reports that none was
            // changed, so a report saved for the first time gets its rows here.
            if (Exec(herd,
                     QStringLiteral("UPDATE dv_rappdef SET IDSELECTED = ?, FREE = ? WHERE IDGROUP = ? AND IDREPORT = ? "
                                    "AND IDCOLUMN = ?"),
                     {selected, free, group, report, i})
                == 0)
                Exec(herd,
                     QStringLiteral("INSERT INTO dv_rappdef (IDGROUP, IDREPORT, IDCOLUMN, IDSELECTED, FREE) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {group, report, i, selected, free});
        }
    });
}

// The step of one is added back, so this expects stored values as LoadColumns leaves them. A
// stored 4 in a report that stores one lower is looked up as "5". Every element of the array is
// written, so the caller need not clear it.
void TReportColumns::GetChosenPositions(TColumnArray &positions, int group, int report) const
{
    const bool oneLower = StoresRowsOneLower(group, report);
    for (int i = 0; i < MaxReportColumns; ++i) {
        positions[size_t(i)] = -1;
        if (i >= ChosenCount)
            continue;
        const QString number = QString::number(ChosenColumns[size_t(i)] + (oneLower ? 1 : 0));
        for (const TNumberEntry &entry : ColumnNumbers)
            if (entry.Number == number) {
                positions[size_t(i)] = entry.Position;
                break;
            }
    }
}

// Compares with the entries as they stand, so after loading a report that stores one lower the
// stored value must be given.
int TReportColumns::ColumnPosition(int number) const
{
    for (int i = 0; i < ChosenCount; ++i)
        if (ChosenColumns[size_t(i)] == number)
            return i;
    return -1;
}

QString TReportColumns::ColumnCaption(int number) const
{
    for (const TColumn &column : ColumnNames)
        if (column.Number == number)
            return column.Caption;
    return MissingColumnCaption(number);
}

bool TReportColumns::IsListed(int number) const
{
    for (const TColumn &column : ColumnNames)
        if (column.Number == number)
            return true;
    return false;
}

// Where captions repeat, the later columns cannot be reached this way.
int TReportColumns::NumberOfCaption(const QString &caption) const
{
    for (const TColumn &column : ColumnNames)
        if (column.Caption == caption)
            return column.Number;
    return -1;
}

} // namespace Dravell
