#pragma once
// The one test milking of a herd: its header (the single row of yr_prhuvud) and its cow
// rows (yr_mjolk), with everything the test-milking window does to them, written so that
// a test can call it without the window: a new test from the milking cows, the bottle
// numbering of the three methods, the rules of the diverse codes on a row, the counts,
// the header's save and show, the home consumption, the checks of a registration and
// the registration itself, which writes all it writes in one transaction.
#include "DataSetTable.h"
#include "PrmRules.h"

#include <QDate>
#include <QStringList>

class TDbGlobals;

namespace Flinta {

class TDataModule1;
class TGlobals;

// The header as the window's controls show it.
struct TPrmHeader {
    QString DateText;    // the test date to register
    QString Reporter;    // "Inrapporterad av"
    bool WithoutAnalyses = false; // KDSLAG 4, else 1 "Ordinarie provning"
    bool PrevMonthFree = false;   // KDBESUPP 7
    QString EveningTime, MorningTime; // TTMM
    bool EveningAnalysis = false, MorningAnalysis = false;
    int HfMonth1 = 0, HfMonth2 = 0; // list positions = months, 0 none
    QString HfKg1, HfKg2;
    int Tank1Kind = 0, Tank2Kind = 0; // list positions of TankKindItems()
    QString Tank1Bottle, Tank2Bottle;
    bool HandheldYields = false;
    bool ThreeMilkings = false;
    // Shown only.
    QString RegisteredText; // "Reg. provmjölkningsdatum"
    QDate Created;          // "Underlag skapat"
    bool Ordinary() const { return !WithoutAnalyses; }
};

// One animal of yr_harst as a new cow row needs it.
struct TPrmAnimal {
    QVariant Idfor, Idbes, Idonr, Kdkoen, Idfaar, Idbonr;
    QDate LastCalving;
    int AnimalType = 0; // KDDJURTYP
};

// The outcome of a registration check.
struct TPrmCheck {
    bool Ok = true;
    QString Message;
    QString Focus;     // the control: "Reporter", "Date", "EveningTime", ... or "Grid"
    QVariant IdBonr;   // the cow of a failing row check
    bool IsFailure() const { return !Ok; }
};

class TPrmData {
public:
    TPrmData(TDataModule1 &data, TDbGlobals &db, TGlobals &globals);
    ~TPrmData();
    TPrmData(const TPrmData &) = delete;
    TPrmData &operator=(const TPrmData &) = delete;

    // Opens the header (a new row when there is none) and the cow rows in barn-number
    // order, and takes method, status and the handheld flag from the header.
    void Open();
    void Close();
    TableDataSet uteMjolk, uteprhuvud;

    int Method = pmCreate;
    int Status = psPrepare;
    bool HandheldYields = false;
    int BottleCounter = 0;
    bool Prepare0() const { return Method == pmCreate && Status == psPrepare; }

    // ---- A new test ------------------------------------------------------------------
    // Empties and rebuilds the cow rows, the header and yr_mjbarhet in one transaction;
    // a failure leaves the previous test as it was and rises to the caller.
    void NewTest(int method, const QDate &today = QDate::currentDate());
    // One cow row for the animal; the warning text when the animal is already listed.
    QString InsertMjolk(const TPrmAnimal &animal, const QDate &today = QDate::currentDate());
    // The items of the add panel's animal list: sex, '-', barn number, '*', birth year.
    QStringList AddableAnimals(bool departed);
    // Adds the animal of such an item; the warning text, or empty.
    QString AddAnimal(const QString &item, const QDate &today = QDate::currentDate());

    // ---- Bottle numbers ----------------------------------------------------------------
    void RecalcBottleNumbers();
    double SokMaxAnsist();
    double FindMaxBottleNo();
    // The tank bottles the numbering suggests for the chosen kinds.
    void SuggestTankBottles(TPrmHeader &header);
    // The current row to the end of the list ("Lägg s&ist").
    void MoveLast();

    // ---- Editing a row (the current one) -------------------------------------------------
    bool FieldEditable(const QString &field) const;
    // The same for a visible row (0-based), as the grid asks.
    bool FieldEditableAt(int row, const QString &field) const;
    void SetSampleFlag(bool on);
    void SetBottleNumber(const QVariant &number);
    // True when the three yields now sum above 99.9 kg (the value stays).
    bool SetYield(const QString &field, const QVariant &kg);
    void SetDivCode(int list, const QVariant &code);
    void SetDryOffDate(const QVariant &date);
    TPrmRowState RowState(const TPrmHeader &header) const;
    void DeleteCurrent();
    // Deletes the rows without any entry; the number deleted.
    int Cleanup();

    int RowCount() const;
    int BottleNoCount() const;
    int YieldCount() const;

    // ---- Header ------------------------------------------------------------------------
    TPrmHeader LoadHeader() const;
    // Writes the controls' values into the header row; the registering form also takes
    // the test date and the analysis ticks.
    void SaveHeader(const TPrmHeader &header, bool registering, const QDate &today = QDate::currentDate());
    void WriteStatus(int status);
    // The home consumption of the two latest months into the header; the figures.
    THomeConsumption BerHemfbr(const QDate &today = QDate::currentDate());

    // ---- Registration ------------------------------------------------------------------
    TPrmCheck CheckDivCodeConflicts();
    TPrmCheck CheckDryOffDates();
    // Checks 1 to 9 in their order; the first failure.
    TPrmCheck RegistrationChecks(const TPrmHeader &header, const QDate &today = QDate::currentDate());
    // Checks 10 and 11: cows with a bottle and no yield, cows with a yield and no bottle
    // (the count and the first of them).
    std::pair<int, QVariant> BottlesWithoutYield(const TPrmHeader &header);
    std::pair<int, QVariant> YieldsWithoutBottle(const TPrmHeader &header);
    // The writes of a registration in one transaction: header, start times, drying offs,
    // nurse cows, the running number and the "PR" row. A failure leaves everything as it
    // was and rises to the caller.
    void RegisterAll(const TPrmHeader &header, const QDate &today = QDate::currentDate());

private:
    void insertRow(const TPrmAnimal &animal, const QList<QDate> &dryOffs, const QDate &today);
    void sampleFlagCleared();
    void editCurrent();
    void postCurrent();
    bool isFemale() const;
    QSqlDatabase herd() const;

    TDataModule1 &m_data;
    TDbGlobals &m_db;
    TGlobals &m_globals;
};

} // namespace Flinta
