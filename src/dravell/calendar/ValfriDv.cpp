/*
 * Keeps the optional calendar columns in memory as numbered slots and moves them to and from two
 * tables with the same columns. Load and Save work on the herd's table, LoadSetting and
 * SaveSetting on the rows of one setting in the common database. LoadSetting changes only the
 * slots and their changed flags, so its result reaches the herd's table first with Save. Reads
 * pass through readRow and writes through rowValues, which both follow the order of kColumnsOf.
 */
#include "ValfriDv.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <QList>
#include <QSqlQuery>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// readRow reads these by position and rowValues lists its values in the same order, so the three
// must be changed together.
const QString kColumnsOf = QStringLiteral("ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD");

struct ColumnRow {
    int id = 0;
    TValfriSlot values;
};

// A stored row's values as a slot in use; headings are cut to their 10 characters.
ColumnRow readRow(const QSqlQuery &row)
{
    ColumnRow out;
    out.id = row.value(0).toInt();
    out.values.InUse = true;
    out.values.Kind = quint8(row.value(1).toInt());
    out.values.Heading1 = row.value(2).toString().left(10);
    out.values.Heading2 = row.value(3).toString().left(10);
    // NULL in the table is -1 in the slot, for no format; rowValues turns it back.
    out.values.Decimals = row.value(4).isNull() ? qint8(-1) : qint8(row.value(4).toInt());
    out.values.Width = quint8(row.value(5).toInt());
    return out;
}

QVariantList rowValues(int slot, const TValfriSlot &values)
{
    return {slot,
            int(values.Kind),
            values.Heading1,
            values.Heading2,
            values.Decimals < 0 ? QVariant() : QVariant(int(values.Decimals)),
            int(values.Width)};
}

} // namespace

TValfriDv::TValfriDv(QObject *, TDbGlobals *db) : m_db(db)
{
    Load();
}

TDbGlobals &TValfriDv::db() const
{
    // Looked up at each call, so an object made without a database uses the one DbGlobals points
    // to at that moment.
    if (m_db)
        return *m_db;
    if (!DbGlobals)
        throw DbError(QStringLiteral("Ingen databas är öppen."));
    return *DbGlobals;
}

bool TValfriDv::Load()
{
    // Slots without a row must not keep earlier values, so all are emptied first; changes not yet
    // saved are lost.
    m_slots.fill(TValfriSlot{});
    m_changed.fill(false);
    try {
        QSqlQuery rows = Select(db().HerdConnection(), QStringLiteral("SELECT ") + kColumnsOf
                                                           + QStringLiteral(" FROM dv_besvfdv ORDER BY ID"));
        while (rows.next()) {
            const ColumnRow row = readRow(rows);
            // An ID outside 1 to 10 is skipped, because Slot would throw std::out_of_range for it.
            if (row.id >= 1 && row.id <= SlotCount)
                Slot(row.id) = row.values;
        }
        return true;
    } catch (const TavoError &) {
        return false;
    }
}

bool TValfriDv::Save()
{
    TSqlTransaction transaction;
    try {
        const QSqlDatabase herd = db().HerdConnection();
        BeginSqlTransaction(herd, transaction);
        // The table is emptied and written anew, so a cleared slot vanishes by not being inserted.
        // The transaction keeps the old rows if an insert fails. Load resets the changed flags,
        // Save does not.
        Exec(herd, QStringLiteral("DELETE FROM dv_besvfdv"));
        for (int slot = 1; slot <= SlotCount; ++slot)
            if (Slot(slot).InUse)
                Exec(herd, QStringLiteral("INSERT INTO dv_besvfdv (") + kColumnsOf + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?)"),
                     rowValues(slot, Slot(slot)));
        CommitSqlTransaction(transaction);
        return true;
    } catch (const TavoError &) {
        if (SqlTransactionActive(transaction))
            RollbackSqlTransaction(transaction);
        return false;
    }
}

void TValfriDv::ClearSlot(int slot)
{
    Slot(slot) = TValfriSlot{};
    Changed(slot) = true;
}

int TValfriDv::CountInUse() const
{
    int count = 0;
    for (const TValfriSlot &slot : m_slots)
        count += slot.InUse ? 1 : 0;
    return count;
}

bool TValfriDv::AnyChanged() const
{
    for (bool changed : m_changed)
        if (changed)
            return true;
    return false;
}

QString TValfriDv::GetCaption(int slot) const
{
    const QString first = Slot(slot).Heading1.trimmed();
    const QString second = Slot(slot).Heading2.trimmed();
    // A hyphen joins the lines: "Mjölk-" and "mängd" give "Mjölkmängd", while "Vikt" and "kg" give
    // "Vikt kg". With an empty first line the space between them comes first, and the loop below
    // removes it.
    const qsizetype hyphen = first.indexOf(u'-');
    QString caption = hyphen < 0 ? first + u' ' + second : first.left(hyphen) + second;
    qsizetype lead = 0;
    while (lead < caption.size() && caption.at(lead) == u' ')
        ++lead;
    return caption.mid(lead);
}

bool TValfriDv::LoadSetting(int number)
{
    try {
        // The rows are read before the first question, so a database error here leaves the slots
        // untouched.
        QList<ColumnRow> rows;
        QSqlQuery query = Select(db().CommonConnection(), QStringLiteral("SELECT ") + kColumnsOf
                                                              + QStringLiteral(" FROM dv_svfdvdef WHERE IDLOPNR = ? ORDER BY ID"),
                                 {number});
        while (query.next())
            rows.append(readRow(query));

        bool replace = false;
        const int inUse = CountInUse();
        if (inUse > 0) {
            const int answer = ShowMessageBox(
                QStringLiteral("Det finns redan valfria kolumner inlagda i kalendrarna.\rSka de bevaras?"), mtConfirmation,
                mbYes | mbNo | mbCancel);
            if (answer == mrYes) {
                // The present columns stay: with 7 in use and 5 fetched the sum is 12, and the
                // message says that there is room for 3 of 5.
                if (rows.size() + inUse >= 11
                    && ShowMessageBox(QStringLiteral("Max 10 valfria kolumner kan läggas in. Det lediga utrymmet räcker\rendast till ")
                                          + QString::number(SlotCount - inUse) + QStringLiteral(" av ")
                                          + QString::number(rows.size()) + QStringLiteral(" hämtade kolumner!"),
                                      mtConfirmation, mbOK | mbCancel)
                           != mrOk)
                    return false;
            } else if (answer == mrNo) {
                if (ShowMessageBox(QStringLiteral(
                                   "När de valfria kolumner tas bort försvinner även de uppgifter\rsom har matats in i dessa kolumner!"),
                                   mtConfirmation, mbOK | mbCancel)
                    != mrOk)
                    return false;
                for (int slot = 1; slot <= SlotCount; ++slot)
                    ClearSlot(slot);
                replace = true;
            } else {
                return false;
            }
        }

        if (replace) {
            for (const ColumnRow &row : rows)
                if (row.id >= 1 && row.id <= SlotCount) {
                    Slot(row.id) = row.values;
                    Changed(row.id) = true;
                }
        } else {
            int slot = 1;
            // Stored IDs do not count here; the rows fill the free slots in order. With slots 1
            // and 3 in use, three rows go to 2, 4 and 5, since a slot just filled is in use for
            // the next row. Rows without room are dropped.
            for (const ColumnRow &row : rows) {
                while (slot <= SlotCount && Slot(slot).InUse)
                    ++slot;
                if (slot > SlotCount)
                    break;
                Slot(slot) = row.values;
                Changed(slot) = true;
            }
        }
        return true;
    } catch (const TavoError &) {
        return false;
    }
}

bool TValfriDv::SaveSetting(int number) const
{
    TSqlTransaction transaction;
    try {
        const QSqlDatabase common = db().CommonConnection();
        BeginSqlTransaction(common, transaction);
        // Only adds rows; those already stored under the number stay until
        // DeleteOptionalColumnSetting removes them.
        for (int slot = 1; slot <= SlotCount; ++slot)
            if (Slot(slot).InUse)
                Exec(common, QStringLiteral("INSERT INTO dv_svfdvdef (IDLOPNR, ") + kColumnsOf
                                 + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     QVariantList{number} + rowValues(slot, Slot(slot)));
        CommitSqlTransaction(transaction);
        return true;
    } catch (const TavoError &) {
        if (SqlTransactionActive(transaction))
            RollbackSqlTransaction(transaction);
        return false;
    }
}

bool DeleteOptionalColumnSetting(int number, TDbGlobals *db)
{
    try {
        TDbGlobals *globals = db ? db : DbGlobals;
        if (!globals)
            return false;
        // A number without rows still gives true; false means no database or an error.
        Exec(globals->CommonConnection(), QStringLiteral("DELETE FROM dv_svfdvdef WHERE IDLOPNR = ?"), {number});
        return true;
    } catch (const TavoError &) {
        return false;
    }
}

} // namespace Dravell
