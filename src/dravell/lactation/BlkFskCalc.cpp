/*
 * Turns the herd's stored yield, fat and protein into a monthly milk curve per calving group and
 * stores the curves as rows. The constructor reads the basis, before Run opens its transaction;
 * Calculate then fills m_values from it, and Writetabs takes both to build the rows. Writetabs
 * without a preceding Calculate would write curves of zeros.
 */
#include "BlkFskCalc.h"

#include "BlkFpmCalc.h"

#include "DataSetRoutines.h"
#include "DataSetSql.h"
#include "GaugeDlg.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "YnkBer.h"

#include <QStringList>

#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

TStandardCurveBasis ReadStandardCurveBasis(const QSqlDatabase &herd)
{
    TStandardCurveBasis basis;
    // Each value on its own: one that cannot be read keeps its default.
    auto read = [&](const char *column, auto &&store) {
        try {
            // A column name cannot be a bound parameter, so it goes into the SQL text; the row
            // with the lowest rowid counts.
            auto row = Select(herd, QStringLiteral("SELECT %1 FROM dv_mjkprvar ORDER BY rowid LIMIT 1")
                                        .arg(QString::fromLatin1(column)));
            if (!row.next() || row.value(0).isNull())
                return;
            bool ok = false;
            const double value = row.value(0).toDouble(&ok);
            // std::lround has no meaningful result for NaN or infinity, so such values stop here
            // and the default stays.
            if (ok && std::isfinite(value))
                store(value);
        } catch (const std::exception &) {
        }
    };
    read("KDRAS", [&](double v) { basis.Breed = int(std::lround(v)); });
    read("VISTDAVK", [&](double v) { basis.Yield = int(std::lround(v)); });
    read("PCSTDFETT", [&](double v) { basis.Fat = v; });
    read("PCSTDPROT", [&](double v) { basis.Protein = v; });
    return basis;
}

TBlkFskCalc::TBlkFskCalc(TGlobals &globals, TGaugeProgressDlg *progress) : m_globals(globals), m_progress(progress)
{
    Basis = ReadStandardCurveBasis(globals.Db().HerdConnection());
}

void TBlkFskCalc::Run()
{
    RunInSqlTransaction(m_globals.Db().HerdConnection(), [this] {
        Calculate();
        Writetabs();
        ClearPrX();
    });
}

void TBlkFskCalc::LoadStandardCurve(int breed)
{
    // Cleared first, so a breed without a row cannot keep the coefficients of one loaded earlier.
    Coefficients = {};
    SqliteStatement row(m_globals.Db().CommonConnection(),
                        QStringLiteral("SELECT a1, b1, c1, d1, a2, b2, c2, d2 FROM dv_rasins WHERE kdras = ?"));
    row.bind(1, breed);
    if (!row.step())
        return;
    for (int set = 0; set < 2; ++set) {
        // Result columns count from 0: set 0 reads 0..3 (a1..d1), set 1 reads 4..7 (a2..d2). A
        // NULL coefficient counts as 0.
        Coefficients.a[set] = row.optionalReal(set * 4 + 0).value_or(0.0);
        Coefficients.b[set] = row.optionalReal(set * 4 + 1).value_or(0.0);
        Coefficients.c[set] = row.optionalReal(set * 4 + 2).value_or(0.0);
        Coefficients.d[set] = row.optionalReal(set * 4 + 3).value_or(0.0);
    }
}

void TBlkFskCalc::Calculate()
{
    TGaugeSteps steps(m_progress);
    // 45 month steps and the 6 row steps of Writetabs.
    steps.Begin(QString(), QStringLiteral("Beräknar från standardlaktationskurvor..."), QString(), 51);
    LoadStandardCurve(Basis.Breed);
    m_values = {};
    const double ecm = EcmKgDecimals(0, Basis.Yield, Basis.Fat, Basis.Protein);
    for (int group = 1; group <= 3; ++group) {
        // Group 1 takes set 0; groups 2 and 3 both take set 1, so their curves come out equal.
        const int set = std::min(group, 2) - 1;
        for (int month = 1; month <= Months; ++month) {
            steps.Step();
            // The step is counted before this skip, so the loops still make 3 * 15 = 45 steps.
            if (month > CurveMonths)
                continue;
            // Month 1 gives day 15.22 and month 10 day 289.18; the day is above 0 throughout, as
            // the logarithm below needs.
            const double day = 30.44 * month - 15.22;  // the middle of the month
            const double ecmPerDay = Coefficients.d[set] * std::log(day) + Coefficients.a[set]
                                     + Coefficients.b[set] * ecm - Coefficients.c[set] * day;
            m_values[group - 1][month - 1] = MilkKgFromEcm(1, ecmPerDay, Basis.Fat, Basis.Protein);
        }
    }
}

void TBlkFskCalc::Writetabs()
{
    // There is no Begin here, as these six steps belong to the 51 that Calculate announced.
    TGaugeSteps steps(m_progress);
    // ANTSIN, UREA, PCNEFF and the edited mark stay as they are on an existing row.
    SqliteStatement write(m_globals.Db().HerdConnection(),
                          CurveRowUpsertSql({QStringLiteral("DAPRSENBER"), QStringLiteral("PCSANKHEL"),
                                             QStringLiteral("PCSANK150"), QStringLiteral("PCSANKFETT")},
                                            {"KGMLKMAN", "PCFETT", "PCPROT", "ANTDJUR", "PRVIMAN"}));
    for (int kind = 0; kind <= 1; ++kind) {
        for (int group = 1; group <= 3; ++group) {
            steps.Step();
            // The order must follow the statement's columns: 2 key values, 4 fixed ones, then 15
            // for each of the 5 prefixes, 81 in all. DAPRSENBER becomes NULL.
            QVariantList values{kind, group, QVariant(), 100, 100.0, 100.0};
            const auto &curve = m_values[group - 1];
            QVariantList fat, protein;
            // A month whose milk is not above 0 gets 0 for milk, fat and protein alike, which
            // covers months 11..15.
            for (double v : curve)
                values << (v > 0 ? v : 0.0);
            for (double v : curve)
                fat << (v > 0 ? Basis.Fat : 0.0);
            for (double v : curve)
                protein << (v > 0 ? Basis.Protein : 0.0);
            values << fat << protein;
            // ANTDJUR becomes 0, as no tests lie behind these curves, and PRVIMAN below becomes
            // NULL.
            for (int n = 0; n < Months; ++n)
                values << 0;
            for (int n = 0; n < Months; ++n)
                values << QVariant();
            write.reset();
            write.bindAll(values);
            write.execute();
        }
    }
}

void TBlkFskCalc::ClearPrX()
{
    Exec(m_globals.Db().HerdConnection(), QStringLiteral("UPDATE dv_indprog SET PRINDEX = NULL"));
}

} // namespace Dravell
