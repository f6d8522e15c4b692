#pragma once
// The exchange with the weighing indicator, without its windows: the animal list wmin.txt
// ("[ID1]", then the 16-digit animal number and the ear number of every present animal),
// the setting that lets a fetch read a prepared wmout.txt without the indicator, and the
// reading of wmout.txt into live weights of the occasion "0" with their "V" queue rows,
// all in one transaction.
#include "DeviceLink.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace Flinta {

// The bytes of wmin.txt: "[ID1]" and one line per animal present or temporarily out, of
// the sex (1 male, 2 female; 0 both), in identity order; every line ended by CR LF.
QByteArray IndicatorInFileBytes(const QSqlDatabase &herd, int sex);

// [Debug] ReadFromIndicator of the program's ini file, default true.
bool ReadFromIndicatorEnabled();

// The state of the animal of that identity with the highest birth year: KDAKTIV, KDKOEN
// and IDFAAR; without a row KDAKTIV is empty and the other two keep their values.
void LookupAnimalState(const QSqlDatabase &herd, const QString &association, qlonglong herdNo, int earNo,
                       QString &kdaktiv, int &kdkoen, int &idfaar);

// The weighing of a wmout.txt line held to what the weighing window takes by hand: the
// date eight digits yyyymmdd of a real day in 1950-2049, not after today and not before
// the animal's birth or entry (either may be null); the weight a whole number of kg from
// 1 to 9999. The reason in Swedish when the line must be left out, else empty with the
// date and the weight.
QString IndicatorValueFault(const QString &dateField, const QString &weightField, const QDate &today,
                            const QDate &birth, const QDate &entry, QDate &date, int &weight);

// What a fetch of wmout.txt stored and what it left out.
struct TIndicatorFetch {
    int Stored = 0;
    QList<TSkippedLine> Skipped;
};

// Reads wmout.txt (fields 1, 3 and 5 of each line: animal number, yyyymmdd, kg) into
// yr_vagning as KDHAND 15 with KDTILLF "0", one unsent "V" queue row per animal and day.
// A line is left out, with its reason, when its number is no Swedish animal number with
// the right check digit, its animal is not in the herd register or not present, or its
// date or weight fails IndicatorValueFault; blank lines are passed over. A file that
// cannot be read, or any write that fails, throws, and nothing of the file stays.
TIndicatorFetch ReadIndicatorWeighings(const QSqlDatabase &herd, const QString &fileName, const QDate &today);

} // namespace Flinta
