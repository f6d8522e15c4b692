#pragma once
// The herd's lactation curves from the breed's standard curves ("Beräknar från
// standardlaktationskurvor..."): the expected yield per cow and year with its fat and
// protein per cent (dv_mjkprvar) turned into ECM, the breed's coefficients (dv_rasins of
// the common database) giving ECM kg per day in the middle of lactation months 1..10, and
// that ECM turned back into milk kg at the standard fat and protein. Months 11..15 stay 0.
//
// The six curve rows of the first, second and third calvers (KDBER 0 and 1) are written;
// the all-cows row (KDDJUR 0) keeps what a calculation from test milkings stored there.
// Every plan animal's milk index (dv_indprog.PRINDEX) is cleared, as it no longer fits.
// Run does it all in one transaction.
#include <QSqlDatabase>

#include <array>

class TGaugeProgressDlg;

namespace Dravell {

class TGlobals;

// What the standard curves are built from; each value keeps its default when it cannot
// be read.
struct TStandardCurveBasis {
    int Breed = 1;
    int Yield = 10000;     // kg milk per cow and year
    double Fat = 4.0;      // %
    double Protein = 3.4;  // %
};
TStandardCurveBasis ReadStandardCurveBasis(const QSqlDatabase &herd);

class TBlkFskCalc {
public:
    static constexpr int Months = 15;
    static constexpr int CurveMonths = 10;  // months with a standard-curve value

    // The coefficients a, b, c, d of the first calvers (set 0) and later calvers (set 1).
    struct TCoefficients {
        std::array<double, 2> a{}, b{}, c{}, d{};
    };

    TBlkFskCalc(TGlobals &globals, TGaugeProgressDlg *progress = nullptr);

    // Calculate, Writetabs and ClearPrX in one transaction.
    void Run();

    // The breed's coefficients; a breed without a row leaves them all 0.
    void LoadStandardCurve(int breed);
    void Calculate();
    void Writetabs();
    void ClearPrX();

    TStandardCurveBasis Basis;
    TCoefficients Coefficients;
    // Milk kg per day of calving group 1..3 and lactation month 1..15.
    double Value(int group, int month) const { return m_values[group - 1][month - 1]; }

private:
    TGlobals &m_globals;
    TGaugeProgressDlg *m_progress;
    std::array<std::array<double, Months>, 3> m_values{};
};

} // namespace Dravell
