#pragma once
// The herd's milk-recording data as the central service delivers them: the request line
// that asks for them, and storing a fetched exchange file into the three tables of
// fetched data (current animal data um_aktind, test-milking results per animal um_pmind
// and per herd um_pmbes), which it replaces as a whole.
#include <QString>
#include <QStringList>

namespace Ulmora {

class TDMU;
class TManSys;

// The request of the direct fetch, 132 characters: "101", the production place (the
// association in 2 and the herd in 6 digits), 118 zeros and "110".
QString MilkRecordingRequest(const QString &productionPlace);

struct TFetchedStore {
    bool accepted = false; // the header and the order of the lines passed the scan
    bool stored = false;   // the three tables now hold the file's records
    QString error;         // why a file that passed the scan was not stored
    QString notRead;       // why a file the scan refused holds nothing to read
    // Lines left out, by why: shorter than their kind's definition line says, no line of
    // the exchange (or of a kind the program does not know), refused by the checks.
    int cutLines = 0;
    int unreadableLines = 0;
    int refusedLines = 0;
};

// Scans the lines with the driver; a file it refuses changes nothing. Otherwise, in one
// transaction, the three tables are emptied and every value line ("VN") from the first
// one on goes to the driver, which validates it and stores it with its error status; a
// value line cut short is left out, as is any line that is none of the exchange. A row
// that cannot be written rolls the whole file back, leaving the former rows, and clears
// the driver's counts. The three data sets are closed, and stay so.
TFetchedStore StoreFetchedLines(TManSys &driver, TDMU &dmu, const QStringList &lines);

// The lines of the result memo: per kind, how many records were read and how many were
// rejected, or "Inga poster inlästa" with why; then how many lines were left out and why.
QStringList FetchSummary(const TManSys &driver, const TFetchedStore &store = {});

} // namespace Ulmora
