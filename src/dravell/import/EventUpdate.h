#pragma once
// Calvings, services and diseases of a result import: the newest calving and the newest
// service with the pregnancy status go into the animal row (INDAKT); the full lists go into
// the calf table (INDKALV) and the service table (INDINSBETDR); their dates go into the
// event history (INDHAEND) with the source "DV" and are reconciled there with the dates
// the user entered; the inseminations since the calving are recounted; the diseases go
// into INDSJUKD.
//
// Every routine writes inside the update run's one transaction; a single row that must be
// undoable on its own runs in a savepoint of it, unless its write is one statement that
// SQLite undoes by itself when it fails.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>

namespace Dravell {

class TGlobals;
class TAnimalUpdate;
namespace EventUpdateRows {
class TStagingRead;
class TTriggers;
}

class TEventUpdate {
public:
    TEventUpdate(TGlobals &globals, TAnimalUpdate &animals, QSqlDatabase herd, QSqlDatabase common, int forBesKey);
    ~TEventUpdate();
    TEventUpdate(const TEventUpdate &) = delete;
    TEventUpdate &operator=(const TEventUpdate &) = delete;

    std::function<void()> Step;          // one progress step per staging row walked (may be empty)

    // Each cow's newest calving of the file (dv_b86003) starts her lactation in INDAKT when
    // it is newer than hers and she had not left before it.
    void UpdateCalvings();
    // Each cow's reproduction events (dv_b86050), newest first: service date, pregnancy
    // status, service count and culling mark in INDAKT.
    void UpdateEvents();
    // INDKALV and the calving history rebuilt from the file's earliest calving (animals
    // that have left keep theirs), reconciled with the user's calving dates.
    void SaveCalvingEvents();
    // INDINSBETDR and the service history the same way; an event of no known animal is
    // passed over.
    void SaveServiceEvents();
    void UpdateServiceCount(const QString &idFodId);   // usqUpdateAnIns for one animal
    // The same for every animal of the list at once.
    void UpdateServiceCounts(const QStringList &idFodIds);
    // The file's diseases into INDSJUKD; a row that fails is reported and undone.
    void UpdateDiseases();                             // the dv_b86006 pass

private:
    // How a user's date near a date of the service is treated when it is not on that date.
    enum class TNearUserRow { Replace, KeepWhenHeld, AddBeside };

    void NextStep() const;
    struct THistoryWrites;
    // What the reconciliation of one pass's dates with the user's needs, found once.
    struct THistoryPass {
        int kind = 0;
        QDate earliest;          // the file's earliest date of the kind
        QDateTime now;           // the time the pass stamps its rows with
        bool singleStatements = false; // a failing write of the history is undone by SQLite itself
        // The animals with dates of the user of the kind from the earliest on. The pass only
        // ever takes such dates away, so an animal without any keeps none.
        QSet<QString> withUserDates;
        // The history's writes, prepared once for the pass.
        std::shared_ptr<THistoryWrites> writes;
    };
    THistoryPass BeginHistoryPass(int kind, const QDate &earliest, const EventUpdateRows::TTriggers &triggers) const;
    // Reconciles the service's date of an event kind with the user's dates in the history
    // within 30 days of it (not before the file's earliest date). held tells whether the
    // animal holds the user's date against the service (only asked for KeepWhenHeld).
    void ReconcileHistory(const THistoryPass &pass, const QString &animalId, const QDate &date, TNearUserRow rule,
                          const std::function<bool(const QDate &)> &held);
    // A write of the history's row that the pass passes over when the database refuses it.
    void TryHistoryWrite(const THistoryPass &pass, const std::function<void()> &work);
    // The service's row of the date, unless the history holds the date already.
    void WriteHistoryRow(const THistoryPass &pass, const QString &animalId, const QDate &date);
    // Writes the pass's rows that wait for a statement of many: a full statement's worth,
    // or all of them.
    void WriteWaitingHistory(const THistoryPass &pass, bool all);
    // Empties the service's history of the kind, and the table's rows, from the date on
    // for the animals that have not left the herd.
    void ClearServiceHistory(int kind, const QString &table, const QDate &from);
    // The animals in the herd that the calving pass read, kept for the service pass after
    // it while nothing can have changed them: only inside a transaction, marked by a
    // savepoint of its own, with the connection's count of changes and the schema's version.
    struct THerdAnimals;
    void KeepHerdAnimals(std::shared_ptr<const QSet<QString>> ids);
    // The animals kept, where they are still those of the herd; none otherwise. Either way
    // nothing is kept after.
    std::shared_ptr<const QSet<QString>> TakeHerdAnimals();
    void DropHerdAnimals();

    // The calvings as UpdateCalvings read them, for SaveCalvingEvents to take, and the
    // reproduction events as UpdateEvents read them, for SaveServiceEvents.
    std::shared_ptr<EventUpdateRows::TStagingRead> m_calvingRows;
    std::shared_ptr<EventUpdateRows::TStagingRead> m_eventRows;
    // The history's statements of the last pass, for the next one on the same connection.
    mutable std::shared_ptr<THistoryWrites> m_historyWrites;
    std::shared_ptr<THerdAnimals> m_herdAnimals;

    TGlobals &m_globals;
    TAnimalUpdate &m_animals;
    QSqlDatabase m_herd;
    QSqlDatabase m_common;
    int m_forBesKey = 0;
};

} // namespace Dravell
