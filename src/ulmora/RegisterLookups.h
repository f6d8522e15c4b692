#pragma once
// The register look-ups behind the sire and dam fields of Ulmora's windows: a bull of the
// bull register yr_tjur, an animal of the herd's own register yr_harst under a filter
// (active males, active females), the lists the look-up boxes offer, and the row read
// back as the texts the fields show. The data module's tables are moved; a filter set on
// the herd register is taken off again on every way out.
#include <QString>
#include <QStringList>
#include <QVariant>

class TableDataSet;
class TDbGlobals;

namespace Ulmora {

class TDMU;

// The herd's own active males and females.
extern const QString OwnActiveMales;
extern const QString OwnActiveFemales;

// A number column as its digits ("123456", not "123456.0"); empty for null.
QString RegisterNumberText(const QVariant &value);

// A parent as the fields show it. Breeds are -1 when the register has none.
struct TParentRow {
    QString country;    // IDFOR
    QString herd;       // IDBES
    QString earNumber;  // IDONR
    QString birthYear;  // IDFAAR
    QString herdbook;   // KDRASD2 "-" IDSTAM (bulls)
    QString stationCode; // IDTJC "-" IDKODNR (bulls)
    QString runningNumber; // IDBONR (own animals)
    QString name;       // BEDJUR
    int breed1 = -1;    // KDRASD1
    int breed2 = -1;    // KDRASD2
};

// Moves the bull register to the first bull whose column holds the value. "ID" is the
// bull's key, a number: a text that is none finds no bull.
bool LocateBull(TDMU &dmu, const QString &field, const QString &value);
// The current bull of the register.
TParentRow BullRow(TDMU &dmu);
// Moves the herd register, filtered, to the first animal whose column holds the value.
// The filter stays on for the caller to read the row; ClearRegisterFilter takes it off.
bool LocateOwnAnimal(TableDataSet &harst, const QString &filter, const QString &field, const QString &value);
void ClearRegisterFilter(TableDataSet &harst);
// The current animal of the herd register.
TParentRow OwnAnimalRow(const TableDataSet &harst);
// Finds an own animal under the filter and reads it; the filter is off afterwards, also
// when reading fails.
bool FindOwnAnimal(TDMU &dmu, const QString &filter, const QString &field, const QString &value, TParentRow &row);

// What the sire boxes offer on "Avelstjurar": ear numbers in IDONR order, herdbook
// numbers (STBNR order), station codes (TJCKOD order) and names (NAMN order), the last
// three each with the bull's ID beside it. The register is left in TJCKOD order.
struct TBullLists {
    QStringList earNumbers;
    QStringList herdbooks, stationCodes, names;
    QVariantList herdbookIds, stationCodeIds, nameIds;
};
TBullLists BullLists(TDMU &dmu, const TDbGlobals &db);

// Ear numbers and running numbers of the own animals under the filter, in register order.
struct TOwnAnimalLists {
    QStringList earNumbers;
    QStringList runningNumbers;
};
TOwnAnimalLists OwnAnimalLists(TDMU &dmu, const QString &filter);

} // namespace Ulmora
