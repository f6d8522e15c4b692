#pragma once
// The update of the test milking from a result file of the handheld recorder or of
// electronic milking equipment, without its window: the value lines ("VN") are read at
// fixed columns, the cows' yields and bottle numbers go into yr_mjolk and the tank
// bottles into yr_prhuvud.
//
// The whole update is one transaction; the file is moved aside to its ".old" name only
// after the commit, so a failure leaves the test and the file as they were and the fetch
// can be repeated.
#include "DeviceLink.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace Flinta {

// The fetch dialog's options.
struct TAdisOptions {
    bool Handheld = false;       // "Handdator", else the milking equipment
    bool Individual = false;     // "Individuella mjölkningstillfällen", else the 7-day mean
    bool AfterMorning = true;    // "Morgonmjölk", else "Kvällsmjölk"
    bool HandheldYields = false; // the test's KDMJKFRDH
};

// One value line read at its columns ('?' read as '0').
struct TAdisValueLine {
    QString BarnNo;               // columns 9-12 as text
    double Morning = 0, Midday = 0, Evening = 0; // kg by the options and the largest milkings
    double BottleA = 0, BottleB = 0, BottleC = 0; // handheld only
    int Milkings = 0;             // the values of the line that count as milkings (before the herd check)
    // Why the line's yields cannot be taken, as the test-milking window would refuse them
    // by hand: a yield field that is no number of digits, or more than 99.9 kg in a day.
    // Empty for a good line.
    QString Fault;
};

// The value line after '?' became '0'; an empty text when the line is no value line.
QString AdisValueLine(const QString &line);
// The numbers of the columns (1-based, inclusive); text that is no number reads as 0.
double AdisField(const QString &line, int first, int last);
// Whether the columns hold a number as the device writes one: blank, or digits only.
bool AdisFieldIsNumber(const QString &line, int first, int last);
// A value line read under the options; the largest milkings of the file decide the
// equipment's individual values.
TAdisValueLine ReadAdisValueLine(const QString &line, const TAdisOptions &options, int largestMilkings);
// The name the result file gets after the update: its first ".dat" (in any case) replaced
// by ".old"; the name itself when it has none.
QString AdisOldFileName(const QString &fileName);

class TAdisUpdate {
public:
    explicit TAdisUpdate(const QSqlDatabase &herd) : m_herd(herd) {}

    // Reads the file into the test. Messages go to the program's message box; true when
    // at least one value line was processed. largestMilkings: the most milkings with a
    // yield on one line of a female of the herd register. A cow line whose yields would
    // be written but have a fault is left as it was and goes into Skipped.
    bool Run(const QString &fileName, const TAdisOptions &options, int &largestMilkings);

    // The lines of the last run that were left out, with their reasons.
    QList<TSkippedLine> Skipped;

    // Before the passes (the window shows itself) and at each 20th line (percent).
    std::function<void()> OnStart;
    std::function<void(int percent)> OnProgress;
    // Called after each cow row written (the count so far); a test makes it fail.
    std::function<void(int rowsWritten)> AfterRow;

private:
    QSqlDatabase m_herd;
};

} // namespace Flinta
