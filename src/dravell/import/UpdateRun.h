#pragma once
// The update run of a result import: applies the rows the result-file reader left in the
// staging tables of the common database for the current herd to the herd's database.
//
// The run is a class of its own so that a test (and the benchmark) can run it without the
// dialog; TDravUppdDlg shows its progress and outcome. All writes of the herd database
// run in one write transaction of the herd connection: any failure rolls them all back
// and re-reads the herd row. Only after the herd transaction has committed does one
// transaction of the common connection save the herd row (change date, import mark) and
// empty the herd's staging rows; after a rollback both stay, so the same file can be
// applied again.
//
// (The herd connection's write transaction also holds the write lock of the attached
// common database, so no write of the common connection can happen inside it.)
#include "AnimalUpdate.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Dravell {

class TDeviations;
class TEventUpdate;
class TGlobals;
class THerdFigures;
class TTestDayUpdate;

class TUpdateRun {
public:
    // herd, common: the herd and common connections of the open herd.
    TUpdateRun(TGlobals &globals, QSqlDatabase herd, QSqlDatabase common);
    ~TUpdateRun();
    TUpdateRun(const TUpdateRun &) = delete;
    TUpdateRun &operator=(const TUpdateRun &) = delete;

    // ---- State of the run ----------------------------------------------------------
    int FileTestNo = 0;          // newest test of the file: year * 100 + period
    QDate FileTestDate;          // its date (today when the file gives none)
    QDate PrevTestDate;          // date of the test before the file's newest
    bool NewTestInFile = false;  // recorded only; no step reads it
    bool UpdWeightFromGirth = false;
    int HerdDays = 0;            // from the herd key figures, for the yields per year
    int HerdEcm = 0;
    // Set once the file is accepted: the run then rebuilds the monthly disease and cost
    // figures before it commits.
    bool RunDiseaseFigures = false;
    // True when the file held results of the herd, its newest test was not older than
    // the herd's and no step failed.
    bool Outcome = false;

    // ---- Progress ------------------------------------------------------------------
    // Maximum of the progress bar, known once Execute has counted the staging rows.
    std::function<void(int maximum)> ProgressMaximum;
    // One step per staging row walked (twice for calvings and reproduction events).
    std::function<void()> ProgressStep;
    // Owner of the progress window of the exited animals (may be null).
    QWidget *ProgressOwner = nullptr;
    // Prints the deviation list; raises on failure. Set to the report system's list by
    // the constructor; a caller (a test) may print elsewhere.
    std::function<void(QWidget *owner)> PrintList;

    // The whole run, from the file check to the clean-up: true for the outcome. Runs once
    // per instance. Failures
    // are not shown; they give false after the rollback.
    bool Execute();
    // Prints the deviation list when the run succeeded and the list has lines; when
    // printing fails, tells how many deviations there are.
    void PrintDeviations(QWidget *owner);

    // ---- Steps (public so that tests can drive them one by one) --------------------
    // Number of staging rows the progress bar walks.
    int CountProgress() const;
    // The herd and age check of the file; sets FileTestNo, FileTestDate and NewTestInFile.
    bool CheckFileForHerd();
    // The herd's test days from the file, the previous test date and the check of the
    // sequence of test numbers.
    void CheckTestSequence();
    // The dv_b86010 pass: animals, yields and targets, deviation checks, test days.
    void UpdateSummaryRows();
    // The dv_b86002 pass: the test-day rows of the file.
    void UpdateTestDayRows();
    // The dv_b86007 pass: the animal register with its exit rules.
    void UpdateRegisterRows();
    // The service count of every animal the dv_b86010 pass took.
    void UpdateServiceCounts();
    // Rebuilds the monthly disease and cost figures from the per-animal records.
    void RecomputeDiseaseFigures();
    // Removes the delivered animals without exit date and register category.
    void DeleteOldAnimals();
    // The summary rows the dv_b86010 pass takes: of the file's test, or without a test
    // but with a calving or service date.
    bool SummaryRowTaken(const TStagingRow &row) const;

    TAnimalUpdate &Animals() { return *m_animals; }
    TDeviations &Deviations() { return *m_deviations; }
    TEventUpdate &Events() { return *m_events; }
    THerdFigures &HerdFigures() { return *m_herdFigures; }
    TTestDayUpdate &TestDays() { return *m_testDays; }

private:
    void runValidFileSteps();
    void saveHerdAndEmptyStaging();
    void step();
    // The herd's rows of a staging table in its primary order; columns: the select's list.
    QList<TStagingRow> stagingRows(const QString &table, const QString &order,
                                   const QString &columns = QStringLiteral("*")) const;
    // The staging rows of the table, with the animals they name read once into the
    // animal rows the passes share; ids takes each row's animal.
    QList<TStagingRow> stagingRowsWithAnimals(const QString &table, const QString &order,
                                              QString (TStagingRow::*animalId)() const, QStringList &ids,
                                              const QString &columns = QStringLiteral("*")) const;
    // The rows, with the animals they name read once the same way.
    QList<TStagingRow> keepAnimalsOf(QList<TStagingRow> rows, QString (TStagingRow::*animalId)() const,
                                     QStringList &ids) const;

    TGlobals &m_globals;
    QSqlDatabase m_herd;
    QSqlDatabase m_common;
    int m_forBesKey = 0;
    bool m_executed = false;
    // The animals of the rows this run's summary pass took, for the service counts, which
    // would otherwise read the summary rows again to find them.
    std::optional<QStringList> m_takenSummaryIds;
    bool m_updateBodyCondition = false;
    // The herd's setting for dry-offs (KDDRTILL), read when the run is made.
    quint8 m_herdDrTill = 0;
    std::unique_ptr<TAnimalUpdate> m_animals;
    std::unique_ptr<TTestDayUpdate> m_testDays;
    std::unique_ptr<THerdFigures> m_herdFigures;
    std::unique_ptr<TEventUpdate> m_events;
    std::unique_ptr<TDeviations> m_deviations;
};

} // namespace Dravell
