/*
 * Moves a free report's definition between its three tables and memory, and answers fixed
 * questions about the report types. Slots are read raw by ReadFreeReportSlots; the column list is
 * that reading with the empty slots left out, and RestoreFreeReportSlots writes the raw rows back.
 * A save puts the report's row, its columns and its conditions into one transaction. The functions
 * that take a type let their last branch serve the animal report, and the source tab functions
 * share one index order.
 */
#include "FreeReportDef.h"

#include "BoundQuery.h"
#include "PRepDef.h"
#include "SqliteDb.h"

#include <QSqlQuery>

namespace Flinta {

namespace {

// The highest slot number a free report's columns use.
constexpr int LastFreeSlot = 9999;

// Null and an empty text both come out empty, so the caller cannot tell them apart.
QString fieldText(const QSqlQuery &query, int column)
{
    const QVariant value = query.value(column);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// Without a yr_frirdef row the function returns at once with Found false, and the condition rows
// are not looked at even if some are stored.
TFreeReportDef ReadFreeReportDef(const QSqlDatabase &herd, int rapNr)
{
    TFreeReportDef def;
    def.RapNr = rapNr;
    QSqlQuery query =
        SelectBound(herd, QStringLiteral("SELECT RAPNAMN, RAPTYP, SORTERING FROM yr_frirdef WHERE RAPNR = ?"), {rapNr});
    if (!query.next())
        return def;
    def.Found = true;
    def.Name = fieldText(query, 0);
    // Keeps the type inside the four known ones: a stored 7 becomes 3, -1 becomes 0, and Null
    // reads as 0.
    def.Type = qBound(0, query.value(1).toInt(), 3);
    def.Sort = fieldText(query, 2);
    // Numbers missing from the table leave their entry in Filters blank, which
    // FreeReportConditions skips.
    query = SelectBound(herd,
                        QStringLiteral("SELECT FILTERNR, FILTERSTR, LTERM, LVAL, HTERM, HVAL FROM yr_frifilt "
                                       "WHERE RAPNR = ? AND FILTERNR BETWEEN 1 AND 5"),
                        {rapNr});
    while (query.next()) {
        // FILTERNR counts from 1 and the array from 0, so row 5 lands in Filters[4]. The BETWEEN
        // in the select is what keeps this index inside the array.
        TFreeFilterRow &row = def.Filters[std::size_t(query.value(0).toInt() - 1)];
        // Filled by position: the order of the selected fields must match the member order of
        // TFreeFilterRow.
        row = {fieldText(query, 1), fieldText(query, 2), fieldText(query, 3), fieldText(query, 4), fieldText(query, 5)};
    }
    return def;
}

// A Null IDSELECTED is read as -1, the mark of an empty slot, so a restored copy writes -1 where
// Null stood.
QList<TFreeReportSlot> ReadFreeReportSlots(const QSqlDatabase &herd, int rapNr)
{
    QList<TFreeReportSlot> slotRows;
    QSqlQuery query = SelectBound(herd,
                                  QStringLiteral("SELECT IDCOLUMN, IDSELECTED FROM yr_rappdef WHERE IDGROUP = ? AND "
                                                 "IDREPORT = ? AND IDCOLUMN BETWEEN 0 AND ? ORDER BY IDCOLUMN"),
                                  {FreeReportGroup, rapNr, LastFreeSlot});
    while (query.next()) {
        const QVariant selected = query.value(1);
        slotRows.append({FreeReportGroup, rapNr, query.value(0).toInt(), selected.isNull() ? -1 : selected.toInt()});
    }
    return slotRows;
}

// Empty slots are passed over and leave no gap: slots holding 101, -1 and 140 give the list 101,
// 140.
QList<int> ReadFreeReportColumns(const QSqlDatabase &herd, int rapNr)
{
    QList<int> ids;
    for (const TFreeReportSlot &slot : ReadFreeReportSlots(herd, rapNr))
        if (slot.IdSelected >= 0)
            ids.append(slot.IdSelected);
    return ids;
}

void WriteFreeReportColumns(const QSqlDatabase &herd, int rapNr, const QList<int> &chosenIds)
{
    // Adds slot rows when more columns are chosen than the report has, rather than
    // dropping the columns past the last slot without a word.
    RappDef::SaveChoice(herd, FreeReportGroup, rapNr, chosenIds, int(chosenIds.size()));
}

void WriteFreeReportDef(const QSqlDatabase &herd, const TFreeReportDef &def, const QList<int> &chosenIds)
{
    RunInSqlTransaction(herd, [&] {
        QSqlQuery query(herd);
        // Makes sure that the UPDATE below has a row to change while leaving an existing row
        // alone. A REPLACE here would clear the fields that the UPDATE does not name.
        ExecBound(query, QStringLiteral("INSERT OR IGNORE INTO yr_frirdef (RAPNR) VALUES (?)"), {def.RapNr});
        ExecBound(query,
                  QStringLiteral("UPDATE yr_frirdef SET RAPTYP = ?, RAPNAMN = ?, RAPGR = ?, RAPNNR = ?, SORTERING = ? "
                                 "WHERE RAPNR = ?"),
                  {def.Type, def.Name, FreeReportGroup, def.RapNr, def.Sort, def.RapNr});
        // Nested in this transaction, so a failure in the condition rows below also takes back the
        // new columns.
        WriteFreeReportColumns(herd, def.RapNr, chosenIds);
        PrepareBound(query, QStringLiteral("INSERT OR REPLACE INTO yr_frifilt (RAPNR, FILTERNR, FILTERSTR, LTERM, "
                                           "LVAL, HTERM, HVAL) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // Blank rows are written too; otherwise a condition that was cleared in the editor would
        // keep its old stored text.
        for (int n = 0; n < FreeFilterRows; ++n) {
            const TFreeFilterRow &row = def.Filters[std::size_t(n)];
            RunPrepared(query, {def.RapNr, n + 1, row.FilterStr, row.LTerm, row.LVal, row.HTerm, row.HVal});
        }
    });
}

void RestoreFreeReportSlots(const QSqlDatabase &herd, int rapNr, const QList<TFreeReportSlot> &copy)
{
    RunInSqlTransaction(herd, [&] {
        QSqlQuery query(herd);
        // Slots added by a save since the copy was taken go again.
        int last = -1;
        for (const TFreeReportSlot &slot : copy)
            last = std::max(last, slot.IdColumn);
        // With slots 0 to 7 in the copy and 0 to 9 in the table, slots 8 and 9 are deleted. For an
        // empty copy last stays -1, and the report's slots from 0 to 9999 all go.
        ExecBound(query,
                  QStringLiteral("DELETE FROM yr_rappdef WHERE IDGROUP = ? AND IDREPORT = ? AND IDCOLUMN > ? AND "
                                 "IDCOLUMN <= ?"),
                  {FreeReportGroup, rapNr, last, LastFreeSlot});
        PrepareBound(query, QStringLiteral("UPDATE yr_rappdef SET IDSELECTED = ? WHERE IDGROUP = ? AND IDREPORT = ? "
                                           "AND IDCOLUMN = ?"));
        for (const TFreeReportSlot &slot : copy)
            RunPrepared(query, {slot.IdSelected, slot.IdGroup, slot.IdReport, slot.IdColumn});
    });
}

// The order is part of the contract: FreeSourceTabsOf and FreeSourceTabOfColumn return positions
// in this list, so a name moved or inserted here needs both changed.
const QStringList &FreeSourceTabNames()
{
    static const QStringList names = {QStringLiteral("Journal"),    QStringLiteral("Identitet"),
                                      QStringLiteral("Ins/bet"),    QStringLiteral("Kalvning"),
                                      QStringLiteral("In/utgång"),  QStringLiteral("Vikter"),
                                      QStringLiteral("Tillväxter")};
    return names;
}

QList<int> FreeSourceTabsOf(int type)
{
    switch (type) {
    case frtJournal: return {0, 1, 2, 3, 4};
    case frtServices: return {1, 2};
    case frtWeights: return {1, 5, 6};
    default: return {1, 2, 3, 4, 5, 6};
    }
}

// The hundreds digit is not the tab index: 130 gives tab 1 and 305 tab 3, but 4xx gives 5, 5xx
// gives 6 and 704 gives 4. The 600s belong to no tab.
int FreeSourceTabOfColumn(int idColumn)
{
    switch (idColumn / 100) {
    // Integer division rounds towards zero, so -5 / 100 is 0 as well; the sign test keeps negative
    // numbers out of the journal tab.
    case 0: return idColumn >= 0 ? 0 : -1;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 5;
    case 5: return 6;
    case 7: return 4;
    default: return -1;
    }
}

int FreeFirstSourceTab(int type) { return type == frtJournal ? 0 : 1; }

// FreeReportOrder finds the order by exact comparison with these texts. A spelling changed here
// and not there gives a report without ORDER BY.
QStringList FreeSortChoices(int type)
{
    switch (type) {
    case frtJournal:
        return {QStringLiteral("Nr"),         QStringLiteral("Nr omvänt"), QStringLiteral("Händelsedatum"),
                QStringLiteral("Händelsedatum omvänt"), QStringLiteral("Löpnummer"), QStringLiteral("Händelsetyp")};
    case frtServices:
    case frtWeights:
        return {QStringLiteral("Händelsedatum"), QStringLiteral("Händelsedatum fallande"), QStringLiteral("Identitet"),
                QStringLiteral("Löpnummer")};
    default:
        return {QStringLiteral("Löpnummer"), QStringLiteral("Födelsedatum"), QStringLiteral("Kön"),
                QStringLiteral("Senaste kalvning")};
    }
}

// FreeReportRowSource selects from this table for three of the types; for frtWeights it uses the
// weighing select instead.
QString FreeRowSourceTable(int type)
{
    switch (type) {
    case frtJournal: return QStringLiteral("yr_journal");
    case frtServices: return QStringLiteral("yr_betinsdr");
    case frtWeights: return QStringLiteral("yr_vagning");
    default: return QStringLiteral("yr_harst");
    }
}

QStringList TableColumnNames(const QSqlDatabase &db, const QString &table)
{
    // The table name is one of ours; pragma_table_info takes it as a bound value.
    QSqlQuery query = SelectBound(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

} // namespace Flinta
