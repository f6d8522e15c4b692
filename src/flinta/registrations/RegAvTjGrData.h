#pragma once
// The herd's register of breeding bulls and semen stock (yr_tjur) without its window:
// the checks of an entered bull, the duplicate search by identity, the write of a new or
// changed bull with its breed rule, and the removal. Every write goes through the data
// module's bull table, in one transaction on the herd connection.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;
class TableDataSet;
class TDbGlobals;

namespace Flinta {

class TDataModule1;

// The texts of the bull window's fields, as typed (breeds as the combo shows them,
// "code short-text"); Colour is the chosen straw colour's code, -1 for none.
struct TBullEntry {
    QString Id; // the fetched bull's ID; empty for a new bull
    QString For, Bes, Onr;
    QString Ras1, Ras2;
    QString Stam, Tjc, KodNr;
    bool KonsSort = false;
    QString Namn, Doser, Kanister, Ovrigt;
    int Colour = -1;
};

// The field a failed check or write points at.
enum class TBullField { None, For, Bes, Onr, Ras1, Ras2, Tjc, KodNr };

struct TBullResult {
    bool Ok = true;
    QString Message;
    TBullField Focus = TBullField::None;
    static TBullResult Fail(const QString &message, TBullField focus) { return {false, message, focus}; }
};

// The associations a bull's identity may have.
QStringList BullAssociationItems();
// Whether the association text may stay in the field on leaving it (empty, or an item).
bool BullAssociationAccepted(const QString &text);

// A breed combo's text on leaving it: upper case; when its first two characters (padded
// with "0" in front) lie above "00" and not above "99", the breed text with code of that
// number, or "?" for an unknown number.
QString NormalizeBullBreedText(const QString &text);

// The breed columns of a bull from the codes of the two combos (0 or less: not given):
// KDRASD2 holds the only or second breed, KDRASD1 the first of two different ones.
struct TBullBreeds {
    QVariant KdRasD1, KdRasD2;
};
TBullBreeds StoredBullBreeds(int ras1, int ras2);

// The identity checks in order; the first failing one, or Ok. A breed text that is no
// breed of the list (an unknown code shows as "?") counts as no breed given and is
// refused with "Ras måste anges", so that no bull is stored with a breed it lacks.
TBullResult CheckBullEntry(const TBullEntry &entry);

// The calculated sort fields of a yr_tjur list, which put empty values last.
void AddBullSortFields(DataSet &list);
void CalcBullSortFields(DataSet &list);

// The eight orders of the list, by the sort choice's position (0 "Reg. (omvänt)").
QStringList BullSortCaptions();
void ApplyBullSort(TDbGlobals &db, TableDataSet &list, int choice);

class TBullRegister {
public:
    TBullRegister(TDataModule1 &data, TDbGlobals &db) : m_data(data), m_db(db) {}

    // Checks and writes the bull (new without an ID, else the fetched one). A failure
    // says what to show; nothing is written then.
    TBullResult Register(const TBullEntry &entry, const QDate &today = QDate::currentDate());
    // The write alone (the checks passed).
    TBullResult UppdatTjur(const TBullEntry &entry, const QDate &today);
    // True when no other bull has the entry's identity: ear-number identity, stud-book
    // number with breed, or station with code number, each with the same sex-sorting.
    bool SokId(const TBullEntry &entry);
    // Deletes the current row of the list in a transaction; false when it failed (rolled
    // back, nothing shown).
    bool Delete(TableDataSet &list);

private:
    TDataModule1 &m_data;
    TDbGlobals &m_db;
};

} // namespace Flinta
