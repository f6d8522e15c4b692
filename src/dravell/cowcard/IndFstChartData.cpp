/*
 * Bridges the herd database and the drawing functions: it reads rows into plain structures and
 * picks the drawing that a chart slot's settings ask for. Herd-wide averages and test dates are
 * cached at construction and on ReloadHerd, while SetCow replaces the cow and her rows. Draw hands
 * those rows over together with a Sources whose callbacks look into the caches and the globals. A
 * cow has to be set before Draw for test rows to be plotted.
 */
#include "IndFstChartData.h"

#include "Globals.h"
#include "GlobalsSql.h"

#include <QSqlQuery>

namespace Dravell {

using namespace IndFstChart;

namespace {

// A NULL becomes nullopt, so the charts show a gap instead of a zero. Whole numbers are read as
// double and rounded, so a stored 12.6 gives 13.
template <typename T>
std::optional<T> chartDataOptional(const QVariant &value)
{
    if (value.isNull()) return std::nullopt;
    if constexpr (std::is_same_v<T, int>) return qRound(value.toDouble());
    else return value.toDouble();
}

} // namespace

TIndFstChartData::TIndFstChartData(TGlobals &globals, const QSqlDatabase &herd) : m_globals(globals), m_herd(herd)
{
    ReloadHerd();
}

void TIndFstChartData::ReloadHerd()
{
    m_averages.clear();
    m_testDates.clear();
    QString columns;
    // The months of one name lie together, in the order of this list, after KDDJUR in column 0.
    // With 15 months UREA1 is therefore column 46, which the offsets below rely on.
    for (const char *name : {"KGMLKMAN", "PCFETT", "PCPROT", "UREA"})
        for (int m = 1; m <= PointCount; ++m) columns += QStringLiteral(", %1%2").arg(QLatin1String(name)).arg(m);
    QSqlQuery averages = GlobalsSql::Select(
        m_herd, QStringLiteral("SELECT KDDJUR%1 FROM dv_beslaktk WHERE KDBER = 0 ORDER BY KDDJUR").arg(columns));
    while (averages.next()) {
        AverageLactation curve;
        for (int m = 0; m < PointCount; ++m) {
            curve.MilkKg[m] = averages.value(1 + m).toDouble();
            curve.FatPercent[m] = averages.value(1 + PointCount + m).toDouble();
            curve.ProteinPercent[m] = averages.value(1 + 2 * PointCount + m).toDouble();
            curve.Urea[m] = averages.value(1 + 3 * PointCount + m).toDouble();
        }
        m_averages[averages.value(0).toInt()] = curve;
    }
    QSqlQuery tests = GlobalsSql::Select(m_herd, QStringLiteral("SELECT IDPNR, DAPROVMJK FROM dv_bespm ORDER BY IDPNR"));
    while (tests.next()) m_testDates[qRound(tests.value(0).toDouble())] = GlobalsSql::DateOf(tests.value(1));
}

void TIndFstChartData::SetCow(const CowRecord &cow)
{
    m_cow = cow;
    // Clearing comes before the empty check, so that no rows of the former cow remain when the new
    // id is empty.
    m_rows.clear();
    if (cow.AnimalId.isEmpty()) return;
    QSqlQuery rows = GlobalsSql::Select(
        m_herd,
        QStringLiteral("SELECT IDPNR, VIKGECM, VIKGMJK, PCFETT, PCPROT, ANCELL, ANCELLKORR, UREA, UTFAVK, VIFODKGTS, "
                       "VIKRFKGTS FROM dv_indpmfod WHERE IDFODID = ? AND IDPNR BETWEEN 0 AND 999999 ORDER BY IDPNR"),
        {cow.AnimalId});
    while (rows.next()) {
        TestRow row;
        row.TestNo = qRound(rows.value(0).toDouble());
        row.EcmKg = chartDataOptional<int>(rows.value(1));
        row.MilkKg = chartDataOptional<double>(rows.value(2));
        row.FatPercent = chartDataOptional<double>(rows.value(3));
        row.ProteinPercent = chartDataOptional<double>(rows.value(4));
        row.Cell = chartDataOptional<int>(rows.value(5));
        row.CellCorrected = chartDataOptional<int>(rows.value(6));
        row.Urea = chartDataOptional<int>(rows.value(7));
        row.UtfEcm = chartDataOptional<int>(rows.value(8));
        row.FeedTs = rows.value(9).toDouble();
        row.ConcentrateTs = rows.value(10).toDouble();
        m_rows.push_back(row);
    }
}

Sources TIndFstChartData::sources(const TBesFst &settings)
{
    Sources s;
    s.LatestTestNo = m_globals.LatestTestNo;
    s.PeriodEnd = m_globals.PeriodEnd;
    s.MonthNames = m_globals.MonthNames;
    s.CellMode = settings.KDGRAFCELL;
    s.LactationStart = [this](int limit, int mode, int &start) {
        return m_globals.GetLactationStartTestNo(limit, m_cow.AnimalId, mode, m_cow.LactationNo, m_cow.CalvingDate,
                                                 start);
    };
    // The pointer leads into m_averages and is valid until ReloadHerd clears the map.
    s.Average = [this](int group) -> const AverageLactation * {
        auto it = m_averages.find(group);
        return it == m_averages.end() ? nullptr : &it->second;
    };
    s.TestDate = [this](int testNo, QDate &date) {
        auto it = m_testDates.find(testNo);
        if (it == m_testDates.end()) return false;
        date = it->second;
        return true;
    };
    return s;
}

std::optional<Figure> TIndFstChartData::Draw(const TBesFst &settings, int slot)
{
    // Slots count from 1, the Charts array from 0.
    if (slot < 1 || slot > int(settings.Charts.size())) return std::nullopt;
    const TBesFstChart &chart = settings.Charts[slot - 1];
    const Sources s = sources(settings);
    switch (chart.KDTYPG) {
    case KindEcm: return DrawEcm(chart, m_cow, m_rows, s);
    case KindMilk: return DrawMilk(chart, m_cow, m_rows, s);
    // This drawing writes to the public members too: the bytes for the right click and the day
    // offset that places the target band.
    case KindUrea: return DrawUrea(chart.KDMBLG, m_cow, m_rows, s, PlottedValues, FirstTestDayOffset);
    case KindYieldFeed: return DrawYieldFeed(settings.VIKGGRAFY, m_cow, m_rows, s, PlottedValues);
    default: return std::nullopt;
    }
}

} // namespace Dravell
