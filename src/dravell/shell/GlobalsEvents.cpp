// The event history of the animals (dv_indhaend): the dates of purchases, services,
// calvings, dryings-off and exits with their source, "User" or the service's "DV".
#include "Globals.h"

#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "SqliteDb.h"

#include <vector>

namespace Dravell {

using namespace GlobalsSql;

namespace {

const QString kUserSource = QStringLiteral("User");

QDate latestOfKind(const QSqlDatabase &herd, const QString &animalId, int kind)
{
    // MAX yields one row even when the animal has no such event. The value is then NULL, and
    // DateOf decides what date comes back, so callers check isValid.
    auto row = Select(herd, QStringLiteral("SELECT MAX(DAHAEND) FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ?"),
                           {animalId, kind});
    return row.next() ? DateOf(row.value(0)) : QDate();
}

void insertEvent(const QSqlDatabase &herd, const QString &animalId, int kind, const QDate &date, const QString &source,
                 const QDateTime &stamp)
{
    // A plain insert with no look at existing rows; the callers settle beforehand whether the date
    // is already there.
    Exec(herd,
         QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV, TSHAEND) VALUES (?, ?, ?, ?, ?)"),
         {animalId, kind, date, source, stamp});
}

bool eventExists(const QSqlDatabase &herd, const QString &animalId, int kind, const QDate &date)
{
    auto row = Select(herd,
                           QStringLiteral("SELECT 1 FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?"),
                           {animalId, kind, date});
    return row.next();
}

} // namespace

void TGlobals::SaveUserEvent(quint8 kind, const QString &animalId, const QDate &oldDate, const QDate &newDate)
{
    // The two dates decide the action: only a new date adds, only an old date deletes, and both
    // together replace the old by the new.
    const QSqlDatabase herd = herdDb();
    TSqlTransaction transaction;
    BeginSqlTransaction(herd, transaction);
    try {
        // A new purchase after an exit, or a new exit of an animal in the herd, is added
        // beside the earlier dates so that purchases and exits stay in date order.
        bool append = false;
        // Kinds 0 and 4 are purchase and exit. With a purchase on 2020-01-10 and an exit on
        // 2021-03-05, a new purchase on 2022-02-01 is appended, and after it an exit on 2023-06-01
        // is too. A purchase dated 2021-01-01 would not be later than the exit and so replaces
        // oldDate.
        if (newDate.isValid() && (kind == 0 || kind == 4)) {
            const QDate purchase = latestOfKind(herd, animalId, 0);
            const QDate exit = latestOfKind(herd, animalId, 4);
            if (kind == 0)
                append = Later(newDate, exit) && Later(exit, purchase);
            else
                append = Later(newDate, purchase)
                         && (Later(purchase, exit) || (!purchase.isValid() && !exit.isValid()));
        }
        // The delete must come before the check for an existing row. When old and new date are
        // equal, the row is removed and written again with the user as source; checking first
        // would find the row, skip the insert and then delete it.
        if (!append && oldDate.isValid())
            Exec(herd, QStringLiteral("DELETE FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?"),
                 {animalId, int(kind), oldDate});
        // An append needs no check, since its date is later than the latest one of its kind or
        // there is none yet. Otherwise a row already on the new date stays as it is, with its
        // source and time.
        if (newDate.isValid() && (append || !eventExists(herd, animalId, kind, newDate)))
            insertEvent(herd, animalId, kind, newDate, kUserSource, QDateTime::currentDateTime());
        CommitSqlTransaction(transaction);
    } catch (...) {
        RollbackSqlTransaction(transaction);
        throw;
    }
}

void TGlobals::SaveImportedEvent(quint8 kind, const QString &animalId, const QDate &date, const QString &source)
{
    if (date.isValid())
        SaveImportedEvent(kind, animalId, date, source, QDateTime::currentDateTime());
}

void TGlobals::SaveImportedEvent(quint8 kind, const QString &animalId, const QDate &date, const QString &source,
                                 const QDateTime &stamp)
{
    if (!date.isValid())
        return;
    const QSqlDatabase herd = herdDb();
    // A date of the service replaces the farmer's dates of the same event (within 29 days
    // of it); the walk ends at a row of the very date.
    struct TPlan {
        // The plan is worked out by reading alone and carried out afterwards, so the query is
        // finished before rows of the same table are deleted.
        std::vector<QDate> deleted;
        bool same = false;
    };
    const auto plan = [&] {
        TPlan p;
        auto rows = Select(herd,
                           QStringLiteral("SELECT DAHAEND FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? "
                                          "ORDER BY DAHAEND"),
                           {animalId, int(kind)});
        // Rows come in date order and the source is not looked at. For 2024-03-20, a row of
        // 2024-02-10 is 39 days away and stays, while one of 2024-03-01 is 19 days away and goes.
        // If 2024-03-20 itself is stored, the walk stops there and later rows are left alone.
        while (rows.next()) {
            const QDate existing = DateOf(rows.value(0));
            if (existing == date) {
                p.same = true;
                break;
            }
            if (DaysBetweenDates(existing, date) <= 29)
                p.deleted.push_back(existing);
        }
        return p;
    };
    const auto apply = [&](const TPlan &p) {
        for (const QDate &existing : p.deleted)
            Exec(herd, QStringLiteral("DELETE FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?"),
                 {animalId, int(kind), existing});
        // A row of the same date is kept and only takes on the new source and time, so the date
        // does not appear twice.
        if (p.same)
            Exec(herd,
                 QStringLiteral("UPDATE dv_indhaend SET UPPDAV = ?, TSHAEND = ? "
                                "WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?"),
                 {source, stamp, animalId, int(kind), date});
        else
            insertEvent(herd, animalId, kind, date, source, stamp);
    };
    // SQLite does not allow a BEGIN inside an open transaction, so a caller's transaction is
    // joined here and committing is left to that caller.
    if (SqliteDb::inTransaction(herd)) {
        const TPlan p = plan();
        // A single write undoes itself when it fails: the savepoint is only needed where
        // deletes go before it.
        if (p.deleted.empty()) {
            apply(p);
            return;
        }
        // Inside the import's transaction, once per animal: a savepoint of its own that is
        // released at once, so that thousands of them do not pile up and slow every write.
        const QString savepoint = QStringLiteral("imported_event");
        Exec(herd, QStringLiteral("SAVEPOINT ") + savepoint);
        try {
            apply(p);
        } catch (...) {
            try {
                // ROLLBACK TO undoes the deletes but leaves the savepoint open, so the RELEASE has
                // to follow. Both can fail if SQLite has already rolled back the whole
                // transaction; that error is swallowed so that the throw below passes on the
                // original one.
                Exec(herd, QStringLiteral("ROLLBACK TO ") + savepoint);
                Exec(herd, QStringLiteral("RELEASE ") + savepoint);
            } catch (const std::exception &) {
            }
            throw;
        }
        Exec(herd, QStringLiteral("RELEASE ") + savepoint);
        return;
    }
    TSqlTransaction transaction;
    BeginSqlTransaction(herd, transaction);
    try {
        // The plan is read inside the transaction too, so that the rows it is based on cannot
        // change before they are written.
        apply(plan());
        CommitSqlTransaction(transaction);
    } catch (...) {
        RollbackSqlTransaction(transaction);
        throw;
    }
}

bool TGlobals::GetLatestEventDate(quint8 kind, const QString &animalId, QDate &date)
{
    auto row = Select(herdDb(),
                           QStringLiteral("SELECT DAHAEND FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? "
                                          "ORDER BY DAHAEND DESC LIMIT 1"),
                           {animalId, int(kind)});
    // The date is overwritten in either case; without an event it becomes invalid and the result
    // is false.
    date = row.next() ? DateOf(row.value(0)) : QDate();
    return date.isValid();
}

void TGlobals::GetEventSource(quint8 kind, const QString &animalId, const QDate &date, QString &source)
{
    auto row = Select(herdDb(),
                           QStringLiteral("SELECT DAHAEND, UPPDAV FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? "
                                          "ORDER BY DAHAEND DESC LIMIT 1"),
                           {animalId, int(kind)});
    // Only the latest event of the kind is compared. For an earlier date, or an invalid one,
    // source keeps the value the caller gave it.
    if (row.next() && date.isValid() && DateOf(row.value(0)) == date)
        source = row.value(1).toString();
}

bool TGlobals::GetPreviousEventDateIn(TableDataSet &table, quint8 kind, const QString &animalId,
                                      const QDate &notAfter, QDate &date)
{
    date = QDate();
    // The caller's table is closed, pointed at this animal and kind, and opened again, so one
    // table can serve many calls. It is left open on the last animal's rows.
    table.close();
    table.setIndexFieldNames(QStringLiteral("DAHAEND DESC"));
    // The same condition is given twice, once with bound values and once as text with the values
    // filled in; a change to one must be made in the other.
    table.setServerCondition(
        SqlCondition{QStringLiteral("IDFODID = ? AND KDHAEND = ?"), {animalId, int(kind)},
                     QStringLiteral("IDFODID = '%1' AND KDHAEND = %2").arg(animalId).arg(int(kind))});
    table.open();
    if (table.recordCount() < 2)
        return false;
    // With the newest date first, the second row is the previous event.
    table.first();
    table.next();
    const QDate previous = table.fieldByName(QStringLiteral("DAHAEND")).asDate();
    // Only that second row is tried. With events on 2024-05-10 and 2023-04-02, a limit of
    // 2023-12-31 gives 2023-04-02, while a limit of 2023-01-01 gives false even if older events
    // exist. An invalid limit also gives false.
    if (!previous.isValid() || (notAfter.isValid() ? previous > notAfter : true))
        return false;
    date = previous;
    return true;
}

bool TGlobals::GetPreviousEventDate(quint8 kind, const QString &animalId, const QDate &notAfter, QDate &date)
{
    // The table is opened anew for each call; a loop over many animals can keep one table and call
    // GetPreviousEventDateIn itself.
    TableDataSet table(herdDb(), MakeTableName(2, QStringLiteral("INDHAEND")));
    table.setReadOnly(true);
    return GetPreviousEventDateIn(table, kind, animalId, notAfter, date);
}

void TGlobals::GetEventKindText(int kind, QString &text)
{
    // These numbers are the KDHAEND values used throughout the file. An unknown kind leaves text
    // unchanged.
    switch (kind) {
    case 0: text = QStringLiteral("Inköp"); break;
    case 1: text = QStringLiteral("Ins/Bet/Dr"); break;
    case 2: text = QStringLiteral("Kalvning"); break;
    case 3: text = QStringLiteral("Sinläggning"); break;
    case 4: text = QStringLiteral("Utgång"); break;
    default: break;
    }
}

void TGlobals::GetServiceKindText(int kind, const QString &subKind, QString &text)
{
    // This is a separate numbering from the event kinds: 0 is "Bet" here but "Inköp" there. The
    // subkind matters only for kind 2, where anything but F or S gives plain "FB".
    switch (kind) {
    case 0: text = QStringLiteral("Bet"); break;
    case 1: text = QStringLiteral("Sem"); break;
    case 2:
        if (subKind == QLatin1String("F"))
            text = QStringLiteral("FB 1:a dag");
        else if (subKind == QLatin1String("S"))
            text = QStringLiteral("FB sista dag");
        else
            text = QStringLiteral("FB");
        break;
    case 3: text = QStringLiteral("Emb"); break;
    default: break;
    }
}

} // namespace Dravell
