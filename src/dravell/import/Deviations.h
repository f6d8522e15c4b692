#pragma once
// Differences between the user's own registrations and what the milk-recording service
// reports: the deviation marks of INDAKT (KDDAINK, KDDAINS, KDDAKALV, KDDASIN, KDDAUTG),
// the lines of the printed deviation list, the exit dates from the service's exit rows
// and the final marking of long-exited animals as passive.
//
// Everything here writes inside the update run's one transaction of the herd connection.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "AnimalUpdate.h"

class QWidget;

namespace Dravell {

class TGlobals;

class TDeviations {
public:
    TDeviations(TGlobals &globals, QSqlDatabase herd, QSqlDatabase common, int forBesKey);

    // Lines of the printed list: tab, running number (only on the first line of an
    // animal), tab, kind text, tab, program date, tab, service date.
    QStringList DeviationLines;
    // Running numbers (as text) of the animals listed with an exit deviation this run.
    QStringList ExitDeviationIds;
    // Running number of the animal of the last line; 0 at the start.
    int LastListedId = 0;

    // Kinds of deviation (the event kinds of the herd's event history).
    enum Kind { Purchase = 0, Service = 1, Calving = 2, DryOff = 3, Exit = 4 };
    static QString KindText(int kind);

    void AddDeviation(int kind, const QVariant &programDate, const QVariant &serviceDate, int runningNo);
    // Kinds 0-3 on the animal after the summary row (dv_b86010) was applied to it.
    void CheckSummaryRow(TAnimalRow &animal, const TStagingRow &row);
    // True when the service's exit rows of this herd hold the animal.
    bool CountExits(const QString &idFodId) const;
    // The register's exit rules: the last step of a register row (dv_b86007).
    void ApplyExitRules(TAnimalRow &animal);
    // The exit pass over the service's exit rows (dv_b86009); step runs once per row.
    void UpdateExitDates(const std::function<void()> &step);
    // Animals that exited more than `days` days before the file's test date become
    // passive, except those listed with an exit deviation this run.
    void MarkExitedAnimals(int days, const QDate &fileTestDate, QWidget *progressOwner);
    // The printed list through the report system (preview/setup/status windows);
    // throws on failure. Prints nothing when there are no lines.
    void PrintDeviationList(QWidget *owner, const QString &herdDisplayId, int fileTestNo, const QDate &fileTestDate);

private:
    TGlobals &m_globals;
    QSqlDatabase m_herd;
    QSqlDatabase m_common;
    int m_forBesKey = 0;
};

} // namespace Dravell
