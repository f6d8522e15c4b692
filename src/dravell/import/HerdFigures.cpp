// The herd's test days, key figures, cell average and urea of a result import.
#include "HerdFigures.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "UpdateRunSql.h"
#include "YnkBer.h"

#include <QSqlRecord>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace Dravell {

using namespace GlobalsSql;

namespace {

using UpdateRunSql::Columns;
using UpdateRunSql::WriteRow;

// A whole number, halves to the even neighbour.
double Rounded(double x) { return RoundToDecimals(0, x); }
double OneDecimal(double x) { return RoundToDecimals(1, x); }

// An empty value reads as 0 here, so the sums below go on without a test for NULL, and a caller
// that must tell the two apart needs another check.
double Num(const TRows &row, const char *column) { return row.value(QLatin1String(column)).toDouble(); }
// NULL and 0 both count as not given, so a 0 in the file never replaces a figure the herd already
// has.
bool Given(const TRows &row, const char *column)
{
    const QVariant v = row.value(QLatin1String(column));
    return !v.isNull() && v.toDouble() != 0;
}

bool BespmHas(const QSqlDatabase &herd, int testNo)
{
    return Select(herd, QStringLiteral("SELECT 1 FROM dv_bespm WHERE IDPNR = ?"), {testNo}).next();
}

// An empty value for 0: the udder-class sums and means that have nothing to show.
QVariant EmptyWhenZero(double x) { return x == 0 ? QVariant() : QVariant(x); }

} // namespace

THerdFigures::THerdFigures(QSqlDatabase herd, QSqlDatabase common, int forBesKey, int latestTestNo)
    : m_herd(std::move(herd)), m_common(std::move(common)), m_forBesKey(forBesKey), m_latestTestNo(latestTestNo)
{
}

// Takes the row with the highest IDPNR as the file's test and sets FileTestNo and FileTestDate.
// UpdateHerdFigures and UpdateHerdUrea read these, so this must run before them. With no row for
// the herd it returns false and leaves both as they were.
bool THerdFigures::FindFileTest()
{
    auto row = Select(m_common,
                      QStringLiteral("SELECT IDPNR, DAPROVNSEN FROM dv_b86012 WHERE IDBFORBES = ? "
                                     "ORDER BY IDPNR DESC"),
                      {m_forBesKey});
    if (!row.next())
        return false;
    FileTestNo = qRound(row.value(0).toDouble());
    FileTestDate = DateOf(row.value(1));
    // The urea pass counts days from calving to this date and compares exits with it, so a missing
    // or unreadable date is replaced by today.
    if (!FileTestDate.isValid())
        FileTestDate = QDate::currentDate();
    return true;
}

// Writes each test day in two steps: first the file's figures, then the means worked out from the
// stored row. The rows come with the highest test number first, which the choice of base depends
// on.
void THerdFigures::WriteTestDays()
{
    auto row = Select(m_common, QStringLiteral("SELECT * FROM dv_b86012 WHERE IDBFORBES = ? ORDER BY IDPNR DESC"),
                      {m_forBesKey});
    int base = m_latestTestNo;
    bool first = true;
    while (row.next()) {
        const int testNo = qRound(Num(row, "IDPNR"));
        // Without a known latest test, the first row, which has the highest number, becomes the
        // base.
        if (first && base < 1)
            base = testNo;
        first = false;

        Columns columns{{QStringLiteral("DAPROVMJK"), Bound(DateOf(row.value(QStringLiteral("DAPROVNSEN"))))}};
        // Figures the file does not give keep what the herd has.
        static const std::array<std::pair<const char *, const char *>, 11> copied{{
            {"ANKOR", "ANPRDJUR"},       {"VIBSKGMD", "VIKGMJKDY"},    {"VIBSKGFD", "VIKGFETTDY"},
            {"VIBSKGPD", "VIKGPROTDY"},  {"VIBKGMJC", "VIKGMJKMCE"},   {"VIBSKGC", "VIKGCELLMJ"},
            {"ANBFD12", "ANBESFDAG"},    {"SUFDAGS12", "ANFDAGS12"},   {"VIBSKGMS12", "VIKGMJKS12"},
            {"VIBSKGFS12", "VIKGFETS12"}, {"VIBSKGPS12", "VIKGPROS12"},
        }};
        for (const auto &[from, to] : copied)
            if (Given(row, from))
                columns.emplace_back(QLatin1String(to), row.value(QLatin1String(from)));
        static const char *const udderClasses[] = {"ANJUVHKL0", "ANJUVHKL1", "ANJUVHKL2", "ANJUVHKL3", "ANJUVHKL4",
                                                   "ANJUVHKL5", "ANJUVHKL6", "ANJUVHKL7", "ANJUVHKL8", "ANJUVHKL9"};
        // Sums the classes from lo to hi, both included. Unlike the copied figures, these columns
        // are passed for each test day, so a sum of 0 goes in as an empty value instead of being
        // left out.
        auto classes = [&](int lo, int hi) {
            double sum = 0;
            for (int i = lo; i <= hi; ++i)
                sum += Num(row, udderClasses[i]);
            return EmptyWhenZero(sum);
        };
        columns.emplace_back(QStringLiteral("ANJUVHKL02"), classes(0, 2));
        columns.emplace_back(QStringLiteral("ANJUVHKL35"), classes(3, 5));
        columns.emplace_back(QStringLiteral("ANJUVHKL69"), classes(6, 9));
        // Marks the tests that are new to the herd. With a latest test of 10 and rows 12, 11 and
        // 10, the flag goes to 12 and 11. With a latest test of 0, the base is 12 and only that
        // row gets it, so a first import does not mark its whole history.
        if ((m_latestTestNo == 0 && testNo == base) || testNo > base)
            columns.emplace_back(QStringLiteral("KDNORFOR"), Flag(true));
        WriteRow(m_herd, QStringLiteral("dv_bespm"), QStringLiteral("IDPNR"), testNo, columns);

        // The means come from the row as stored, so a count the file left out is the
        // herd's own.
        auto stored = Select(m_herd,
                             QStringLiteral("SELECT ANPRDJUR, VIKGMJKDY, VIKGFETTDY, VIKGPROTDY FROM dv_bespm "
                                            "WHERE IDPNR = ?"),
                             {testNo});
        stored.next();
        const double cows = stored.value(0).toDouble();
        const double milk = stored.value(1).toDouble();
        const double fat = stored.value(2).toDouble();
        const double protein = stored.value(3).toDouble();
        // These start as invalid values and stay so when their divisor is missing, which gives an
        // empty column instead of a 0 or a division by zero. For 60 cows, 1800 kg milk, 72 kg fat
        // and 63 kg protein they become 30.0 kg, 4.0 % and 3.5 %.
        QVariant meanMilk, fatPercent, proteinPercent, meanEcm;
        if (cows >= 1)
            meanMilk = OneDecimal(milk / cows);
        if (milk > 0) {
            fatPercent = OneDecimal(fat / milk * 100);
            proteinPercent = OneDecimal(protein / milk * 100);
        }
        // An invalid value converts to 0, so this test also ensures that cows is at least 1 before
        // the division. The percentages are worked out again from the kilos so that the rounding
        // of the stored ones does not carry into the result.
        if (meanMilk.toDouble() > 0 && fatPercent.toDouble() > 0 && proteinPercent.toDouble() > 0)
            meanEcm = OneDecimal(EcmKgDecimals(2, milk, fat / milk * 100, protein / milk * 100) / cows);
        // The four means are passed even when empty, so that a mean from an earlier import does
        // not stand beside figures it no longer fits.
        WriteRow(m_herd, QStringLiteral("dv_bespm"), QStringLiteral("IDPNR"), testNo,
                 {{QStringLiteral("MEVIKGMJD"), meanMilk},
                  {QStringLiteral("MEPCFETT"), fatPercent},
                  {QStringLiteral("MEPCPROT"), proteinPercent},
                  {QStringLiteral("MEVIKGECM"), meanEcm}});
    }
}

// Sets PrevTestDate from the newest staging row, which carries the date of the test before it, and
// also stores that date on the earlier test's row. When the file has no usable date, the herd's
// own data supplies it and nothing is written.
void THerdFigures::SetPreviousTestDate()
{
    auto row = Select(m_common,
                      QStringLiteral("SELECT IDPNR, DAPROVNF FROM dv_b86012 WHERE IDBFORBES = ? "
                                     "ORDER BY IDPNR DESC"),
                      {m_forBesKey});
    const QDate previous = row.next() ? DateOf(row.value(1)) : QDate();
    if (!previous.isValid()) {
        PrevTestDate = GetPreviousTestDate(m_herd);
        return;
    }
    // Test numbers are stepped by DecYearMonth because a plain subtraction of 1 would not cross a
    // year boundary. The row is positioned here, since a valid date can only have come from it.
    const int before = DecYearMonth(qRound(row.value(0).toDouble()), 1);
    WriteRow(m_herd, QStringLiteral("dv_bespm"), QStringLiteral("IDPNR"), before,
             {{QStringLiteral("DAPROVMJK"), Bound(previous)}});
    PrevTestDate = previous;
}

// Rebuilds dv_bespmaar from the staging rows and sets HerdDays and HerdEcm from the row of type 2;
// both stay 0 when there is none. The target is keyed by KDRESTYP alone, so when a type occurs
// under several test numbers, the highest is written last.
void THerdFigures::UpdateHerdFigures()
{
    HerdDays = 0;
    HerdEcm = 0;
    // Emptied first so that a result type the file no longer has does not keep old figures.
    Exec(m_herd, QStringLiteral("DELETE FROM dv_bespmaar"));
    auto row = Select(m_common,
                      QStringLiteral("SELECT * FROM dv_b86503 WHERE IDBFORBES = ? ORDER BY IDPNR, KDRESTYP"),
                      {m_forBesKey});
    const QString table = QStringLiteral("dv_bespmaar");
    const QString key = QStringLiteral("KDRESTYP");
    while (row.next()) {
        // The callback is optional and is called for each staging row, including those skipped
        // just below.
        if (Step)
            Step();
        const int type = qRound(Num(row, "KDRESTYP"));
        if (type <= 0)
            continue;
        const double cowsAll = Rounded(Num(row, "ANKOR"));
        Columns columns{{QStringLiteral("IDPNR"), row.value(QStringLiteral("IDPNR"))},
                        {QStringLiteral("ANDAG"), row.value(QStringLiteral("ANBFD"))},
                        {QStringLiteral("ANKOR"), cowsAll},
                        {QStringLiteral("ANKORMJ"), Rounded(Num(row, "ANKORMJ"))}};
        const double days = Rounded(Num(row, "ANBFD"));
        // Cow days over calendar days give the mean number of cows: 21900 cow days in 365 days are
        // 60 cows, and 540000 kg milk then makes 9000 kg a cow. Without days the mean is 0 and the
        // figures per cow are left out.
        const double meanCows = days > 0 ? Rounded(Num(row, "SUFDAG")) / days : 0;
        if (meanCows > 0) {
            columns.emplace_back(QStringLiteral("ANMEKO"), OneDecimal(meanCows));
            columns.emplace_back(QStringLiteral("VIBSKGM"), Rounded(Num(row, "VIBSKGMD") / meanCows));
            columns.emplace_back(QStringLiteral("VIBSKGF"), Rounded(Num(row, "VIBSKGFD") / meanCows));
            columns.emplace_back(QStringLiteral("VIBSKGP"), Rounded(Num(row, "VIBSKGPD") / meanCows));
            columns.emplace_back(QStringLiteral("VIBSKGECM"), Rounded(Num(row, "SUECMKG") / meanCows));
        }
        if (Num(row, "VIBSKGMD") > 0) {
            columns.emplace_back(QStringLiteral("PCFETT"), Num(row, "VIBSKGFD") / Num(row, "VIBSKGMD") * 100);
            columns.emplace_back(QStringLiteral("PCPROT"), Num(row, "VIBSKGPD") / Num(row, "VIBSKGMD") * 100);
        }
        // This is the average from the file's own totals. For types 2 and 5, UpdateCellAverage may
        // replace it once the row is written.
        if (Num(row, "VIBSKGMJC") > 0)
            columns.emplace_back(QStringLiteral("ANCELLPK"), Rounded(Num(row, "VIBSKGC") / Num(row, "VIBSKGMJC")));

        // Type 1 also carries figures of the file's test itself, which go to that test's row if
        // the herd has one. An error there is swallowed, while an error in writing the key figures
        // ends the pass.
        if (type == 1) {
            if (BespmHas(m_herd, FileTestNo)) {
                Columns test{{QStringLiteral("ANKORMJ"), Rounded(Num(row, "ANKORMJ"))}};
                if (cowsAll > 0)
                    test.emplace_back(QStringLiteral("MEVIKGECM"), OneDecimal(Num(row, "SUECMKG") / cowsAll));
                try {
                    WriteRow(m_herd, QStringLiteral("dv_bespm"), QStringLiteral("IDPNR"), FileTestNo, test);
                } catch (const DbError &) {
                    // the test's own figures are a convenience; the key figures still go in
                }
            }
            const double results = Num(row, "ANRESKV3") + Num(row, "ANRESKA3") + Num(row, "ANRESKO3");
            const double notPregnant = Num(row, "ANEJOMKV") + Num(row, "ANEJOMKA") + Num(row, "ANEJOMKO");
            const double animals = Num(row, "ANDJURKV") + Num(row, "ANDJURKA") + Num(row, "ANDJURKO");
            columns.emplace_back(QStringLiteral("ANTOT3"),
                                 Num(row, "ANINSKV3") + Num(row, "ANINSKA3") + Num(row, "ANINSKO3"));
            columns.emplace_back(QStringLiteral("ANEJOM3"), notPregnant);
            // With 12 of 48 results this gives 25; with no results the percentage is left out,
            // since there is nothing to divide by.
            if (results > 0)
                columns.emplace_back(QStringLiteral("PCEJOM3"), Rounded(notPregnant / results * 100));
            columns.emplace_back(QStringLiteral("ANDJUR12"), animals);
            if (animals > 0)
                columns.emplace_back(QStringLiteral("ANINPD12"),
                                     (Num(row, "ANINKV12") + Num(row, "ANINKA12") + Num(row, "ANINKO12")) / animals);
            columns.emplace_back(QStringLiteral("PCFEJOML"), Rounded(Num(row, "PCFEJOML")));
            columns.emplace_back(QStringLiteral("TIMANMEJJF"), Rounded(Num(row, "TIMANMEJJF")));
            for (const char *name : {"AVREAVF3", "AVIXLMLK3", "AVIXFECM3", "KDMEJ3", "AVREAVF12", "AVIXLMLK12",
                                     "AVIXFECM12", "KDMEJ12"})
                columns.emplace_back(QLatin1String(name), row.value(QLatin1String(name)));
            // Two columns for each of the numbers 1 to 12; an empty count goes in as 0.
            for (int i = 1; i <= 12; ++i) {
                for (const QString &name : {QStringLiteral("ANKALVS%1").arg(i), QStringLiteral("ANKALVK%1").arg(i)})
                    columns.emplace_back(name, Rounded(row.value(name).toDouble()));
            }
        }
        // Must come before UpdateCellAverage, whose UPDATE changes a row of this type but does not
        // add one.
        WriteRow(m_herd, table, key, type, columns);

        if (type == 2) {
            UpdateCellAverage(qRound(Num(row, "IDPNR")), type);
            // Read back from the stored row, so a yield that was left out for lack of cow days
            // comes out as 0.
            auto stored = Select(m_herd, QStringLiteral("SELECT ANDAG, VIBSKGECM FROM dv_bespmaar WHERE KDRESTYP = ?"),
                                 {type});
            stored.next();
            HerdDays = qRound(stored.value(0).toDouble());
            HerdEcm = int(Rounded(stored.value(1).toDouble()));
        } else if (type == 5) {
            // Type 5 takes the twelve months that end a year before the file's test, counted from
            // FileTestNo and not from the row's own IDPNR.
            UpdateCellAverage(DecYearMonth(FileTestNo, 12), type);
        }
    }
}

// Replaces the file's cell average with one from the herd's own tests in the twelve months ending
// at testNo. The cell totals are summed and divided by the summed milk, so a test with much milk
// weighs more than one with little.
void THerdFigures::UpdateCellAverage(int testNo, int resultType)
{
    if (!BespmHas(m_herd, testNo))
        return;
    auto row = Select(m_herd,
                      QStringLiteral("SELECT VIKGCELLMJ, VIKGMJKMCE FROM dv_bespm WHERE IDPNR <= ? AND IDPNR >= ? "
                                     "ORDER BY IDPNR DESC"),
                      {testNo, DecYearMonth(testNo, 11)});
    double cells = 0, milk = 0;
    int count = 0;
    while (row.next()) {
        cells += row.value(0).toDouble();
        milk += row.value(1).toDouble();
        ++count;
    }
    // Going back 11 months from testNo spans twelve test months with both ends included, so more
    // than 11 rows are needed and one month without a row keeps the file's average. A row with
    // empty figures still counts as a month.
    if (milk > 0 && count > 11) {
        try {
            Exec(m_herd, QStringLiteral("UPDATE dv_bespmaar SET ANCELLPK = ? WHERE KDRESTYP = ?"),
                 {Rounded(cells / milk), resultType});
        } catch (const DbError &) {
            // the file's own cell average stays
        }
    }
}

// Sums the urea of the file's test in one pass over the animals and stores counts and means on
// that test's row. It needs FileTestNo and FileTestDate to be set, and does nothing when the herd
// has no row for the test.
void THerdFigures::UpdateHerdUrea()
{
    if (!BespmHas(m_herd, FileTestNo))
        return;
    struct Sum {
        int count = 0;
        double urea = 0; // urea * milk kg
        double milk = 0;
    };
    std::array<Sum, 9> groups{}; // 0..7 by lactation and stage, 8 the whole herd
    const QDate dayBefore = FileTestDate.addDays(-1);
    // Read through the run's prepared statement: a query of its own would run it again.
    auto row = Select(m_herd,
                 QStringLiteral("SELECT a.ANLAKT, a.DAKALV, a.DAUTG, p.UREA, p.VIKGMJK FROM dv_indakt a "
                                "JOIN dv_indpmfod p ON p.IDFODID = a.IDFODID AND p.IDPNR = ? "
                                "WHERE p.UREA IS NOT NULL"),
                 {FileTestNo});
    while (row.next()) {
        const QDate calving = DateOf(row.value(1));
        // Most animals have no exit: a NULL is not made into a value to be read as no date.
        const QDate exit = row.isNull(2) ? QDate() : DateOf(row.value(2));
        // Without a calving date there is no stage to place the animal in. An animal that left on
        // the test day still counts, one that left the day before does not.
        if (!calving.isValid() || (exit.isValid() && exit <= dayBefore))
            continue;
        // A calving without a lactation number counts as a first calver's.
        const int base = row.value(0).toInt() > 1 ? 4 : 0;
        const qint64 days = calving.daysTo(FileTestDate);
        // The stage is added to the base to give the group: an animal in lactation 3, 80 days
        // after calving, has base 4 and stage 2, so it counts in groups 4, 6 and 8. Day 50 still
        // belongs to stage 1 and day 110 to stage 2.
        const int stage = days <= 50 ? 1 : days <= 110 ? 2 : 3;
        const double urea = row.value(3).toDouble();
        const double milk = row.value(4).toDouble();
        for (int g : {base, base + stage, 8}) {
            ++groups[g].count;
            groups[g].urea += urea * milk;
            groups[g].milk += milk;
        }
    }
    // Weighted by milk: urea 4.0, 5.0 and 3.0 with 30, 20 and 10 kg give 250 / 60, rounded to 4.2.
    // A group of fewer than three animals gets an empty mean, though its count is still written.
    auto mean = [](const Sum &s) {
        return s.count > 2 && s.milk != 0 ? QVariant(OneDecimal(s.urea / s.milk)) : QVariant();
    };
    Columns columns;
    // The endings stand in the order of the group indexes, base group first and then its three
    // stages; changing one order without the other would put figures in the wrong columns.
    const std::array<QString, 9> names{QStringLiteral("FK"),  QStringLiteral("FK1"), QStringLiteral("FK2"),
                                       QStringLiteral("FK3"), QStringLiteral("KO"),  QStringLiteral("KO1"),
                                       QStringLiteral("KO2"), QStringLiteral("KO3"), QString()};
    for (size_t g = 0; g < groups.size(); ++g) {
        columns.emplace_back(QStringLiteral("ANUREA") + names[g], groups[g].count);
        columns.emplace_back(QStringLiteral("UREA") + names[g], mean(groups[g]));
    }
    WriteRow(m_herd, QStringLiteral("dv_bespm"), QStringLiteral("IDPNR"), FileTestNo, columns);
}

} // namespace Dravell
