#pragma once
// The checks at the start of an update run: does the file hold results of the herd and
// is its newest test not older than the herd's, and is the herd's sequence of test
// numbers whole up to the file's newest test.
#include <QDate>
#include <QSqlDatabase>

namespace Dravell {

class TGlobals;

struct TFileTest {
    int FileTestNo = 0;
    QDate FileTestDate;     // today when the file's newest test has no date
    bool NewTestInFile = false;
};

// False, after its message, for a file without the herd's test-day rows or with a newest
// test older than the herd's latest. The herd's key is bound to every read.
bool CheckFileForHerd(TGlobals &globals, const QSqlDatabase &common, TFileTest &test);

// Run after the file's test days are in BESPM: every test number from the herd's latest
// to the file's newest that BESPM lacks is reported; a missing July test (period 11) gets
// an empty BESPM row. The messages do not stop the run.
void CheckTestGaps(TGlobals &globals, const QSqlDatabase &herd, const QSqlDatabase &common);

} // namespace Dravell
