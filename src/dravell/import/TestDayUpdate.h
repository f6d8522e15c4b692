#pragma once
// The animals' test days (INDPMFOD), control-year yields (INDPMAAR) and body-condition
// scores of a result import.
//
// Like the herd figures these routines write inside the update run's one transaction of
// the herd connection and open none of their own. Staging rows are read on the common
// connection, filtered to the herd's key as a bound value.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace Dravell {

namespace UpdateRunSql {
class TStatementCache;
}

class TAnimalUpdate;
struct TStagingRow;
struct TTestDayWrite;

class TTestDayUpdate {
public:
    TTestDayUpdate(QSqlDatabase herd, QSqlDatabase common, int forBesKey);
    ~TTestDayUpdate();

    // Makes the test-day row of the animal and test the open one, appending it (with
    // animal group 0) when the animal has none. False for test number 0 or when the row
    // cannot be read or appended; the caller then skips its values.
    bool OpenTestDay(const QString &animalId, int testNo);
    // Fills the open test-day row. A yield code that is empty, 5 or 8 carries no yield;
    // a urea of -1 stands for none. An udder class that is no number raises ConvertError.
    void UpdateTestDayValues(int yieldCode, const QVariant &miscCode, double milkKg, double fatPercent,
                             double proteinPercent, double cellCount, double correctedCellCount,
                             const QString &udderClass, double urea, bool otherHerd, bool yieldCodeEmpty);
    // Writes columns of the open test-day row (names are the caller's constants).
    void SetTestDayColumn(const QString &column, const QVariant &value);
    QVariant TestDayColumn(const QString &column) const;

    // The test days of one summary row (dv_b86010): with the file's test as the cow's
    // latest, her previous and current test; otherwise a row for the file's test with
    // only its yield code (and the weight). prevTestDate: the date of the test before
    // the file's; a cow bought after it had that test in another herd.
    void UpdateSummaryTestDays(const TStagingRow &row, const TAnimalUpdate &animals, const QDate &prevTestDate);
    // The same for the row's animal as the caller named it (the row's animalId).
    void UpdateSummaryTestDays(const TStagingRow &row, const QString &animalId, const TAnimalUpdate &animals,
                               const QDate &prevTestDate);
    // Around a walk of the summary rows: the walk sets a day of the test before the file's
    // (which the herd mostly holds), and one of the file's test when the herd holds that
    // test already, by its key before it appends it, where that does all the append would.
    void BeginSummaryTestDays(int fileTestNo, bool fileTestHeld);
    void EndSummaryTestDays();
    // The test-day records (dv_b86002) of the file: every test of every animal, and the
    // current yield of the animals tested at the file's test.
    void UpdateTestDayRecords(const TAnimalUpdate &animals);

    // The control-year yields of dv_b86060 into INDPMAAR; the running period (9999) gets
    // its deviation from the herd's ECM (herdDays and herdEcm of the herd key figures).
    void UpdateYearYields(int fileTestNo, int herdDays, int herdEcm);
    // The body-condition scores of dv_b86021 onto the animals and their nearest test
    // days, when the herd's settings ask for it.
    void UpdateBodyCondition();
    // The lowest test number whose test date lies no more than 14 days before the date
    // (or after it); 0 when there is none.
    int FindTestNoByDate(const QDate &date) const;

    // Called once per staging row, for the progress bar of the run.
    std::function<void()> Step;

private:
    // UpdateTestDayValues with the animal's own columns of the day written first
    // (KDAMKO and ANLAKT, then VILEVVIKT when given).
    void writeTestDayValues(const QVariantList &animalValues, int yieldCode, const QVariant &miscCode, double milkKg,
                            double fatPercent, double proteinPercent, double cellCount, double correctedCellCount,
                            const QString &udderClass, double urea, bool otherHerd, bool yieldCodeEmpty);
    // Writes the values the callable gives to the test day of the animal and test in one
    // statement, appending the row (animal group 0) when the animal has none; it is the
    // open row then. False, with nothing written, where OpenTestDay would refuse the row.
    // appendValues appends the values to the key; writeFor gives the statements for their
    // number.
    using TTestDayWriteFor = const TTestDayWrite &(*)(qsizetype values);
    template <typename Values>
    bool writeTestDay(const QString &animalId, int testNo, TTestDayWriteFor writeFor, Values &&appendValues);
    // Throws the ConvertError of the first record, in the order the records are applied,
    // whose udder class is no whole number.
    void checkUdderClasses();
    // Appends the tests of the file's records (TESTRECORDS' list) the herd lacks.
    void insertFileTests(const QString &fileRecords);

    QSqlDatabase m_herd;
    QSqlDatabase m_common;
    int m_forBesKey = 0;
    // The test-day statements, run for every test of every animal.
    std::unique_ptr<UpdateRunSql::TStatementCache> m_statements;
    QString m_openId;
    int m_openTestNo = 0;
    // The key and values of the test day writeTestDay binds.
    QVariantList m_bound;
    // The tests whose days the summary walk sets before it appends them; 0 for none.
    int m_setFirstTests[2] = {0, 0};
};

} // namespace Dravell
