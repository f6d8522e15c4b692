/*
 * Reads, recalculates and stores the three groups' lactation curves, and derives from them the
 * yearly yields, the level texts and the chart's values. load fills the groups from the working
 * rows (KDBER 1) and sets TestBasis, which then decides how the yields are weighted and how the
 * basis is described. Apply and RestoreVals change the groups in memory only; Save writes them
 * back to the working rows. The chart settings are kept apart from the curves, in the first row of
 * dv_mjkprvar.
 */
#include "MedlaktData.h"

#include "BelplanTables.h"
#include "DataSetRoutines.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "SwedishFormat.h"
#include "YnkBer.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// Builds a numbered column list: the prefix KGMLKMAN gives "KGMLKMAN1, KGMLKMAN2, ...,
// KGMLKMAN15". The readers find values by position, so this order must stay.
QString monthColumns(const char *prefix)
{
    QStringList columns;
    for (int n = 1; n <= TLactationGroup::Months; ++n)
        columns << QString::fromLatin1(prefix) + QString::number(n);
    return columns.join(QStringLiteral(", "));
}

double realOf(const QVariant &value) { return value.isNull() ? 0.0 : value.toDouble(); }

// The per cent beside a level: "5", "10".
QString levelNumber(int value) { return QString::number(value); }
QString levelNumber(double value) { return SwedishFormat::Number(value, 1); }

} // namespace

// Returns one value per requested column, in the same order. Without a row the values are null, so
// callers can index the list without checking its length. The names go into the SQL text as they
// stand and must be real column names.
QVariantList ReadMjkPrVar(const QSqlDatabase &herd, const QStringList &columns)
{
    QVariantList values;
    auto row = Select(herd, QStringLiteral("SELECT %1 FROM dv_mjkprvar ORDER BY rowid LIMIT 1").arg(columns.join(u',')));
    const bool found = row.next();
    for (int i = 0; i < columns.size(); ++i)
        values << (found ? row.value(i) : QVariant());
    return values;
}

bool TMedLaktData::HasRows(const QSqlDatabase &herd)
{
    auto row = Select(herd, QStringLiteral("SELECT EXISTS (SELECT 1 FROM dv_beslaktk)"));
    return row.next() && row.value(0).toInt() != 0;
}

void TMedLaktData::Load(const QSqlDatabase &herd) { load(herd, true); }

void TMedLaktData::GetUrspung(const QSqlDatabase &herd) { load(herd, false); }

void TMedLaktData::load(const QSqlDatabase &herd, bool keepLevels)
{
    // Becomes true at the first group with a valid basis date and stays so for the rest of this
    // load.
    TestBasis = false;
    const QString sql = QStringLiteral("SELECT DAPRSENBER, ANTSIN, PCSANKHEL, PCSANK150, PCSANKFETT, KDGRAYED, %1, %2, %3, "
                                       "%4, %5 FROM dv_beslaktk WHERE KDDJUR = ? AND KDBER = 1")
                            .arg(monthColumns("KGMLKMAN"), monthColumns("PCFETT"), monthColumns("PCPROT"),
                                 monthColumns("ANTDJUR"), monthColumns("PRVIMAN"));
    for (int g = 1; g <= 3; ++g) {
        TLactationGroup &group = Group(g);
        // Clears the group first, so a group without a stored row ends up with default values and
        // not those of an earlier load.
        group = TLactationGroup();
        auto row = Select(herd, sql, {g});
        if (!row.next())
            continue;
        group.BasisDate = DateOf(row.value(0));
        if (!TestBasis)
            TestBasis = group.BasisDate.isValid();
        group.Dry = realOf(row.value(1));
        // Six single columns come first, then five blocks of 15. Milk is at 6 to 20, fat at 21 to
        // 35, protein at 36 to 50, counts at 51 to 65 and shares at 66 to 80. A column added to
        // the SELECT shifts these offsets.
        for (int n = 0; n < Months; ++n) {
            group.Milk[n] = realOf(row.value(6 + n));
            group.Fat[n] = realOf(row.value(6 + Months + n));
            group.Protein[n] = realOf(row.value(6 + 2 * Months + n));
            group.Count[n] = int(std::lround(realOf(row.value(6 + 3 * Months + n))));
            group.Total += group.Count[n];
            group.Share[n] = TestBasis ? realOf(row.value(6 + 4 * Months + n)) : 0.0;
        }
        // GetUrspung skips this part, so after a reload the levels and the Edited flag keep the
        // defaults set above. A null level in the row does the same for that level.
        if (keepLevels) {
            if (!row.value(2).isNull())
                group.LevelWhole = int(std::lround(row.value(2).toDouble()));
            if (!row.value(3).isNull())
                group.Level150 = row.value(3).toDouble();
            if (!row.value(4).isNull())
                group.LevelFat = row.value(4).toDouble();
            group.Edited = row.value(5).toInt() != 0;
        }
    }
    QString breedName;
    // Without test milkings the curves are standard ones, described by the herd's breed. If no
    // breed matches, the name stays empty and the text consists of the rest.
    if (!TestBasis) {
        auto breed = Select(herd, QStringLiteral("SELECT berask FROM Common.dv_rasins WHERE kdaktiv = 1 AND NOT benffrcras "
                                                 "IS NULL AND (SELECT kdras FROM dv_mjkprvar ORDER BY rowid LIMIT 1) = kdras "
                                                 "LIMIT 1"));
        if (breed.next())
            breedName = breed.value(0).toString();
    }
    for (TLactationGroup &group : Groups)
        group.BasisText = TestBasis ? QStringLiteral("Provmjölkning:") + SwedishFormat::Date(group.BasisDate)
                                    : breedName + QStringLiteral(" Standardlaktationskurvor");
}

// Takes milk, fat and protein from the calculated rows (KDBER 0) and sets the levels back to 100.
// The basis text, cow counts and shares are left as load set them.
void TMedLaktData::RestoreVals(const QSqlDatabase &herd)
{
    const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM dv_beslaktk WHERE KDDJUR = ? AND KDBER = 0")
                            .arg(monthColumns("KGMLKMAN"), monthColumns("PCFETT"), monthColumns("PCPROT"));
    for (int g = 1; g <= 3; ++g) {
        TLactationGroup &group = Group(g);
        auto row = Select(herd, sql, {g});
        if (row.next()) {
            for (int n = 0; n < Months; ++n) {
                group.Milk[n] = realOf(row.value(n));
                group.Fat[n] = realOf(row.value(Months + n));
                group.Protein[n] = realOf(row.value(2 * Months + n));
            }
        }
        group.Edited = false;
        group.LevelWhole = 100;
        group.Level150 = 100.0;
        group.LevelFat = 100.0;
    }
}

// Factor is a relative change, so -0.1 lowers by 10 %. Repeated calls build on each other: a level
// of 100 becomes 90 and then 81, and a milk value of 30 becomes 27 and then 24.3.
void TMedLaktData::Apply(const TLactRecalc &recalc)
{
    const double f = recalc.Factor;
    for (int g = 1; g <= 3; ++g) {
        if (!recalc.Apply[g - 1])
            continue;
        TLactationGroup &group = Group(g);
        switch (recalc.Choice) {
        case TLactRecalcChoice::Whole:
            // The level is rounded to a whole number here, while the milk values below keep their
            // decimals.
            group.LevelWhole = int(RoundToDecimals(0, group.LevelWhole * f + group.LevelWhole));
            for (double &milk : group.Milk)
                milk = milk * f + milk;
            break;
        case TLactRecalcChoice::After150:
            group.Level150 = RoundToDecimals(1, group.Level150 * f + group.Level150);
            // Changes months 6 to 15, array indexes 5 to 14. The first five months, the 150 days
            // at 30 days each, stay as they are.
            for (int n = 6; n <= Months; ++n)
                group.Milk[n - 1] = group.Milk[n - 1] * f + group.Milk[n - 1];
            break;
        case TLactRecalcChoice::Fat:
            group.LevelFat = RoundToDecimals(1, group.LevelFat * f + group.LevelFat);
            for (double &fat : group.Fat)
                fat = fat * f + fat;
            break;
        default:
            break;
        }
    }
}

void TMedLaktData::Save(const QSqlDatabase &herd) const
{
    // The placeholders must come in the order in which the values are added below: four single
    // columns, 45 monthly values, then the group number for the WHERE clause.
    QStringList sets{QStringLiteral("KDGRAYED = ?"), QStringLiteral("PCSANKHEL = ?"), QStringLiteral("PCSANK150 = ?"),
                     QStringLiteral("PCSANKFETT = ?")};
    for (const char *prefix : {"KGMLKMAN", "PCFETT", "PCPROT"})
        for (int n = 1; n <= Months; ++n)
            sets << QString::fromLatin1(prefix) + QString::number(n) + QStringLiteral(" = ?");
    const QString sql =
        QStringLiteral("UPDATE dv_beslaktk SET %1 WHERE KDDJUR = ? AND KDBER = 1").arg(sets.join(QStringLiteral(", ")));
    // The three groups are updated in one transaction. These are plain updates, so a group without
    // a working row gets none.
    RunInSqlTransaction(herd, [&] {
        for (int g = 1; g <= 3; ++g) {
            const TLactationGroup &group = Group(g);
            QVariantList values{Flag(group.Edited), group.LevelWhole, group.Level150, group.LevelFat};
            for (double v : group.Milk)
                values << v;
            for (double v : group.Fat)
                values << v;
            for (double v : group.Protein)
                values << v;
            values << g;
            Exec(herd, sql, values);
        }
    });
}

// Yearly milk per cow. With test milkings each month is weighted by its share and the result
// scaled by milking cows over total cows: 40 in the months and 10 dry give a factor of 0.8.
// Otherwise the months are added up times 30.44, so 25 kg in each of 15 months gives 11415.
int TMedLaktData::BerAvkPar(int g) const
{
    const TLactationGroup &group = Group(g);
    long double sum = 0;
    if (TestBasis) {
        const double cows = group.Total + group.Dry;
        // A group without cows yields 0; the division below would otherwise be by zero.
        if (cows == 0)
            return 0;
        for (int n = 0; n < Months; ++n)
            sum += (long double)group.Milk[n] * group.Share[n];
        sum = sum * 365 * group.Total / cows;
    } else {
        for (double milk : group.Milk)
            sum += (long double)milk * 30.44L;
    }
    // Converting an infinite or NaN value to int is undefined, so such a sum gives 0.
    if (!std::isfinite(double(sum)))
        return 0;
    return int(RoundToDecimals(0, sum));
}

// Same weighting as BerAvkPar, but ECM is worked out month by month, because it depends on that
// month's fat and protein as well as its milk. It cannot be derived from the finished milk sum.
int TMedLaktData::BerEcmPar(int g) const
{
    const TLactationGroup &group = Group(g);
    long double sum = 0;
    if (TestBasis) {
        const double cows = group.Total + group.Dry;
        if (cows == 0)
            return 0;
        for (int n = 0; n < Months; ++n)
            sum += EcmKg(group.Milk[n] * 365 * group.Share[n], group.Fat[n], group.Protein[n]);
        sum = sum * group.Total / cows;
    } else {
        for (int n = 0; n < Months; ++n)
            sum += EcmKg(group.Milk[n] * 30.44, group.Fat[n], group.Protein[n]);
    }
    if (!std::isfinite(double(sum)))
        return 0;
    return int(RoundToDecimals(0, sum));
}

// Shows the distance from 100 with its sign: level 110 gives "+10% hela laktationen" and 95 gives
// "-5% hela laktationen". An unchanged level gives no text.
QString TMedLaktData::WholeText(int g) const
{
    const int level = Group(g).LevelWhole;
    if (level == 100)
        return QString();
    return level > 100 ? QStringLiteral("+") + levelNumber(level - 100) + QStringLiteral("% hela laktationen")
                       : QStringLiteral("-") + levelNumber(100 - level) + QStringLiteral("% hela laktationen");
}

QString TMedLaktData::After150Text(int g) const
{
    const double level = Group(g).Level150;
    if (level == 100.0)
        return QStringLiteral(" ");
    // The level is a decimal number here, so the overload with one decimal is used: 92.5 gives
    // "-7,5% efter 150 dagar".
    return QStringLiteral("-") + levelNumber(100.0 - level) + QStringLiteral("% efter 150 dagar");
}

QString TMedLaktData::FatText(int g) const
{
    const double level = Group(g).LevelFat;
    if (level == 100.0)
        return QStringLiteral(" ");
    return level > 100.0 ? QStringLiteral("+") + levelNumber(level - 100.0) + QStringLiteral("% höjd fetthalt")
                         : QStringLiteral("-") + levelNumber(100.0 - level) + QStringLiteral("% sänkt fetthalt");
}

// Does not pass database errors on. A null column keeps its default, and a failed read returns the
// defaults as a whole, so the chart can still be drawn. Type is returned as stored, without a
// check that it lies in 1 to 3.
TLactChartSettings ReadLactChartSettings(const QSqlDatabase &herd)
{
    TLactChartSettings settings;
    try {
        const QVariantList v = ReadMjkPrVar(herd, {QStringLiteral("LCHLAKT1"), QStringLiteral("LCHLAKT2"),
                                                   QStringLiteral("LCHLAKT3"), QStringLiteral("LCHTYP")});
        for (int i = 0; i < 3; ++i)
            if (!v[i].isNull())
                settings.Shown[i] = v[i].toInt() != 0;
        if (!v[3].isNull())
            settings.Type = v[3].toInt();
    } catch (const std::exception &) {
        settings = TLactChartSettings();
    }
    return settings;
}

void WriteLactChartSettings(const QSqlDatabase &herd, const TLactChartSettings &settings)
{
    WritePlanVariables(herd, {{"LCHLAKT1", Flag(settings.Shown[0])},
                              {"LCHLAKT2", Flag(settings.Shown[1])},
                              {"LCHLAKT3", Flag(settings.Shown[2])},
                              {"LCHTYP", settings.Type}});
}

QString LactChartAxisTitle(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Mjölk kg");
    case 2: return QStringLiteral("ECM kg");
    case 3: return QStringLiteral("Fetthalt %");
    default: return QString();
    }
}

// Types 2 and 3 give ECM and fat; any other number gives milk, so an unknown stored type still
// yields a curve. LactChartRange likewise falls back to the range used for milk and ECM.
std::array<double, TLactationGroup::Months> LactChartValues(const TLactationGroup &group, int type)
{
    std::array<double, TLactationGroup::Months> values{};
    for (int n = 0; n < TLactationGroup::Months; ++n)
        values[n] = type == 2 ? double(EcmKg(group.Milk[n], group.Fat[n], group.Protein[n]))
                    : type == 3 ? group.Fat[n]
                                : group.Milk[n];
    return values;
}

std::pair<double, double> LactChartRange(int type) { return type == 3 ? std::pair{1.0, 10.0} : std::pair{10.0, 72.0}; }

double TMedLaktData::Spin(double value, const TLactValueRange &range, bool up)
{
    // Rounding after each step keeps binary fractions from piling up over many clicks. The clamp
    // comes last, so a step past a limit stops exactly on it.
    const double next = RoundToDecimals(range.Digits, value + (up ? range.Step : -range.Step));
    return std::clamp(next, range.Low, range.High);
}

} // namespace Dravell
