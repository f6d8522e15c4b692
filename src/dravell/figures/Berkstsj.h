#pragma once
// The herd's monthly figures of miscellaneous costs (dv_besdiv) and of diseases
// (dv_bessjukd), rebuilt from the per-animal cost and disease records, and on the way the
// cost total of every disease record (dv_indsjukd.PRSJUKDTOT).
//
// A month takes part only when it is not later than the month of the herd's latest test
// and its test period covers the whole calendar month. What the user enters by hand
// survives every run: corrected dv_besdiv values, the 999 rows of dv_bessjukd and the
// hourly work prices of dv_besman.
//
// The tables are read once into memory, the figures are computed there and the changes
// written back, all on the herd connection. Execute raises whatever database error occurs
// and leaves the transaction to its caller, so a failure rolls back with the caller's work.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class QWidget;
class TGaugeProgressDlg;

namespace Dravell {

class TGlobals;

class TBerKstSjukdDlg {
public:
    // owner: the window the progress window stands over (may be null).
    TBerKstSjukdDlg(TGlobals &globals, QSqlDatabase herd, QWidget *owner = nullptr);
    ~TBerKstSjukdDlg();
    TBerKstSjukdDlg(const TBerKstSjukdDlg &) = delete;
    TBerKstSjukdDlg &operator=(const TBerKstSjukdDlg &) = delete;

    static QString Caption();
    // How a month (yyyymm) is shown: "#0-00", so 202509 reads 2025-09.
    static inline const QString MonthDisplayFormat = QStringLiteral("#0-00");
    static QString MonthText(int yearMonth);
    // The grid titles of the columns of dv_besdiv or dv_bessjukd ("~" breaks the line),
    // for the windows that show the figures; empty for another table.
    static std::vector<std::pair<QString, QString>> FigureLabels(const QString &table);

    // The whole recomputation.
    void Execute();

    // ---- Steps (public so that tests can follow them) ------------------------------
    // A dv_besman row for every test month whose period covers the calendar month;
    // true when a row was added.
    bool AddTestMonths();
    void ResetHerdCosts();
    void SumAnimalCosts();
    void SumMonthCosts();
    void ClearDiseaseRows();
    bool DefineWorkTable();
    void SumAnimalDiseases();
    void CountDiseasedAnimals();
    void AverageMilkPrices();
    void SumMonthDiseases();

    // Rounding to the nearest whole number, an exact half going to the even neighbour.
    static double RoundHalfEven(double value);
    // Animal kind of an active animal: 1 without lactation, 3 a suckler cow, 2 a cow.
    static int AnimalKind(const QVariant &lactations, const QVariant &sucklerCow);

    using Value = std::optional<double>;

private:
    struct MonthPrices {
        qint64 rowId = 0;
        Value hourly[3];
    };
    struct CostRow {
        qint64 rowId = 0; // 0: appended by this run
        bool deleted = false;
        int month = 0, kind = 0, code = 0;
        Value units, total, unitsK, priceK, totalK;
    };
    struct DiseaseRow {
        qint64 rowId = 0;
        int month = 0, kind = 0, diagnosis = 0;
        Value animals, cases, vetMed, hours, milk, milkPrice, other, total;
    };
    struct WorkRow {
        int price = 0;
        qint64 milk = 0;
    };
    struct MonthResult {
        int kind = 0;
        Value feedDays, milkDays, kgMilk, income;
    };
    using FigureKey = std::tuple<int, int, int>;

    bool eligible(int month);
    int latestKind(const QString &animalId);
    const MonthResult *animalMonth(const QString &animalId, int month);
    MonthPrices &monthPrices(int month);
    CostRow &costRow(int month, int kind, int code);
    DiseaseRow &diseaseRow(int month, int kind, int diagnosis);
    void loadMonths();
    void loadAnimals();
    void loadHerdMonths();
    void writeMonths();
    void writeCosts();
    void writeDiseases();
    void step();
    void showSteps();

    TGlobals &m_globals;
    QSqlDatabase m_herd;
    QWidget *m_owner = nullptr;
    TGaugeProgressDlg *m_progress = nullptr;
    // The steps taken, as the bar would count them; the bar itself is painted from this
    // now and then (see step()).
    int m_position = 0;
    int m_latestMonth = 0;
    std::map<int, bool> m_eligible;
    // The animals' kinds and months are read when a record first asks for them: most
    // records lie in months that take no part, and then the herd's animals are not read.
    bool m_animalsLoaded = false;
    bool m_herdMonthsLoaded = false;
    std::map<QString, int> m_activeKinds;                       // dv_indakt
    std::map<std::pair<QString, int>, MonthResult> m_animalMonths; // dv_indresm
    std::map<std::pair<int, int>, MonthResult> m_herdMonths;     // dv_besresm
    std::map<int, MonthPrices> m_months;                        // dv_besman
    std::vector<CostRow> m_costs;
    std::map<FigureKey, size_t> m_costIndex;
    std::vector<DiseaseRow> m_diseases;
    std::map<FigureKey, size_t> m_diseaseIndex;
    // vteTemp: one row per month, kind, diagnosis and animal.
    std::map<std::tuple<int, int, int, QString>, WorkRow> m_work;
    bool m_workDefined = false;
};

} // namespace Dravell
