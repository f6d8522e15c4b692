// The sort orders of the animal table with their captions, and the stored column order
// of the calendar grids: per herd in BESGCO, as named settings in SGCOHUV/SGCODEF of the
// common database so that one setting serves every herd.
#include "Globals.h"

#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "GlobalsSql.h"

#include <QHeaderView>
#include <QTableView>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// GetSortFields looks up index fields in this table whichever table the caption list was filled
// from.
const QString kAnimalTable = QStringLiteral("DV_INDAKT");

// Names with "~" or "^" stand for indexes that no list offers to the user.
bool isOffered(const QString &name)
{
    return !name.contains(u'~') && !name.contains(u'^');
}

// The field a grid column shows: the data set's field behind a DataSetModel column,
// otherwise the column's title.
QString columnFieldName(const QTableView &grid, int logical)
{
    // The cast gives null for any other model and for a missing one, so both end at the last line,
    // where the title or an empty string comes back.
    if (const auto *model = qobject_cast<const DataSetModel *>(grid.model())) {
        const int field = model->fieldIndexOfColumn(logical);
        // A column with no field behind it gets an empty name, which SaveGridColumns takes as the
        // sign to leave the column out.
        if (field >= 0 && model->dataSet())
            return model->dataSet()->fieldDef(field).name;
        return QString();
    }
    return grid.model() ? grid.model()->headerData(logical, Qt::Horizontal).toString() : QString();
}

int columnCount(const QTableView &grid)
{
    // A grid without a model counts as having no columns, so the loops over its columns do not
    // run.
    return grid.model() ? grid.model()->columnCount() : 0;
}

} // namespace

// ---- Sort-order catalogue ------------------------------------------------------------------

void TGlobals::FillColumnCaptions(TCaptionList &list, const QStringList &names) const
{
    // Keys and Captions are parallel lists, and the entry's key is the position in them, not the
    // row in the list. If the first offered name sits at position 5 of Keys, row 0 becomes
    // {Captions[5], 5}, and GetColumnKey uses the 5 to find the name again. A name that is missing
    // from Keys, or has no caption at its position, gets no row, so list rows and names need not
    // line up.
    list.clear();
    for (const QString &name : names) {
        if (!isOffered(name))
            continue;
        const int position = Keys.indexOf(name);
        if (position >= 0 && position < Captions.size())
            list.append({Captions.at(position), position});
    }
}

void TGlobals::FillCalendarCaptions(TCaptionList &list, const QString &tableName) const
{
    FillColumnCaptions(list, m_db.GetIndexNames(tableName));
}

void TGlobals::FillIndexNames(QStringList &list, const QString &tableName) const
{
    list.clear();
    for (const QString &name : m_db.GetIndexNames(tableName))
        if (isOffered(name))
            list << name;
}

void TGlobals::FillSingleFieldIndexNames(QStringList &list, const QString &tableName) const
{
    list.clear();
    for (const QString &name : m_db.GetSingleFieldIndexNames(tableName))
        if (isOffered(name))
            list << name;
}

void TGlobals::GetColumnKey(const TCaptionList &list, int itemIndex, QString &key) const
{
    // An item outside the list, such as -1 for no selection, leaves the key as the caller passed
    // it.
    if (itemIndex < 0 || itemIndex >= list.size())
        return;
    const int position = list.at(itemIndex).key;
    if (position >= 0 && position < Keys.size())
        key = Keys.at(position);
}

void TGlobals::GetSortFields(const TCaptionList &list, int itemIndex, QString &fields) const
{
    // The key starts empty so that an item GetColumnKey cannot resolve is noticed, and fields then
    // keeps its old value.
    QString key;
    GetColumnKey(list, itemIndex, key);
    if (!key.isEmpty())
        fields = m_db.GetIndexFields(kAnimalTable, key);
}

void TGlobals::GetCalendarCaption(const QString &key, QString &caption) const
{
    // This goes straight from name to caption without the isOffered filter. An unknown name leaves
    // caption unchanged.
    const int position = Keys.indexOf(key);
    if (position >= 0 && position < Captions.size())
        caption = Captions.at(position);
}

// ---- Grid column settings ------------------------------------------------------------------

bool TGlobals::SaveGridColumns(QTableView &grid, const QString &key, int fixedColumns)
{
    const QHeaderView *header = grid.horizontalHeader();
    const int count = columnCount(grid);
    const QSqlDatabase herd = herdDb();
    RunInSqlTransaction(herd, [&] {
        // Hidden columns lose their stored row, and this loop covers the fixed columns too,
        // because it runs over logical indexes from 0.
        for (int logical = 0; logical < count; ++logical) {
            if (header->isSectionHidden(logical))
                Exec(herd, QStringLiteral("DELETE FROM dv_besgco WHERE BEGRID = ? AND BECOLUMN = ?"),
                     {key, columnFieldName(grid, logical)});
        }
        // From here the loop runs over visual positions, as the user sees the columns, and
        // logicalIndex finds the model column behind each one. Hidden sections still take up a
        // position, so the stored numbers can have gaps: with five columns, one fixed and the one
        // at position 2 hidden, the rows get 1, 3 and 4.
        for (int position = fixedColumns; position < count; ++position) {
            const int logical = header->logicalIndex(position);
            if (logical < 0 || header->isSectionHidden(logical))
                continue;
            const QString field = columnFieldName(grid, logical);
            if (field.isEmpty())
                continue;
            // The insert runs only when the update hit no row, so saving again renumbers a
            // column's row instead of adding a second one.
            if (Exec(herd, QStringLiteral("UPDATE dv_besgco SET BEGRID = ?, BECOLUMN = ?, IDINDEX = ? "
                                          "WHERE BEGRID = ? AND BECOLUMN = ?"),
                     {key, field, position, key, field})
                == 0)
                Exec(herd, QStringLiteral("INSERT INTO dv_besgco (BEGRID, BECOLUMN, IDINDEX) VALUES (?, ?, ?)"),
                     {key, field, position});
        }
    });
    return true;
}

bool TGlobals::ApplyGridColumns(QTableView &grid, const QString &key, int fixedColumns)
{
    QHeaderView *header = grid.horizontalHeader();
    const int count = columnCount(grid);
    // The order by IDINDEX matters. Columns are placed from left to right, so a later move takes a
    // column from further right and leaves those already placed alone. With A B C D, one fixed
    // column and D=1, B=2, C=3 stored, D moves from 3 to 1, giving A D B C, and B and C are then
    // already in place.
    auto rows = Select(herdDb(), QStringLiteral("SELECT BECOLUMN, IDINDEX FROM dv_besgco WHERE BEGRID = ? "
                                                     "ORDER BY IDINDEX"),
                            {key});
    const int first = std::max(fixedColumns, 0);
    while (rows.next()) {
        const QString field = rows.value(0).toString();
        int found = -1;
        // The search uses the current visual positions, which change with each move, and starts
        // after the fixed columns so that a stored row cannot move one of them.
        for (int position = first; position < count && found < 0; ++position)
            if (columnFieldName(grid, header->logicalIndex(position)) == field)
                found = position;
        // This skips fields the grid does not have, and the column at position 0, which stays
        // first even with no fixed columns. It also keeps the clamp below valid: a column found at
        // 1 or later means count - 1 is not below the lower bound. With six columns and two fixed,
        // a stored 0 becomes 2 and a stored 9 becomes 5.
        if (found <= 0 || found >= count)
            continue;
        // A stored position beyond the grid's columns puts the column last, as moving a
        // field of a data set does.
        const int target = std::clamp(rows.value(1).toInt(), std::max(first, 1), count - 1);
        // Both arguments are visual positions; moveSection shifts the sections in between by one.
        if (target != found)
            header->moveSection(found, target);
    }
    return true;
}

QStringList TGlobals::GetOptionalColumnOrder(const QString &key)
{
    // The result holds the two characters after the prefix, in stored order: VFDATE03 gives "03"
    // and VFFLOAT12 gives "12". The prefixes differ in length, hence the different offsets.
    // Columns with other names are passed over.
    QStringList order;
    auto rows = Select(herdDb(), QStringLiteral("SELECT BECOLUMN, IDINDEX FROM DV_BESGCO WHERE BEGRID = ? ORDER BY IDINDEX"),
                            {key});
    while (rows.next()) {
        const QString column = rows.value(0).toString();
        if (column.startsWith(QStringLiteral("VFDATE")) || column.startsWith(QStringLiteral("VFBOOL")))
            order << column.mid(6, 2);
        else if (column.startsWith(QStringLiteral("VFFLOAT")))
            order << column.mid(7, 2);
        else if (column.startsWith(QStringLiteral("VALFRIDV")))
            order << column.mid(8, 2);
    }
    return order;
}

bool TGlobals::SaveGridSetting(int number, const QString &key, const QString &name)
{
    struct Column {
        QString name;
        QVariant position;
    };
    QList<Column> columns;
    // The setting is copied from the herd's stored rows, not from a grid on screen, so a changed
    // layout must go through SaveGridColumns first.
    auto rows = Select(herdDb(), QStringLiteral("SELECT BECOLUMN, IDINDEX FROM dv_besgco WHERE BEGRID = ?"), {key});
    while (rows.next())
        columns.append({rows.value(0).toString(), rows.value(1)});

    const QSqlDatabase db = common();
    RunInSqlTransaction(db, [&] {
        for (const Column &column : columns) {
            if (Exec(db, QStringLiteral("UPDATE dv_sgcodef SET IDINDEX = ? WHERE IDLOPNR = ? AND BEGRID = ? AND BECOLUMN = ?"),
                     {column.position, number, key, column.name})
                == 0)
                Exec(db, QStringLiteral("INSERT INTO dv_sgcodef (IDLOPNR, BEGRID, BECOLUMN, IDINDEX) VALUES (?, ?, ?, ?)"),
                     {number, key, column.name, column.position});
        }
        // The name lives in its own table, tied to the column rows by number and key. It is
        // written even when the herd has no stored columns for this key.
        if (Exec(db, QStringLiteral("UPDATE dv_sgcohuv SET BENAMN = ? WHERE IDLOPNR = ? AND BEGRID = ?"), {name, number, key})
            == 0)
            Exec(db, QStringLiteral("INSERT INTO dv_sgcohuv (IDLOPNR, BEGRID, BENAMN) VALUES (?, ?, ?)"),
                 {number, key, name});
    });
    return true;
}

bool TGlobals::LoadGridSetting(int number, const QString &key)
{
    const QSqlDatabase herd = herdDb();
    // These are the herd's columns in their present order. Each one the setting names is struck
    // off below, and what is left goes behind the setting's columns.
    QStringList remaining;
    auto current = Select(herd, QStringLiteral("SELECT BECOLUMN FROM dv_besgco WHERE BEGRID = ? ORDER BY IDINDEX"), {key});
    while (current.next())
        remaining << current.value(0).toString();

    struct Column {
        QString name;
        QVariant position;
    };
    // The setting is read completely from the common database before the herd's transaction
    // begins. Only the stored rows change here; a grid shows the result after ApplyGridColumns.
    QList<Column> setting;
    auto rows = Select(common(),
                            QStringLiteral("SELECT BECOLUMN, IDINDEX FROM dv_sgcodef WHERE IDLOPNR = ? AND BEGRID = ? "
                                           "ORDER BY BECOLUMN COLLATE NOCASE"),
                            {number, key});
    while (rows.next())
        setting.append({rows.value(0).toString(), rows.value(1)});

    RunInSqlTransaction(herd, [&] {
        int largest = 0;
        for (const Column &column : setting) {
            if (Exec(herd, QStringLiteral("UPDATE dv_besgco SET IDINDEX = ? WHERE BEGRID = ? AND BECOLUMN = ?"),
                     {column.position, key, column.name})
                > 0) {
                // Names are compared without regard to case, so a column spelled differently in
                // the two lists is not numbered a second time as a leftover.
                for (qsizetype i = 0; i < remaining.size(); ++i)
                    if (remaining.at(i).compare(column.name, Qt::CaseInsensitive) == 0) {
                        remaining.removeAt(i);
                        break;
                    }
            } else {
                Exec(herd, QStringLiteral("INSERT INTO dv_besgco (BEGRID, BECOLUMN, IDINDEX) VALUES (?, ?, ?)"),
                     {key, column.name, column.position});
            }
            // Tracks the highest position in the setting as the starting point for the leftovers.
            // A NULL position counts as 0.
            largest = std::max(largest, column.position.toInt());
        }
        // Leftovers keep their order among themselves. If the setting has A=1 and B=3 and the herd
        // also stores C and D, they get 4 and 5. With an empty setting, the herd's columns are
        // numbered from 1 in their present order.
        for (const QString &column : remaining)
            Exec(herd, QStringLiteral("UPDATE dv_besgco SET IDINDEX = ? WHERE BEGRID = ? AND BECOLUMN = ?"),
                 {++largest, key, column});
    });
    return true;
}

bool TGlobals::DeleteGridSetting(int number, const QString &key)
{
    const QSqlDatabase db = common();
    // Name and column rows go in one transaction, so that neither is left without the other. The
    // herd's own order in dv_besgco is not touched.
    RunInSqlTransaction(db, [&] {
        Exec(db, QStringLiteral("DELETE FROM dv_sgcohuv WHERE IDLOPNR = ? AND BEGRID = ?"), {number, key});
        Exec(db, QStringLiteral("DELETE FROM dv_sgcodef WHERE IDLOPNR = ? AND BEGRID = ?"), {number, key});
    });
    return true;
}

} // namespace Dravell
