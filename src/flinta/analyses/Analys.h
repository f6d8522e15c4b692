#pragma once
// The animal snapshot behind the analyses "Djurkategorier" and "Antalsdeklaration": which
// animals of the herd belonged to a category on a day, or during a range of days. Every
// selected animal's stays in the herd are rebuilt from the barn journal, its calving
// number on each evaluated day from yr_kalvning, and one row per animal, stay and day is
// appended to the caller's in-memory data set.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <vector>

class MemDataSet;
class TGaugeProgressDlg;

namespace Flinta {

// One age bound: Unit 'd', 'm' or 'y' (blank: no bound), the amount, and Offset 0 for
// "Fr o m" and "T o m", 1 for "Äldre än", -1 for "Yngre än".
struct TAgeBound {
    QChar Unit = QLatin1Char(' ');
    int Amount = 0;
    int Offset = 0;
    bool IsBlank() const { return Unit.isNull() || Unit.isSpace(); }
};

// The question of an analysis.
struct TAnimalSelection {
    bool SucklerFilter = false;
    int SucklerMode = 0;  // 0: not female, or animal type 8; 1: animal type not 8
    int SexMode = 0;      // 0: sex known; 1: not female; 2: not male
    int CalvingMode = 0;  // 0: none; 1: females not yet calved; 2: females that had calved
    bool Departed = false;
    TAgeBound LowerAge;
    TAgeBound UpperAge;
    int HoldingMonths = 0;
};

// The first (or last) day of life an age bound allows: the birth date moved by the
// amount and then by Offset - 1 days; the birth date itself for a blank bound.
QDate AgeBoundDate(const TAgeBound &bound, const QDate &birth);

// The calving number of a cow on a day from her distinct calving dates (ascending) and
// her register calving number: the latest calving strictly before the day, and the
// register number less the calvings on or after the day. False, with a null date and 0,
// when she has no calving before the day; false with the date but 0 when the register
// number is unknown.
bool GetKalvn(const std::vector<QDate> &calvings, const QVariant &registerNumber, const QDate &day,
              QDate &lastCalving, int &calvingNumber);

// The same for an animal of the herd database (twins counted once). Any failure gives
// false and leaves the outputs as far as they were found.
bool CallGetKalvn(const QSqlDatabase &herd, const QString &idFor, int idBes, int idOnr, int idFaar,
                  const QDate &day, QDate &lastCalving, int &calvingNumber);

// "Am-/diko", "Kviga", "Ko", "Tjur", "Stut", "Avelstjur" or empty, from the animal's type,
// sex and latest calving in the register and its calving number on the day.
QString AnimalTypeText(int animalType, int sex, const QDate &registerLastCalving, int calvingNumber,
                       const QDate &day);
// The breed text: father's side "x" mother's side, or the mother's side alone.
QString SnapshotBreedText(const QVariant &fatherBreed, const QVariant &motherBreed);

// Defines the 21 fields of a snapshot row on a closed data set.
void DefineSnapshotFields(MemDataSet &dataSet);

// Builds the snapshot. Periods < 1 is a range run from StartDate to EndDate; otherwise
// the days are EndDate moved back Periods - 1, ..., 1, 0 months. The data set is
// recreated empty; the progress window (may be null) is shown and stepped per animal.
// False when the run failed; the rows written by then stay.
bool BuildAnimalSnapshot(const QSqlDatabase &herd, int periods, const TAnimalSelection &selection,
                         MemDataSet &snapshot, QDate startDate, const QDate &endDate,
                         TGaugeProgressDlg *progress);

} // namespace Flinta
