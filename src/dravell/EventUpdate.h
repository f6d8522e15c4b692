#pragma once
// Calvings, services and diseases of a result import: the newest calving and the newest
// service with the pregnancy status go into the animal row (INDAKT); the full lists go into
// the calf table (INDKALV) and the service table (INDINSBETDR); their dates go into the
// event history (INDHAEND) with the source "DV" and are reconciled there with the dates
// the user entered; the inseminations since the calving are recounted; the diseases go
// into INDSJUKD.
//
// Every routine writes inside the update run's one transaction; a single row that must be
// undoable on its own runs in a savepoint of it.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class TGlobals;
class TAnimalUpdate;

class TEventUpdate {
public:
    TEventUpdate(TGlobals &globals, TAnimalUpdate &animals, QSqlDatabase herd, QSqlDatabase common, int forBesKey);

    std::function<void()> Step;          // one progress step per staging row walked (may be empty)

    void UpdateCalvings();
    void UpdateEvents();
    void SaveCalvingEvents();
    void SaveServiceEvents();
    void UpdateServiceCount(const QString &idFodId);   // usqUpdateAnIns for one animal (run step 13)
    void UpdateDiseases();                             // the dv_b86006 pass (run step 14)

private:
    TGlobals &m_globals;
    TAnimalUpdate &m_animals;
    QSqlDatabase m_herd;
    QSqlDatabase m_common;
    int m_forBesKey = 0;
};
