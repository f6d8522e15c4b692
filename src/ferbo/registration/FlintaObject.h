#pragma once
// The animal that the barn journal's registration window fills in and checks: its key,
// breed, parents and departure causes as typed, with a cursor of its own on the herd's
// animal register yr_harst.
#include "DataSetTable.h"

#include <QString>

class TDbGlobals;

namespace Ferbo {

class TFlintaObject {
public:
    // The table is made on the herd connection when it is opened, not before.
    explicit TFlintaObject(TDbGlobals &db);

    TableDataSet Table; // yr_harst

    int Sex = -1;       // KDKOEN; -1 not given
    int AnimalType = 0; // KDDJURTYP written with the animal
    QString IdFor, IdBes, IdOnr;
    QString CheckDigitText;
    QString Breed1, Breed2;
    QString IdFaar;
    QString IdBonr;
    QString Calvings;
    QString BirthDate;
    QString FatherBreed1, FatherBreed2;
    QString FatherIdFaar;
    QString MotherIdFor, MotherIdBes, MotherIdOnr;
    QString MotherBreed1, MotherBreed2;
    QString MotherIdFaar;
    QString BioMotherIdFaar;
    QString BioMotherBreed1, BioMotherBreed2;
    QString DepartureCause, DepartureCause1, DepartureCause2;
    bool EmbryoTransfer = false;

    // Points the table at the herd connection and opens it; closes it.
    void Open();
    void Close();
    // Re-reads an open table, keeping its row.
    void Refresh();
    // No filter text, filtering on.
    void ClearFilter();
    // The animal of IdFor, IdBes, IdOnr, Sex and IdFaar, whatever its state.
    bool LocateIdentity();
    // An active (not departed) animal of Sex with the barn number IdBonr.
    bool LocateActiveBarnNo();
    // An active animal with IdFor, IdBes and IdOnr exists.
    bool ActiveIdentityExists();

    // Empties every text, Sex := -1, EmbryoTransfer := false; AnimalType stays.
    void Clear();

    // Tidies the four breed pairs (a breed given once ends up in part 2) and tells what is
    // missing: 1 no breed at all, 2 only the mothers' breeds, 3 only the father's, 0 enough.
    int CheckRas();

    // A typed date as yyyy-mm-dd: a year yy or yyyy (the first of January), yymmdd,
    // yyyymmdd or yy-mm-dd (two-digit years 50-99 are 19yy, 0-49 20yy); "Fel" for a text
    // that gives no date.
    static QString NormalizeDateText(const QString &text);

private:
    TDbGlobals &m_db;
};

} // namespace Ferbo
