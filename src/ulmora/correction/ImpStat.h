#pragma once
// The transfer statistics of imported events, without any widget: per event type the
// erroneous, complete and transferred events imported since a limit date, and the
// erroneous or complete ones imported before it. The statistics dialog and the print
// central both count through these routines.
#include <QDate>
#include <QMap>
#include <QString>

namespace Ulmora {

class TDMU;

// The event types the statistics show, in the order they are counted (11: born calves).
extern const int StatisticsEventTypes[15];

// The two statements of one event type; :LIMIT is the limit date in the ISO form the
// import tables hold, :KIND the event type (left out for born calves, which are counted
// over the whole calving table).
struct TStatQueries {
    QString statistics; // imported on or after the limit, statuses other than 1
    QString older;      // imported before the limit, statuses 2 and 3
};
TStatQueries BuildStatQueries(int eventType);

// The four columns of one event type: 1 erroneous, 2 complete, 3 transferred since the
// limit, 4 erroneous or complete before it.
struct TTypeCounts {
    int erroneous = 0;
    int complete = 0;
    int transferred = 0;
    int older = 0;
};
using TImportStatistics = QMap<int, TTypeCounts>;
// Raises DbError when a count cannot run.
TImportStatistics CountImportStatistics(TDMU &dmu, const QDate &limit);

// The limit of a period choice: 0 "Senaste veckan" (7 days before today), 1 "Senaste
// månaden" (30 days), 2 "Sedan:" (the chosen date).
QDate StatisticsLimitDate(int periodItem, const QDate &since, const QDate &today);

// The label names of the statistics dialog: "lbl" + stem + column digit.
QString TypeLabelStem(int eventType);
QString CountLabelName(int status, int eventType);
int ColumnOfStatus(int status); // 1 for 2, 2 for 3, 3 for 0; 0 otherwise

// The period kept per herd in um_besvar (KDSTATDATGR, DASTATGRANS): item 0 when none is
// stored, yesterday when no date is.
void ReadStatisticsPeriod(TDMU &dmu, int &periodItem, QDate &since);
// False when the row could not be written (the edit is cancelled).
bool WriteStatisticsPeriod(TDMU &dmu, int periodItem, const QDate &since);

} // namespace Ulmora
