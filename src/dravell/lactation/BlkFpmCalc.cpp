// The lactation curves from test milkings: see BlkFpmCalc.h.
#include "BlkFpmCalc.h"

#include "Clock.h"
#include "DataSetRoutines.h"
#include "DataSetSql.h"
#include "ExtUtils.h"
#include "GaugeDlg.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace Dravell {

using GlobalsSql::Bound;

namespace {

const QString AnimalGauge = QStringLiteral("Djur: ");

int testPeriod(const TBlkFpmCalc::TTestRow &row) { return row.IDPNR % 100; }
// A lactation begins at this test (1) or at the next one (2).
bool lactationStart(const TBlkFpmCalc::TTestRow &row) { return row.KDAVKAST == 1 || row.KDAVKAST == 2; }


// A quotient written to the curves: 0 where it cannot be formed.
double curveQuotient(double numerator, double denominator)
{
    if (denominator == 0)
        return 0.0;
    const double q = numerator / denominator;
    return std::isfinite(q) ? q : 0.0;
}

// The sum of the neighbours that have a value, and how many have one.
struct TNeighbourValue {
    double sum = 0;
    int count = 0;
    void add(const std::optional<double> &v)
    {
        if (!v)
            return;
        sum += *v;
        ++count;
    }
    double average() const { return count ? sum / count : 0.0; }
};

} // namespace

QString CurveRowUpsertSql(const QStringList &fixedColumns, std::initializer_list<const char *> monthPrefixes)
{
    QStringList columns{QStringLiteral("KDBER"), QStringLiteral("KDDJUR")};
    columns << fixedColumns;
    for (const char *name : monthPrefixes)
        for (int n = 1; n <= TBlkFpmCalc::Months; ++n)
            columns << QString::fromLatin1(name) + QString::number(n);
    QStringList marks, updates;
    for (const QString &column : columns) {
        marks << QStringLiteral("?");
        if (column != QLatin1String("KDBER") && column != QLatin1String("KDDJUR"))
            updates << QStringLiteral("%1 = excluded.%1").arg(column);
    }
    return QStringLiteral("INSERT INTO dv_beslaktk (%1) VALUES (%2) ON CONFLICT (KDDJUR, KDBER) DO UPDATE SET %3")
        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), updates.join(QStringLiteral(", ")));
}

TBlkFpmCalc::TBlkFpmCalc(TGlobals &globals, TGaugeProgressDlg *progress) : m_globals(globals), m_progress(progress) {}

QSqlDatabase TBlkFpmCalc::herd() const { return m_globals.Db().HerdConnection(); }

void TBlkFpmCalc::Run()
{
    readPlanStart();
    RunInSqlTransaction(herd(), [this] {
        Calculate();
        CleanUpIndProg();
        WriteTables();
        WritePrX();
    });
}

void TBlkFpmCalc::readPlanStart()
{
    SqliteStatement plan(herd(), QStringLiteral("SELECT ARVNSTART FROM dv_mjkprvar ORDER BY rowid LIMIT 1"));
    m_planStart = QDate();
    if (plan.step()) {
        const QVariant week = plan.value(0, FieldType::Integer);
        if (!week.isNull() && IsValidYearWeek(int(week.toLongLong())))
            m_planStart = YearWeekToDate(int(week.toLongLong()));
    }
}

void TBlkFpmCalc::CleanAr()
{
    m_sums = {};
    m_dryTests = {};
}

void TBlkFpmCalc::FindSkippedTestGap()
{
    struct TTestDay {
        int number;
        QDate date;
    };
    std::vector<TTestDay> days;
    SqliteStatement tests(herd(), QStringLiteral("SELECT IDPNR, DAPROVMJK FROM dv_bespm ORDER BY IDPNR DESC LIMIT 14"));
    while (tests.step())
        days.push_back({int(tests.int64(0)), tests.value(1, FieldType::Date).toDate()});
    for (size_t i = 0; i < days.size(); ++i) {
        if (days[i].date.isValid() || days[i].number % 100 != 11)
            continue;
        m_noSkippedTest = false;
        const QDate after = i > 0 ? days[i - 1].date : QDate();
        const QDate before = i + 1 < days.size() ? days[i + 1].date : QDate();
        if (after.isValid() && before.isValid()) {
            m_beforeGapDate = before;
            m_substituteDate = after.addDays(-(before.daysTo(after) / 2) + 1);
        }
        // The first skipped test found is the one the interpolation is about: an older
        // one, a year before, would lend it dates of another summer.
        break;
    }
}

void TBlkFpmCalc::Calculate()
{
    TGaugeSteps steps(m_progress);
    CleanAr();
    m_noSkippedTest = true;
    m_substituteDate = m_beforeGapDate = QDate();
    FindSkippedTestGap();

    std::vector<TAnimal> animals;
    {
        SqliteStatement rows(herd(), QStringLiteral("SELECT IDFODID, IDBONR, DAKALV, ANLAKT, DASIN, DAUTG, KDAMKO "
                                                    "FROM dv_indakt WHERE KDHKAT IN (1, 3) ORDER BY IDBONR"));
        while (rows.step()) {
            TAnimal a;
            a.IDFODID = rows.value(0, FieldType::Text).toString();
            a.IDBONR = rows.value(1, FieldType::SmallInt);
            a.DAKALV = rows.value(2, FieldType::Date).toDate();
            a.ANLAKT = rows.optionalInt(3).value_or(0);
            a.DASIN = rows.value(4, FieldType::Date).toDate();
            a.DAUTG = rows.value(5, FieldType::Date).toDate();
            a.KDAMKO = rows.value(6, FieldType::Boolean).toBool();
            animals.push_back(std::move(a));
        }
    }
    // Every dairy animal's test days in one read, each animal's in test order.
    QHash<QString, std::vector<TTestRow>> tests;
    {
        SqliteStatement rows(herd(), QStringLiteral("SELECT f.IDFODID, f.IDPNR, f.KDAVKAST, f.VIKGMJK, f.PCFETT, f.PCPROT, "
                                                    "f.UREA, f.PCNEFF, f.KDAMKO FROM dv_indpmfod f "
                                                    "WHERE f.IDFODID IN (SELECT IDFODID FROM dv_indakt WHERE KDHKAT IN (1, 3)) "
                                                    "ORDER BY f.IDFODID, f.IDPNR"));
        QString current;
        std::vector<TTestRow> *list = nullptr;
        while (rows.step()) {
            const QString fodId = rows.value(0, FieldType::Text).toString();
            if (!list || fodId != current) {
                current = fodId;
                list = &tests[fodId];
            }
            TTestRow t;
            t.IDPNR = int(rows.int64(1));
            t.KDAVKAST = rows.optionalInt(2).value_or(0);
            t.VIKGMJK = rows.optionalReal(3);
            t.PCFETT = rows.optionalReal(4);
            t.PCPROT = rows.optionalReal(5);
            t.UREA = rows.optionalInt(6);
            t.PCNEFF = rows.optionalReal(7).value_or(0);
            t.KDAMKO = rows.value(8, FieldType::Boolean).toBool();
            list->push_back(t);
        }
    }

    steps.Begin(QString(), QStringLiteral("Beräknar från provmjölkningsuppgifter..."), QString(), int(animals.size()));
    // Every run computes the sums afresh: a plan row whose animal is not walked this time
    // keeps no sums of an earlier run, which the milk index would take for its own.
    SqliteStatement(herd(), QStringLiteral("UPDATE dv_indprog SET PRINDEX = 0, ANMANPI = 0, ENDMONTH = 0")).execute();
    SqliteStatement planRow(herd(), QStringLiteral(
        "INSERT INTO dv_indprog (IDFODID, IDBONR, KDAMKO, PRINDEX, ANMANPI, ENDMONTH, DAUTG) VALUES (?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (IDFODID) DO UPDATE SET IDBONR = excluded.IDBONR, KDAMKO = excluded.KDAMKO, "
        "PRINDEX = excluded.PRINDEX, ANMANPI = excluded.ANMANPI, ENDMONTH = excluded.ENDMONTH, "
        "DAUTG = COALESCE(excluded.DAUTG, dv_indprog.DAUTG)"));
    const QDate today = Clock::Today();
    for (const TAnimal &animal : animals) {
        steps.Step([&] { return AnimalGauge + animal.IDBONR.toString(); });
        // An animal that left a year ago or more, and a heifer, take no part.
        if (animal.DAUTG.isValid() && today >= IncDatePart(u'y', 1, animal.DAUTG))
            continue;
        if (animal.ANLAKT < 1)
            continue;
        const auto found = tests.constFind(animal.IDFODID);
        if (found == tests.constEnd() || found->empty())
            continue;
        walkAnimal(animal, *found, planRow);
    }
}

bool TBlkFpmCalc::skippedTestCalving(const TAnimal &animal, const TTestRow &row) const
{
    return row.KDAVKAST == 1 && testPeriod(row) == 11 && !m_noSkippedTest && animal.DAKALV.isValid()
           && m_substituteDate.isValid() && animal.DAKALV < m_substituteDate;
}

void TBlkFpmCalc::walkAnimal(const TAnimal &animal, const std::vector<TTestRow> &rows, SqliteStatement &planRow)
{
    const int group = std::min(animal.ANLAKT, 3);
    m_animal = TAnimalSums();
    const int latest = int(rows.size()) - 1;
    const int latestTestNo = rows[latest].IDPNR;

    // The current lactation: back from the latest test to the test it began at.
    int position = latest;
    int d = 0;
    while (position >= 0 && !lactationStart(rows[position])) {
        --position;
        ++d;
    }
    if (position < 0)
        return;
    int start = position;
    if (rows[position].KDAVKAST == 2) {
        // It begins at the next test, which may not have come yet: then the latest test
        // is the last of the previous lactation and the current one has none.
        start = position + 1;
        --d;
    } else if (skippedTestCalving(animal, rows[position])) {
        start = position - 1;
        ++d;
    }
    // More than 15 tests: months 4..15 are used, not the latest 12.
    d = std::min(d, 14);
    const int c = std::min(d, 11);
    visitTests(animal, rows, start + d, c + 1, d + 1, group, true, latestTestNo);

    planRow.reset();
    planRow.bindAll({animal.IDFODID, animal.IDBONR, animal.KDAMKO, m_animal.Milk, m_animal.Count, m_animal.EndMonth,
                     Bound(animal.DAUTG)});
    planRow.execute();

    if (animal.ANLAKT < 2)
        return;
    // The previous lactation, from its last test back to the test it began at; the start
    // test of the current lactation is not looked at again.
    const int previousGroup = std::min(animal.ANLAKT - 1, 3);
    const int last = start - 1;
    position = last - 1;
    int l = 1;
    while (position >= 0 && !lactationStart(rows[position])) {
        --position;
        ++l;
    }
    if (last < 0 || position < 0)
        return;
    int previousStart = position;
    if (rows[position].KDAVKAST == 2) {
        previousStart = position + 1;
        --l;
    }
    l = std::min(l, 14);
    // Together with the current lactation's tests at most 12.
    const int count = l > 11 - c ? 11 - c : l + 1;
    visitTests(animal, rows, previousStart + l, count, l + 1, previousGroup, false, latestTestNo);
}

void TBlkFpmCalc::visitTests(const TAnimal &animal, const std::vector<TTestRow> &rows, int last, int count, int month,
                             int group, bool current, int latestTestNo)
{
    for (int j = 0; j < count; ++j) {
        const int position = last - j;
        const int m = month - j;
        if (m < 1 || position >= int(rows.size()))
            break;
        if (position < 0) // the start of the data was passed
            continue;
        const TTestRow &row = rows[position];
        // The previous lactation reaches back at most 12 months from the latest test.
        if (!current && YearMonthsBetween(latestTestNo, row.IDPNR) >= 12)
            break;
        if (!row.VIKGMJK || row.KDAMKO) {
            // A nurse cow's test says nothing of her yield, nor that she was dry.
            if (row.KDAMKO)
                continue;
            if (row.KDAVKAST == 3)
                ++m_dryTests[group];
            else if (row.KDAVKAST == 8 && testPeriod(row) == 11)
                InterpolateSkippedTest(animal, rows, position, group, m, current);
            continue;
        }
        const double milk = *row.VIKGMJK;
        if (current)
            countForAnimal(m, milk);
        const bool skip = row.IDPNR == m_globals.LatestTestNo ? animal.KDAMKO : row.KDAMKO;
        AddTestValues(group, m, skip, row.UREA.has_value(), milk, row.PCFETT.value_or(0), row.PCPROT.value_or(0),
                      row.UREA.value_or(0), row.PCNEFF);
    }
}

void TBlkFpmCalc::countForAnimal(int month, double milk)
{
    // The newest month with milk is the animal's last month.
    if (!m_animal.MonthFound) {
        m_animal.EndMonth = month;
        m_animal.MonthFound = true;
    }
    m_animal.Milk += milk;
    ++m_animal.Count;
}

void TBlkFpmCalc::InterpolateSkippedTest(const TAnimal &animal, const std::vector<TTestRow> &rows, int position,
                                         int group, int month, bool current)
{
    if (position < 1)
        return;
    TNeighbourValue milk, fat, protein, urea;
    auto take = [&](const TTestRow &row) {
        milk.add(row.VIKGMJK);
        fat.add(row.PCFETT);
        protein.add(row.PCPROT);
        urea.add(row.UREA ? std::optional<double>(*row.UREA) : std::nullopt);
    };
    bool dry = false;
    const TTestRow &previous = rows[position - 1];
    // A lactation that began at the skipped test takes nothing of the test before it.
    if (previous.KDAVKAST == 3)
        dry = true;
    else if (previous.KDAVKAST != 2)
        take(previous);

    const TTestRow *following = position + 1 < int(rows.size()) ? &rows[position + 1] : nullptr;
    if (following) {
        // Dried off between the test before the gap and the substitute date.
        const bool driedOff = animal.DASIN.isValid() && m_substituteDate.isValid() && m_beforeGapDate.isValid()
                              && animal.DASIN < m_substituteDate && animal.DASIN >= m_beforeGapDate;
        if (following->KDAVKAST == 3) {
            dry = dry || driedOff;
        } else {
            dry = driedOff;
            if (following->KDAVKAST == 1) {
                if (animal.DAKALV.isValid() && m_substituteDate.isValid() && animal.DAKALV < m_substituteDate)
                    dry = false;
                else if (!animal.DASIN.isValid())
                    dry = true;
            }
            take(*following);
        }
    }
    // Each value is the average of the neighbours that have it.
    const double milkValue = milk.average();
    if (dry || milkValue == 0) {
        ++m_dryTests[group];
        return;
    }
    if (current)
        countForAnimal(month, milkValue);
    const double ureaValue = urea.average();
    AddTestValues(group, month, following ? following->KDAMKO : false, ureaValue > 0, milkValue, fat.average(),
                  protein.average(), ureaValue, 0);
}

void TBlkFpmCalc::AddTestValues(int group, int month, bool skip, bool hasUrea, double milk, double fat, double protein,
                                double urea, double pcneff)
{
    if (skip || month < 1 || month > Months || group < 1 || group >= Groups)
        return;
    for (const int g : {0, group}) {
        TMonthSums &s = m_sums[g][month - 1];
        s.Milk += milk;
        s.Fat += fat;
        s.Protein += protein;
        ++s.Count;
        if (hasUrea) {
            s.MilkUrea += milk * urea;
            s.UreaMilk += milk;
        }
        if (pcneff > 0) {
            s.Pcneff += pcneff;
            ++s.PcneffCount;
        }
    }
}

void TBlkFpmCalc::CleanUpIndProg()
{
    TGaugeSteps steps(m_progress);
    steps.Begin(QString(), QStringLiteral("Vänta..."), QString(40, u' '), 1);
    m_globals.PurgeOccupancyPlan(m_planStart);
}

void TBlkFpmCalc::WriteTables()
{
    TGaugeSteps steps(m_progress);
    steps.Begin(QString(), QStringLiteral("Vänta..."), QString(40, u' '), 1);

    // KDGRAYED, the mark of a curve edited by hand, is left as it is.
    SqliteStatement write(herd(), CurveRowUpsertSql({QStringLiteral("DAPRSENBER"), QStringLiteral("PCSANKHEL"),
                                                     QStringLiteral("PCSANK150"), QStringLiteral("PCSANKFETT"),
                                                     QStringLiteral("ANTSIN")},
                                                    {"KGMLKMAN", "PCFETT", "PCPROT", "ANTDJUR", "PRVIMAN", "UREA", "PCNEFF"}));
    for (int kind = 0; kind <= 1; ++kind) {
        for (int group = 0; group < Groups; ++group) {
            const auto &sums = m_sums[group];
            int total = 0;
            for (const TMonthSums &s : sums)
                total += s.Count;
            QVariantList values{kind, group, Bound(m_globals.LatestTestDate),
                                100, 100.0, 100.0, m_dryTests[group]};
            // A month without tests, or without tests with urea or PCNEFF, gets 0: no
            // value of an earlier run stays beside this run's curve.
            for (const TMonthSums &s : sums)
                values << (s.Count > 0 ? s.Milk / s.Count : 0.0);
            for (const TMonthSums &s : sums)
                values << (s.Count > 0 ? curveQuotient(s.Fat, s.Count) : 0.0);
            for (const TMonthSums &s : sums)
                values << (s.Count > 0 ? curveQuotient(s.Protein, s.Count) : 0.0);
            for (const TMonthSums &s : sums)
                values << double(s.Count);
            // An empty group has no shares: 0, not the shares of an earlier run.
            for (const TMonthSums &s : sums)
                values << (total > 0 ? curveQuotient(s.Count, total) : 0.0);
            for (const TMonthSums &s : sums)
                values << (s.Count > 0 && s.UreaMilk > 0 ? curveQuotient(s.MilkUrea, s.UreaMilk) : 0.0);
            for (const TMonthSums &s : sums)
                values << (s.Count > 0 && s.PcneffCount > 0 ? curveQuotient(s.Pcneff, s.PcneffCount) : 0.0);
            write.reset();
            write.bindAll(values);
            write.execute();
        }
    }
}

void TBlkFpmCalc::WritePrX()
{
    TGaugeSteps steps(m_progress);
    // The working curves (KDBER 1) by calving group.
    QHash<int, std::array<double, Months>> curves;
    {
        QStringList columns;
        for (int n = 1; n <= Months; ++n)
            columns << QStringLiteral("KGMLKMAN%1").arg(n);
        SqliteStatement rows(herd(), QStringLiteral("SELECT KDDJUR, %1 FROM dv_beslaktk WHERE KDBER = 1")
                                         .arg(columns.join(QStringLiteral(", "))));
        while (rows.step()) {
            std::array<double, Months> &curve = curves[int(rows.int64(0))];
            for (int n = 0; n < Months; ++n)
                curve[n] = rows.optionalReal(n + 1).value_or(0);
        }
    }
    struct TPlanRow {
        QString fodId;
        QVariant number;
        double milk = 0;
        int tests = 0;
        int endMonth = 0;
        bool inHerd = false;
        int lactation = 0;
    };
    std::vector<TPlanRow> plan;
    {
        SqliteStatement rows(herd(), QStringLiteral("SELECT p.IDFODID, p.IDBONR, p.PRINDEX, p.ANMANPI, p.ENDMONTH, "
                                                    "a.IDFODID IS NOT NULL, a.ANLAKT FROM dv_indprog p "
                                                    "LEFT JOIN dv_indakt a ON a.IDFODID = p.IDFODID AND a.KDHKAT IN (1, 3) "
                                                    "ORDER BY p.IDFODID"));
        while (rows.step())
            plan.push_back({rows.value(0, FieldType::Text).toString(), rows.value(1, FieldType::SmallInt),
                            rows.optionalReal(2).value_or(0), rows.optionalInt(3).value_or(0),
                            rows.optionalInt(4).value_or(0), rows.value(5, FieldType::Boolean).toBool(),
                            rows.optionalInt(6).value_or(0)});
    }
    steps.Begin(QString(), QStringLiteral("Skriver individuella uppgifter..."), QString(), int(plan.size()));
    SqliteStatement writeIndex(herd(), QStringLiteral("UPDATE dv_indprog SET PRINDEX = ? WHERE IDFODID = ?"));
    SqliteStatement writeHerdIndex(herd(), QStringLiteral("UPDATE dv_indakt SET MJKPRINDEX = ? "
                                                          "WHERE IDFODID = ? AND KDHKAT IN (1, 3)"));
    auto index = [&](double value, const QString &fodId) {
        writeIndex.reset();
        writeIndex.bindAll({value, fodId});
        writeIndex.execute();
    };
    auto herdIndex = [&](const QVariant &value, const QString &fodId) {
        writeHerdIndex.reset();
        writeHerdIndex.bindAll({value, fodId});
        writeHerdIndex.execute();
    };
    for (const TPlanRow &row : plan) {
        steps.Step(row.inHerd ? std::function<QString()>([&] { return AnimalGauge + row.number.toString(); })
                              : std::function<QString()>());
        if (row.tests < 2 || row.endMonth < 1) {
            index(1.0, row.fodId);
            herdIndex(QVariant(), row.fodId);
            continue;
        }
        if (!row.inHerd) {
            index(1.0, row.fodId);
            continue;
        }
        const auto curve = curves.constFind(std::min(row.lactation, 3));
        if (curve == curves.constEnd())
            continue;
        const int first = std::max(1, row.endMonth - row.tests + 1);
        double expected = 0;
        for (int m = first; m <= std::min(row.endMonth, int(Months)); ++m)
            expected += (*curve)[m - 1];
        index(row.milk > 1 && expected > 0 ? row.milk / expected : 1.0, row.fodId);
        // Without a curve to measure against the index stays empty.
        herdIndex(expected > 0 ? QVariant(int(RoundToDecimals(0, row.milk * 100 / expected))) : QVariant(),
                  row.fodId);
    }
}

} // namespace Dravell
