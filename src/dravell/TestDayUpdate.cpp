// The animals' test days, control-year yields and body-condition scores of a result import.
#include "TestDayUpdate.h"

#include "AnimalUpdate.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "UpdateRunSql.h"
#include "YnkBer.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace Dravell {

using namespace GlobalsSql;
using UpdateRunSql::Columns;
using UpdateRunSql::WriteRow;

namespace {

// TestDayKey must stay in the order animal, test: WriteRow pairs its names by position with the
// key values, which the callers give as {id, testNo}.
const QString TestDays = QStringLiteral("dv_indpmfod");
const QStringList TestDayKey{QStringLiteral("IDFODID"), QStringLiteral("IDPNR")};

double Rounded(double x) { return RoundToDecimals(0, x); }

} // namespace

// The cache is built from m_herd because the parameter herd has already been moved from. This
// needs m_herd to be declared before m_statements in the class, since members are initialised in
// declaration order.
TTestDayUpdate::TTestDayUpdate(QSqlDatabase herd, QSqlDatabase common, int forBesKey)
    : m_herd(std::move(herd)), m_common(std::move(common)), m_forBesKey(forBesKey),
      m_statements(std::make_unique<UpdateRunSql::TStatementCache>(m_herd))
{
}

// Defined here, where TStatementCache is a complete type, because the unique_ptr must be able to
// delete it.
TTestDayUpdate::~TTestDayUpdate() = default;

// Makes one test-day row current, appending it if it is missing. SetTestDayColumn, TestDayColumn
// and UpdateTestDayValues take their key from the pair remembered here, so they may be called only
// after this has returned true.
bool TTestDayUpdate::OpenTestDay(const QString &animalId, int testNo)
{
    // The old key is dropped first, so a failed open cannot leave later writes going to the
    // previous animal's row.
    m_openId.clear();
    m_openTestNo = 0;
    // Test number 0 stands for no test: it gets no row, and the caller skips its write.
    if (testNo == 0)
        return false;
    try {
        if (!m_statements->Exists(QStringLiteral("SELECT 1 FROM dv_indpmfod WHERE IDFODID = ? AND IDPNR = ?"),
                                  {animalId, testNo}))
            m_statements->Exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP) VALUES (?, ?, 0)"),
                               {animalId, testNo});
    } catch (const DbError &) {
        // A row that cannot be read or appended is reported as not opened rather than raised, so
        // the import goes on with the next step.
        return false;
    }
    m_openId = animalId;
    m_openTestNo = testNo;
    return true;
}

void TTestDayUpdate::SetTestDayColumn(const QString &column, const QVariant &value)
{
    WriteRow(m_herd, TestDays, TestDayKey, {m_openId, m_openTestNo}, {{column, value}});
}

// Reads one column of the open test day, giving an invalid value when the row is gone. The column
// name becomes part of the statement text, while the key is bound.
QVariant TTestDayUpdate::TestDayColumn(const QString &column) const
{
    auto row = Select(m_herd, QStringLiteral("SELECT %1 FROM dv_indpmfod WHERE IDFODID = ? AND IDPNR = ?").arg(column),
                           {m_openId, m_openTestNo});
    return row.next() ? row.value(0) : QVariant();
}

// Writes one test result to the open row. Every column is named in the write, with NULL where
// there is no usable value, so a repeated import also clears results that an earlier one left.
void TTestDayUpdate::UpdateTestDayValues(int yieldCode, const QVariant &miscCode, double milkKg, double fatPercent,
                                         double proteinPercent, double cellCount, double correctedCellCount,
                                         const QString &udderClass, double urea, bool otherHerd, bool yieldCodeEmpty)
{
    const QVariant none;
    Columns columns{{QStringLiteral("KDAVKAST"), yieldCodeEmpty ? none : QVariant(yieldCode)},
                    {QStringLiteral("KDDIVMAS"), miscCode}};
    // With no yield code, or with code 5 or 8, the measured values are emptied whatever the
    // arguments hold. The code and KDDIVMAS are still written.
    if (yieldCodeEmpty || yieldCode == 5 || yieldCode == 8) {
        for (const char *name : {"VIKGMJK", "VIKGECM", "PCFETT", "PCPROT", "ANCELL", "ANCELLKORR", "KDJUVKLASS", "UREA"})
            columns.emplace_back(QLatin1String(name), none);
    } else {
        QVariant ecm;
        // The ECM is worked out only from a positive milk yield. Without one it stays empty, as
        // the milk column does.
        if (milkKg > 0) {
            try {
                ecm = EcmKg(milkKg, fatPercent, proteinPercent);
            } catch (const TavoError &) {
                ecm = none; // a yield the formula cannot take leaves the ECM empty
            }
        }
        columns.emplace_back(QStringLiteral("VIKGMJK"), milkKg > 0 ? QVariant(milkKg) : none);
        columns.emplace_back(QStringLiteral("VIKGECM"), ecm);
        columns.emplace_back(QStringLiteral("PCFETT"), fatPercent > 0 ? QVariant(fatPercent) : none);
        columns.emplace_back(QStringLiteral("PCPROT"), proteinPercent > 0 ? QVariant(proteinPercent) : none);
        // Cell counts below 1 are stored as empty, so 0.4 gives NULL and 1 is kept.
        columns.emplace_back(QStringLiteral("ANCELL"), cellCount >= 1 ? QVariant(cellCount) : none);
        columns.emplace_back(QStringLiteral("ANCELLKORR"), correctedCellCount >= 1 ? QVariant(correctedCellCount) : none);
        QVariant udder;
        const QString trimmed = udderClass.trimmed();
        // Blank text leaves the class empty and " 2 " becomes 2, but text such as "2a" raises
        // ConvertError before anything of this row is written. The error is not caught here and
        // goes to the caller.
        if (!trimmed.isEmpty()) {
            bool ok = false;
            const int value = trimmed.toInt(&ok);
            if (!ok)
                throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(trimmed));
            udder = value;
        }
        columns.emplace_back(QStringLiteral("KDJUVKLASS"), udder);
        // Unlike fat and protein, a urea of 0 is a value and is kept, provided there is milk. The
        // -1 that UreaOrNone gives for a missing value ends as NULL here.
        columns.emplace_back(QStringLiteral("UREA"), urea >= 0 && milkKg > 0 ? QVariant(urea) : none);
    }
    // The mark is 1 or NULL; 0 is not written.
    columns.emplace_back(QStringLiteral("KDANBES"), otherHerd ? QVariant(1) : none);
    WriteRow(*m_statements, TestDays, TestDayKey, {m_openId, m_openTestNo}, columns);
}

namespace {

// Keeps a missing urea apart from a measured 0: NULL becomes -1, which UpdateTestDayValues stores
// as empty.
double UreaOrNone(const QVariant &urea) { return urea.isNull() ? -1 : urea.toDouble(); }

} // namespace

// Handles one summary row in one of two ways. If the animal's latest test is the file's test, the
// F columns go to the test before it and the S columns to the latest. Otherwise the animal gets
// only a row for the file's test, with its yield code and perhaps a weight.
void TTestDayUpdate::UpdateSummaryTestDays(const TStagingRow &row, const TAnimalUpdate &animals,
                                           const QDate &prevTestDate)
{
    const QString id = row.animalId();
    const int fileTestNo = animals.FileTestNo;
    const int latest = qRound(row.number(QStringLiteral("IDSENPNR")));
    // The earlier test day is opened first and filled while it is the open row. If it cannot be
    // opened, the condition fails and the animal takes the shorter path below.
    if (latest == fileTestNo && OpenTestDay(id, DecYearMonth(fileTestNo, 1))) {
        UpdateTestDayValues(row.intValue(QStringLiteral("KDAVKASTF")), row.value(QStringLiteral("KDDIVMASF")),
                            row.number(QStringLiteral("VIKGMJF")), row.number(QStringLiteral("PCFETTF")),
                            row.number(QStringLiteral("PCPROTF")), row.number(QStringLiteral("ANCELLF")),
                            row.number(QStringLiteral("ANCELLKF")), row.value(QStringLiteral("KDJUVKLF")).toString(),
                            UreaOrNone(row.value(QStringLiteral("UREAF"))),
                            Later(row.date(QStringLiteral("DAINK")), prevTestDate),
                            row.isEmpty(QStringLiteral("KDAVKASTF")));
        // Opening the latest test moves the open key, so the second UpdateTestDayValues writes to
        // this row and leaves the earlier one alone.
        if (OpenTestDay(id, latest)) {
            const TAnimalRow animal = animals.ReadAnimal(id);
            Columns columns{{QStringLiteral("KDAMKO"), animal.value(QStringLiteral("KDAMKO"))},
                            {QStringLiteral("ANLAKT"), animal.value(QStringLiteral("ANLAKT"))}};
            const QVariant weight = animals.LiveWeight(animal, row);
            // The weight column joins the write only when LiveWeight gives a value, so a weight
            // already on the row is not emptied for want of a new one.
            if (weight.isValid())
                columns.emplace_back(QStringLiteral("VILEVVIKT"), weight);
            WriteRow(*m_statements, TestDays, TestDayKey, {id, latest}, columns);
            UpdateTestDayValues(row.intValue(QStringLiteral("KDAVKASTS")), row.value(QStringLiteral("KDDIVMASS")),
                                row.number(QStringLiteral("VIKGMJS")), row.number(QStringLiteral("PCFETTS")),
                                row.number(QStringLiteral("PCPROTS")), row.number(QStringLiteral("ANCELLS")),
                                row.number(QStringLiteral("ANCELLKS")), row.value(QStringLiteral("KDJUVKLS")).toString(),
                                UreaOrNone(row.value(QStringLiteral("UREAS"))), false,
                                row.isEmpty(QStringLiteral("KDAVKASTS")));
        }
        return;
    }
    // Every animal of the summary gets a row for the file's test.
    if (!OpenTestDay(id, fileTestNo))
        return;
    Columns columns;
    if (animals.UpdWeightFromGirth) {
        // If LAKTNRBROM and LAKTNR differ, the weight is cleared. If they agree, it is calculated,
        // and a calculation without a result leaves the stored weight as it is.
        if (row.intValue(QStringLiteral("LAKTNRBROM")) != row.intValue(QStringLiteral("LAKTNR"))) {
            columns.emplace_back(QStringLiteral("VILEVVIKT"), QVariant());
        } else {
            const QVariant weight = animals.LiveWeight(animals.ReadAnimal(id), row);
            if (weight.isValid())
                columns.emplace_back(QStringLiteral("VILEVVIKT"), weight);
        }
    }
    columns.emplace_back(QStringLiteral("KDAVKAST"), row.isEmpty(QStringLiteral("KDAVKASTS"))
                                                         ? QVariant()
                                                         : QVariant(row.intValue(QStringLiteral("KDAVKASTS"))));
    WriteRow(*m_statements, TestDays, TestDayKey, {id, fileTestNo}, columns);
}

// Goes through the herd's staged test days, writing each to its own row. Results of the file's
// test also update the yield targets of the animal itself.
void TTestDayUpdate::UpdateTestDayRecords(const TAnimalUpdate &animals)
{
    auto query = Select(m_common,
                             QStringLiteral("SELECT * FROM dv_b86002 WHERE IDBFORBES = ? ORDER BY IDBONR, IDPNR DESC"),
                             {m_forBesKey});
    // Each test number is looked up in dv_bespm once per run, however many animals were tested:
    // with 80 animals and 11 tests that is 11 lookups instead of 880.
    QSet<int> herdTests; // test numbers known to be in BESPM
    const TColumnOrder columns(query.upperColumnNames());
    while (query.next()) {
        if (Step)
            Step();
        TStagingRow row;
        row.values = query.rowByName(columns);
        const QString id = FormatFodId(row.intValue(QStringLiteral("IDFOR")), qRound(row.number(QStringLiteral("IDBES"))),
                                       row.intValue(QStringLiteral("IDONR")), row.intValue(QStringLiteral("IDFAAR")),
                                       row.intValue(QStringLiteral("KDKOEN")));
        const int testNo = qRound(row.number(QStringLiteral("IDPNR")));
        const QVariant code = row.isEmpty(QStringLiteral("KDAVKAST")) ? QVariant()
                                                                       : QVariant(row.intValue(QStringLiteral("KDAVKAST")));
        if (testNo == animals.FileTestNo) {
            TAnimalRow animal = animals.ReadAnimal(id);
            // An animal that is not registered is not created from a test result; its test day is
            // still written below.
            if (!animal.isNew) {
                animals.UpdateYieldTargets(animal, code, 1, row.number(QStringLiteral("PCPROT")),
                                           row.number(QStringLiteral("PCFETT")), row.number(QStringLiteral("VIKGMJ")),
                                           row.value(QStringLiteral("KDDIVMAS")));
                animals.Post(animal);
            }
        }
        if (!herdTests.contains(testNo)) {
            if (!Select(m_herd, QStringLiteral("SELECT 1 FROM dv_bespm WHERE IDPNR = ?"), {testNo}).next())
                Exec(m_herd, QStringLiteral("INSERT INTO dv_bespm (IDPNR) VALUES (?)"), {testNo});
            herdTests.insert(testNo);
        }
        if (OpenTestDay(id, testNo))
            UpdateTestDayValues(code.toInt(), row.value(QStringLiteral("KDDIVMAS")), row.number(QStringLiteral("VIKGMJ")),
                                row.number(QStringLiteral("PCFETT")), row.number(QStringLiteral("PCPROT")),
                                row.number(QStringLiteral("ANCELL")), row.number(QStringLiteral("ANCELLK")),
                                row.value(QStringLiteral("KDJUVKL")).toString(),
                                UreaOrNone(row.value(QStringLiteral("UREA"))),
                                row.value(QStringLiteral("KDANBES")).toBool(), code.isNull());
    }
}

// Writes one yield row for each animal and control year. For year 9999 it also compares the animal
// with the herd, using the herd's day count and ECM that the caller supplies.
void TTestDayUpdate::UpdateYearYields(int fileTestNo, int herdDays, int herdEcm)
{
    // The values are read by position below, from 0 for IDFOR to 12 for VIDSKGECM, so a change to
    // the column list must be carried through to those indexes.
    auto row = Select(m_common,
                           QStringLiteral("SELECT IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDKONTAAR, KVDAGKAR, VIDKGMJ, "
                                          "VIDKGFETT, VIDKGPROT, MEKGFETT, MEKGPROT, VIDSKGECM FROM dv_b86060 "
                                          "WHERE IDBFORBES = ? ORDER BY IDBONR, IDKONTAAR DESC"),
                           {m_forBesKey});
    while (row.next()) {
        if (Step)
            Step();
        const int year = row.value(5).toInt();
        const int days = row.value(6).toInt();
        if (year <= 0 || days <= 0)
            continue;
        const QString id = FormatFodId(row.value(0).toInt(), qRound(row.value(1).toDouble()), row.value(2).toInt(),
                                       row.value(3).toInt(), row.value(4).toInt());
        // Rounding comes first, so the deviation and the percentages below follow from the same
        // whole numbers that are stored.
        const double milk = Rounded(row.value(7).toDouble());
        const double fat = Rounded(row.value(8).toDouble());
        const double protein = Rounded(row.value(9).toDouble());
        const double ecm = Rounded(row.value(12).toDouble());
        Columns columns{{QStringLiteral("PNRUPD"), fileTestNo},
                        {QStringLiteral("KVDAGKAR"), days},
                        {QStringLiteral("VIDKGMJ"), milk},
                        {QStringLiteral("VIDKGFETT"), fat},
                        {QStringLiteral("VIDKGPROT"), protein},
                        {QStringLiteral("MEKGFETT"), Rounded(row.value(10).toDouble())},
                        {QStringLiteral("MEKGPROT"), Rounded(row.value(11).toDouble())},
                        {QStringLiteral("VIDKGECM"), ecm}};
        if (year == 9999 && herdDays > 0) {
            // With equal day counts the ECM difference is stored with KDAVBE 0: an ECM of 9500
            // against the herd's 9000 gives 500. A difference of -9999 or below, or of 99999 or
            // above, leaves both columns empty.
            if (days == herdDays && herdEcm > 0) {
                const double d = ecm - herdEcm;
                const bool fits = d > -9999 && d < 99999;
                columns.emplace_back(QStringLiteral("KDAVBE"), fits ? QVariant(0) : QVariant());
                columns.emplace_back(QStringLiteral("VIKGAVBE"), fits ? QVariant(d) : QVariant());
            } else {
                // When the yields cannot be compared, KDAVBE is 1 and VIKGAVBE carries the day
                // count instead of kilograms, so a reader must look at KDAVBE first. At 200 days
                // it holds 200; above 365 days it is left out of the write.
                columns.emplace_back(QStringLiteral("KDAVBE"), 1);
                if (days <= 365)
                    columns.emplace_back(QStringLiteral("VIKGAVBE"), days);
            }
            // Milk is the divisor, so the percentages need a positive yield. Fat 380 of milk 9000
            // gives 4.2.
            if (milk > 0) {
                columns.emplace_back(QStringLiteral("PCFETT"), RoundToDecimals(1, fat / milk * 100));
                columns.emplace_back(QStringLiteral("PCPROT"), RoundToDecimals(1, protein / milk * 100));
            }
        }
        WriteRow(m_herd, QStringLiteral("dv_indpmaar"), {QStringLiteral("IDFODID"), QStringLiteral("IDKONAAR")},
                 {id, year}, columns);
    }
}

// Gives the lowest test number whose date is at most 14 days before the given date, or later than
// it. A score of 20 March thus matches a test of 6 March but not one of 5 March. Tests without a
// date do not match, and 0 means that none was found.
int TTestDayUpdate::FindTestNoByDate(const QDate &date) const
{
    auto row = Select(m_herd,
                           QStringLiteral("SELECT idpnr FROM dv_bespm "
                                          "WHERE julianday(?) - julianday(daprovmjk) <= 14 "
                                          "ORDER BY idpnr LIMIT 1"),
                           {Bound(date)});
    return row.next() && !row.value(0).isNull() ? qRound(row.value(0).toDouble()) : 0;
}

// Carries the scores to the animal and to one of its test days, if the herd's setting KDUPPDHULL
// is on. The newest score comes first for each animal, and the rest of the method relies on that
// order.
void TTestDayUpdate::UpdateBodyCondition()
{
    auto setting = Select(m_herd, QStringLiteral("SELECT KDUPPDHULL FROM dv_besvar"));
    if (!setting.next() || !setting.value(0).toBool())
        return;
    auto row = Select(m_common,
                           QStringLiteral("SELECT IDBES, IDONR, IDFAAR, KDKOEN, DAHULL, KDHULL FROM dv_b86021 "
                                          "WHERE IDBFORBES = ? ORDER BY IDBES, IDONR, IDFAAR, KDKOEN, DAHULL DESC"),
                           {m_forBesKey});
    // Once an animal's test day has been handled, its older scores are passed over for test days.
    // A row without a score or a matching test does not count, so the next older one gets its
    // chance.
    QString lastWritten;
    while (row.next()) {
        // The scores carry no association: the identity is built with 0.
        const QString id = FormatFodId(0, qRound(row.value(0).toDouble()), row.value(1).toInt(), row.value(2).toInt(),
                                       row.value(3).toInt());
        const QDate scored = DateOf(row.value(4));
        const QVariant score = row.value(5);
        const int testNo = FindTestNoByDate(scored);
        if (!score.isNull()) {
            // A failed write of one score is passed over; the other scores still go in.
            try {
                auto animal = Select(m_herd, QStringLiteral("SELECT DAHULL FROM dv_indakt WHERE IDFODID = ?"), {id});
                // A score replaces the stored one unless the stored date is later, so a newer
                // score survives and an equal date is overwritten. The older rows of the same
                // animal fail this test once the newest is in.
                if (animal.next() && !Later(DateOf(animal.value(0)), scored))
                    Exec(m_herd, QStringLiteral("UPDATE dv_indakt SET KDHULL = ?, DAHULL = ?, KDHULLMAN = 0 "
                                                "WHERE IDFODID = ?"),
                         {score, Bound(scored), id});
            } catch (const DbError &) {
            }
            // OpenTestDay must come before TestDayColumn, which reads the date from the row just
            // opened. The animal is marked as done even if the stored date is later or the write
            // fails.
            if (id != lastWritten && testNo > 0 && OpenTestDay(id, testNo)) {
                try {
                    if (!Later(DateOf(TestDayColumn(QStringLiteral("DAHULL"))), scored))
                        WriteRow(m_herd, TestDays, TestDayKey, {id, testNo},
                                 {{QStringLiteral("KDHULL"), score},
                                  {QStringLiteral("DAHULL"), Bound(scored)},
                                  {QStringLiteral("KDHULLMAN"), 0}});
                } catch (const DbError &) {
                }
                lastWritten = id;
            }
        }
        if (Step)
            Step();
    }
}

} // namespace Dravell
