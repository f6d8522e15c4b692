#pragma once
// The herd's own figures of a result import: the test days of the herd (BESPM) from the
// staging table dv_b86012, the key figures per result type (BESPMAAR) from dv_b86503, the
// 12-test cell average and the herd's milk-weighted urea of the file's test.
//
// The staging rows are read on the common connection, filtered to the herd's key as a
// bound value; the herd tables are written on the herd connection. The routines do not
// open a transaction of their own: the update run calls them inside its one write
// transaction of the herd connection, so that a failure anywhere undoes them all.
#include <QDate>
#include <QSqlDatabase>

#include <functional>

namespace Dravell {

class THerdFigures {
public:
    // herd: the herd connection; common: the connection of the staging tables; forBesKey:
    // the herd's key in the staging rows; latestTestNo: the herd's newest test before the
    // import (0 for a herd without tests).
    THerdFigures(QSqlDatabase herd, QSqlDatabase common, int forBesKey, int latestTestNo);

    // The file's newest test and its date (today when the row has none). False when the
    // file holds no test-day row of the herd; the fields are then left as they were.
    bool FindFileTest();

    // The herd's test days from the file into BESPM, newest first, with KDNORFOR on the
    // tests newer than the herd's latest.
    void WriteTestDays();
    // The date of the test before the file's newest test: the newest row's DAPROVNF,
    // recorded in BESPM's row of that test; without it BESPM keeps its date and the
    // herd's previous test date stands.
    void SetPreviousTestDate();
    // BESPMAAR rebuilt per result type, the file test's figures in BESPM, HerdDays and
    // HerdEcm from the 365-day period.
    void UpdateHerdFigures();
    // ANCELLPK of the BESPMAAR row of resultType from the 12 tests ending at testNo; left
    // alone unless BESPM holds all 12 and a milk sum.
    void UpdateCellAverage(int testNo, int resultType);
    // The urea of the file's test per lactation group and stage into BESPM; run after the
    // animals' test days are written.
    void UpdateHerdUrea();

    int FileTestNo = 0;
    QDate FileTestDate;
    QDate PrevTestDate;
    int HerdDays = 0;
    int HerdEcm = 0;
    // Called once per key-figure row, for the progress bar of the run.
    std::function<void()> Step;

private:
    QSqlDatabase m_herd;
    QSqlDatabase m_common;
    int m_forBesKey = 0;
    int m_latestTestNo = 0;
};

} // namespace Dravell
