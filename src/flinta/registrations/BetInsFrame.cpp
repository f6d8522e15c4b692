/*
 * Does the database work behind registering and removing a mating or insemination. A TBetInsWork
 * uses the data module's shared tables inside one transaction on the herd connection. The order is
 * Begin, ShowAllEvents, the search and the changes, RestoreEvents, Commit; after an exception it
 * is Rollback, then RestoreEvents. RemoveBetInsEvent runs that whole course for a removal, and the
 * steps leave lines in the trace. Two free functions read and shorten the technician list.
 */
#include "BetInsFrame.h"

#include "BoundQuery.h"
#include "Data.h"
#include "DbDef.h"
#include "Errors.h"
#include "SqliteDb.h"

#include <QSqlQuery>

namespace Flinta {

namespace {

// Identifies one event. EventKey collects its values in this order and locate expects them in the
// same order. KDINSBET is part of it, so two events of different kinds for one female on one day
// have different keys.
const QString kEventKeyFields = QStringLiteral("IDFOR;IDBES;IDONR;IDFAAR;DAINSBET;KDINSBET");

// Null becomes empty text and a date becomes yyyy-mm-dd, for example 2024-03-05, a form in which
// text order is also date order.
QString isoText(const QVariant &value)
{
    return value.isNull() ? QString() : DataSet::convertValue(FieldType::Date, value).toDate().toString(Qt::ISODate);
}

void refreshIfOpen(TableDataSet &table)
{
    if (!table.isActive())
        return;
    try {
        RefreshTable(table, true);
    } catch (const std::exception &) {
        // The next activation reads it again.
    }
}

} // namespace

// A work object that goes away without Commit, through an early return or an exception, takes its
// changes back.
TBetInsWork::~TBetInsWork()
{
    if (InTransaction())
        Rollback();
}

// Records the failure without throwing, so a caller can go on checking and gather several. Nothing
// here sets AllOk back to true.
void TBetInsWork::Fail(const QString &message, const QString &focus, bool traced)
{
    AllOk = false;
    if (traced)
        m_trace << QStringLiteral("ALLOK = False");
    Failures.append({message, focus});
}

std::optional<TFemale> TBetInsWork::LocateFemale(const QString &barnNo, bool departed)
{
    TableDataSet &harst = m_data.uteHarst;
    if (!harst.isActive())
        harst.open();
    m_db.SetIndex(harst, QStringLiteral("IDBONR"));
    harst.setFilterText(FemalesFilter(departed));
    harst.setFiltered(true);
    std::optional<TFemale> female;
    bool ok = false;
    // Empty text searches for number 0 and "12" for 12, while "12a" fails the conversion and gives
    // no female without a search.
    const int number = barnNo.trimmed().isEmpty() ? 0 : barnNo.trimmed().toInt(&ok);
    if ((ok || barnNo.trimmed().isEmpty()) && harst.locate(QStringLiteral("IDBONR"), number)) {
        // The values are copied out, so the caller keeps the identity and dates when the shared
        // table later moves to another row.
        TFemale found;
        found.IdFor = harst.value(QStringLiteral("IDFOR"));
        found.IdBes = harst.value(QStringLiteral("IDBES"));
        found.IdOnr = harst.value(QStringLiteral("IDONR"));
        found.IdFaar = harst.value(QStringLiteral("IDFAAR"));
        found.IdBonr = harst.value(QStringLiteral("IDBONR"));
        found.Dates.Birth = isoText(harst.value(QStringLiteral("DAFOED")));
        found.Dates.Departure = isoText(harst.value(QStringLiteral("DAUTGANG")));
        found.Dates.Active = harst.value(QStringLiteral("KDAKTIV")).toString();
        female = found;
    }
    harst.setFilterText(QString());
    harst.setFiltered(false);
    return female;
}

void TBetInsWork::ShowAllEvents()
{
    TableDataSet &events = m_data.uteBetInsDr;
    if (!events.isActive())
        events.open();
    // The settings are saved at the first call alone; a second one would otherwise overwrite them
    // with the cleared filter set below.
    if (!m_eventsSaved) {
        m_savedIndex = events.indexFieldNames();
        m_savedFilter = events.filterText();
        m_savedFiltered = events.filtered();
        m_eventsSaved = true;
    }
    // Another window (the calendar) may have left the table on a month or a day.
    events.setFiltered(false);
    events.setFilterText(QString());
}

void TBetInsWork::RestoreEvents()
{
    if (!m_eventsSaved)
        return;
    TableDataSet &events = m_data.uteBetInsDr;
    m_eventsSaved = false;
    if (!events.isActive())
        return;
    // The key is taken before order and filter change, so that the same event can be looked up
    // again afterwards. It is not found if the saved filter hides it.
    const QVariantList key = events.isEmpty() ? QVariantList() : EventKey(events);
    events.setIndexFieldNames(m_savedIndex);
    events.setFilterText(m_savedFilter);
    events.setFiltered(m_savedFiltered);
    if (!key.isEmpty())
        events.locate(kEventKeyFields, key);
}

// The kind is not among the fields, so a mating and an insemination on that date both count as a
// hit. ShowAllEvents must have run first, or a leftover filter could hide the event.
bool TBetInsWork::LocateEvent(const TFemale &female, const QDate &date)
{
    TableDataSet &events = m_data.uteBetInsDr;
    m_db.SetIndex(events, QStringLiteral("BETIND"));
    return events.locate(QStringLiteral("IDFOR;IDBES;IDONR;IDFAAR;DAINSBET"),
                         {female.IdFor, female.IdBes, female.IdOnr, female.IdFaar, date});
}

// Leaves the new row unposted: the caller adds its remaining fields and posts it.
void TBetInsWork::InsertEvent(const TFemale &female, const QDate &date, int kind)
{
    TableDataSet &events = m_data.uteBetInsDr;
    events.insert();
    events.setValue(QStringLiteral("IDFOR"), female.IdFor);
    events.setValue(QStringLiteral("IDBES"), female.IdBes);
    events.setValue(QStringLiteral("IDONR"), female.IdOnr);
    events.setValue(QStringLiteral("IDFAAR"), female.IdFaar);
    events.setValue(QStringLiteral("IDBONR"), female.IdBonr);
    events.setValue(QStringLiteral("DAINSBET"), date);
    events.setValue(QStringLiteral("KDINSBET"), kind);
    events.setValue(QStringLiteral("KDURSPR"), QStringLiteral(" "));
}

QVariantList TBetInsWork::EventKey(const DataSet &events)
{
    QVariantList key;
    for (const QString &field : kEventKeyFields.split(u';'))
        key << events.value(field);
    return key;
}

bool TBetInsWork::LocateEventRow(const QVariantList &key)
{
    return m_data.uteBetInsDr.locate(kEventKeyFields, key);
}

// Takes the row with the lowest rowid; no row or a null number gives empty text.
QString TBetInsWork::SendNumber() const
{
    const QVariant number = SqliteDb::selectValue(
        m_db.HerdConnection(), QStringLiteral("SELECT IDSANDNR FROM yr_besjourn ORDER BY rowid LIMIT 1"), {});
    return number.isNull() ? QString() : QString::number(number.toLongLong());
}

// Adds the number to the technician list unless it is there; "0012" is stored as 12. The
// statements go through the herd connection, where Begin opens the transaction, so a rollback
// takes the new number back too.
void TBetInsWork::UppdatTjm(const QString &number)
{
    const QSqlDatabase herd = m_db.HerdConnection();
    const int value = number.trimmed().toInt();
    if (SqliteDb::selectValue(herd, QStringLiteral("SELECT 1 FROM ") + TDbGlobals::CommonSchema +
                                        QStringLiteral(".yr_tjm WHERE IDTJM = ?"),
                              {value})
            .isValid())
        return;
    m_trace << QStringLiteral("uteTjm.Insert");
    SqliteDb::exec(herd, QStringLiteral("INSERT INTO ") + TDbGlobals::CommonSchema + QStringLiteral(".yr_tjm (IDTJM) VALUES (?)"),
                   {value});
    m_trace << QStringLiteral("uteTjm.Post");
}

bool TBetInsWork::ChangeDoses(int station, int codeNo, const QString &sexSorted, int delta)
{
    TableDataSet &bulls = m_data.uteTjur;
    if (!bulls.isActive())
        bulls.open();
    // The bull list of another window may be filtered; the stock search sees every bull.
    const QString index = bulls.indexFieldNames();
    const QString filter = bulls.filterText();
    const bool filtered = bulls.filtered();
    bulls.setFiltered(false);
    m_db.SetIndex(bulls, QStringLiteral("TJCKOD"));
    bool changed = false;
    // A bull whose ANTDOSER is null has no stock to count and is left alone, as is one that is not
    // found; both give false. Otherwise delta is added: 10 doses and a delta of -1 give 9.
    if (bulls.locate(QStringLiteral("IDTJC;IDKODNR;KDKONSSORT"), {station, codeNo, sexSorted}) &&
        !bulls.value(QStringLiteral("ANTDOSER")).isNull()) {
        const int doses = bulls.value(QStringLiteral("ANTDOSER")).toInt() + delta;
        m_trace << QStringLiteral("DataModule1.uteTjur.Edit");
        bulls.edit();
        bulls.setValue(QStringLiteral("ANTDOSER"), doses);
        m_trace << QStringLiteral("uteTjurANTDOSER = ") + QString::number(doses);
        bulls.post();
        m_trace << QStringLiteral("DataModule1.uteTjur.Post");
        changed = true;
    }
    bulls.setIndexFieldNames(index);
    bulls.setFilterText(filter);
    bulls.setFiltered(filtered);
    return changed;
}

void TBetInsWork::Begin()
{
    BeginSqlTransaction(m_db.HerdConnection(), m_transaction);
}

void TBetInsWork::Commit()
{
    CommitSqlTransaction(m_transaction);
}

// Unposted edits are cancelled before the transaction is rolled back. The tables are then read
// again, because they may still hold rows that the rollback has removed from the database.
void TBetInsWork::Rollback()
{
    for (TableDataSet *table : {&m_data.uteBetInsDr, &m_data.uteTjur}) {
        if (table->isActive() && table->state() != DataSetState::Browse) {
            try {
                table->cancel();
            } catch (const std::exception &) {
            }
        }
    }
    RollbackIfActive(m_transaction);
    for (TableDataSet *table : {&m_data.uteBetInsDr, &m_data.uteTjur, &m_data.uteSandCdb, &m_data.uteBesJourn})
        refreshIfOpen(*table);
}

// A query that fails gives an empty list and no error.
QStringList TechnicianNumbers(TDbGlobals &db)
{
    QStringList numbers;
    QSqlQuery query(db.CommonConnection());
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT IDTJM FROM yr_tjm ORDER BY IDTJM")))
        while (query.next())
            numbers << QString::number(query.value(0).toLongLong());
    return numbers;
}

// Looks before deleting, so the result tells whether the number was there at all.
bool DeleteTechnician(TDbGlobals &db, const QString &number)
{
    const QSqlDatabase herd = db.HerdConnection();
    const QString table = TDbGlobals::CommonSchema + QStringLiteral(".yr_tjm");
    const int value = number.trimmed().toInt();
    if (!SqliteDb::selectValue(herd, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE IDTJM = ?"), {value})
             .isValid())
        return false;
    SqliteDb::exec(herd, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE IDTJM = ?"), {value});
    return true;
}

TBetResult RemoveBetInsEvent(TDataModule1 &data, TDbGlobals &db, const QString &traceName, const QVariantList &key,
                             const QString &traceFolder, const std::function<bool()> &confirm,
                             const std::function<void(TBetInsWork &work)> &beforeRemove)
{
    TBetInsTrace trace(traceName, QStringLiteral("bbnDeleteClick"));
    trace.Start();
    // The question comes before Begin, so no transaction stands open while the user thinks. No
    // returns an empty result, neither registered nor failed.
    if (confirm && !confirm()) {
        trace.Finish(traceFolder);
        return {};
    }
    TBetInsWork work(data, db, trace);
    TBetResult result;
    try {
        work.Begin();
        trace << QStringLiteral("Transaction started");
        work.ShowAllEvents();
        // An event that is no longer there is passed over; the commit still follows and the result
        // says Registered.
        if (work.LocateEventRow(key)) {
            // beforeRemove and the queue step run ahead of the removal, while the event is still
            // the current row.
            if (beforeRemove)
                beforeRemove(work);
            // The unsent queue row goes with the event; a sent one stays.
            data.UppdatSand(QStringLiteral("B"), trace.Lines);
            data.uteBetInsDr.remove();
            trace << QStringLiteral("uteBetInsDr.Delete");
        }
        work.RestoreEvents();
        work.Commit();
        trace << QStringLiteral("Transaction committed");
        result.Registered = true;
    } catch (const std::exception &error) {
        work.Rollback();
        // When Commit is what failed, RestoreEvents has already run and this call does nothing.
        // After an earlier failure it puts back the filter and order the table had.
        work.RestoreEvents();
        trace << QStringLiteral("Transaction rolled back");
        result.WriteFailed = true;
        result.Failures.append({QString::fromUtf8(error.what()), QString()});
    }
    trace.Finish(traceFolder);
    return result;
}

} // namespace Flinta
