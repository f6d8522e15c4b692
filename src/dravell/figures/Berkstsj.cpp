// The monthly disease and cost figures: see Berkstsj.h for what is rebuilt and what stays.
#include "Berkstsj.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "GaugeDlg.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <QApplication>
#include <QCursor>
#include <QSqlError>
#include <QSqlQuery>

#include <cfenv>
#include <cmath>
#include <limits>
#include <QLabel>
#include <QProgressBar>

namespace Dravell {

using namespace GlobalsSql;

namespace {

using Value = TBerKstSjukdDlg::Value;

// Keeps "no figure" apart from the figure 0: NULL and blank text become an empty Value, while a
// stored 0 stays a value. The totals below depend on that difference.
Value figureValue(const QVariant &v)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return std::nullopt;
    return v.toDouble();
}

// An empty Value is bound as a NULL of type double, so the column becomes NULL and not 0.
QVariant figureBound(const Value &v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }

double orZero(const Value &v) { return v.value_or(0.0); }

// Adds b to a; the sum is a value even when both were empty, as a field's sum is.
void addTo(Value &a, const Value &b) { a = orZero(a) + orZero(b); }

// Restores the cursor and lets the progress window go, also when a step raises.
struct FiguresBusyScope {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // gives it on every way out, exceptions included.
    FiguresBusyScope() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~FiguresBusyScope() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TBerKstSjukdDlg::TBerKstSjukdDlg(TGlobals &globals, QSqlDatabase herd, QWidget *owner)
    : m_globals(globals), m_herd(std::move(herd)), m_owner(owner)
{
}

TBerKstSjukdDlg::~TBerKstSjukdDlg() = default;

QString TBerKstSjukdDlg::Caption() { return QStringLiteral("Diverse- /Sjukdomsuppgifter"); }

QString TBerKstSjukdDlg::MonthText(int yearMonth)
{
    // The month is year * 100 + month, so 202403 gives "2024-03"; the month is padded to two
    // digits.
    return QStringLiteral("%1-%2").arg(yearMonth / 100).arg(yearMonth % 100, 2, 10, QLatin1Char('0'));
}

std::vector<std::pair<QString, QString>> TBerKstSjukdDlg::FigureLabels(const QString &table)
{
    if (table.compare(QLatin1String("dv_besdiv"), Qt::CaseInsensitive) == 0)
        return {{QStringLiteral("KDDIV"), QStringLiteral("Kod")},
                {QStringLiteral("ANENH"), QStringLiteral("Antal")},
                {QStringLiteral("PRDIVTOT"), QStringLiteral("Totalt~kr")},
                {QStringLiteral("ANENHK"), QStringLiteral("Korr.~antal")},
                {QStringLiteral("PRPERENHK"), QStringLiteral("Kostn/~enh kr")},
                {QStringLiteral("PRDIVTOTK"), QStringLiteral("Korr.~tot~kr")}};
    if (table.compare(QLatin1String("dv_bessjukd"), Qt::CaseInsensitive) == 0)
        return {{QStringLiteral("KDDIAGN"), QStringLiteral("Kod")},
                {QStringLiteral("ANKOR"), QStringLiteral("Antal~djur")},
                {QStringLiteral("ANSJUKD"), QStringLiteral("Antal~sjukd.~beh.")},
                {QStringLiteral("PRVETMTOT"), QStringLiteral("Veterinär/~medicin~kr")},
                {QStringLiteral("ANARBTIMSJ"), QStringLiteral("Extra~arbete~tim")},
                {QStringLiteral("VIMJKKASSJ"), QStringLiteral("Kasserad~mjölk (ej~hfbr) kr")},
                {QStringLiteral("PROVRSJTOT"), QStringLiteral("Övrigt~kr")},
                {QStringLiteral("PRSJUKDTOT"), QStringLiteral("Summa/~sjukdom~kr")}};
    return {};
}

double TBerKstSjukdDlg::RoundHalfEven(double value)
{
    // nearbyint follows the thread's current rounding mode, so that mode is set for the call and
    // then put back for other code. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}

int TBerKstSjukdDlg::AnimalKind(const QVariant &lactations, const QVariant &sucklerCow)
{
    // No lactations, or NULL, gives kind 1 whatever the suckler flag says. The kinds 1 to 3 also
    // pick the hourly price, at index kind - 1.
    if (lactations.toInt() == 0)
        return 1;
    return sucklerCow.toBool() ? 3 : 2;
}

// The bar is paced: painting it for every record took longer than the records' arithmetic.
void TBerKstSjukdDlg::step()
{
    if (!m_progress)
        return;
    // The position stops at the maximum, so extra steps do no harm. Events are handled at
    // multiples of 64, which keeps the window responding without paying for it on every record.
    m_position = qMin(m_progress->GetMax(), m_position + 1);
    m_progress->SetPositionPaced(m_position);
    if (m_position % 64 == 0)
        QCoreApplication::processEvents();
}

void TBerKstSjukdDlg::showSteps()
{
    if (!m_progress)
        return;
    m_progress->SetPositionPaced(m_position, true);
}

bool TBerKstSjukdDlg::eligible(int month)
{
    // The answer is cached per month because many records share one. It depends on m_latestMonth,
    // so Execute empties the cache after reading that month anew.
    const auto found = m_eligible.find(month);
    if (found != m_eligible.end())
        return found->second;
    const int days = DaysInYearMonth(month);
    // A month takes part when it is valid, not later than the latest test month, and its test
    // period days equal its calendar days: a 30-day month needs exactly 30.
    const bool ok = days > 0 && month <= m_latestMonth && m_globals.GetTestPeriodDays(month) == days;
    m_eligible.emplace(month, ok);
    return ok;
}

int TBerKstSjukdDlg::latestKind(const QString &animalId)
{
    loadAnimals();
    const auto found = m_activeKinds.find(animalId);
    // 0 means the animal is not in dv_indakt; callers skip such a record.
    return found == m_activeKinds.end() ? 0 : found->second;
}

const TBerKstSjukdDlg::MonthResult *TBerKstSjukdDlg::animalMonth(const QString &animalId, int month)
{
    loadAnimals();
    const auto found = m_animalMonths.find({animalId, month});
    // The pointer leads into m_animalMonths and must not be kept past a reload of the animals.
    // Null means the animal has no result for that month.
    return found == m_animalMonths.end() ? nullptr : &found->second;
}

void TBerKstSjukdDlg::loadMonths()
{
    m_months.clear();
    auto rows = Select(m_herd, QStringLiteral("SELECT rowid, IDMANAD, PRARBTIM1, PRARBTIM2, PRARBTIM3 FROM dv_besman"));
    while (rows.next()) {
        const int month = qRound(rows.value(1).toDouble());
        // The month is stored as a floating-point number, hence the rounding above before it
        // serves as a key.
        if (m_months.count(month))
            continue; // a second row of a month is never the one looked up
        MonthPrices prices;
        prices.rowId = rows.value(0).toLongLong();
        // The three price columns go to index 0 to 2, for the kinds 1 to 3. A missing price stays
        // empty, which later blocks totals that contain hours.
        for (int k = 0; k < 3; ++k)
            prices.hourly[k] = figureValue(rows.value(2 + k));
        m_months.emplace(month, prices);
    }
}

TBerKstSjukdDlg::MonthPrices &TBerKstSjukdDlg::monthPrices(int month)
{
    auto found = m_months.find(month);
    if (found == m_months.end()) {
        // A month used for the first time gets its row in dv_besman at once, together with an
        // entry without prices in m_months. The monthly sums walk m_months, so a month missing
        // there would get no sums.
        Exec(m_herd, QStringLiteral("INSERT INTO dv_besman (IDMANAD) VALUES (?)"), {double(month)});
        found = m_months.emplace(month, MonthPrices{}).first;
    }
    return found->second;
}

void TBerKstSjukdDlg::loadAnimals()
{
    // Loading waits until the first lookup and happens once per run; Execute resets the flag so
    // that the next run reads fresh data.
    if (m_animalsLoaded)
        return;
    m_animalsLoaded = true;
    m_activeKinds.clear();
    auto active = Select(m_herd, QStringLiteral("SELECT IDFODID, ANLAKT, KDAMKO FROM dv_indakt"));
    // emplace ignores a key it already has, so the first row read for an animal wins. The same
    // holds for the animal months below.
    while (active.next())
        m_activeKinds.emplace(active.value(0).toString(), AnimalKind(active.value(1), active.value(2)));

    m_animalMonths.clear();
    auto animal = Select(m_herd, QStringLiteral("SELECT IDFODID, IDMANAD, KDDJURSLAG, ANFODDAG, ANMJKDAG, VIKGMJK, "
                                                "MJKINT FROM dv_indresm"));
    while (animal.next()) {
        MonthResult r{animal.value(2).toInt(), figureValue(animal.value(3)), figureValue(animal.value(4)),
                      figureValue(animal.value(5)), figureValue(animal.value(6))};
        m_animalMonths.emplace(std::make_pair(animal.value(0).toString(), qRound(animal.value(1).toDouble())), r);
    }
}

void TBerKstSjukdDlg::loadHerdMonths()
{
    if (m_herdMonthsLoaded)
        return;
    m_herdMonthsLoaded = true;
    m_herdMonths.clear();
    auto herd = Select(m_herd, QStringLiteral("SELECT IDMANAD, KDDJURSLAG, VIKGMJK, MJKINT FROM dv_besresm"));
    while (herd.next()) {
        // Herd months have no day counts, so those two fields stay empty. The key is month and
        // kind, while the animal months use animal and month.
        MonthResult r{herd.value(1).toInt(), {}, {}, figureValue(herd.value(2)), figureValue(herd.value(3))};
        m_herdMonths.emplace(std::make_pair(qRound(herd.value(0).toDouble()), r.kind), r);
    }
}

// Runs the whole recalculation, costs first and then diseases. Within each half the order is
// fixed: the old rows are cleared and loaded, the animals' records are added, and the monthly sums
// are formed and written last. The disease averages need the work rows filled by
// SumAnimalDiseases, and SumMonthDiseases needs those averages.
void TBerKstSjukdDlg::Execute()
{
    FiguresBusyScope busy;
    TGaugeProgressDlg progress(m_owner);
    progress.setWindowTitle(Caption());
    progress.LabelInfo->setText(QStringLiteral("Vänta..."));
    progress.LabelGauge->setText(QStringLiteral("Uppdaterar..."));
    if (m_owner)
        progress.ResetLayout(m_owner->width(), m_owner->height());
    auto count = Select(m_herd, QStringLiteral("SELECT (SELECT COUNT(*) FROM dv_inddiv) + "
                                               "(SELECT COUNT(*) FROM dv_indsjukd)"));
    const int records = count.next() ? count.value(0).toInt() : 0;
    count.finish();
    // Each cost and disease record takes one step, so the maximum is the sum of both tables; 1
    // stands in for an empty herd so that the bar still has a range.
    progress.SetMax(records > 0 ? records : 1);
    progress.show();
    QCoreApplication::processEvents();
    m_progress = &progress;
    m_position = progress.GetPosition();
    // Declared after the progress window and therefore destroyed before it, so m_progress never
    // points to a window that is gone, even when a step throws.
    struct ProgressRelease {
        TGaugeProgressDlg *&p;
        ~ProgressRelease() { p = nullptr; }
    } release{m_progress};

    m_latestMonth = m_globals.GetLatestTestMonth();
    m_eligible.clear();
    loadMonths();
    // Both flags are reset so that the lookups below read the animals and herd months again
    // instead of reusing those of an earlier run.
    m_animalsLoaded = false;
    m_herdMonthsLoaded = false;
    AddTestMonths();

    ResetHerdCosts();
    SumAnimalCosts();
    SumMonthCosts();

    ClearDiseaseRows();
    DefineWorkTable();
    SumAnimalDiseases();
    // Without any records no step has been taken; this one moves the bar to its end.
    if (m_position == 0)
        step();
    showSteps();
    CountDiseasedAnimals();
    AverageMilkPrices();
    SumMonthDiseases();
}

bool TBerKstSjukdDlg::AddTestMonths()
{
    // Lets the method also be called on its own, without Execute having loaded the months.
    if (m_months.empty())
        loadMonths();
    bool added = false;
    auto tests = Select(m_herd, QStringLiteral("SELECT IDPNR FROM dv_bespm"));
    // The months are collected and the query finished before anything is inserted. Several tests
    // in one month do no harm: the first adds the month to m_months and the others are then
    // skipped.
    std::vector<int> months;
    while (tests.next())
        months.push_back(PnrToYearMonth(qRound(tests.value(0).toDouble())));
    tests.finish();
    for (const int month : months) {
        const int days = DaysInYearMonth(month);
        if (days <= 0 || m_months.count(month) || m_globals.GetTestPeriodDays(month) != days)
            continue;
        monthPrices(month);
        added = true;
    }
    return added;
}

// ---- Costs -----------------------------------------------------------------------------

void TBerKstSjukdDlg::ResetHerdCosts()
{
    // Rows without a corrected total can be rebuilt entirely from the animals' records and go.
    // Rows with one hold a figure that cannot be derived again, so they stay and just lose their
    // count and total.
    Exec(m_herd, QStringLiteral("DELETE FROM dv_besdiv WHERE PRDIVTOTK IS NULL OR PRDIVTOTK = 0"));
    Exec(m_herd, QStringLiteral("UPDATE dv_besdiv SET ANENH = NULL, PRDIVTOT = NULL"));
    m_costs.clear();
    m_costIndex.clear();
    auto rows = Select(m_herd, QStringLiteral("SELECT rowid, IDMANAD, KDDJURSLAG, KDDIV, ANENHK, PRPERENHK, PRDIVTOTK "
                                              "FROM dv_besdiv"));
    // The rows kept are loaded with units and total empty, ready to be summed anew. If a key
    // occurs twice, the index leads to the first row.
    while (rows.next()) {
        CostRow row;
        row.rowId = rows.value(0).toLongLong();
        row.month = qRound(rows.value(1).toDouble());
        row.kind = rows.value(2).toInt();
        row.code = rows.value(3).toInt();
        row.unitsK = figureValue(rows.value(4));
        row.priceK = figureValue(rows.value(5));
        row.totalK = figureValue(rows.value(6));
        m_costIndex.emplace(FigureKey{row.month, row.kind, row.code}, m_costs.size());
        m_costs.push_back(row);
    }
}

TBerKstSjukdDlg::CostRow &TBerKstSjukdDlg::costRow(int month, int kind, int code)
{
    // Finds the row of a month, kind and code or appends an empty one. The reference points into a
    // vector, so the next call that appends can invalidate it; use it before calling again.
    const auto found = m_costIndex.find(FigureKey{month, kind, code});
    if (found != m_costIndex.end())
        return m_costs[found->second];
    CostRow row;
    row.month = month;
    row.kind = kind;
    row.code = code;
    m_costIndex.emplace(FigureKey{month, kind, code}, m_costs.size());
    m_costs.push_back(row);
    return m_costs.back();
}

// Adds each animal cost record to the row of its month, kind and code. Records without a valid
// date, in a month that does not take part or for an animal of unknown kind are left out, but
// still move the bar.
void TBerKstSjukdDlg::SumAnimalCosts()
{
    auto records = Select(m_herd, QStringLiteral("SELECT IDFODID, DADIVKST, KDDIV, ANENH, PRDIVTOT FROM dv_inddiv"));
    while (records.next()) {
        step();
        const QDate date = DateOf(records.value(1));
        if (!date.isValid())
            continue;
        const int month = DateToYearMonth(date);
        if (!eligible(month))
            continue;
        const QString id = records.value(0).toString();
        int kind = 0;
        // In the latest test month the kind comes from the active animals; for earlier months it
        // comes from the animal's result of that month, since an animal can change kind over time.
        if (month == m_latestMonth) {
            kind = latestKind(id);
        } else if (const MonthResult *found = animalMonth(id, month)) {
            kind = found->kind;
        }
        if (kind < 1 || kind > 3)
            continue;
        // Called for its side effect: it makes sure the month exists in m_months, which
        // SumMonthCosts walks.
        monthPrices(month);
        CostRow &row = costRow(month, kind, records.value(2).toInt());
        const Value units = figureValue(records.value(3));
        // A group in which any record has no count keeps the count 0.
        if (orZero(units) == 0)
            row.units = 0.0;
        // Once 0, the count is not added to again: counts of 2, none and 3 give 2, then 0, and
        // stay at 0 instead of ending at 5.
        if (!row.units || *row.units > 0)
            addTo(row.units, units);
        // The money is added even when the count is given up, and a record without an amount still
        // makes the total a value.
        addTo(row.total, figureValue(records.value(4)));
    }
    for (CostRow &row : m_costs)
        if (!row.units && !row.total && orZero(row.totalK) == 0)
            row.deleted = true;
}

void TBerKstSjukdDlg::SumMonthCosts()
{
    for (const auto &[month, prices] : m_months) {
        (void)prices;
        for (int kind = 1; kind <= 3; ++kind) {
            bool any = false;
            double units = 0, total = 0, corrected = 0;
            for (const CostRow &row : m_costs) {
                // Code 0 is the sum row itself and lies outside 1 to 999, so a sum from an earlier
                // run is not added in.
                if (row.deleted || row.month != month || row.kind != kind || row.code < 1 || row.code > 999)
                    continue;
                any = true;
                units += orZero(row.units);
                total += orZero(row.total);
                // A corrected total above 0 replaces the plain one. Rows of 500 without a
                // correction and 300 corrected to 250 give a total of 800 and a corrected total of
                // 750.
                corrected += orZero(row.totalK) > 0 ? *row.totalK : orZero(row.total);
            }
            if (!any)
                continue;
            // Fetched after the loop over m_costs, because this call may append to the vector and
            // would break the iteration.
            CostRow &sum = costRow(month, kind, 0);
            sum.deleted = false;
            sum.units = units;
            sum.total = total;
            sum.totalK = corrected;
        }
    }
    writeCosts();
}

// Writes m_costs back, with row id 0 marking a row that is not yet in the table. New ids are not
// stored in m_costs, so calling this twice without ResetHerdCosts would insert the new rows again.
// The update leaves ANENHK and PRPERENHK as they are.
void TBerKstSjukdDlg::writeCosts()
{
    QSqlQuery update(m_herd), insert(m_herd), remove(m_herd);
    update.prepare(QStringLiteral("UPDATE dv_besdiv SET ANENH = ?, PRDIVTOT = ?, PRDIVTOTK = ? WHERE rowid = ?"));
    insert.prepare(QStringLiteral("INSERT INTO dv_besdiv (IDMANAD, KDDJURSLAG, KDDIV, ANENH, PRDIVTOT, PRDIVTOTK) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"));
    remove.prepare(QStringLiteral("DELETE FROM dv_besdiv WHERE rowid = ?"));
    const auto run = [](QSqlQuery &q, const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            throw DbError(q.lastError().text());
    };
    for (const CostRow &row : m_costs) {
        // A deleted row that never reached the table needs no statement.
        if (row.deleted) {
            if (row.rowId)
                run(remove, {row.rowId});
        } else if (row.rowId) {
            run(update, {figureBound(row.units), figureBound(row.total), figureBound(row.totalK), row.rowId});
        } else {
            run(insert, {double(row.month), row.kind, row.code, figureBound(row.units), figureBound(row.total),
                         figureBound(row.totalK)});
        }
    }
}

// ---- Diseases --------------------------------------------------------------------------

void TBerKstSjukdDlg::ClearDiseaseRows()
{
    // Everything below 999, the sum rows with code 0 included, is rebuilt from the animals'
    // records. The 999 rows cannot be derived from them; they are kept and loaded with their
    // figures.
    Exec(m_herd, QStringLiteral("DELETE FROM dv_bessjukd WHERE KDDIAGN < 999"));
    m_diseases.clear();
    m_diseaseIndex.clear();
    auto rows = Select(m_herd, QStringLiteral("SELECT rowid, IDMANAD, KDDJURSLAG, KDDIAGN, ANKOR, ANSJUKD, PRVETMTOT, "
                                              "ANARBTIMSJ, VIMJKKASSJ, PROREKGMJK, PROVRSJTOT, PRSJUKDTOT "
                                              "FROM dv_bessjukd"));
    while (rows.next()) {
        DiseaseRow row;
        row.rowId = rows.value(0).toLongLong();
        row.month = qRound(rows.value(1).toDouble());
        row.kind = rows.value(2).toInt();
        row.diagnosis = rows.value(3).toInt();
        row.animals = figureValue(rows.value(4));
        row.cases = figureValue(rows.value(5));
        row.vetMed = figureValue(rows.value(6));
        row.hours = figureValue(rows.value(7));
        row.milk = figureValue(rows.value(8));
        row.milkPrice = figureValue(rows.value(9));
        row.other = figureValue(rows.value(10));
        row.total = figureValue(rows.value(11));
        m_diseaseIndex.emplace(FigureKey{row.month, row.kind, row.diagnosis}, m_diseases.size());
        m_diseases.push_back(row);
    }
}

TBerKstSjukdDlg::DiseaseRow &TBerKstSjukdDlg::diseaseRow(int month, int kind, int diagnosis)
{
    // As with costRow, the reference holds until the next call that appends a row.
    const auto found = m_diseaseIndex.find(FigureKey{month, kind, diagnosis});
    if (found != m_diseaseIndex.end())
        return m_diseases[found->second];
    DiseaseRow row;
    row.month = month;
    row.kind = kind;
    row.diagnosis = diagnosis;
    m_diseaseIndex.emplace(FigureKey{month, kind, diagnosis}, m_diseases.size());
    m_diseases.push_back(row);
    return m_diseases.back();
}

bool TBerKstSjukdDlg::DefineWorkTable()
{
    // The work table is a map in memory with one entry per month, kind, diagnosis and animal. It
    // must be emptied before SumAnimalDiseases, or animals and milk of an earlier run would count
    // again.
    m_work.clear();
    m_workDefined = true;
    return true;
}

void TBerKstSjukdDlg::SumAnimalDiseases()
{
    loadHerdMonths();
    struct Record {
        bool takesPart; // false: a record of no month that takes part, read no further than its date
        qint64 rowId;
        QString id;
        int month;
        int diagnosis;
        Value vetMed, hours, milk, other;
    };
    // The records are read in full before the loop below updates the same table, so no query is
    // open on it meanwhile. Those that take no part are kept as placeholders to give the bar its
    // step.
    std::vector<Record> records;
    {
        auto rows = Select(m_herd, QStringLiteral("SELECT rowid, IDFODID, DASJUKD, KDDIAGN, PRVETMTOT, ANARBTIMSJ, "
                                                  "VIMJKKASSJ, PROVRSJTOT FROM dv_indsjukd"));
        while (rows.next()) {
            const QDate date = DateOf(rows.value(2));
            const int month = date.isValid() ? DateToYearMonth(date) : 0;
            if (!date.isValid() || !eligible(month)) {
                records.push_back({false, 0, QString(), 0, 0, {}, {}, {}, {}});
                continue;
            }
            records.push_back({true, rows.value(0).toLongLong(), rows.value(1).toString(), month, rows.value(3).toInt(),
                               figureValue(rows.value(4)), figureValue(rows.value(5)), figureValue(rows.value(6)),
                               figureValue(rows.value(7))});
        }
    }
    QSqlQuery post(m_herd);
    post.prepare(QStringLiteral("UPDATE dv_indsjukd SET PRSJUKDTOT = ? WHERE rowid = ?"));

    for (const Record &record : records) {
        step();
        if (!record.takesPart)
            continue;
        const int month = record.month;
        // The price is in hundredths per kg, and -1 means none is known. With 30 feed days, 25
        // milking days, income 6000 and 2000 kg it is 30 * 6000 / 25 / 2000 * 100 = 360.
        double price = -1;
        int kind = 0;
        if (const MonthResult *found = animalMonth(record.id, month)) {
            const MonthResult &r = *found;
            kind = r.kind;
            // An animal month without milking days gives no price of its own (the herd's
            // price stands in) rather than a division by zero.
            if (orZero(r.kgMilk) > 0 && orZero(r.milkDays) != 0)
                price = RoundHalfEven(orZero(r.feedDays) * orZero(r.income) / *r.milkDays / *r.kgMilk * 100);
            // Without a usable price of the animal's own, the herd's income per kg for the same
            // month and kind is taken, if there is one.
            if (price < 1) {
                const auto herd = m_herdMonths.find({month, kind});
                if (herd != m_herdMonths.end() && orZero(herd->second.kgMilk) > 0)
                    price = RoundHalfEven(orZero(herd->second.income) / *herd->second.kgMilk * 100);
            }
        } else {
            // Without a result for the month the kind comes from the active animals, and the price
            // stays unknown, so a record with discarded milk gets no total.
            kind = latestKind(record.id);
        }
        if (kind <= 0)
            continue;

        const MonthPrices &prices = monthPrices(month);
        const bool hasHourly = kind <= 3 && prices.hourly[kind - 1].has_value();
        const double hourly = hasHourly ? *prices.hourly[kind - 1] : 0.0;
        // The total stays empty when the record has no figures at all, or has hours without an
        // hourly price or milk without a milk price; other missing parts count as 0. With 50 kg at
        // 360, 400 for the vet and 2 hours at 150 it is 180 + 400 + 300 = 880.
        Value total;
        if ((record.vetMed || record.hours || record.milk || record.other) && !(record.hours && !hasHourly) &&
            !(record.milk && price < 0))
            total = RoundHalfEven(orZero(record.other) + orZero(record.milk) * price / 100 + orZero(record.vetMed) +
                                  orZero(record.hours) * hourly);
        // An empty total is written too, as NULL, so that a total from an earlier run does not
        // remain.
        post.bindValue(0, figureBound(total));
        post.bindValue(1, record.rowId);
        if (!post.exec())
            throw DbError(post.lastError().text());

        // The herd row collects amounts but no total; SumMonthDiseases works that out later from
        // the averaged milk price.
        DiseaseRow &row = diseaseRow(month, kind, record.diagnosis);
        row.cases = orZero(row.cases) + 1;
        addTo(row.vetMed, record.vetMed);
        addTo(row.hours, record.hours);
        addTo(row.milk, record.milk);
        addTo(row.other, record.other);

        if (m_workDefined) {
            // Repeated records of one animal with the same diagnosis share an entry. It keeps the
            // price of the first record and adds up the milk.
            auto work = m_work.find({month, kind, record.diagnosis, record.id});
            if (work == m_work.end()) {
                WorkRow fresh;
                fresh.price = std::fabs(price) <= std::numeric_limits<int>::max() ? int(price) : 0;
                work = m_work.emplace(std::make_tuple(month, kind, record.diagnosis, record.id), fresh).first;
            }
            // The sum is rounded to whole kg after each record, not at the end: 2.5 and 2.5 give 2
            // and then 4.5, which becomes 4.
            work->second.milk = qint64(RoundHalfEven(double(work->second.milk) + orZero(record.milk)));
        }
    }
}

void TBerKstSjukdDlg::CountDiseasedAnimals()
{
    // Each work entry is one animal, so counting entries counts animals: three records of one cow
    // with the same diagnosis give 3 cases but 1 animal.
    std::map<FigureKey, int> animals;
    for (const auto &[key, work] : m_work) {
        (void)work;
        ++animals[FigureKey{std::get<0>(key), std::get<1>(key), std::get<2>(key)}];
    }
    for (DiseaseRow &row : m_diseases) {
        const auto found = animals.find(FigureKey{row.month, row.kind, row.diagnosis});
        if (found != animals.end())
            row.animals = orZero(row.animals) + found->second;
    }
}

void TBerKstSjukdDlg::AverageMilkPrices()
{
    // The average is weighted by milk. 100 kg at 360 and 300 kg at 400 give W = 400 and V = 360 +
    // 1200 = 1560, so the price is 1560 / 400 * 100 = 390.
    std::map<FigureKey, std::pair<double, double>> sums; // W, V
    for (const auto &[key, work] : m_work) {
        auto &[w, v] = sums[FigureKey{std::get<0>(key), std::get<1>(key), std::get<2>(key)}];
        w += double(work.milk);
        v += double(work.milk) * work.price / 100;
    }
    for (DiseaseRow &row : m_diseases) {
        // The 999 rows have no animals behind them and keep their stored price.
        if (row.diagnosis >= 999)
            continue;
        const auto found = sums.find(FigureKey{row.month, row.kind, row.diagnosis});
        const double w = found == sums.end() ? 0 : found->second.first;
        const double v = found == sums.end() ? 0 : found->second.second;
        row.milkPrice = v > 0 && w > 0 ? Value(RoundHalfEven(v / w * 100)) : std::nullopt;
    }
}

void TBerKstSjukdDlg::SumMonthDiseases()
{
    loadHerdMonths();
    for (const auto &[month, prices] : m_months) {
        for (int kind = 1; kind <= 3; ++kind) {
            // -1 marks a missing hourly price. The tests for hours below must come before any
            // multiplication with it.
            const double hourly = prices.hourly[kind - 1].value_or(-1);
            double vetMed = 0, hours = 0, other = 0, w = 0, v = 0, totals = 0;
            bool incomplete = false;
            for (DiseaseRow &row : m_diseases) {
                // The sum row 0 and the separate 999 row are kept out, so neither is counted in
                // the month's sum.
                if (row.month != month || row.kind != kind || row.diagnosis < 1 || row.diagnosis > 998)
                    continue;
                vetMed += orZero(row.vetMed);
                hours += orZero(row.hours);
                other += orZero(row.other);
                const double milk = orZero(row.milk), price = orZero(row.milkPrice);
                if (price > 0 && milk > 0) {
                    w += milk;
                    v += milk * price / 100;
                }
                // Hours or milk that cannot be priced leave this row without a total, and the
                // month's sum as well, since a partial sum would look complete. The row's amounts
                // have already been added above.
                if ((orZero(row.hours) > 0 && hourly == -1) || (milk > 0 && price == 0)) {
                    incomplete = true;
                    continue;
                }
                row.total = RoundHalfEven(orZero(row.other) + milk * price / 100 + orZero(row.vetMed) +
                                          orZero(row.hours) * hourly);
                totals += *row.total;
            }

            // A sum row is made for each kind of each month, even without any disease, and then
            // holds zeros.
            DiseaseRow &sum = diseaseRow(month, kind, 0);
            sum.vetMed = vetMed;
            sum.hours = hours;
            sum.milk = w;
            double herdPrice = 0;
            // With no priced milk in the month, the herd's income per kg is worked out for the 999
            // row below; the sum row's own price stays empty.
            if (v == 0) {
                const auto herd = m_herdMonths.find({month, kind});
                if (herd != m_herdMonths.end() && orZero(herd->second.kgMilk) > 0)
                    herdPrice = RoundHalfEven(orZero(herd->second.income) / *herd->second.kgMilk * 100);
            }
            if (v > 0 && w > 0) {
                // Averaged over the diagnoses, again by weight: 100 kg at 360 and 50 kg at 390
                // give 555 / 150 * 100 = 370.
                herdPrice = RoundHalfEven(v / w * 100);
                sum.milkPrice = herdPrice;
            } else {
                sum.milkPrice.reset();
            }
            sum.other = other;
            if (!incomplete)
                sum.total = totals;

            // This call may append and move the vector, so sum must not be used from here on.
            DiseaseRow &own = diseaseRow(month, kind, 999);
            // A 999 row without any figures, or with hours but no hourly price, loses its total.
            // When the last branch runs with hourly at -1, the hours are empty and the product is
            // 0.
            if ((!own.vetMed && !own.hours && !own.milk && !own.other) || (own.hours && hourly == -1) ||
                (own.milk && !own.milkPrice))
                own.total.reset();
            else
                own.total = RoundHalfEven(orZero(own.other) + orZero(own.milk) * herdPrice / 100 + orZero(own.vetMed) +
                                          orZero(own.hours) * hourly);
        }
    }
    writeDiseases();
}

// Writes each disease row by update or insert, depending on whether it has a row id. As with the
// costs, new ids are not kept, so ClearDiseaseRows must run before this is called again.
void TBerKstSjukdDlg::writeDiseases()
{
    static const QString columns = QStringLiteral("ANKOR = ?, ANSJUKD = ?, PRVETMTOT = ?, ANARBTIMSJ = ?, VIMJKKASSJ = ?, "
                                                  "PROREKGMJK = ?, PROVRSJTOT = ?, PRSJUKDTOT = ?");
    QSqlQuery update(m_herd), insert(m_herd);
    update.prepare(QStringLiteral("UPDATE dv_bessjukd SET %1 WHERE rowid = ?").arg(columns));
    insert.prepare(QStringLiteral("INSERT INTO dv_bessjukd (IDMANAD, KDDJURSLAG, KDDIAGN, ANKOR, ANSJUKD, PRVETMTOT, "
                                  "ANARBTIMSJ, VIMJKKASSJ, PROREKGMJK, PROVRSJTOT, PRSJUKDTOT) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const DiseaseRow &row : m_diseases) {
        const QVariantList values{figureBound(row.animals), figureBound(row.cases), figureBound(row.vetMed),
                                  figureBound(row.hours),   figureBound(row.milk),  figureBound(row.milkPrice),
                                  figureBound(row.other),   figureBound(row.total)};
        // Both statements take the eight figures in the same order. The insert has the three key
        // values before them and the update has the row id after them, so the counter keeps the
        // positions right for either; a new column must be added in all the lists at the same
        // place.
        QSqlQuery &q = row.rowId ? update : insert;
        int at = 0;
        if (!row.rowId) {
            q.bindValue(at++, double(row.month));
            q.bindValue(at++, row.kind);
            q.bindValue(at++, row.diagnosis);
        }
        for (const QVariant &value : values)
            q.bindValue(at++, value);
        if (row.rowId)
            q.bindValue(at++, row.rowId);
        if (!q.exec())
            throw DbError(q.lastError().text());
    }
}

} // namespace Dravell
