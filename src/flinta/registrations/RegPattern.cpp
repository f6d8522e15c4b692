/*
 * Checks, stores and takes back single animal events in the SQLite herd database. Register
 * validates the entry, has locateAnimal place the shared uteHarst on the animal, looks for a
 * duplicate and then calls writeEvent, which copies the animal's key from that current row. The
 * position of uteHarst is therefore state shared between these methods, and nothing may move it in
 * between. Remove starts from the current row of m_events instead, the table that ShowAnimal
 * filters to one animal. Standard exceptions raised during the database work end in a rollback and
 * a TRegResult.
 */
#include "RegPattern.h"

#include "BoundQuery.h"
#include "QueueNumbers.h"
#include "Data.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "SqliteDb.h"

#include <QSqlQuery>
#include <QSqlError>

namespace Flinta {

namespace {

// The order matters: Register binds these values one by one to the placeholders of its duplicate
// query, which names the columns in this same order. Remove uses another order, with IDFAAR before
// KDKOEN, so the two must not share one list unless the SQL is changed as well.
const QStringList kRegAnimalKey{QStringLiteral("IDFOR"), QStringLiteral("IDBES"), QStringLiteral("IDONR"),
                                QStringLiteral("KDKOEN"), QStringLiteral("IDFAAR")};

// Refreshes one of the data module's shared tables when it is open.
void refreshShared(TableDataSet &table)
{
    if (table.isActive())
        RefreshTable(table, true);
}

} // namespace

TRegResult TRegResult::FieldError(const QString &message, const QStringList &labels, const QString &focus)
{
    TRegResult result;
    result.Report = TRegReport::Field;
    result.Message = message;
    result.Labels = labels;
    result.Focus = focus;
    return result;
}

TRegResult TRegResult::StatusError(const QString &message, const QStringList &labels, const QString &focus)
{
    TRegResult result = FieldError(message, labels, focus);
    result.Report = TRegReport::Status;
    return result;
}

// The body reads m_def and not the parameter, whose content has been moved away by then. The
// object name replaces the first three characters of the table name, so "yr_sin" gives "utesin".
TRegPattern::TRegPattern(TDataModule1 &data, TDbGlobals &db, TRegDefinition definition)
    : m_data(data), m_db(db), m_def(std::move(definition))
{
    m_events.setTableName(m_def.Table);
    m_events.setObjectName(QStringLiteral("ute") + m_def.Table.mid(3));
}

QString TRegPattern::PresentAnimalsFilter(int sex)
{
    // Rows with KDAKTIV 'U' are left out for either sex. A sex of 1 or 2 adds the condition on
    // KDKOEN; other values leave it out, so males and females both pass.
    QString filter = QStringLiteral("KDAKTIV <> 'U'");
    if (sex == 1 || sex == 2)
        AppendWithSeparator(filter, QStringLiteral("KDKOEN = ") + QString::number(sex), QStringLiteral("AND"));
    return filter;
}

// ISO text is tried first, then TextToDate for other spellings. Its exception is turned into an
// invalid date, so callers test isValid() and need no handler. Empty text skips the second attempt
// and also comes back invalid.
QDate TRegPattern::DateOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (!date.isValid() && !trimmed.isEmpty()) {
        try {
            date = TextToDate(trimmed);
        } catch (const std::exception &) {
            date = QDate();
        }
    }
    return date;
}

void TRegPattern::OpenEvents()
{
    if (m_events.isActive()) {
        RefreshTable(m_events, true);
        return;
    }
    m_events.setConnection(m_db.HerdConnection());
    m_events.open();
}

// On success uteHarst stands on the animal, and the callers read its key from there. The index and
// the filter stay set on the shared table afterwards, also when nothing is found.
bool TRegPattern::locateAnimal(const QString &barnNo)
{
    TableDataSet &harst = m_data.uteHarst;
    if (!harst.isActive())
        return false;
    // The key search below gives a value for IDBONR, so the table has to be ordered by that column
    // first.
    m_db.SetIndex(harst, QStringLiteral("IDBONR"));
    harst.setFilterText(PresentAnimalsFilter(m_def.Sex));
    harst.setFiltered(true);
    bool ok = false;
    const int number = barnNo.trimmed().toInt(&ok);
    if (!ok)
        return false; // a pasted text that is no number names no animal
    SetKey();
    AddKeyValue(QStringLiteral("IDBONR"), number);
    return GotoKey(harst);
}

TRegResult TRegPattern::Register(const TRegEntry &entry, const QDate &today)
{
    // P2: the checks in their order; the first failing one is reported.
    const QString dateText = entry.DateText.trimmed();
    if (dateText.isEmpty())
        return TRegResult::StatusError(QStringLiteral("Datum måste anges"), {RegFieldDate}, RegFieldDate);
    // An unreadable date is not refused here. It passes this check as invalid and is thrown as a
    // ConvertError further down, so a missing or unknown barn number is reported before it. Today
    // itself is accepted, tomorrow is not.
    const QDate date = DateOf(dateText);
    if (date.isValid() && date > today)
        return TRegResult::FieldError(QStringLiteral("Felaktigt datum"), {RegFieldDate}, RegFieldDate);
    if (entry.BarnNo.trimmed().isEmpty())
        return TRegResult::FieldError(QStringLiteral("Löpnummer måste registreras"), {RegFieldBarnNo},
                                      RegFieldBarnNo);
    if (m_def.OwnChecks) {
        TRegResult own = m_def.OwnChecks(entry);
        if (own.Failed())
            return own;
    }
    // P3: the present cow of that barn number.
    if (!locateAnimal(entry.BarnNo))
        return TRegResult::StatusError(QStringLiteral("Löpnummer saknas i listan"), {RegFieldBarnNo}, RegFieldBarnNo);

    // P4 to P8 in one transaction; P9 on any error.
    TRegResult result;
    // Declared outside the try block so that the handler can still roll it back.
    TSqlTransaction transaction;
    try {
        if (!date.isValid())
            throw ConvertError(QStringLiteral("'%1' är inget giltigt datum").arg(dateText));
        // The event table is opened before the transaction begins. It uses the same herd
        // connection, which makes the row posted by writeEvent part of that transaction.
        if (!m_events.isActive())
            OpenEvents();
        BeginSqlTransaction(m_db.HerdConnection(), transaction);
        // Looks for one event with the same animal, date and duplicate fields. The SQL and the
        // value list are built by two lambdas that must stay in step: with DuplicateFields holding
        // just SJUKDOM there are five animal columns, one date and one detail, so seven
        // placeholders and seven values.
        if (SqliteDb::selectValue(m_db.HerdConnection(), [&] {
                QString sql = QStringLiteral("SELECT 1 FROM ") + QuoteSqlIdentifier(m_def.Table) +
                              QStringLiteral(" WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ?"
                                             " AND IDFAAR = ? AND ") +
                              QuoteSqlIdentifier(m_def.DateField) + QStringLiteral(" = ?");
                for (const QString &field : m_def.DuplicateFields)
                    sql += QStringLiteral(" AND ") + QuoteSqlIdentifier(field) + QStringLiteral(" = ?");
                return sql + QStringLiteral(" LIMIT 1");
            }(), [&] {
                QVariantList values;
                for (const QString &field : kRegAnimalKey)
                    values << m_data.uteHarst.value(field);
                values << date.toString(Qt::ISODate);
                for (const QString &field : m_def.DuplicateFields)
                    values << entry.Details.value(field);
                return values;
            }()).isValid()) {
            // P5: a duplicate; nothing is written.
            result = m_def.Duplicate;
            RollbackSqlTransaction(transaction);
            // Finished without Registered tells the caller that the road ended at a duplicate.
            // This return also skips the refresh of the shared tables, as nothing was written.
            result.Finished = true;
            return result;
        }
        writeEvent(entry, date);
        CommitSqlTransaction(transaction);
        result.Registered = true;
        result.Finished = true;
    } catch (const std::exception &error) {
        // The error may have come before BeginSqlTransaction, as with an unreadable date, so the
        // rollback depends on the transaction being active.
        RollbackIfActive(transaction);
        if (m_events.isActive()) {
            try {
                // Rereads the table after the rollback, so that it does not go on showing a row
                // the database no longer has. A second error here is swallowed to keep the first
                // one for the message.
                RefreshTable(m_events, true);
            } catch (const std::exception &) {
            }
        }
        result = TRegResult::StatusError(QString::fromUtf8(error.what()), {RegFieldBarnNo}, RegFieldBarnNo);
        result.WriteFailed = true;
    }
    // Reached after a commit and after a failure alike, so both shared tables follow what the
    // database now holds.
    refreshShared(m_data.uteBesJourn);
    refreshShared(m_data.uteSandCdb);
    return result;
}

// Must run inside the transaction opened by Register and with uteHarst still on the animal. It
// neither commits nor rolls back; an exception leaves that to the caller.
void TRegPattern::writeEvent(const TRegEntry &entry, const QDate &date)
{
    // P6: the event row, through the dialog's table so that its grid shows it.
    TableDataSet &harst = m_data.uteHarst;
    m_events.insert();
    try {
        for (const QString &field : kRegAnimalKey)
            m_events.setValue(field, harst.value(field));
        m_events.setValue(m_def.DateField, date);
        m_events.setValue(QStringLiteral("IDBONR"), entry.BarnNo.trimmed().toInt());
        // Details are written after the fixed columns, so a detail with the same column name would
        // replace the value set above.
        for (auto it = entry.Details.cbegin(); it != entry.Details.cend(); ++it)
            m_events.setValue(it.key(), it.value());
        m_events.setValue(QStringLiteral("ANT"), entry.Note.isEmpty() ? QVariant() : QVariant(entry.Note));
        m_events.post();
    } catch (...) {
        // Ends the unfinished insert before the exception goes on, since the table would otherwise
        // stay in insert mode while Register handles the error.
        m_events.cancel();
        throw;
    }

    // P7: the running number and the queue row.
    if (m_def.QueueKind.isEmpty())
        return;
    const QSqlDatabase herd = m_db.HerdConnection();
    // The numbers are fetched within the transaction. The same runningNo goes into UPPDLOP and
    // into IDLOPNR of the queue row, and a rollback takes back both together with the event.
    const auto [headerRow, sendNo, runningNo] = NextQueueNumbers(herd);
    SqliteDb::exec(herd, QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = ? WHERE rowid = ?"), {runningNo, headerRow});
    SqliteDb::exec(herd,
                   QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, KDAENDR,"
                                  " IDSANDNR, DAHAND, KDTYP) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                   {runningNo, harst.value(QStringLiteral("IDFOR")), harst.value(QStringLiteral("IDBES")),
                    harst.value(QStringLiteral("IDONR")), harst.value(QStringLiteral("IDFAAR")),
                    harst.value(QStringLiteral("KDKOEN")), sendNo, date.toString(Qt::ISODate), m_def.QueueKind});
}

// With no current event it returns an empty result, which does not count as failed. The key is
// read before anything is deleted, because the event row is its source.
TRegResult TRegPattern::Remove()
{
    TRegResult result;
    if (!HasEvents())
        return result;
    TSqlTransaction transaction;
    try {
        QVariantList values;
        for (const char *field : {"IDFOR", "IDBES", "IDONR", "IDFAAR", "KDKOEN"})
            values << m_events.value(QString::fromLatin1(field));
        // Index 4 is the KDKOEN slot of the list above. A definition with a fixed sex overrides
        // the value stored in the event row.
        if (m_def.Sex == 1 || m_def.Sex == 2)
            values[4] = m_def.Sex;
        const QVariant day = m_events.value(m_def.DateField);
        // A missing date is bound as null, which equals nothing in SQL, so no queue row is deleted
        // then.
        values << (day.isNull() ? QVariant() : QVariant(day.toDate().toString(Qt::ISODate))) << m_def.QueueKind;
        BeginSqlTransaction(m_db.HerdConnection(), transaction);
        // D2: the first unsent queue row of the event; a sent one stays.
        if (!m_def.QueueKind.isEmpty())
            SqliteDb::exec(m_db.HerdConnection(),
                           QStringLiteral("DELETE FROM yr_sandcdb WHERE ID = (SELECT ID FROM yr_sandcdb WHERE DASAND IS NULL"
                                          " AND IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ?"
                                          " AND DAHAND = ? AND KDTYP = ? ORDER BY ID LIMIT 1)"),
                           values);
        // D3: the event row.
        m_events.remove();
        CommitSqlTransaction(transaction);
    } catch (const std::exception &error) {
        RollbackIfActive(transaction);
        try {
            // The row may already be gone from the table when a later step fails, so it is read
            // again after the rollback.
            RefreshTable(m_events, true);
        } catch (const std::exception &) {
        }
        result = TRegResult::StatusError(QString::fromUtf8(error.what()), {RegFieldBarnNo}, RegFieldBarnNo);
        result.WriteFailed = true;
    }
    refreshShared(m_data.uteBesJourn);
    refreshShared(m_data.uteSandCdb);
    return result;
}

bool TRegPattern::ShowAnimal(const QString &barnNo, const QString &preIndex)
{
    if (!m_events.isActive())
        OpenEvents();
    if (!locateAnimal(barnNo)) {
        // A condition that no row can meet: the grid becomes empty instead of keeping the previous
        // animal's events.
        m_events.setFilterText(QStringLiteral("IDFOR = 'x' AND IDFOR <> 'x'"));
        m_events.setFiltered(true);
        return false;
    }
    if (!preIndex.isEmpty()) {
        m_db.SetIndex(m_events, preIndex);
        m_events.first();
    }
    const TableDataSet &harst = m_data.uteHarst;
    QString filter;
    QString idfor;
    SqlLiteralForField(const_cast<TableDataSet &>(harst).fieldByName(QStringLiteral("IDFOR")),
                       harst.value(QStringLiteral("IDFOR")), idfor);
    AppendWithSeparator(filter, QStringLiteral("IDFOR = ") + (idfor.isEmpty() ? QStringLiteral("''") : idfor),
                        QStringLiteral("AND"));
    // These key columns are compared as whole numbers, so the value is rounded and written without
    // decimals or quotes. A null becomes 0 in the filter.
    for (const char *field : {"IDBES", "IDONR", "IDFAAR", "KDKOEN"})
        AppendWithSeparator(filter,
                            QString::fromLatin1(field) + QStringLiteral(" = ") +
                                QString::number(qRound64(harst.value(QString::fromLatin1(field)).toDouble())),
                            QStringLiteral("AND"));
    m_events.setFilterText(filter);
    m_events.setFiltered(true);
    m_events.setIndexFieldNames(m_def.DateField);
    m_events.first();
    return true;
}

// Walks the filtered rows by number without moving the current record. Rows without a barn number
// are skipped, and a closed table gives an empty list. The index and filter remain on the shared
// table, so later users have to set their own, as locateAnimal does.
QStringList TRegPattern::BarnNumbers(const QString &filter, bool requireBirthAndActive)
{
    QStringList numbers;
    TableDataSet &harst = m_data.uteHarst;
    if (!harst.isActive())
        return numbers;
    m_db.SetIndex(harst, QStringLiteral("IDBONR"));
    harst.setFilterText(filter);
    harst.setFiltered(true);
    const int kdaktiv = harst.fieldIndex(QStringLiteral("KDAKTIV"));
    const int dafoed = harst.fieldIndex(QStringLiteral("DAFOED"));
    const int idbonr = harst.fieldIndex(QStringLiteral("IDBONR"));
    for (int row = 0; row < harst.recordCount(); ++row) {
        if (requireBirthAndActive) {
            const QString active = harst.valueAt(row, kdaktiv).toString();
            if ((active != QLatin1String("A") && active != QLatin1String("T")) || harst.valueAt(row, dafoed).isNull())
                continue;
        }
        const QVariant number = harst.valueAt(row, idbonr);
        if (!number.isNull())
            numbers << QString::number(number.toLongLong());
    }
    return numbers;
}

} // namespace Flinta
