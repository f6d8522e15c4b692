#pragma once
// Flinta's one data module: the shared tables on the common and the herd database that
// the main window and the dialogs use, the code lists (departure reasons, breeds), the
// herd-register queries of the main window, the searches that put the herd table on an
// animal or a bull, the display texts of services and bulls, and UppdatSand, which keeps
// the send-queue row of a mating or a farmer's own insemination in step with the service.
//
// Tables are closed until a herd is chosen; OpenTables points them at the connections of
// the database object and opens them. Every user of uteHarst sets the index and filter
// it needs before it searches, since all windows share it.
#include "CodeLists.h"
#include "DataSetQuery.h"
#include "DataSetTable.h"
#include "Globals.h"

#include <QStringList>

#include <functional>
#include <memory>

class DataSetModel;
class TDbGlobals;

namespace Flinta {

// Straw colours by KDFARG 0-13; empty for any other value.
QString StrawColourText(int code);

// The column captions the data module's tables show in a grid (yr_sandcdb, yr_betinsdr,
// yr_tjur, yr_sin, yr_sjuk); the other fields keep their names.
void ApplyDisplayLabels(DataSetModel &model, const QString &tableName);

class TDataModule1 {
public:
    // The common database must be open: the code lists are read here.
    TDataModule1(TDbGlobals &db, TGlobals &globals);
    ~TDataModule1();
    TDataModule1(const TDataModule1 &) = delete;
    TDataModule1 &operator=(const TDataModule1 &) = delete;

    TableDataSet uteHarst, uteJournal, uteBesJourn, uteMedReg, uteKalvning, uteSandCdb, uteBetInsDr, uteTjur,
        uteDjE, uteRas, uteSin, uteSjuk, uteGrupp, uteGrpDjur, uteVagning;
    // The group numbers of one animal (parameters idfor, idbes, idonr, kdkoen, idfaar).
    QueryDataSet uqyGetGrpNr;

    TFlintaObject &HerdObject1() { return *m_object1; }
    TFlintaObject &HerdObject2() { return *m_object2; }
    TUtgOrsak &UtgOrsak() { return *m_utgOrsak; }
    TRas &Ras() { return *m_ras; }

    // Runs when opening finds the herd in a recording scheme (the main window then always
    // generates barn numbers).
    std::function<void()> OnRecordingScheme;

    // Mode 0 and 3 reopen every table; mode 1 also checks the herd in the member register
    // and sets the recording flag; mode 2 only refreshes the member and journal-header
    // rows and checks. Failures are shown; tables opened before a failure stay open.
    void OpenTables(int mode);
    void CloseTables();
    // Re-reads every open table keeping its row.
    void RefreshTables();

    // Herds of the herd register and the barn journal (KDAPPL4). Errors go on.
    int HerdCount();
    // The herd is registered for the herd register; false for an empty text or an error.
    bool HerdRegistered(const QString &herd);

    // uteHarst on the animal of that barn number and sex among those not departed (the
    // filter stays on). A number text that does not convert raises ConvertError.
    bool LocateBarnNo(const QString &barnNo, const QString &sex);
    // The n-th row of that barn number (ear number) in uteHarst's barn-number (identity)
    // order; true when it has the number and the number is above 0.
    bool SeekBarnNo(const QString &barnNo, const QString &sex, int occurrence);
    bool SeekEarNo(const QString &sex, const QString &earNo, int occurrence);
    // uteHarst on the animal by its identity, without a filter.
    bool LocateAnimal(const QString &idfor, const QString &idbes, const QString &kdkoen, const QString &idonr,
                      const QString &idfaar);
    // The n-th bull of uteTjur in its current order by kind: 1 "station-code", 2 ear
    // number, 3 "stud-book-breed", 4 name.
    bool SeekBull(int kind, const QString &text, int occurrence);

    // Keeps the send-queue row of the current uteBetInsDr row: an unsent row of the same
    // animal, day and kind stays as it is (mode "B" withdraws it); without one a row is
    // queued with the next running number of yr_besjourn. Each step is traced into the
    // list. Runs inside the caller's transaction; failures go on to the caller.
    void UppdatSand(const QString &mode, QStringList &trace);

    // The three calculated fields of uteBetInsDr (kdtinsbet, bettjurid, kdkod).
    void uteBetInsDrCalcFields(DataSet &dataSet);
    static QString uteTjurKDFARGGetText(int code) { return StrawColourText(code); }

private:
    bool seekNumber(const QString &index, const QString &field, const QString &number, int occurrence);
    void checkMember();

    TDbGlobals &m_db;
    TGlobals &m_globals;
    std::unique_ptr<TFlintaObject> m_object1, m_object2;
    std::unique_ptr<TUtgOrsak> m_utgOrsak;
    std::unique_ptr<TRas> m_ras;
};

// The program's data module while it lives (set by the start-up).
inline TDataModule1 *DataModule1 = nullptr;

} // namespace Flinta
