#pragma once
// What the mating and the insemination registrations share, without a window: the OK
// flag and the failures of one registration, the female of a barn number, the search and
// write of her event row in the data module's yr_betinsdr (which every window shares and
// some leave filtered), the technician list, the semen stock and the transaction.
#include "BetInsRules.h"
#include "BetInsTrace.h"
#include "DataSetRoutines.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <optional>

class TDbGlobals;

namespace Flinta {

class TDataModule1;

// A failed check: its message and the object name of the field that takes the focus.
struct TBetFailure {
    QString Message;
    QString Focus;
};

// The outcome of a registration or removal.
struct TBetResult {
    bool Registered = false; // committed
    bool WriteFailed = false; // an error while writing, rolled back
    QList<TBetFailure> Failures;
    bool Ok() const { return Registered; }
};

// The female an event is written for.
struct TFemale {
    QVariant IdFor, IdBes, IdOnr, IdFaar, IdBonr;
    TFemaleDates Dates;
};

class TBetInsWork {
public:
    TBetInsWork(TDataModule1 &data, TDbGlobals &db, TBetInsTrace &trace) : m_data(data), m_db(db), m_trace(trace) {}
    ~TBetInsWork();

    TDataModule1 &Data() { return m_data; }
    TBetInsTrace &Trace() { return m_trace; }

    bool AllOk = true;
    QList<TBetFailure> Failures;
    bool WriteFailed = false;

    // The OK flag false, "ALLOK = False" traced (unless asked not to) and the failure kept.
    void Fail(const QString &message, const QString &focus, bool traced = true);

    // The female of the barn number among the present females (the departed ones with
    // departed) in the data module's yr_harst; its filter is emptied again.
    std::optional<TFemale> LocateFemale(const QString &barnNo, bool departed);

    // The data module's yr_betinsdr with every row in view for the searches of one female;
    // its index and filter come back with RestoreEvents.
    void ShowAllEvents();
    void RestoreEvents();
    // yr_betinsdr on the female's row of that date (any kind of event).
    bool LocateEvent(const TFemale &female, const QDate &date);
    // A new row of the female (the caller fills it and posts).
    void InsertEvent(const TFemale &female, const QDate &date, int kind);
    // yr_betinsdr on the row of these key values (after a removal or in a grid).
    bool LocateEventRow(const QVariantList &key);
    static QVariantList EventKey(const DataSet &events);

    // IDSANDNR of the herd's journal header, as text.
    QString SendNumber() const;

    // Adds the technician number to the list when missing (traced).
    void UppdatTjm(const QString &number);

    // The stock of the bull of station, code number and sex-sorting changes by delta when
    // the bull is found and has a stock (traced); false otherwise.
    bool ChangeDoses(int station, int codeNo, const QString &sexSorted, int delta);

    // The transaction on the herd connection.
    void Begin();
    void Commit();
    // Rolls back and reads the shared tables again, so that none shows a row that is gone.
    void Rollback();
    bool InTransaction() const { return SqlTransactionActive(m_transaction); }

private:
    TDataModule1 &m_data;
    TDbGlobals &m_db;
    TBetInsTrace &m_trace;
    TSqlTransaction m_transaction;
    bool m_eventsSaved = false;
    QString m_savedIndex, m_savedFilter;
    bool m_savedFiltered = false;
};

// The delete button's removal of the event row of these key values (IDFOR, IDBES, IDONR,
// IDFAAR, DAINSBET, KDINSBET) with its unsent queue row, in one transaction, traced under
// the window's trace name into the folder. The block is opened before the question
// confirm asks; No leaves the row. beforeRemove runs on the located row first (the
// insemination window gives its dose back there).
TBetResult RemoveBetInsEvent(TDataModule1 &data, TDbGlobals &db, const QString &traceName, const QVariantList &key,
                             const QString &traceFolder, const std::function<bool()> &confirm,
                             const std::function<void(TBetInsWork &work)> &beforeRemove = {});

// The technician numbers of the list, in table order.
QStringList TechnicianNumbers(TDbGlobals &db);
// Removes a technician number from the list; false when it was not there.
bool DeleteTechnician(TDbGlobals &db, const QString &number);

} // namespace Flinta
