#pragma once
// Ferbo's data module: the tables that its windows share (the member and breed registers
// of the common database, the journal tables of the current herd's database), the two
// animal records and the code lists of the registration window, and the journal filter.
// It opens, closes and refreshes all tables together, derives whether the herd is in a
// recording scheme, and offers the locators, existence tests and number series that the
// registration and journal windows use.
#include "DataSetQuery.h"
#include "DataSetTable.h"
#include "FlintaObject.h"
#include "SqlRoutines.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TDbGlobals;
class TFloss;
class TKalvAnv;
class TRas;
class TUtgOrsak;

namespace Ferbo {

class TGlobals;

// Splits the 17-character animal key of the ear-number lists: association (2, 00 for
// SE), herd (6), ear number (4), birth year (4), sex (1). Every output starts as -1; false
// for a key of 16 characters or fewer, or when a part is no number.
bool ParseAnimalKey(const QString &key, int &idFor, int &idBes, int &idOnr, int &idFaar, int &kdKoen);

class TDataModule1 {
public:
    // The code lists are read from the common database, which must be open.
    TDataModule1(TDbGlobals &db, TGlobals &globals);
    ~TDataModule1();
    TDataModule1(const TDataModule1 &) = delete;
    TDataModule1 &operator=(const TDataModule1 &) = delete;

    // Common database.
    TableDataSet uteMedReg, uteRas;
    // Herd database.
    TableDataSet uteHarst, uteJournal, uteBesJourn, uteKalvning, uteFostMode, uteVagning, uteSandCdb, uteTjur,
        uteBetInsDr, uteDjE;
    QueryDataSet uqyVagning, uqyVagningExists;

    TFlintaObject Animal, Animal2;
    std::unique_ptr<TUtgOrsak> UtgOrsak;
    std::unique_ptr<TKalvAnv> KalvAnv;
    std::unique_ptr<TFloss> Floss;
    std::unique_ptr<TRas> Ras;
    QString JournalFilter;

    // Called when opening or refreshing finds the herd in a recording scheme (the main
    // window then sets its setting BnrGen).
    std::function<void()> OnRecording;

    // Herds of the herd register and the barn journal (KDAPPL4).
    int HerdCount() const;
    // The herd number (text) is listed exactly once among them; false for an empty text.
    bool HerdRegistered(const QString &herd) const;

    // Mode 0 opens every table, mode 2 refreshes the member register and the journal
    // header and recomputes TGlobals::Recording, mode 1 does both (a herd is opened).
    void OpenTables(int mode);
    void CloseTables();
    // Re-reads the open tables, each keeping its row.
    void RefreshTables();

    // Locators on the animal register and the journal (exact key searches).
    bool LocateAnimalInView(const QString &idFor, const QString &idBes, const QString &idOnr, int idFaar, int kdKoen);
    bool LocateAnimalKey(const QString &key);
    bool LocateJournalOfAnimal();
    bool LocateBarnNo(const QString &barnNo, const QString &sex);
    bool LocateAnimal(const QString &idFor, const QString &idBes, const QString &kdKoen, const QString &idOnr,
                      const QString &idFaar);
    // The n-th of several animals with the ear number, in ear-number order.
    bool SeekEarNo(const QString &earNo, int n);
    // The n-th bull of a pick-list entry: kind 1 station-code, 2 ear number, 3 stud-book
    // number-breed, 4 name.
    bool SeekBull(int kind, const QString &text, int n);

    // A row of the herd table (a name of ours) meets the condition (field names of ours,
    // bound values). Failures go to the caller.
    bool FindInTable(const QString &table, const FieldCondition &condition);
    // The animal has a weighing of that date, kind and occasion; any failure gives false.
    bool VagningExists(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, const QVariant &kdKoen,
                       const QVariant &idFaar, const QVariant &daHand, const QVariant &kdHand,
                       const QVariant &kdTillf);

    // The next journal number and the next numbers of the plus and minus side (removed
    // entries, IDNRVISA 0, do not count for the sides). Read them inside the write
    // transaction that stores the entry (it starts with BEGIN IMMEDIATE), so that two
    // programs writing the journal never take the same number.
    int NextJournalNo() const;
    int NextPlusSideNo() const;
    int NextMinusSideNo() const;

private:
    void openHerdTables();
    void refreshHerdHeader();
    int nextSideNo(const QString &side) const;

    TDbGlobals &m_db;
    TGlobals &m_globals;
};

} // namespace Ferbo
