#pragma once
// The herd's average lactation curves from its own test milkings ("Beräknar
// laktationskurvor"): per calving group (0 all cows, 1, 2, 3 third and later) and
// lactation month 1..15 the average test-day milk, fat % and protein %, the milk-weighted
// urea, the average PCNEFF and the number of tests behind them, written to dv_beslaktk;
// then every plan animal's milk index (dv_indprog.PRINDEX, dv_indakt.MJKPRINDEX).
//
// Each cow contributes the tests of her current lactation (at most 12, months 1..15) and
// as many tests of her previous lactation as make 12 with them, none older than 12 months
// before her latest test. A test the herd skipped in July (period 11 without a date) is
// interpolated from the tests on either side of it.
//
// Run writes everything in one transaction: a failure leaves the curves, the milk indexes
// and the plan rows as they were, and goes on to the caller. Nothing here shows a window
// but the progress window the caller gives.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

class SqliteStatement;
class TGaugeProgressDlg;

namespace Dravell {

class TGlobals;

// The statement that writes a curve row of dv_beslaktk: the row's key (KDBER, KDDJUR),
// the fixed columns given, then the monthly columns 1..15 of each prefix given, in that
// order; an existing row keeps every column not named.
QString CurveRowUpsertSql(const QStringList &fixedColumns, std::initializer_list<const char *> monthPrefixes);

class TBlkFpmCalc {
public:
    static constexpr int Groups = 4;  // 0 all cows, 1, 2, 3 and later calvings
    static constexpr int Months = 15;

    // The sums of one calving group's lactation month.
    struct TMonthSums {
        double Milk = 0, Fat = 0, Protein = 0;
        int Count = 0;
        double MilkUrea = 0, UreaMilk = 0; // milk * urea and milk of the tests with urea
        double Pcneff = 0;
        int PcneffCount = 0;
    };

    // One test day of an animal (dv_indpmfod).
    struct TTestRow {
        int IDPNR = 0;
        int KDAVKAST = 0;
        std::optional<double> VIKGMJK;
        std::optional<double> PCFETT, PCPROT;
        std::optional<int> UREA;
        double PCNEFF = 0;
        bool KDAMKO = false;
    };

    // One dairy animal of dv_indakt.
    struct TAnimal {
        QString IDFODID;
        QVariant IDBONR;
        QDate DAKALV, DASIN, DAUTG;
        int ANLAKT = 0;
        bool KDAMKO = false;
    };

    explicit TBlkFpmCalc(TGlobals &globals, TGaugeProgressDlg *progress = nullptr);

    // Calculate, CleanUpIndProg, WriteTables and WritePrX in one transaction.
    void Run();

    // ---- The steps of a run ----------------------------------------------------------
    // Walks every dairy animal's test days, sums them per group and month, and writes
    // each walked animal's milk sum, test count and last month into its plan row.
    void Calculate();
    // Every sum and count to 0.
    void CleanAr();
    // Plan rows of animals no longer in the plan go (TGlobals::PurgeOccupancyPlan).
    void CleanUpIndProg();
    // The eight dv_beslaktk rows, the calculated (KDBER 0) and the working (1) curves.
    void WriteTables();
    // The milk index of every plan animal from its sums and the working curve.
    void WritePrX();

    // Finds, among the herd's 14 newest test days, a July test (period 11) without a date:
    // the herd skipped it. With dated tests on both sides its substitute date lies in the
    // middle between them.
    void FindSkippedTestGap();
    // The tests of one animal: the test at `position` of `rows` is a skipped one, whose
    // values come from the tests on either side; counted for `group` and `month`, and
    // into the animal's own sums when `current` (its current lactation).
    void InterpolateSkippedTest(const TAnimal &animal, const std::vector<TTestRow> &rows, int position, int group,
                                int month, bool current);
    void AddTestValues(int group, int month, bool skip, bool hasUrea, double milk, double fat, double protein,
                       double urea, double pcneff);

    // ---- What a run found -----------------------------------------------------------
    const TMonthSums &Sums(int group, int month) const { return m_sums[group][month - 1]; }
    int DryTests(int group) const { return m_dryTests[group]; }
    bool SkippedTestFound() const { return !m_noSkippedTest; }
    QDate SubstituteDate() const { return m_substituteDate; }
    QDate DateBeforeGap() const { return m_beforeGapDate; }

private:
    // The walked animal's own sums.
    struct TAnimalSums {
        double Milk = 0;
        int Count = 0;
        int EndMonth = 0;
        bool MonthFound = false;
    };

    QSqlDatabase herd() const;
    void readPlanStart();
    void walkAnimal(const TAnimal &animal, const std::vector<TTestRow> &rows, SqliteStatement &planRow);
    // Visits `count` tests going back from `last`, whose lactation month is `month`.
    void visitTests(const TAnimal &animal, const std::vector<TTestRow> &rows, int last, int count, int month,
                    int group, bool current, int latestTestNo);
    bool skippedTestCalving(const TAnimal &animal, const TTestRow &row) const;
    // A test of the current lactation into the animal's own sums.
    void countForAnimal(int month, double milk);

    TGlobals &m_globals;
    TGaugeProgressDlg *m_progress;
    std::array<std::array<TMonthSums, Months>, Groups> m_sums{};
    std::array<int, Groups> m_dryTests{};
    QDate m_planStart;
    bool m_noSkippedTest = true;
    QDate m_substituteDate;
    QDate m_beforeGapDate;
    TAnimalSums m_animal;
};

} // namespace Dravell
