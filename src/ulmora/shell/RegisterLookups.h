#pragma once
// The register look-ups behind the sire and dam fields of Ulmora's windows: a bull of the
// bull register yr_tjur, an animal of the herd's own register yr_harst under a filter
// (active males, active females), the lists the look-up boxes offer, the row read back
// as the texts the fields show, and the few steps that put texts and lists into those
// boxes. The data module's tables are moved; a filter set on the herd register is taken
// off again on every way out.
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QWidget;
class TableDataSet;
class TDbGlobals;

namespace Ulmora {

class TCodeBox;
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

// The fields a parent is shown in; a field left nullptr is not filled.
struct TParentFields {
    QWidget *country = nullptr, *herd = nullptr, *earNumber = nullptr, *birthYear = nullptr;
    QWidget *herdbook = nullptr, *stationCode = nullptr, *runningNumber = nullptr, *name = nullptr;
    TCodeBox *breed1 = nullptr, *breed2 = nullptr;
};
// Shows the parent in the fields, without the fields reporting a change.
void ShowParentRow(const TParentRow &row, const TParentFields &fields);

// Shows a birth identity split into country, herd and ear number; a herd or ear number of
// 0 shows nothing.
void ShowParentIdentity(const QString &identity, QWidget *country, QWidget *herd, QWidget *earNumber);

// Moves the bull register to the first bull whose column holds the value. "ID" is the
// bull's key, a number: a text that is none finds no bull.
bool LocateBull(TDMU &dmu, const QString &field, const QString &value);
// The current bull of the register.
TParentRow BullRow(TDMU &dmu);
// Puts the filter on the herd register and takes it off when the block is left, however
// it is left.
class TRegisterFilter {
public:
    TRegisterFilter(TableDataSet &harst, const QString &filter);
    ~TRegisterFilter();
    TRegisterFilter(const TRegisterFilter &) = delete;
    TRegisterFilter &operator=(const TRegisterFilter &) = delete;

private:
    TableDataSet &m_harst;
};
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

// ---- The look-up boxes ----------------------------------------------------------------------

// Shows the text in a box or edit field without the field reporting a change; a box
// chooses no entry of its list.
void ShowLookupText(QWidget *field, const QString &text);
// Gives an editable box its list (each entry with its ID when given) and keeps the text
// it shows.
void FillLookupList(QComboBox *box, const QStringList &texts, const QVariantList &ids = {});
// The ID beside the chosen entry; 0 when none is chosen or the entry has none.
QVariant ChosenLookupId(const QComboBox *box);

} // namespace Ulmora
